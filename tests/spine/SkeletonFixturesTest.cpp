/*
 * Plays a one-shot attack over a looping idle and checks frame by frame that the attack box is
 * there whenever the events say so. The event listener keeps a flag, the loop reads it after each
 * tick, and the complete listener clears the track, which must also take the box away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/Scene.h"
#include "spine/SkeletonAnimation.h"
#include "tests/support/TestEngine.h"

using spine::SkeletonAnimation;
using spine::TrackEntry;
using testing_support::TestEngine;

namespace {

// The tool-made hero (tests/spine/fixtures/skeletons.table) driven the way the hero's components
// drive it: body on track 0, a sword stroke on the hand track whose events switch the sword box.
TEST(SkeletonFixturesTest, HeroSwordStrokeShowsItsBoxExactlyWhileTheEventsSayItIsOn) {
    TestEngine engine;
    SkeletonAnimation* hero =
        SkeletonAnimation::createWithJsonFile(TestEngine::sourcePath("tests/spine/fixtures/hero.json"),
                                              TestEngine::sourcePath("tests/spine/fixtures/hero.atlas"));
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->setSkin("skin_01"));
    hero->setScaleX(-1.0f);
    engine.scene()->addChild(hero);

    hero->setAnimation(0, "idle", true);
    std::vector<std::string> events;
    bool swordOn = false;
    int completions = 0, framesOn = 0, framesOnWithoutBox = 0;
    TrackEntry* stroke = hero->setAnimation(1, "attack3", false);
    ASSERT_NE(stroke, nullptr);
    stroke->setEventListener([&](TrackEntry*, const spine::Event& event) {
        events.push_back(event.name);
        // Any event other than start_attack switches the flag off.
        swordOn = event.name == "start_attack";
    });
    stroke->setCompleteListener([&](TrackEntry*) {
        ++completions;
        // The entry's track is cleared from inside the entry's own callback, so `stroke` is not
        // touched after the loop starts.
        hero->clearTrack(1);
    });
    const spine::Slot* box = hero->findSlot("attack_box");
    ASSERT_NE(box, nullptr);
    for (int frame = 0; frame < 60; ++frame) {
        engine.tick();
        // The flag is read after the tick, so the frame in which start_attack fires already counts
        // and must already show the box.
        if (!swordOn) continue;
        ++framesOn;
        const auto* shape = dynamic_cast<const spine::VertexAttachment*>(box->getAttachment());
        // Eight floats are the x and y of four corners.
        if (!shape || shape->computeWorldVertices(*box).size() != 8) ++framesOnWithoutBox;
    }
    EXPECT_EQ(events, (std::vector<std::string>{"start_attack", "end_attack"}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(hero->getCurrent(1), nullptr);
    EXPECT_EQ(framesOn, 12);  // 0.15 s to 0.35 s at 60 frames a second
    EXPECT_EQ(framesOnWithoutBox, 0);
    EXPECT_EQ(box->getAttachment(), nullptr);
}

}  // namespace
