#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/nodes/Scene.h"
#include "spine/SkeletonAnimation.h"
#include "tests/spine/TestSkeleton.h"
#include "tests/support/TestEngine.h"

using spine::SkeletonAnimation;
using spine::TrackEntry;

namespace {

constexpr float kStep = 0.125f;  // exact in binary, so key times are crossed where the test says

// A skeleton node on the running scene whose listeners write what happened, tagged with the
// number of the frame it happened in.
class AnimationStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        node = SkeletonAnimation::createWithData(spine_test::readTestSkeleton());
        ASSERT_NE(node, nullptr);
        engine.scene()->addChild(node);
    }

    void tick(float dt = kStep) {
        ++frame;
        engine.tick(dt);
    }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) tick();
    }
    void note(const std::string& what) { log.push_back(std::to_string(frame) + ":" + what); }

    // Records the entry's own events, completions and end.
    TrackEntry* play(int track, const std::string& name, bool loop) {
        TrackEntry* entry = node->setAnimation(track, name, loop);
        if (entry) listen(entry);
        return entry;
    }
    void listen(TrackEntry* entry) {
        entry->setEventListener([this](TrackEntry*, const spine::Event& event) { note(event.name); });
        entry->setCompleteListener([this](TrackEntry* e) { note("complete " + e->getAnimationName()); });
        entry->setEndListener([this](TrackEntry* e) { note("end " + e->getAnimationName()); });
    }

    testing_support::TestEngine engine;
    SkeletonAnimation* node = nullptr;
    int frame = 0;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(AnimationStateTest, EventsFireInTheFrameTheTrackTimeCrossesTheirKey) {
    play(0, "walk", true);
    ticks(8);  // two cycles of 0.5 s
    EXPECT_EQ(log, (Log{"2:step", "4:hit", "4:complete walk", "6:step", "8:hit", "8:complete walk"}));
}

TEST_F(AnimationStateTest, OneUpdateCrossingSeveralKeysAndCyclesReportsThemInTimeOrder) {
    TrackEntry* walk = play(0, "walk", true);
    walk->setTrackTime(0.375f);
    walk->setTimeScale(2.0f);
    tick(0.25f);  // 0.375 -> 0.875: past the hit, the cycle end and the next step
    EXPECT_EQ(log, (Log{"1:hit", "1:complete walk", "1:step"}));

    log.clear();
    walk->setTimeScale(4.0f);
    tick(0.25f);  // 0.875 -> 1.875: the rest of cycle 2, all of cycle 3, the start of cycle 4
    EXPECT_EQ(log, (Log{"2:hit", "2:complete walk", "2:step", "2:hit", "2:complete walk", "2:step"}));
}

TEST_F(AnimationStateTest, KeyAtTimeZeroFiresAtTheStartOfEveryCycle) {
    play(0, "idle", true);
    for (int i = 0; i < 8; ++i) tick(0.25f);
    EXPECT_EQ(log, (Log{"1:step", "4:complete idle", "4:step", "8:complete idle", "8:step"}));
}

