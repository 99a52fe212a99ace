/*
 * Follows what a node drives (update, timer, action, component and touch listener) as it enters,
 * exits, moves, pauses and resumes. BusyNode arms all five on one node and counts each separately,
 * and frameAndTap() offers each of them one chance to run. Comparing the five counters after every
 * step therefore shows exactly which of them were live during it.
 */
#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Component.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "tests/support/ProbeAction.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::ProbeAction;

namespace {

class CountingNode : public Node {
public:
    ENGINE_CREATE_FUNC(CountingNode)
    void update(float) override { ++updates; }
    int updates = 0;
};

class CountingComponent : public Component {
public:
    ENGINE_CREATE_FUNC(CountingComponent)
    void update(float) override { ++updates; }
    void onEnter() override { ++enters; }
    void onExit() override { ++exits; }
    int updates = 0;
    int enters = 0;
    int exits = 0;
};

// A node with one of everything that a pause must stop: an update, a timer, an action, a
// component and a touch listener over the whole window.
struct BusyNode {
    // These references keep the node, component and action alive outside the tree, so counts() can
    // still read them after a removal or a cleanup.
    RefPtr<CountingNode> node = CountingNode::create();
    RefPtr<CountingComponent> component = CountingComponent::create();
    RefPtr<ProbeAction> action = ProbeAction::create(100.0f);
    int timerRuns = 0;
    int touches = 0;

    // The timer and touch lambdas capture `this`, so a BusyNode must stay at its address and be
    // alive during every frame that can call them.
    BusyNode() {
        node->setContentSize(Size(1280, 720));
        node->scheduleUpdate();
        node->schedule([this](float) { ++timerRuns; }, "tick");
        node->runAction(action);
        component->setName("counter");
        node->addComponent(component);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++touches;
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
    // Updates, timer runs, action steps, component updates and touches so far.
    std::array<int, 5> counts() const {
        return {node->updates, timerRuns, action->updates, component->updates, touches};
    }
};

// One tick followed by one tap in the middle of the window adds exactly one to every counter of a
// running node, so a counter also tells how many of these steps the node was live for.
void frameAndTap(testing_support::TestEngine& engine) {
    engine.tick();
    engine.tap(Vec2(640, 360));
}

}  // namespace

TEST(NodeLifecycle, NothingRunsBeforeEnterAndEverythingAfter) {
    testing_support::TestEngine engine;
    BusyNode busy;
    frameAndTap(engine);
    EXPECT_EQ(busy.counts(), (std::array<int, 5>{0, 0, 0, 0, 0}));

    // Everything was armed before the node had a scene. Adding it to the running scene enters it
    // at once, which the component sees before any frame passes.
    engine.scene()->addChild(busy.node);
    EXPECT_EQ(busy.component->enters, 1);
    frameAndTap(engine);
    EXPECT_EQ(busy.counts(), (std::array<int, 5>{1, 1, 1, 1, 1}));
}

TEST(NodeLifecycle, ExitPausesAndAPushStyleReEnterRestores) {
    testing_support::TestEngine engine;
    BusyNode busy;
    engine.scene()->addChild(busy.node);
    frameAndTap(engine);

    // As a screen stack does when another screen covers this one and is popped again.
    busy.node->onExitTransitionDidStart();
    // The hooks are called directly and the node stays attached to its parent, so nothing is
    // cleaned up; only the running state changes. Re-entry below uses the matching pair, onEnter
    // and then onEnterTransitionDidFinish.
    busy.node->onExit();
    EXPECT_FALSE(busy.node->isRunning());
    EXPECT_EQ(busy.component->exits, 1);
    frameAndTap(engine);
    frameAndTap(engine);
    // The counters still hold the values of the one frame before the exit; the two frames after it
    // added nothing.
    EXPECT_EQ(busy.counts(), (std::array<int, 5>{1, 1, 1, 1, 1}));

    busy.node->onEnter();
    busy.node->onEnterTransitionDidFinish();
    frameAndTap(engine);
    EXPECT_EQ(busy.counts(), (std::array<int, 5>{2, 2, 2, 2, 2}));
}

TEST(NodeLifecycle, MovingToAnotherParentWithoutCleanupKeepsEverything) {
    testing_support::TestEngine engine;
    BusyNode busy;
    Node* left = Node::create();
    Node* right = Node::create();
    engine.scene()->addChild(left);
    engine.scene()->addChild(right);
    left->addChild(busy.node);
    frameAndTap(engine);

    // Passing false skips the cleanup, so the update, timer and action are kept but sleep while
    // the node has no parent.
    busy.node->removeFromParentAndCleanup(false);
    frameAndTap(engine);
    right->addChild(busy.node);
    frameAndTap(engine);
    // The frame under `left` gives 1, the detached frame adds nothing and the frame under `right`
    // gives 2.
    EXPECT_EQ(busy.counts(), (std::array<int, 5>{2, 2, 2, 2, 2}));

    // With cleanup the timers and actions are gone for good, even after entering again.
    busy.node->removeFromParent();
    left->addChild(busy.node);
    frameAndTap(engine);
    EXPECT_EQ(busy.node->getNumberOfRunningActions(), 0u);
    // Update, timer and action stay at 2 because cleanup removed them. The component and the touch
    // listener survive it and count the new frame, reaching 3.
    EXPECT_EQ(busy.counts(), (std::array<int, 5>{2, 2, 2, 3, 3}));
}

TEST(NodeLifecycle, PauseStopsOneNodeOnly) {
    testing_support::TestEngine engine;
    BusyNode parent;
    BusyNode child;
    engine.scene()->addChild(parent.node);
    parent.node->addChild(child.node);

    parent.node->pause();
    frameAndTap(engine);
    EXPECT_EQ(parent.counts(), (std::array<int, 5>{0, 0, 0, 0, 0}));
    // The child sits inside the paused parent and still runs in full: pause() does not reach down
    // the tree.
    EXPECT_EQ(child.counts(), (std::array<int, 5>{1, 1, 1, 1, 1}));

    parent.node->resume();
    frameAndTap(engine);
    EXPECT_EQ(parent.counts(), (std::array<int, 5>{1, 1, 1, 1, 1}));
}

TEST(NodeLifecycle, WhatStartsOnAPausedNodeWaitsForResume) {
    testing_support::TestEngine engine;
    Node* node = Node::create();
    node->setContentSize(Size(1280, 720));
    engine.scene()->addChild(node);
    node->pause();

    auto* action = ProbeAction::create(10.0f);
    node->runAction(action);
    int timerRuns = 0;
    // With a delay of zero the timer is due at the first tick, so a count of 0 after the frame can
    // only come from the pause.
    node->scheduleOnce([&](float) { ++timerRuns; }, 0.0f, "late");
    int touches = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // Counts the touch and claims it in one expression; the count is at least 1 after the
    // increment, so the result is true.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++touches > 0; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    frameAndTap(engine);
    EXPECT_EQ(action->updates, 0);
    EXPECT_EQ(timerRuns, 0);
    EXPECT_EQ(touches, 0);

    node->resume();
    frameAndTap(engine);
    EXPECT_EQ(action->updates, 1);
    EXPECT_EQ(timerRuns, 1);
    EXPECT_EQ(touches, 1);
}
