/*
 * Checks who hears a touch, in what order and for how long. Listeners are tied to a node, and
 * follow the drawing order from the top down, or have a fixed priority before or after all nodes.
 * A listener that claims a touch in its began handler receives the rest of it, and one that also
 * swallows keeps it from those behind. Other cases change the scene or dispatch again from inside
 * a handler, which must not upset the dispatch under way; keys and custom events close the set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Every listener writes "<name> <phase>" into one shared log; `claims` says whether its began
// claims the touch.
class TouchLog {
public:
    std::vector<std::string> lines;

    // The handlers write into this object, so it must exist for as long as touches are dispatched
    // to them. Tests that need special behaviour replace the began handler afterwards and keep the
    // others.
    EventListenerTouchOneByOne* listener(const std::string& name, bool claims, bool swallows = false) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            lines.push_back(name + " began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { lines.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { lines.push_back(name + " ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { lines.push_back(name + " cancelled"); };
        return listener;
    }
    void onNode(Node* node, const std::string& name, bool claims, bool swallows = false) {
        dispatcher()->addEventListenerWithSceneGraphPriority(listener(name, claims, swallows), node);
    }
    void fixed(int priority, const std::string& name, bool claims, bool swallows = false) {
        dispatcher()->addEventListenerWithFixedPriority(listener(name, claims, swallows), priority);
    }
    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
};

// Every node gets the same size and keeps its default position, so they all overlap and only the
// order decides who comes first.
Node* addNode(Node* parent, int z = 0) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 100));
    parent->addChild(node, z);
    return node;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(TouchDispatch, TopMostFirstChildBeforeParentFixedPrioritiesAround) {
    testing_support::TestEngine engine;
    TouchLog log;
    Node* back = addNode(engine.scene(), 0);
    Node* front = addNode(engine.scene(), 1);
    Node* frontChild = addNode(front);
    Node* behindFront = addNode(front, -1);    // drawn before its parent
    Node* later = addNode(engine.scene(), 0);  // same z as back, added later: drawn over it
    log.fixed(5, "fixed 5", false);
    log.fixed(-1, "fixed -1", false);
    log.fixed(1, "fixed 1", false);
    log.onNode(back, "back", false);
    log.onNode(behindFront, "behind front", false);
    log.onNode(front, "front", false);
    log.onNode(frontChild, "front child", false);
    log.onNode(later, "later", false);

    // Nobody claims the touch, so each listener is asked once and no ended line follows. Negative
    // priorities come before all nodes and positive ones after them, in ascending order.
    engine.tap(Vec2(50, 50));
    EXPECT_EQ(log.lines, (Lines{"fixed -1 began", "front child began", "front began", "behind front began",
                                "later began", "back began", "fixed 1 began", "fixed 5 began"}));

    // Global z beats the drawing order.
    log.lines.clear();
    back->setGlobalZOrder(10.0f);
    engine.tap(Vec2(50, 50));
    // Index 0 is still the listener with priority -1, as the global z only reorders the nodes
    // among themselves.
    EXPECT_EQ(log.lines[1], "back began");
}

TEST(TouchDispatch, SwallowingClaimerStopsTheRestAndKeepsTheTouchUntilItsEnd) {
    testing_support::TestEngine engine;
    TouchLog log;
    Node* below = addNode(engine.scene(), 0);
    Node* middle = addNode(engine.scene(), 1);
    Node* top = addNode(engine.scene(), 2);
    log.onNode(below, "below", true);
    log.onNode(middle, "middle", true, true);
    log.onNode(top, "top", false, true);  // swallows only what it claims

    engine.touchDown(Vec2(50, 50));
    engine.touchMove(Vec2(900, 600));  // far outside every node: still the claimer's
    engine.touchUp(Vec2(1200, 700));
    // The top listener swallows but does not claim, so the touch passes on. The middle one does
    // both, so the one below never hears of it, though it would have claimed too.
    EXPECT_EQ(log.lines, (Lines{"top began", "middle began", "middle moved", "middle ended"}));

    // A claim without swallowing lets the next listeners claim too; each gets the rest.
    log.lines.clear();
    TouchLog shared;
    // These two lie above the earlier nodes, at z 5 and 4, and both claim without swallowing.
    Node* a = addNode(engine.scene(), 5);
    Node* b = addNode(engine.scene(), 4);
    shared.onNode(a, "a", true);
    shared.onNode(b, "b", true);
    // Silences the earlier claimers, above all the swallowing one. Of the old listeners only the
    // top one is still asked, and as it declines it hears nothing of the cancel.
    middle->pause();
    below->pause();
    engine.touchDown(Vec2(50, 50));
    engine.touchCancel(Vec2(50, 50));
    EXPECT_EQ(shared.lines, (Lines{"a began", "b began", "a cancelled", "b cancelled"}));
    EXPECT_EQ(log.lines, (Lines{"top began"}));
}

TEST(TouchDispatch, ListenersOfPausedRemovedOrHiddenFromTheSceneAreSkipped) {
    testing_support::TestEngine engine;
    TouchLog log;
    Node* paused = addNode(engine.scene());
    Node* detached = Node::create();  // never in the scene
    Node* removedDuring = addNode(engine.scene(), 2);
    Node* top = addNode(engine.scene(), 3);
    log.onNode(paused, "paused", true);
    log.onNode(detached, "detached", true);
    log.onNode(removedDuring, "removed during", true);
    auto* remover = log.listener("remover", false);
    // Replaces the handler set by the log. It runs first, at z 3, and takes away the node whose
    // listener would be next; declining the touch leaves the way open, so only the removal can
    // explain that listener's silence.
    remover->onTouchBegan = [&](Touch*, Event*) {
        log.lines.push_back("remover began");
        removedDuring->removeFromParent();
        return false;
    };
    TouchLog::dispatcher()->addEventListenerWithSceneGraphPriority(remover, top);
    paused->pause();

    engine.tap(Vec2(50, 50));
    EXPECT_EQ(log.lines, (Lines{"remover began"}));
    // Nobody claimed the touch, and the tap has ended, so no record of it may remain.
    EXPECT_EQ(TouchLog::dispatcher()->getActiveTouchCount(), 0u);
}

// A listener's paused state is read when its turn comes: the handler above resumes the paused
// node below and removes its own node, and the resumed listener hears that same touch.
TEST(TouchDispatch, ListenerResumedEarlierInTheDispatchHearsTheSameTouch) {
    testing_support::TestEngine engine;
    TouchLog log;
    Node* below = addNode(engine.scene(), 0);
    Node* above = addNode(engine.scene(), 1);
    log.onNode(below, "below", true);
    // Claims without swallowing, so the touch still travels on to the node below.
    auto* closer = log.listener("closer", true);
    closer->onTouchBegan = [&](Touch*, Event*) {
        log.lines.push_back("closer began");
        below->resume();
        above->removeFromParent();
        return true;
    };
    TouchLog::dispatcher()->addEventListenerWithSceneGraphPriority(closer, above);
    below->pause();

    engine.tap(Vec2(50, 50));
    // The closer claimed the touch but left the scene with its node, so it gets no ended line. The
    // resumed listener claimed the same touch and does.
    EXPECT_EQ(log.lines, (Lines{"closer began", "below began", "below ended"}));
}

// A handler may dispatch again (a custom event, another finger) in the middle of a touch: the
// outer dispatch goes on through its own listeners.
TEST(TouchDispatch, HandlerThatDispatchesAgainMidTouch) {
    testing_support::TestEngine engine;
    TouchLog log;
    Node* back = addNode(engine.scene(), 0);
    Node* middle = addNode(engine.scene(), 1);
    Node* top = addNode(engine.scene(), 2);
    log.onNode(back, "back", true);
    log.onNode(middle, "middle", false);
    auto* poster = log.listener("top", true);
    poster->onTouchBegan = [&](Touch* touch, Event*) {
        // Turns away the second finger, which this handler itself sends below. Without the check
        // it would call itself again for that finger.
        if (touch->getId() != 0) return false;
        log.lines.push_back("top began");
        TouchLog::dispatcher()->dispatchCustomEvent("posted");
        TouchLog::dispatcher()->handleTouchBegan(1, Vec2(60, 60), Vec2(60, 660));
        TouchLog::dispatcher()->handleTouchEnded(1, Vec2(60, 60), Vec2(60, 660));
        return true;
    };
    TouchLog::dispatcher()->addEventListenerWithSceneGraphPriority(poster, top);
    TouchLog::dispatcher()->addCustomEventListener("posted", [&](EventCustom*) { log.lines.push_back("posted"); });

    engine.tap(Vec2(50, 50));
    // Finger 0 reaches the top, which posts the event and plays finger 1 from began to ended
    // through middle and back. Only then does finger 0 go on to middle and back, and its release
    // reaches the two that claimed it, top and back.
    EXPECT_EQ(log.lines, (Lines{"top began", "posted", "middle began", "back began", "back ended", "middle began",
                                "back began", "top ended", "back ended"}));
    EXPECT_EQ(TouchLog::dispatcher()->getActiveTouchCount(), 0u);
}

TEST(TouchDispatch, ClaimerRemovedMidTouchHearsNothingMore) {
    testing_support::TestEngine engine;
    TouchLog log;
    Node* node = addNode(engine.scene());
    log.onNode(node, "node", true);
    engine.touchDown(Vec2(50, 50));
    // Removed between two events of the same touch: the dispatcher still has the touch on record
    // but must not call the claimer again.
    node->removeFromParent();
    engine.tick();  // the node is freed, and its listener with it
    engine.touchMove(Vec2(60, 60));
    engine.touchUp(Vec2(60, 60));
    EXPECT_EQ(log.lines, (Lines{"node began"}));
}

TEST(TouchDispatch, KeysAndCustomEvents) {
    testing_support::TestEngine engine;
    std::vector<std::string> lines;
    Node* screen = addNode(engine.scene());
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](EventKeyboard::KeyCode code, Event* event) {
        lines.push_back("pressed " + std::to_string(static_cast<int>(code)));
        // Stops the key press before the fixed listener with priority 1, whose turn comes after
        // the nodes, so no "after" line appears.
        event->stopPropagation();
    };
    keys->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) {
        lines.push_back("released " + std::to_string(static_cast<int>(code)));
    };
    TouchLog::dispatcher()->addEventListenerWithSceneGraphPriority(keys, screen);
    auto* after = EventListenerKeyboard::create();
    after->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { lines.push_back("after"); };
    TouchLog::dispatcher()->addEventListenerWithFixedPriority(after, 1);
    engine.pressBack();
    EXPECT_EQ(lines, (std::vector<std::string>{"pressed 6", "released 6"}));

    lines.clear();
    // Travels as an untyped pointer that the listener casts back to int, so sender and listener
    // must agree on the type, and the int must live until the dispatch returns.
    int payload = 7;
    TouchLog::dispatcher()->addCustomEventListener("victory", [&](EventCustom* event) {
        lines.push_back(event->getEventName() + " " +
                        std::to_string(*static_cast<int*>(event->getUserData())));
    });
    TouchLog::dispatcher()->dispatchCustomEvent("victory", &payload);
    // Nothing listens for this name, so the dispatch has no effect: events are matched by name.
    TouchLog::dispatcher()->dispatchCustomEvent("lost_game", &payload);
    EXPECT_EQ(lines, (std::vector<std::string>{"victory 7"}));
}