// At 60 frames a second, frame times are floats that add up to a hair under or over a second.
// Animations count time as the engine's timers do, so a one-second animation and a one-second
// timer started together end in the same frame (updates run before timers).
TEST_F(AnimationStateTest, AnimationEndsInTheFrameAnEngineTimerOfTheSameLengthFires) {
    const float frameTime = 1.0f / 60.0f;
    const struct {
        const char* name;
        bool loop;
        float startAt;  // track time the entry starts from
        float timer;    // seconds of the engine timer started with it
        Log expected;
    } cases[] = {
        {"one-shot of a second", false, 0.0f, 1.0f, {"60:complete idle", "60:timer"}},
        {"one-shot from its middle", false, 0.5f, 0.5f, {"30:complete idle", "30:timer"}},
        {"loop of a second", true, 0.0f, 1.0f, {"60:complete idle", "60:timer", "120:complete idle"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        frame = 0;
        TrackEntry* idle = node->setAnimation(0, "idle", c.loop);
        idle->setTrackTime(c.startAt);
        idle->setCompleteListener([this](TrackEntry* e) { note("complete " + e->getAnimationName()); });
        node->scheduleOnce([this](float) { note("timer"); }, c.timer, "timer");
        for (int i = 0; i < 121; ++i) tick(frameTime);
        EXPECT_EQ(log, c.expected);
        node->clearTracks();
    }
}

TEST_F(AnimationStateTest, QueuedAnimationTakesOverInTheFrameTheOneBeforeCompletes) {
    TrackEntry* idle = play(0, "idle", false);
    idle->setTimeScale(0.5f);  // two seconds
    listen(node->addAnimation(0, "attack", false));
    for (int i = 0; i < 121; ++i) tick(1.0f / 60.0f);
    EXPECT_EQ(log, (Log{"1:step", "120:complete idle", "120:end idle"}));
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "attack");
}

TEST_F(AnimationStateTest, EventValuesComeFromTheKeyOverTheEventDefaults) {
    std::vector<spine::Event> events;
    node->setEventListener([&](TrackEntry*, const spine::Event& event) { events.push_back(event); });
    node->setAnimation(0, "walk", false);
    node->setAnimation(1, "attack", false);
    ticks(4);
    ASSERT_EQ(events.size(), 3u);
    // Frame 2 crosses 0.2 on both tracks: track 0 reports first.
    EXPECT_EQ(events[0].name, "step");
    EXPECT_EQ(events[1].name, "hit");  // attack's key: the defaults
    EXPECT_EQ(events[1].intValue, 7);
    EXPECT_EQ(events[1].stringValue, "blade");
    EXPECT_FLOAT_EQ(events[1].time, 0.2f);
    EXPECT_EQ(events[2].name, "hit");  // walk's key overrides the integer only
    EXPECT_EQ(events[2].intValue, 3);
    EXPECT_EQ(events[2].stringValue, "blade");
}

TEST_F(AnimationStateTest, LoopCompletesEveryCycleAndOneShotOnce) {
    int walkCompletions = 0, attackCompletions = 0, nodeWideCompletions = 0;
    node->setAnimation(0, "walk", true)->setCompleteListener([&](TrackEntry*) { ++walkCompletions; });
    node->setAnimation(1, "attack", false)->setCompleteListener([&](TrackEntry*) { ++attackCompletions; });
    node->setCompleteListener([&](TrackEntry*) { ++nodeWideCompletions; });
    ticks(24);  // 3 s
    EXPECT_EQ(walkCompletions, 6);
    EXPECT_EQ(attackCompletions, 1);
    EXPECT_EQ(nodeWideCompletions, 7);
    // A finished one-shot stays on its track, holding its last pose.
    ASSERT_NE(node->getCurrent(1), nullptr);
    EXPECT_TRUE(node->getCurrent(1)->isComplete());
}

TEST_F(AnimationStateTest, EntryCutShortNeverCompletes) {
    const std::vector<std::pair<const char*, std::function<void(SkeletonAnimation*)>>> cuts = {
        {"replaced", [](SkeletonAnimation* n) { n->setAnimation(0, "walk", true); }},
        {"cleared", [](SkeletonAnimation* n) { n->clearTrack(0); }},
        {"all cleared", [](SkeletonAnimation* n) { n->clearTracks(); }},
    };
    for (const auto& [name, cut] : cuts) {
        SCOPED_TRACE(name);
        int completions = 0, ends = 0;
        engine::RefPtr<TrackEntry> attack(node->setAnimation(0, "attack", false));  // kept across frames
        attack->setCompleteListener([&](TrackEntry*) { ++completions; });
        attack->setEndListener([&](TrackEntry*) { ++ends; });
        ticks(2);
        cut(node);
        ticks(8);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(ends, 1);
        EXPECT_TRUE(attack->hasEnded());
        node->clearTracks();
    }
}

TEST_F(AnimationStateTest, EntryReplacedByAnEarlierListenerInTheSameUpdateDropsItsCompletion) {
    TrackEntry* attack = play(0, "attack", false);
    attack->setEventListener([this](TrackEntry*, const spine::Event& event) {
        note(event.name);
        node->setAnimation(0, "idle", true);
    });
    int nodeWideCompletions = 0;
    node->setCompleteListener([&](TrackEntry*) { ++nodeWideCompletions; });
    attack->setTimeScale(4.0f);
    tick(0.25f);  // 0 -> 1.0: the hit at 0.2, then the end at 0.5, in one update
    EXPECT_EQ(log, (Log{"1:hit", "1:end attack"}));
    EXPECT_EQ(nodeWideCompletions, 0);
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "idle");
}

TEST_F(AnimationStateTest, CompletionListenerMayStartTheNextAnimation) {
    // The pick-up pattern: an appearing animation set to loop hands over to idle after one pass.
    TrackEntry* appear = play(0, "attack", true);
    appear->setCompleteListener([this](TrackEntry* entry) {
        note("complete " + entry->getAnimationName());
        node->setAnimation(0, "walk", true);
    });
    ticks(8);
    EXPECT_EQ(log, (Log{"2:hit", "4:complete attack", "4:end attack"}));
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "walk");
    EXPECT_FLOAT_EQ(node->getCurrent(0)->getTrackTime(), 0.5f);  // started in frame 5
}

