/*
 * Checks how the broadcast bus delivers named events and how it copes with listeners added or
 * removed while a post is running. Each test registers callbacks under owner addresses, posts a
 * name with or without a payload, and compares the order of the recorded calls with the expected
 * list. Changes made from inside a callback follow two rules: a removal takes effect at once,
 * while an addition waits until the outermost post has ended. Several tests therefore post twice,
 * the second post showing what was left registered.
 */
#include "core/BroadcastEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using engine::Value;

namespace {

// Owners live in one array, so their addresses (the delivery order) are known: a[0] < a[1] < ...
struct Owners {
    char slots[4] = {};
    const void* operator[](int i) const { return &slots[i]; }
};

class BroadcastEventTest : public ::testing::Test {
protected:
    BroadcastEvent bus;
    Owners owner;
    std::vector<std::string> calls;

    // The label is captured by value because callers pass temporaries that are gone before the
    // callback runs. Only the fixture pointer is kept, so the callback must not outlive the test.
    BroadcastEventCallback record(const std::string& label) {
        return [this, label](const std::string&, const Value&) { calls.push_back(label); };
    }
};

TEST_F(BroadcastEventTest, DeliversToEveryOwnerInAddressOrderWithThePayload) {
    Value received;
    // Owner 1 is registered before owner 0, so the expected order can only come from the
    // addresses, not from the order of registration.
    bus.addListener("drop_gold", record("second"), owner[1]);
    bus.addListener("drop_gold", [&](const std::string& name, const Value& payload) {
        calls.push_back("first:" + name);
        received = payload;
    }, owner[0]);
    bus.addListener("drop_gem", record("other name"), owner[2]);

    bus.postEvent("drop_gold", Value(25));
    bus.postEvent("nobody_listens", Value(1));

    EXPECT_EQ(calls, (std::vector<std::string>{"first:drop_gold", "second"}));
    EXPECT_EQ(received, Value(25));
}

TEST_F(BroadcastEventTest, SecondRegistrationOfAnOwnerKeepsTheFirstCallback) {
    bus.addListener("victory", record("first"), owner[0]);
    // The pair of name and owner is the key: a duplicate is dropped rather than replacing the
    // callback or adding a second call.
    bus.addListener("victory", record("second"), owner[0]);
    bus.postEvent("victory");
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST_F(BroadcastEventTest, RemovingAnOwnerRemovesItFromEveryName) {
    bus.addListener("player_die", record("die"), owner[0]);
    bus.addListener("victory", record("win"), owner[0]);
    bus.addListener("victory", record("kept"), owner[1]);
    bus.removeListener(owner[0]);
    bus.postEvent("player_die");
    bus.postEvent("victory");
    EXPECT_EQ(calls, (std::vector<std::string>{"kept"}));
}

TEST_F(BroadcastEventTest, OwnerRemovedDuringADeliveryIsNotCalledAgain) {
    // owner 0 destroys owner 2 (which removes itself from the bus) while the post runs.
    bus.addListener("enemy_die", [&](const std::string&, const Value&) {
        calls.push_back("0");
        // Owner 2 is still ahead in this delivery, so its entry must be skipped at once. Owner 0
        // then removes itself while its own callback is on the stack.
        bus.removeListener(owner[2]);
        bus.removeListener(owner[0]);
    }, owner[0]);
    bus.addListener("enemy_die", record("1"), owner[1]);
    bus.addListener("enemy_die", record("2"), owner[2]);

    bus.postEvent("enemy_die");
    EXPECT_EQ(calls, (std::vector<std::string>{"0", "1"}));
    calls.clear();
    bus.postEvent("enemy_die");
    EXPECT_EQ(calls, (std::vector<std::string>{"1"}));
}

TEST_F(BroadcastEventTest, AdditionDuringAPostWaitsForTheNextPost) {
    bus.addListener("check_point", [&](const std::string&, const Value&) {
        calls.push_back("0");
        bus.addListener("check_point", record("late"), owner[1]);
    }, owner[0]);
    bus.postEvent("check_point");
    EXPECT_EQ(calls, (std::vector<std::string>{"0"}));
    calls.clear();
    bus.postEvent("check_point");
    EXPECT_EQ(calls, (std::vector<std::string>{"0", "late"}));
}

TEST_F(BroadcastEventTest, RemovalDuringAPostCancelsAPendingAdditionOfTheSameOwner) {
    // An object created and destroyed inside one delivery must not stay registered.
    bus.addListener("recei_gold", [&](const std::string&, const Value&) {
        bus.addListener("recei_gold", record("destroyed owner"), owner[2]);
        bus.removeListener(owner[2]);
        // Removing an owner that never registered queues nothing either.
        bus.removeListener(owner[3]);
    }, owner[0]);

    // The second post would record "destroyed owner" if the addition had survived the removal that
    // followed it in the first.
    bus.postEvent("recei_gold");
    bus.postEvent("recei_gold");
    EXPECT_TRUE(calls.empty());
    const BroadcastEventContainer* container = bus.getContainer("recei_gold");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->listenerCount(), 1u);
    EXPECT_FALSE(container->hasListener(owner[2]));
}

TEST_F(BroadcastEventTest, NestedPostOfTheSameNameKeepsListenersUnchangedUntilTheOuterEnds) {
    int depth = 0;
    bus.addListener("update_boss_hp", [&](const std::string&, const Value& payload) {
        calls.push_back("0:" + std::to_string(payload.asInt()));
        // Depth is raised before the nested post starts, so only the first call nests and the
        // recursion stops at two levels.
        if (depth++ == 0) bus.postEvent("update_boss_hp", Value(2));
    }, owner[0]);
    bus.addListener("update_boss_hp", [&](const std::string&, const Value& payload) {
        calls.push_back("1:" + std::to_string(payload.asInt()));
        // Registered from the inner delivery: must not join the outer one either.
        bus.addListener("update_boss_hp", record("late"), owner[3]);
    }, owner[1]);
    bus.addListener("update_boss_hp", record("2"), owner[2]);

    bus.postEvent("update_boss_hp", Value(1));
    // Post 1 calls owner 0, which runs the whole of post 2 (0:2, 1:2, 2) before post 1 goes on
    // with 1:1 and 2. Owner 3 was added during post 2 but is missing from both.
    EXPECT_EQ(calls, (std::vector<std::string>{"0:1", "0:2", "1:2", "2", "1:1", "2"}));
    calls.clear();
    bus.postEvent("update_boss_hp", Value(3));
    EXPECT_EQ(calls.back(), "late");
}

TEST_F(BroadcastEventTest, APostByAnyViewOfTheNameDeliversTheRegisteredName) {
    std::vector<std::string> names;
    bus.addListener("disable_button_timestop", [&](const std::string& name, const Value&) { names.push_back(name); },
                    owner[0]);
    const std::string text = "disable_button_timestop_for_good";
    const std::string_view view(text);

    // The first 23 characters are exactly the registered name, but the view has no terminator
    // there, so the lookup must respect its length. With 22 characters the last letter is missing
    // and nothing matches.
    bus.postEvent(view.substr(0, 23), Value(true));
    bus.postEvent(view);  // a longer name is another name
    bus.postEvent(view.substr(0, 22));
    bus.postEvent("disable_button_timestop", Value(false));

    EXPECT_EQ(names, (std::vector<std::string>{"disable_button_timestop", "disable_button_timestop"}));
    EXPECT_NE(bus.getContainer(view.substr(0, 23)), nullptr);
    EXPECT_EQ(bus.getContainer(view), nullptr);
}

}  // namespace
