#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// A node in the running scene and a log of what the actions' calls saw, frame by frame.
class ActionTiming : public ::testing::Test {
protected:
    void SetUp() override {
        node = Node::create();
        engine.scene()->addChild(node);
    }

    CallFunc* note(const std::string& what) {
        return CallFunc::create([this, what] { log.push_back(what + "@" + std::to_string(frame)); });
    }
    void tick(float dt) {
        ++frame;
        engine.tick(dt);
    }
    void ticks(int count, float dt) {
        for (int i = 0; i < count; ++i) tick(dt);
    }

    testing_support::TestEngine engine;
    Node* node = nullptr;
    int frame = 0;
    std::vector<std::string> log;
};

TEST_F(ActionTiming, FirstStepAdvancesAndZeroDurationFinishesAtOnce) {
    node->runAction(MoveBy::create(1, {60, 0}));
    tick(1.0f / 60.0f);
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4f);

    Node* other = Node::create();
    engine.scene()->addChild(other);
    other->runAction(MoveTo::create(0, {5, 5}));
    tick(0);  // even a frame of no time finishes it
    EXPECT_EQ(other->getPosition(), Vec2(5, 5));
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

struct CallTimeCase {
    float dt;
    float delay;
    int expectedFrame;
};

// The call after a delay runs in the frame whose time reaches the delay, with float frame times
// that do not add up exactly, and with frames longer than the delay.
TEST_F(ActionTiming, CallRunsInTheFrameItsTimeIsReached) {
    const std::vector<CallTimeCase> cases = {
        {1.0f / 60.0f, 0.5f, 30}, {1.0f / 60.0f, 1.0f, 60}, {1.0f / 60.0f, 10.0f, 600}, {1.0f / 30.0f, 1.0f, 30},
        {0.02f, 0.1f, 5},         {0.1f, 0.3f, 3},          {0.25f, 0.3f, 2},           {0.25f, 0.0f, 1},
    };
    for (const CallTimeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " delay " << c.delay);
        frame = 0;
        log.clear();
        node->runAction(Sequence::create(DelayTime::create(c.delay), note("call")));
        ticks(c.expectedFrame + 2, c.dt);
        EXPECT_EQ(log, std::vector<std::string>{"call@" + std::to_string(c.expectedFrame)});
    }
}

// One long frame crosses several ends of a sequence: each finishes in order, and what is left of
// the frame goes on to the next.
TEST_F(ActionTiming, LongFrameCrossesSeveralEndsInOrder) {
    node->runAction(Sequence::create(note("start"), DelayTime::create(0.05f), note("a"), MoveBy::create(0.1f, {100, 0}),
                                     note("b"), DelayTime::create(0), note("c"), MoveBy::create(0.2f, {0, 100}),
                                     note("d")));
    tick(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"start@1", "a@1", "b@1", "c@1"}));
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3f);  // 0.1 s of the last move's 0.2 s
    tick(0.1f);
    EXPECT_EQ(log.back(), "d@2");
    EXPECT_NEAR(node->getPositionY(), 100, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

struct RepeatCase {
    float dt;
    std::vector<std::string> expected;
};

// A repeated sequence with calls at both ends of each cycle: exactly three cycles, no call lost or
// doubled at a cycle's edge, whatever the frame length.
TEST_F(ActionTiming, RepeatRunsExactlyNCyclesWithEveryCall) {
    const std::vector<RepeatCase> cases = {
        {0.1f, {"in@1", "out@1", "in@1", "out@2", "in@2", "out@3", "in@3", "done@3"}},
        {0.05f, {"in@1", "out@2", "in@2", "out@4", "in@4", "out@6", "in@6", "done@6"}},
        {0.25f, {"in@1", "out@1", "in@1", "out@1", "in@1", "out@2", "in@2", "done@2"}},
        {0.03f, {"in@1", "out@4", "in@4", "out@7", "in@7", "out@10", "in@10", "done@10"}},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt);
        frame = 0;
        log.clear();
        // The first "in" is a lone call; each cycle is then delay, out, in.
        node->runAction(Sequence::create(
            note("in"), Repeat::create(Sequence::create(DelayTime::create(0.1f), note("out"), note("in")), 3),
            note("done")));
        ticks(12, c.dt);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(ActionTiming, RepeatCountsStartOfCycleCallsAndZeroRepeatsNothing) {
    int calls = 0;
    node->runAction(Repeat::create(Sequence::create(CallFunc::create([&] { ++calls; }), DelayTime::create(0.1f)), 4));
    ticks(3, 0.25f);  // 0.75 s for 0.4 s of cycles
    EXPECT_EQ(calls, 4);

    calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 5));
    tick(1.0f / 60.0f);
    EXPECT_EQ(calls, 5);

    calls = 0;
    node->runAction(Sequence::create(Repeat::create(CallFunc::create([&] { ++calls; }), 0), note("after")));
    tick(1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.back(), "after@5");
}

TEST_F(ActionTiming, RepeatForeverNeverEndsAndKeepsTime) {
    int calls = 0;
    Action* forever = node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }))));
    ticks(600, 1.0f / 60.0f);
    EXPECT_EQ(calls, 100);
    EXPECT_FALSE(forever->isDone());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    // A cycle that takes no time runs once a frame, not without end.
    node->stopAllActions();
    calls = 0;
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++calls; }))));
    ticks(3, 0.25f);
    EXPECT_EQ(calls, 3);
}

// Actions advance only while their node is in the running scene and not paused.
TEST_F(ActionTiming, TimePassesOnlyForRunningUnpausedNodes) {
    Node* offstage = Node::create();
    offstage->runAction(MoveBy::create(1, {60, 0}));
    node->runAction(MoveBy::create(1, {60, 0}));
    node->pause();
    ticks(30, 1.0f / 60.0f);
    EXPECT_EQ(offstage->getPositionX(), 0);
    EXPECT_EQ(node->getPositionX(), 0);

    engine.scene()->addChild(offstage);
    node->resume();
    ticks(30, 1.0f / 60.0f);
    EXPECT_NEAR(offstage->getPositionX(), 30, 1e-3f);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);

    // Taken out of the scene (kept, no cleanup) the action waits; back in, it goes on.
    node->retain();
    node->removeFromParentAndCleanup(false);
    ticks(30, 1.0f / 60.0f);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
    engine.scene()->addChild(node);
    node->release();
    ticks(30, 1.0f / 60.0f);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3f);
}

// An action started from a call inside the action pass starts its time in the next frame, as one
// started from a timer does.
TEST_F(ActionTiming, ActionStartedDuringThePassBeginsNextFrame) {
    Node* other = Node::create();
    engine.scene()->addChild(other);
    node->runAction(CallFunc::create([&] {
        node->runAction(MoveBy::create(1, {60, 0}));
        other->runAction(MoveBy::create(1, {60, 0}));
    }));
    tick(1.0f / 60.0f);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(other->getPositionX(), 0);
    tick(1.0f / 60.0f);
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4f);
    EXPECT_NEAR(other->getPositionX(), 1, 1e-4f);
}

// A sequence reads each action's starting value when it reaches that action.
TEST_F(ActionTiming, SequenceStartsEachActionWhenItIsReached) {
    node->runAction(Sequence::create(MoveTo::create(0.5f, {100, 0}), MoveBy::create(0.5f, {0, 100}),
                                     ScaleBy::create(0.5f, 2), ScaleBy::create(0.5f, 2)));
    ticks(120, 1.0f / 60.0f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_FLOAT_EQ(node->getScale(), 4);
}

}  // namespace