TEST_F(AnimationStateTest, ListenerThatRemovesTheNodeAndClearsItsTracks) {
    // The scene holds the only reference: the node goes at the end of the frame it left in.
    int events = 0;
    node->setEventListener([&](TrackEntry*, const spine::Event&) {
        ++events;
        node->removeFromParent();
        node->clearTracks();
        node->setAnimation(0, "walk", true);
    });
    node->setAnimation(0, "attack", false);
    ticks(2);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(engine.scene()->getChildrenCount(), 0u);
    node = nullptr;  // freed with the frame
    ticks(10);
    EXPECT_EQ(events, 1);
}

TEST_F(AnimationStateTest, CompletionListenerThatRemovesItsNodeWhileMoreIsQueued) {
    int completions = 0, ends = 0;
    TrackEntry* walk = node->setAnimation(0, "walk", true);
    walk->setTimeScale(8.0f);  // four cycles in one update
    walk->setCompleteListener([&](TrackEntry*) {
        ++completions;
        if (node) node->removeFromParent();
        node = nullptr;
    });
    walk->setEndListener([&](TrackEntry*) { ++ends; });
    tick(0.25f);
    EXPECT_EQ(completions, 4);  // the node is gone from the scene but still alive in this frame
    ticks(4);
    EXPECT_EQ(completions, 4);
    EXPECT_EQ(ends, 0);  // a node going away ends nothing
}

TEST_F(AnimationStateTest, HiddenNodeKeepsUpdating) {
    node->setVisible(false);
    engine.scene()->setVisible(false);
    play(0, "walk", true);
    ticks(4);
    EXPECT_EQ(log, (Log{"2:step", "4:hit", "4:complete walk"}));
}

TEST_F(AnimationStateTest, TimeScaleZeroHoldsAPoseWithoutEventsOrCompletion) {
    TrackEntry* attack = play(0, "attack", false);
    attack->setTimeScale(0.0f);
    attack->setTrackTime(0.5f * attack->getAnimationDuration());
    ticks(8);
    EXPECT_TRUE(log.empty());
    EXPECT_NEAR(node->findBone("root")->rotation, 90.0f * 0.125f, 0.01f);  // 90 * (1/2)^3
}

TEST_F(AnimationStateTest, JumpingTheTrackTimeSkipsTheKeysInBetween) {
    TrackEntry* walk = play(0, "walk", true);
    walk->setTrackTime(0.3f);  // past the step
    ticks(2);                  // to 0.425, then 0.55
    EXPECT_EQ(log, (Log{"1:hit", "2:complete walk"}));
}

TEST_F(AnimationStateTest, QueuedAnimationTakesOverWhenThePreviousEnds) {
    play(0, "attack", false);
    TrackEntry* walk = node->addAnimation(0, "walk", true);
    ASSERT_NE(walk, nullptr);
    listen(walk);
    ticks(6);
    EXPECT_EQ(log, (Log{"2:hit", "4:complete attack", "4:end attack", "6:step"}));
    EXPECT_EQ(node->getCurrent(0), walk);
    EXPECT_FLOAT_EQ(walk->getTrackTime(), 0.25f);
}

TEST_F(AnimationStateTest, QueuedAfterALoopStartsAtTheEndOfTheRunningCycle) {
    play(0, "walk", true);
    ticks(5);  // 0.625: in the second cycle
    listen(node->addAnimation(0, "attack", false));
    ticks(3);  // the second cycle ends at 1.0
    EXPECT_EQ(
        log, (Log{"2:step", "4:hit", "4:complete walk", "6:step", "8:hit", "8:complete walk", "8:end walk"}));
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "attack");
}

TEST_F(AnimationStateTest, QueuedOnAnEmptyTrackWaitsItsDelay) {
    TrackEntry* walk = node->addAnimation(2, "walk", true, 0.25f);
    ASSERT_EQ(node->getCurrent(2), walk);
    listen(walk);
    ticks(4);  // 0.25 s of waiting, then 0.25 s of walking
    EXPECT_EQ(log, (Log{"4:step"}));
}

