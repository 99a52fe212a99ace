/*
 * Loads small maps holding an axe, a hanging axe or a mace, lets the stage run for a set time and
 * compares angles, contacts and sounds with what speed multiplied by time gives. The fixture loads
 * the map and moves the clock, while the traps are driven by their map properties alone. Two of
 * the tests let a touch box activate the trap from inside a physics step, where Box2D refuses
 * changes to bodies, so the trap has to start moving afterwards. Angle checks carry tolerances
 * because movement advances a frame at a time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "src/objects/AxeTrap.h"
#include "src/objects/HangingAxe.h"
#include "src/objects/RotateMace.h"
#include "tests/game/objects/TrapFixture.h"

namespace objects_tests {
namespace {

// Body angles grow anticlockwise and node rotations clockwise, so a value from angle() and one
// from a node's getRotation() have opposite signs for the same turn. The id must be on the loaded
// map, since trap() returns null otherwise.
class SwingingTrapTest : public TrapTest {
protected:
    // The body's angle, degrees anticlockwise.
    float angle(int id) { return trap<PhysicsComponent>(id)->getRotation(); }
};

// ---- the axe

TEST_F(SwingingTrapTest, TheAxeWaitsPointingLeftThenItsBladeSweepsBelowThePivotAndHurts) {
    ASSERT_TRUE(load(floorMap(600).object(AxeTrap::kType, 5, 600, 250, 0, 0, {{"scale", "1"}, {"delay_time", "1"}})));
    auto* axe = trap<AxeTrap>(5);
    EXPECT_EQ(fixtureCount(axe), 1) << "the blade alone: the grip has no shape";
    EXPECT_FLOAT_EQ(axe->getHalfTurnTime(), 1.0f / 3.0f);
    // Still inside the one second delay, so the angle has to be exactly where it began.
    stage.advance(0.9f);
    EXPECT_NEAR(angle(5), 0, 0.01);
    EXPECT_FALSE(heroDead()) << "the blade hangs left of the pivot, off the hero";
    // Now 1.3 s in, 0.3 s into the swing: at 180 degrees per third of a second that is about 162
    // degrees, well past the bottom, which lies 90 degrees from the start.
    stage.advance(0.4f);
    EXPECT_TRUE(heroDead()) << "the blade passed through the bottom";
    EXPECT_TRUE(stage.played("sfx_die"));
}

TEST_F(SwingingTrapTest, WithoutDelayTheAxeSwingsBackAndForthWithoutPause) {
    ASSERT_TRUE(load(floorMap(300).object(AxeTrap::kType, 5, 900, 400, 0, 0, {{"scale", "1"}, {"delay_time", "0"}})));
    std::vector<float> angles;
    for (int frame = 0; frame < 90; ++frame) {
        stage.tick();
        angles.push_back(angle(5));
    }
    // Half a turn in a third of a second (9 degrees a frame), back in the next third, and so on.
    const auto peak = std::max_element(angles.begin(), angles.begin() + 30);
    // The peak may fall short of 180 because angles are sampled once a frame, 9 degrees apart. At
    // that pace 180 degrees take 20 frames, which is index 19.
    EXPECT_NEAR(*peak, 175, 6);
    EXPECT_NEAR(peak - angles.begin(), 19, 2);
    EXPECT_NEAR(angles[28], *peak - 9 * (28 - (peak - angles.begin())), 0.5) << "on its way back at once";
    for (std::size_t i = 1; i < angles.size(); ++i) EXPECT_NE(angles[i], angles[i - 1]) << "a pause at frame " << i;
    EXPECT_NEAR(trap<AxeTrap>(5)->getAxeSprite()->getRotation(), 90 - angles.back(), 9.5) << "the picture follows, a frame behind at most";
}

TEST_F(SwingingTrapTest, AnAxeWithoutAPositiveSpeedHangsStill) {
    ASSERT_TRUE(load(floorMap(300)
                         .object(AxeTrap::kType, 5, 900, 400, 0, 0, {{"scale", "1"}, {"speed", "0"}})
                         .object(AxeTrap::kType, 6, 1000, 400, 0, 0, {{"scale", "1"}, {"speed", "-540"}})));
    // Zero and negative speeds are refused alike: no action is started on the node, so the angle
    // cannot change later either.
    for (int id : {5, 6}) EXPECT_EQ(stage.object(id)->getNumberOfRunningActions(), 0u) << id;
    stage.advance(1.0f);
    EXPECT_FLOAT_EQ(angle(5), 0.0f);
    EXPECT_FLOAT_EQ(angle(6), 0.0f);
}

// ---- the hanging axe

struct PendulumCase {
    const char* name;
    const char* direction;
    // With 90 degrees of swing at 45 degrees a second, the first turn comes at 45 after 1 s, and
    // the other end, 90 degrees away, is reached 2 s later.
    float at1, at3;  // node rotation, degrees clockwise, 1 s and 3 s in
};

// The parameter comes from WithParamInterface because the fixture already descends from
// testing::Test; TestWithParam would bring in a second one.
class PendulumTest : public SwingingTrapTest, public ::testing::WithParamInterface<PendulumCase> {};

TEST_P(PendulumTest, TheHangingAxeTurnsBackAtHalfItsAngleEitherWay) {
    ASSERT_TRUE(load(floorMap(300).object(HangingAxe::kType, 5, 900, 500, 60, 30,
                                          {{"rope_length", "200"}, {"angular_length", "90"},
                                           {"angular_velocity", "45"}, {"direction", GetParam().direction}})));
    stage.advance(1.0f);
    EXPECT_NEAR(stage.object(5)->getRotation(), GetParam().at1, 2);
    stage.advance(2.0f);
    EXPECT_NEAR(stage.object(5)->getRotation(), GetParam().at3, 3);
}

// For the hanging axe direction 1 starts clockwise. The mace reads the sign the other way round:
// there -1 is clockwise.
INSTANTIATE_TEST_SUITE_P(Cases, PendulumTest,
                         ::testing::Values(PendulumCase{"clockwiseFirst", "1", 45, -45},
                                           PendulumCase{"anticlockwiseFirst", "-1", -45, 45}),
                         [](const ::testing::TestParamInfo<PendulumCase>& info) { return std::string(info.param.name); });

struct RopeCase {
    const char* name;
    float pivotY;
    bool kills;
};

class RopeEndTest : public SwingingTrapTest, public ::testing::WithParamInterface<RopeCase> {};

TEST_P(RopeEndTest, TheHangingAxeHurtsAtTheEndOfItsRopeNotAlongIt) {
    // The blade, 30 px high, has its bottom 220 px below the pivot; the hero stands 90 px tall on 64.
    ASSERT_TRUE(load(floorMap(300).object(HangingAxe::kType, 5, 300, GetParam().pivotY, 60, 30, {{"rope_length", "200"}})));
    stage.advance(0.3f);
    EXPECT_EQ(heroDead(), GetParam().kills);
}

// The hero's head is at 64 + 90 = 154. From a pivot at 370 the blade's bottom is at 150, 4 px into
// the hero; from 400 it is at 180, 26 px clear.
INSTANTIATE_TEST_SUITE_P(Cases, RopeEndTest,
                         ::testing::Values(RopeCase{"bladeOnTheHero", 370, true}, RopeCase{"ropeOverTheHero", 400, false}),
                         [](const ::testing::TestParamInfo<RopeCase>& info) { return std::string(info.param.name); });

// ---- the mace

TEST_F(SwingingTrapTest, TheMaceTurnsClockwiseOnceEveryFourSecondsWithItsBallAtTheRopesEnd) {
    ASSERT_TRUE(load(floorMap(300).object(RotateMace::kType, 5, 900, 300, 40, 40,
                                          {{"rope_length", "200"}, {"angular_velocity", "90"}, {"direction", "-1"}})));
    auto* mace = trap<RotateMace>(5);
    // Measured before the stage advances, while the ball still stands straight above the pivot.
    const engine::Rect ball = bounds(mace);
    EXPECT_NEAR(ball.getMinY(), 300 + 220, 0.5);
    EXPECT_NEAR(ball.getMaxY(), 300 + 260, 0.5);
    EXPECT_EQ(mace->getOwner()->getLocalZOrder(), RotateMace::kZOrder);
    stage.advance(1.0f);
    EXPECT_NEAR(mace->getOwner()->getRotation(), 90, 3);
    stage.advance(3.0f);
    // The rotation adds up to 360 and is not wrapped back to 0 after a full turn.
    EXPECT_NEAR(mace->getOwner()->getRotation(), 360, 3);
}

TEST_F(SwingingTrapTest, TheMacesLoopSoundPlaysOnlyWhileItIsOnScreen) {
    ASSERT_TRUE(load(floorMap(300)
                         .object(RotateMace::kType, 5, 900, 300, 40, 40, {{"rope_length", "100"}})
                         .object(RotateMace::kType, 6, 1600, 300, 40, 40, {{"rope_length", "100"}})));
    // lookAt also stops the camera from following the hero, so the view stays where it is put.
    // From 0 the mace at 900 is in view and the one at 1600 is not; from 1000 it is the reverse.
    lookAt(0);
    stage.advance(0.2f);
    auto loop = [&](int id) {
        return stage.object(id)->getComponent<SoundComponent>(SoundComponent::kName)->isPlayingLoop("sfx_mace_loop");
    };
    EXPECT_TRUE(loop(5));
    EXPECT_FALSE(loop(6));
    lookAt(1000);
    stage.tick();
    EXPECT_FALSE(loop(5));
    EXPECT_TRUE(loop(6));
}

TEST_F(SwingingTrapTest, AMaceActivatedInsideAPhysicsStepStillTurns) {
    // The touch box spans 260 to 340 on the floor, around the hero at 300, so contact begins in
    // the first steps. With auto_activate false nothing else sets the mace going.
    ASSERT_TRUE(load(floorMap(300)
                         .object(kActivateOnTouchType, 4, 260, 64, 80, 80, {{"target", "5"}})
                         .object(RotateMace::kType, 5, 900, 300, 40, 40,
                                 {{"rope_length", "100"}, {"angular_velocity", "90"}, {"direction", "1"},
                                  {"auto_activate", "false"}})));
    stage.advance(0.2f);
    auto* box = trap<ActivateOnTouch>(4);
    auto* mace = trap<RotateMace>(5);
    ASSERT_TRUE(mace->isActivated());
    // Proves that the activation really came while the physics world was locked; without this the
    // test could pass without meeting the case it is for.
    EXPECT_TRUE(box->lockedWhenActivating);
    stage.advance(0.5f);
    // At 90 degrees a second half a second gives about -45, so -30 leaves room for a late start.
    EXPECT_LT(mace->getOwner()->getRotation(), -30) << "turning anticlockwise";
}

TEST_F(SwingingTrapTest, AHangingAxeActivatedInsideAPhysicsStepStillSwings) {
    ASSERT_TRUE(load(floorMap(300)
                         .object(kActivateOnTouchType, 4, 260, 64, 80, 80, {{"target", "5"}})
                         .object(HangingAxe::kType, 5, 900, 500, 60, 30,
                                 {{"rope_length", "200"}, {"angular_length", "90"}, {"angular_velocity", "45"},
                                  {"direction", "1"}, {"auto_activate", "false"}})));
    stage.advance(0.2f);
    auto* box = trap<ActivateOnTouch>(4);
    auto* axe = trap<HangingAxe>(5);
    ASSERT_TRUE(axe->isActivated());
    EXPECT_TRUE(box->lockedWhenActivating);
    // Box2D does not let a body change its type while the world is locked, so the change to
    // kinematic has to be put off until the step has ended.
    ASSERT_NE(axe->getBody(), nullptr);
    EXPECT_EQ(axe->getBody()->GetType(), b2_kinematicBody) << "changed once the step was over";
    stage.advance(0.8f);
    EXPECT_GT(std::abs(stage.object(5)->getRotation()), 20.0f) << "swinging";
}

}  // namespace
}  // namespace objects_tests
