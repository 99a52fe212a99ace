/*
 * Drives countdown timers with hand-made time steps, engine frames and a settable clock, and
 * checks which callbacks fire and how much time remains. Each test gets a new singleton, and its
 * callbacks append to one list, so the order of firing can be compared. Time reaches the timers by
 * two paths: update() with a step in seconds, and the pause/resume pair, which applies the clock
 * time spent in the background.
 */
#include "core/TimeManager.h"

#include "engine/platform/Clock.h"
#include "tests/support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Value;

namespace {

class TimeManagerTest : public ::testing::Test {
protected:
    testing_support::TestEngine harness;
    TimeManager* timers = nullptr;
    std::vector<std::string> fired;

    void SetUp() override {
        TimeManager::destroyInstance();
        timers = TimeManager::getInstance();
    }
    void TearDown() override { TimeManager::destroyInstance(); }

    // Records the name when the countdown fires, followed by ":" and the value if one was
    // attached. The name is captured by copy because the callback outlives this call.
    void add(const std::string& name, double seconds) {
        timers->addTimerCallback(TimerCallback(name, seconds, [this, name](Value& value) {
            fired.push_back(name + (value.isNull() ? "" : ":" + value.asString()));
        }));
    }
};

TEST_F(TimeManagerTest, CountdownFiresOnlyWhenItDropsBelowZero) {
    add("two seconds", 2.0);
    // Four steps of 0.5 use up exactly 2.0, and halves add without rounding, so the timer stands
    // at 0.0 and must not fire yet.
    for (int update = 1; update <= 4; ++update) timers->update(0.5);
    EXPECT_TRUE(fired.empty());  // exactly 0.0 left
    timers->update(0.5);
    EXPECT_EQ(fired, (std::vector<std::string>{"two seconds"}));
    EXPECT_EQ(timers->timerCount(), 0u);
}

TEST_F(TimeManagerTest, CountdownsFireInAddedOrderAndTheOthersKeepTheirTime) {
    timers->addTimerCallback(TimerCallback("pack", 0.5, [this](Value& value) { fired.push_back(value.asString()); },
                                           Value("vip")));
    add("a", 0.1);
    add("b", 5.0);
    add("a", 10.0);  // duplicate name: the listed one stays
    timers->update(1.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"vip", "a"}));
    ASSERT_NE(timers->findTimer("b"), nullptr);
    EXPECT_DOUBLE_EQ(timers->findTimer("b")->time, 4.0);

    timers->removeTimerCallback("b");
    timers->removeTimerCallback("never added");
    EXPECT_EQ(timers->timerCount(), 0u);
}

TEST_F(TimeManagerTest, CallbacksMayAddAndRemoveCountdownsWithoutDisturbingTheWalk) {
    timers->addTimerCallback(TimerCallback("first", 0.1, [this](Value&) {
        fired.push_back("first");
        timers->removeTimerCallback("second");
        add("first", 0.0);   // still listed while it fires: ignored
        add("appended", 0.5);
    }));
    // Overdue in the same update (0.1 - 1.0 = -0.9), yet it never fires, because "first" removes
    // it before its turn.
    add("second", 0.1);
    add("third", 0.1);
    timers->update(1.0);
    // "appended" joins this walk and runs out in it too.
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "third", "appended"}));
    EXPECT_EQ(timers->timerCount(), 0u);
}

TEST_F(TimeManagerTest, FramesAdvanceEvenASevenDayCountdown) {
    const double week = 7 * 24 * 3600.0;
    add("ad free", week);
    harness.advance(1.0f);
    ASSERT_NE(timers->findTimer("ad free"), nullptr);
    // Floats near 604800 lie 0.0625 apart, so a step of 1/60 s would round away; the remaining
    // time needs double precision.
    EXPECT_NEAR(timers->findTimer("ad free")->time, week - 1.0, 1e-3);
}

TEST_F(TimeManagerTest, TimeInTheBackgroundIsAppliedOnReturnBeforeTheNextFrame) {
    add("short", 30.0);
    add("long", 300.0);
    timers->onGamePause();
    // 30 - 100 is below zero and fires, 300 - 100 leaves 200. Both are checked right after the
    // resume, with no frame in between.
    engine::Clock::getInstance().advance(100.0);
    timers->onGameResume();
    EXPECT_EQ(fired, (std::vector<std::string>{"short"}));
    EXPECT_DOUBLE_EQ(timers->findTimer("long")->time, 200.0);

    // A second return without a new background counts nothing again.
    engine::Clock::getInstance().advance(500.0);
    timers->onGameResume();
    EXPECT_DOUBLE_EQ(timers->findTimer("long")->time, 200.0);
}

TEST_F(TimeManagerTest, ClockSetBackWhileAwayAdvancesNothing) {
    add("long", 300.0);
    timers->onGamePause();
    // The time away comes out as -3600; subtracting it would lengthen the countdown to 3900, so a
    // negative span must be dropped.
    engine::Clock::getInstance().advance(-3600.0);
    timers->onGameResume();
    EXPECT_DOUBLE_EQ(timers->findTimer("long")->time, 300.0);
}

}  // namespace