TEST_F(AnimationStateTest, UnknownNamesAndTracksChangeNothing) {
    TrackEntry* walk = node->setAnimation(0, "walk", true);
    EXPECT_EQ(node->setAnimation(0, "run", true), nullptr);
    EXPECT_EQ(node->setAnimation(-1, "walk", true), nullptr);
    EXPECT_EQ(node->setAnimation(spine::AnimationState::kMaxTracks, "walk", true), nullptr);
    EXPECT_EQ(node->addAnimation(0, "run", true), nullptr);
    EXPECT_EQ(node->getCurrent(0), walk);
    EXPECT_EQ(node->getCurrent(7), nullptr);
    EXPECT_EQ(node->getCurrent(-3), nullptr);
    node->clearTrack(9);
    node->clearTrack(-1);
    EXPECT_EQ(node->findAnimation("run"), nullptr);
    ASSERT_NE(node->findAnimation("attack"), nullptr);
    EXPECT_FLOAT_EQ(node->findAnimation("attack")->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(node->findAnimation("idle")->getDuration(), 1.0f);
}

TEST_F(AnimationStateTest, CrossfadeBlendsThePoseButTheOldEntryReportsNothing) {
    play(0, "walk", true);
    tick();
    node->setMix("walk", "attack", 0.5f);
    TrackEntry* attack = play(0, "attack", false);
    EXPECT_FLOAT_EQ(attack->getMixDuration(), 0.5f);
    ticks(2);  // halfway through the fade: attack's 11.25 degrees at half weight over walk's pose
    EXPECT_NEAR(node->findBone("root")->rotation, 5.625f, 0.01f);
    ticks(2);  // faded in: attack's own pose
    EXPECT_NEAR(node->findBone("root")->rotation, 90.0f, 0.01f);
    EXPECT_EQ(attack->getMixingFrom(), nullptr);
    // Walk kept moving under the fade (past its step and hit keys) without reporting them.
    EXPECT_EQ(log, (Log{"1:end walk", "3:hit", "5:complete attack"}));
}

TEST_F(AnimationStateTest, MixOnTheEntryAndTheDefaultMix) {
    node->setDefaultMix(0.25f);
    EXPECT_FLOAT_EQ(play(0, "walk", true)->getMixDuration(), 0.0f);  // nothing to fade from
    ticks(1);
    TrackEntry* attack = play(0, "attack", false);
    EXPECT_FLOAT_EQ(attack->getMixDuration(), 0.25f);
    attack->setMixDuration(0.0f);  // no fade: the new pose at once
    ticks(2);
    EXPECT_EQ(attack->getMixingFrom(), nullptr);
    EXPECT_NEAR(node->findBone("root")->rotation, 11.25f, 0.01f);
    // A walk that runs without ever being shown has nothing to fade from.
    node->setAnimation(0, "walk", true);
    EXPECT_EQ(node->setAnimation(0, "idle", true)->getMixingFrom(), nullptr);
}

TEST_F(AnimationStateTest, EntryPointerStaysValidForTheFrameAfterItEnds) {
    TrackEntry* walk = node->setAnimation(0, "walk", true);
    node->clearTrack(0);
    EXPECT_TRUE(walk->hasEnded());
    EXPECT_EQ(walk->getAnimationName(), "walk");  // released with the frame's release pool
    engine::RefPtr<TrackEntry> kept(node->setAnimation(1, "attack", false));
    node->clearTrack(1);
    ticks(3);
    EXPECT_EQ(kept->getAnimationName(), "attack");
}

TEST_F(AnimationStateTest, ListenerMayReplaceOrDropItselfWhileItRuns) {
    TrackEntry* walk = node->setAnimation(0, "walk", true);  // completes every 4 frames
    walk->setCompleteListener([this, walk](TrackEntry*) {
        note("first");
        walk->setCompleteListener([this](TrackEntry*) { note("again"); });
    });
    int steps = 0;
    walk->setEventListener([&steps, walk](TrackEntry*, const spine::Event& event) {
        if (event.name != "step") return;
        ++steps;
        walk->setEventListener(nullptr);
    });
    node->setCompleteListener([this](TrackEntry*) { note("node"); });  // left as it is, every cycle
    ticks(12);
    EXPECT_EQ(log, (Log{"4:first", "4:node", "8:again", "8:node", "12:again", "12:node"}));
    EXPECT_EQ(steps, 1);
}

TEST_F(AnimationStateTest, EntriesThatAreGoneLendTheirMemoryButNoHeldEntryIsReused) {
    engine::RefPtr<TrackEntry> held(node->setAnimation(0, "attack", false));
    const TrackEntry* released = node->setAnimation(1, "walk", true);
    node->clearTrack(1);
    tick();  // the frame lets go of the cleared entry
    std::vector<const TrackEntry*> made;
    for (int i = 0; i < 12; ++i) {
        made.push_back(node->setAnimation(0, i % 2 ? "idle" : "walk", true));
        made.push_back(node->setAnimation(1, "attack", false));
        tick();
    }
    EXPECT_EQ(std::count(made.begin(), made.end(), held.get()), 0);
    EXPECT_EQ(held->getAnimationName(), "attack");
    EXPECT_EQ(held->getTrackIndex(), 0);
    EXPECT_FALSE(held->getLoop());
    EXPECT_TRUE(held->hasEnded());
#if !defined(__SANITIZE_ADDRESS__)
    // (A sanitizer build gives every entry new memory, so that a stale pointer is caught.)
    EXPECT_NE(std::find(made.begin(), made.end(), released), made.end());
#else
    (void)released;
#endif
}

}  // namespace
