/*
 * Checks the event manager, which sends events by id to attached handler objects. A counting
 * handler records how often it was called and with what id and data, and can run a hook from
 * inside the call. The tests use that hook to attach, detach or send again in the middle of a
 * send. Apart from the test of the shared instance, they work on local managers, so no handlers
 * carry over between them.
 */
#include "core/EventManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class CountingHandler : public EventHandler {
public:
    int calls = 0;
    void* lastData = nullptr;
    // Starts at an id that the tests do not send, so a later match proves that the handler stored
    // it.
    EventId lastId = EventId::STOP_MOVE;
    std::function<void()> onEvent;

    void handleEvent(crv::Event& event) override {
        ++calls;
        lastData = event.getData();
        lastId = event.getId();
        // Runs after the fields are recorded, so a nested send from the hook already sees this
        // call counted.
        if (onEvent) onEvent();
    }
};

TEST(EventManagerTest, AttachedHandlersReceiveEverySendInAttachOrder) {
    EventManager bus;
    CountingHandler first;
    CountingHandler second;
    int data = 7;
    bus.attachEvent(EventId::JUMP, &first);
    // Attaching twice is kept as two entries, so one send calls this handler twice.
    bus.attachEvent(EventId::JUMP, &first);
    bus.attachEvent(EventId::JUMP, &second);

    bus.sendEvent(EventId::JUMP, &data);
    EXPECT_EQ(first.calls, 2);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.lastData, &data);
    EXPECT_EQ(first.lastId, EventId::JUMP);

    // Removes just one of the two entries: the next send raises the count from 2 to 3, not 4.
    bus.detachEvent(EventId::JUMP, &first);
    bus.sendEvent(EventId::JUMP);
    EXPECT_EQ(first.calls, 3);
    EXPECT_EQ(bus.getEvent(EventId::JUMP)->getData(), nullptr);
}

TEST(EventManagerTest, UnknownIdsAreIgnoredAndRegisteredIdsStay) {
    EventManager bus;
    CountingHandler handler;
    bus.sendEvent(EventId::DASH);
    bus.detachEvent(EventId::DASH, &handler);
    EXPECT_EQ(bus.getEvent(EventId::DASH), nullptr);

    EXPECT_TRUE(bus.registerEvent(EventId::ATTACK));
    // False reports that the id was already registered.
    EXPECT_FALSE(bus.registerEvent(EventId::ATTACK));
    bus.attachEvent(EventId::ATTACK, &handler);
    bus.detachEvent(EventId::ATTACK, &handler);
    ASSERT_NE(bus.getEvent(EventId::ATTACK), nullptr);
    EXPECT_TRUE(bus.getEvent(EventId::ATTACK)->getListeners().empty());
}

TEST(EventManagerTest, HandlerDetachedDuringASendIsNotCalled) {
    EventManager bus;
    CountingHandler first;
    CountingHandler destroyed;
    // The second handler is already due in the running send when it is detached, yet it must not
    // be reached, as it may no longer exist.
    first.onEvent = [&] { bus.detachEvent(EventId::TIME_STOP, &destroyed); };
    bus.attachEvent(EventId::TIME_STOP, &first);
    bus.attachEvent(EventId::TIME_STOP, &destroyed);
    bus.sendEvent(EventId::TIME_STOP);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(destroyed.calls, 0);
}

TEST(EventManagerTest, AHandlerMaySendTheSameEventAgainAndEachSendKeepsItsOwnList) {
    EventManager bus;
    CountingHandler outer;
    CountingHandler inner;
    CountingHandler late;
    int depth = 0;
    outer.onEvent = [&] {
        // Attached once, by the outermost call, after the first send has begun.
        if (++depth == 1) bus.attachEvent(EventId::JUMP, &late);
        if (depth < 3) bus.sendEvent(EventId::JUMP);
    };
    bus.attachEvent(EventId::JUMP, &outer);
    bus.attachEvent(EventId::JUMP, &inner);

    // Three sends deep: the second and third began with the late handler, the first without it,
    // and the first still reaches its second handler after the sends inside it.
    bus.sendEvent(EventId::JUMP);
    EXPECT_EQ(outer.calls, 3);
    EXPECT_EQ(inner.calls, 3);
    EXPECT_EQ(late.calls, 2);

    bus.sendEvent(EventId::JUMP);
    EXPECT_EQ(outer.calls, 4);
    EXPECT_EQ(inner.calls, 4);
    EXPECT_EQ(late.calls, 3);
}

TEST(EventManagerTest, SharedInstanceIsReachableThroughTheSingletonPointer) {
    EventManager* shared = EventManager::getInstance();
    EXPECT_EQ(shared, EventManager::getInstance());
    EXPECT_EQ(Singleton<EventManager>::_singleton, shared);
    EventManager local;  // a plain object leaves the shared one alone
    EXPECT_EQ(Singleton<EventManager>::_singleton, shared);
}

}  // namespace
