/*
 * Drives the scheduler frame by frame through a test engine and records which callables ran, and
 * in what order. The cases cover keyed timers, one-shots, per-frame updates and the engine-thread
 * queue, which all advance only when a frame is ticked. Much of the attention goes to changes made
 * from inside a running callable, and to pauses, which are kept per target and not per timer or
 * update. Timer, update and reference counts show that nothing is left behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Forwards the per-frame update to a callable that each test can set; without one the update does
// nothing.
class CallbackNode : public Node {
public:
    ENGINE_CREATE_FUNC(CallbackNode)
    std::function<void()> onUpdate;
    void update(float) override {
        if (onUpdate) onUpdate();
    }
};

}  // namespace

TEST(Scheduler, SchedulingAKeyAgainReplacesTheTimer) {
    testing_support::TestEngine engine;
    Node* node = Node::create();
    engine.scene()->addChild(node);
    std::vector<std::string> runs;
    node->schedule([&](float) { runs.push_back("old"); }, 0.0f, "k");
    node->schedule([&](float) { runs.push_back("new"); }, 0.5f, "k");  // new callable, new timing
    // One second at an interval of 0.5 gives two runs, both of the new callable. Had the old timer
    // survived, its zero interval would have added an "old" on every frame.
    engine.advance(1.0f);
    EXPECT_EQ(runs, (std::vector<std::string>{"new", "new"}));
    EXPECT_EQ(Director::getInstance()->getScheduler()->timerCount(), 1u);

    // Replaced from inside its own run: the running callable finishes, the new one takes over
    // from the next frame.
    runs.clear();
    node->schedule(
        [&](float) {
            runs.push_back("first");
            // Same key as the timer now running, so this replaces the callable in the middle of
            // its own call. The line after it still has to work, which is why the scheduler must
            // keep the old callable alive until it returns.
            node->schedule([&](float) { runs.push_back("second"); }, "k");
            runs.push_back("first, after replacing");
        },
        "k");
    engine.tick();
    engine.tick();
    EXPECT_EQ(runs, (std::vector<std::string>{"first", "first, after replacing", "second"}));
}

TEST(Scheduler, ZeroSecondOneShotRunsOnTheNextFrameFromAnywhere) {
    testing_support::TestEngine engine;
    auto* node = CallbackNode::create();
    engine.scene()->addChild(node);
    std::vector<std::string> runs;
    // The name doubles as the timer's key, so one-shots with different names stand side by side
    // instead of replacing each other.
    auto once = [&](const std::string& name) {
        node->scheduleOnce([&runs, name](float) { runs.push_back(name); }, 0.0f, name);
    };

    once("between frames");
    EXPECT_TRUE(runs.empty());
    engine.tick();
    EXPECT_EQ(runs, (std::vector<std::string>{"between frames"}));

    // From a timer, an update and an engine-thread function of one frame: all in the next one.
    runs.clear();
    // The outer one-shot fires in the next tick and schedules the inner one during that frame; the
    // inner one must wait for the frame after.
    node->scheduleOnce([&](float) { once("from a timer"); }, 0.0f, "outer");
    engine.tick();
    node->onUpdate = [&] {
        node->onUpdate = nullptr;
        once("from an update");
    };
    node->scheduleUpdate();
    Director::runOnEngineThread([&] { once("from the queue"); });
    EXPECT_TRUE(runs.empty());
    engine.tick();
    EXPECT_EQ(runs, (std::vector<std::string>{"from a timer"}));
    engine.tick();
    // During the previous tick the queued function scheduled its one-shot before the update did,
    // and the one-shots run in that same order.
    EXPECT_EQ(runs, (std::vector<std::string>{"from a timer", "from the queue", "from an update"}));
    engine.advance(1.0f);
    // A further second adds nothing: each one-shot was gone after its single run.
    EXPECT_EQ(runs.size(), 3u);
}

TEST(Scheduler, TimersFireInTheFrameTheirTimeIsReached) {
    testing_support::TestEngine engine;
    Node* node = Node::create();
    engine.scene()->addChild(node);
    struct Case {
        const char* name;
        float interval;
        unsigned int repeat;
        float delay;
        std::vector<int> frames;  // frames of 1/60 s in which it runs
    };
    // The repeat count is the number of runs after the first, so 2 gives three runs and 1 gives
    // two. A delay takes the place of the first interval: with a delay of 1 s and an interval of
    // 0.25 s the runs come at frame 60, then every 15 frames at 75 and 90, not first at 75.
    const Case cases[] = {
        {"one second once", 0.0f, 0, 1.0f, {60}},
        {"every half second", 0.5f, Scheduler::REPEAT_FOREVER, 0.0f, {30, 60, 90, 120}},
        {"two repeats after a delay", 0.25f, 2, 1.0f, {60, 75, 90}},
        {"every frame, twice", 0.0f, 1, 0.0f, {1, 2}},
    };
    std::vector<std::vector<int>> frames(std::size(cases));
    int frame = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        node->schedule([&frames, &frame, i](float) { frames[i].push_back(frame); }, c.interval, c.repeat,
                       c.delay, c.name);
    }
    // The timers hold a reference to this counter, so it is declared outside the loop and each run
    // records the number of the frame being ticked.
    for (frame = 1; frame <= 120; ++frame) engine.tick(1.0f / 60.0f);
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(frames[i], cases[i].frames) << cases[i].name;
}

TEST(Scheduler, ARunningTimerSurvivesUnschedulingItselfAndTheRemovalOfItsNode) {
    testing_support::TestEngine engine;
    Node* node = Node::create();
    engine.scene()->addChild(node);
    std::string captured = "kept alive";
    std::string seen;
    // The text is captured by value, so it lives inside the callable. Reading it after both the
    // unscheduling and the removal of the node shows that neither destroys a callable that is
    // still running.
    node->schedule(
        [&, captured](float) {
            node->unschedule("self");
            node->removeFromParent();
            seen = captured;  // the callable's own state, still alive
        },
        "self");
    engine.tick();
    EXPECT_EQ(seen, "kept alive");
    EXPECT_EQ(Director::getInstance()->getScheduler()->timerCount(), 0u);
}

// A target is only an address used as identity: the int behind it is never read, and no node is
// involved.
TEST(Scheduler, GlobalTimersByTargetAndKey) {
    testing_support::TestEngine engine;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    int service = 0;
    int a = 0;
    int b = 0;
    scheduler->schedule([&](float) { ++a; }, &service, 0.0f, false, "a");
    scheduler->schedule([&](float) { ++b; }, &service, 0.0f, false, "b");
    engine.tick();
    scheduler->unschedule("a", &service);
    engine.tick();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    scheduler->pauseTarget(&service);
    engine.tick();
    scheduler->resumeTarget(&service);
    engine.tick();
    // The second timer ran in the first two ticks, missed the paused one and ran again after the
    // resume, which makes 3. The missed frame is not made up.
    EXPECT_EQ(b, 3);
    scheduler->unscheduleAllForTarget(&service);
    EXPECT_FALSE(scheduler->isScheduled("b", &service));
}

TEST(Scheduler, EngineThreadQueueRunsInOrderOnALaterFrameAndWaitsWhileStopped) {
    testing_support::TestEngine engine;
    std::vector<int> order;
    Director::runOnEngineThread([&] {
        order.push_back(1);
        // Queued while the queue is being run. It must not join the current pass, or a function
        // that queues itself again would keep the frame from ending.
        Director::runOnEngineThread([&] { order.push_back(3); });  // queued now: next frame
    });
    Director::runOnEngineThread([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    engine.tick();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    Director::getInstance()->stopAnimation();
    // A tick while stopped leaves the queue alone: function 3 is kept, not dropped, and runs on
    // the first tick after the restart.
    engine.tick();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    Director::getInstance()->startAnimation();
    engine.tick();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// Updates come and go as nodes do, and the scheduler makes later ones over the entries of the
// earlier: the order stays the order of scheduling, a pause belongs to its target whatever its
// updates do, and an entry let go of keeps nothing of its old callable.
TEST(Scheduler, UpdatesThatComeAndGoRunInSchedulingOrderAndKeepTheirTargetsPauses) {
    testing_support::TestEngine engine;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    int targets[50] = {};
    std::vector<int> ran;
    auto token = std::make_shared<int>(0);
    auto schedule = [&](int index) {
        // Each scheduled callable holds its own copy of the token, so the token's use count tells
        // how many callables the scheduler still keeps.
        scheduler->scheduleUpdate(&targets[index], 0, [&ran, index, token](float) { ran.push_back(index); }, false);
    };
    auto frame = [&] {
        ran.clear();
        engine.tick();
        return ran;
    };
    auto range = [](int from, int to) {
        std::vector<int> indices;
        for (int i = from; i <= to; ++i) indices.push_back(i);
        return indices;
    };

    for (int i = 0; i < 30; ++i) schedule(i);
    scheduler->pauseTarget(&targets[3]);
    scheduler->pauseTarget(&targets[12]);
    std::vector<int> expected = range(0, 29);
    std::erase(expected, 3);
    std::erase(expected, 12);
    EXPECT_EQ(frame(), expected);

    // Removing the first ten frees entries for reuse. The updates added next must still run after
    // 10 to 29, even if they take over entries that stood earlier.
    for (int i = 0; i < 10; ++i) scheduler->unscheduleUpdate(&targets[i], 0);
    for (int i = 40; i < 45; ++i) schedule(i);
    schedule(5);
    schedule(3);  // still paused: its pause is its target's, not its old update's
    expected = range(10, 29);
    std::erase(expected, 12);
    for (int i = 40; i < 45; ++i) expected.push_back(i);
    expected.push_back(5);
    EXPECT_EQ(frame(), expected);

    scheduler->resumeTarget(&targets[3]);
    // Unlike unscheduling the update, removing the target also drops its pause, so 12 runs as soon
    // as it is scheduled again. Target 3 keeps the place it got when it was scheduled while
    // paused, right after 5.
    scheduler->removeTarget(&targets[12]);  // forgets its pause with its update
    schedule(12);
    expected.push_back(3);
    expected.push_back(12);
    EXPECT_EQ(frame(), expected);

    // Also covers targets that never had an update, such as 30 to 39; removing those has to be
    // harmless.
    for (int i = 0; i < 50; ++i) scheduler->removeTarget(&targets[i]);
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(token.use_count(), 1) << "a spare entry keeps no callable alive";
    EXPECT_EQ(scheduler->updateCount(), 0u);
}

// Pausing many targets in any order: each answers for itself.
TEST(Scheduler, EveryTargetKeepsItsOwnPauseAmongMany) {
    testing_support::TestEngine engine;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // One byte per target puts the addresses right next to each other, so a lookup that mixed up
    // close addresses would show.
    char targets[64] = {};
    std::vector<bool> paused(std::size(targets), false);
    for (std::size_t step = 0; step < 400; ++step) {
        // Spreads 400 steps over 64 targets in a scattered but repeatable order, so targets are
        // paused and resumed several times. Step 7 gives 7 * 37 + 1 = 260, which is target 4 after
        // the modulo, and as 7 % 3 is 1 it is paused.
        const std::size_t index = (step * 37 + step / 7) % std::size(targets);
        if (step % 3 == 0) {
            scheduler->resumeTarget(&targets[index]);
            paused[index] = false;
        } else {
            scheduler->pauseTarget(&targets[index]);
            paused[index] = true;
        }
    }
    for (std::size_t i = 0; i < std::size(targets); ++i) {
        EXPECT_EQ(scheduler->isTargetPaused(&targets[i]), paused[i]) << "target " << i;
    }
}
