/*
 * Runs path-following traps through small maps and checks where they stand at chosen times. A test
 * loads a map whose objects carry path properties, track() ticks the stage and records a node's
 * position after each frame, and at() or firstReach() read that record by time. Expected positions
 * are speed times elapsed time, less the waits, so most tolerances allow a frame or two of travel
 * (100 px/s is about 1.7 px a frame). The stage is not rewound between calls, so a second track()
 * goes on where the first ended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "src/objects/CircularSaw.h"
#include "src/objects/SpikePole.h"
#include "src/objects/SpikeTrapMoving.h"
#include "tests/game/objects/TrapFixture.h"

namespace objects_tests {
namespace {

// Both time lookups below divide by this step, so ticking with another length in track() would
// make them read the wrong samples.
constexpr float kFrame = 1.0f / 60.0f;

class PathTrapTest : public TrapTest {
protected:
    // Where the node stands after each frame, for `seconds`.
    std::vector<engine::Vec2> track(int id, float seconds) {
        std::vector<engine::Vec2> positions;
        // The node is looked up once, before the first tick, so it has to stay in the stage for
        // the whole track. An id without a node gives a track of zeros.
        engine::Node* node = stage.object(id);
        // The half-frame margin keeps rounding in the summed t from adding or losing a frame: 0.5
        // s gives 30 samples, the last pass starting near t = 29/60.
        for (float t = 0.0f; t + kFrame / 2 < seconds; t += kFrame) {
            stage.tick(kFrame);
            positions.push_back(node ? node->getPosition() : engine::Vec2::ZERO);
        }
        return positions;
    }
    // The position after `seconds` of the track.
    static engine::Vec2 at(const std::vector<engine::Vec2>& positions, float seconds) {
        // Sample i is taken after i + 1 frames, hence the minus one below: 3.5 s is frame 210,
        // read from index 209. Times past the end give the last sample. A time that rounds to
        // frame 0, or an empty track, wraps the index round and vector::at throws.
        const auto frame = static_cast<std::size_t>(std::lround(seconds / kFrame));
        return positions.at(std::min(frame, positions.size()) - 1);
    }
    // The first time (seconds) the x reaches at least `x`, or -1.
    static float firstReach(const std::vector<engine::Vec2>& positions, float x, float from = 0.0f) {
        // The search begins at the sample `from` falls on, but the answer still counts from the
        // start of the track: a hit at index 179 is reported as 3.0 s.
        for (std::size_t i = static_cast<std::size_t>(from / kFrame); i < positions.size(); ++i) {
            if (positions[i].x >= x) return static_cast<float>(i + 1) * kFrame;
        }
        return -1.0f;
    }
    // Each offset is measured from the point before it, the first from where the trap starts:
    // [[100, 0], [0, 100]] leads 100 px right and then 100 px up from there. `more` is taken by
    // value, so the caller's list stays as it was.
    static MapBuilder::Properties path(const char* offsets, const char* speed, const char* direction,
                                       MapBuilder::Properties more = {}) {
        more.push_back({"path", offsets});
        more.push_back({"speed", speed});
        more.push_back({"direction", direction});
        return more;
    }
};

// ---- the spike pole

TEST_F(PathTrapTest, APoleGoesThreeHundredPixelsInThreeSecondsAndBackWithoutPausing) {
    // One leg is 300 px at 100 px/s. At 4.5 s the pole has gone 450 px, 150 of them back from 900,
    // which puts it at 750. At 6.5 s it is 50 px out again, near 650; a wait at the near end would
    // leave it below 640. The node's y is the rectangle's 300 plus its height of 100.
    ASSERT_TRUE(load(floorMap(300).object(SpikePole::kType, 5, 600, 300, 40, 100, path("[[300, 0]]", "100", "1"))));
    auto* pole = trap<SpikePole>(5);
    EXPECT_EQ(pole->getOwner()->getPosition(), engine::Vec2(600, 400)) << "the top-left corner";
    const auto positions = track(5, 6.5f);
    // The target lies a hundredth of a pixel short of 900, so rounding at the turning point cannot
    // hide the arrival.
    EXPECT_NEAR(firstReach(positions, 899.99f), 3.0f, 2 * kFrame);
    EXPECT_NEAR(at(positions, 4.5f).x, 750, 3);
    EXPECT_NEAR(at(positions, 6.0f).x, 600, 4);
    EXPECT_GT(at(positions, 6.5f).x, 640) << "no pause at the near end";
    EXPECT_NEAR(bounds(pole).getMinX(), pole->getOwner()->getPositionX(), 0.5) << "the body goes with the node";
}

struct PoleCase {
    const char* name;
    const char* direction;
    float at3_5;  // x 3.5 s in
};

class PolePauseTest : public PathTrapTest, public ::testing::WithParamInterface<PoleCase> {};

// The two directions differ at 3.5 s: a pole waiting at the far end is still at 900, while one
// that turned at 3 s without a wait is 50 px on its way back, at 850.
TEST_P(PolePauseTest, ThePausesOnlyAtTheFarEndOfABackAndForthPath) {
    ASSERT_TRUE(load(floorMap(300).object(SpikePole::kType, 5, 600, 300, 40, 100,
                                          path("[[300, 0]]", "100", GetParam().direction, {{"delay", "1"}}))));
    // The latest time read is 7.5 s. A track shorter than that would make at() answer with its
    // last sample instead of the one asked for.
    const auto positions = track(5, 8.0f);
    EXPECT_NEAR(at(positions, 3.5f).x, GetParam().at3_5, 4);
    // Neither path pauses at the near end: 1 s after passing it the pole is well away.
    const float back = std::string(GetParam().direction) == "1" ? 7.0f : 6.0f;
    // Back and forth takes 3 s out, 1 s of waiting and 3 s back, so the pole is home at 7 s.
    // Without the wait it is home at 6 s. Half a second later it must be 50 px out again in both
    // cases.
    EXPECT_NEAR(at(positions, back).x, 600, 4);
    EXPECT_NEAR(at(positions, back + 0.5f).x, 650, 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, PolePauseTest,
                         // Going round, the path is turned at each end before the pause is looked at.
                         ::testing::Values(PoleCase{"backAndForth", "1", 900}, PoleCase{"round", "0", 850}),
                         [](const ::testing::TestParamInfo<PoleCase>& info) { return std::string(info.param.name); });

TEST_F(PathTrapTest, APoleWaitsForItsActivationAndKeepsItsSpeedRoundACorner) {
    ASSERT_TRUE(load(floorMap(300).object(SpikePole::kType, 5, 600, 300, 40, 100,
                                          path("[[100, 0], [0, 100]]", "100", "1", {{"auto_activate", "false"}}))));
    auto* pole = trap<SpikePole>(5);
    // A running pole would be 50 px along by now, so the exact comparison that follows shows it
    // has not started.
    stage.advance(0.5f);
    EXPECT_EQ(pole->getOwner()->getPosition(), engine::Vec2(600, 400));
    EXPECT_FALSE(pole->isEnabled()) << "before its activation the pole does nothing at all";
    pole->setActivate();
    // The track starts at the activation, so its times do not include the half second spent
    // standing.
    const auto positions = track(5, 1.5f);
    // 150 px along the path: round the corner and 50 px up.
    EXPECT_NEAR(at(positions, 1.5f).x, 700, 0.01);
    EXPECT_NEAR(at(positions, 1.5f).y, 450, 2);
}

TEST_F(PathTrapTest, APoleWiderThanTallLiesTheFloorsWay) {
    ASSERT_TRUE(load(floorMap(300).object(SpikePole::kType, 5, 600, 300, 300, 40)));
    // The picture is turned a quarter, so its own x axis is scaled to the map's height (40 of 80)
    // and its y axis to the map's width (300 of 600).
    engine::Node* picture = trap<SpikePole>(5)->getOwner()->getChildren().at(0);
    EXPECT_FLOAT_EQ(picture->getRotation(), 90.0f);
    EXPECT_FLOAT_EQ(picture->getScaleX(), 40.0f / 80.0f);
    EXPECT_FLOAT_EQ(picture->getScaleY(), 300.0f / 600.0f);
}

// A path of no length, however it goes on, must neither hang the step nor move the trap.
struct StillCase {
    const char* name;
    MapBuilder::Properties properties;
};

class StillPathTest : public PathTrapTest, public ::testing::WithParamInterface<StillCase> {};

// One map holds all three kinds of trap with the same properties, so a single case covers how each
// of them treats a path without length, a missing path or a missing speed.
TEST_P(StillPathTest, PointsThatAllCoincideLeaveTheTrapStanding) {
    ASSERT_TRUE(load(floorMap(300)
                         .object(SpikePole::kType, 5, 600, 300, 40, 100, GetParam().properties)
                         .object(SpikeTrapMoving::kType, 6, 800, 300, 40, 40, GetParam().properties)
                         .object(CircularSaw::kType, 7, 1000, 300, 0, 0, GetParam().properties)));
    for (int id : {5, 6, 7}) {
        // The start is read just before the trap's own track, when the stage has already run half
        // a second for each trap ahead of it in the list. The comparison is exact, so even a
        // slight drift fails.
        const engine::Vec2 start = stage.object(id)->getPosition();
        const auto positions = track(id, 0.5f);
        EXPECT_EQ(positions.back(), start) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StillPathTest,
    ::testing::Values(StillCase{"round", {{"path", "[[0, 0], [0, 0]]"}, {"speed", "100"}, {"direction", "0"}}},
                      StillCase{"backAndForth", {{"path", "[[0, 0]]"}, {"speed", "100"}, {"direction", "1"}}},
                      StillCase{"noPath", {{"speed", "100"}}},
                      StillCase{"noSpeed", {{"path", "[]"}}}),
    [](const ::testing::TestParamInfo<StillCase>& info) { return std::string(info.param.name); });

TEST_F(PathTrapTest, AStepReachesAFewPointsAtMostHoweverShortTheLegs) {
    constexpr ObjectType kPole = 85, kBlock = 86, kSaw = 87;
    // The counting variants get type numbers of their own and are registered before the maps load,
    // because loading makes the objects through these handlers.
    ObjectManager::addNewObjectHandler(kPole, createMapObject<MoveCounting<SpikePole>>);
    ObjectManager::addNewObjectHandler(kBlock, createMapObject<MoveCounting<SpikeTrapMoving>>);
    ObjectManager::addNewObjectHandler(kSaw, createMapObject<MoveCounting<CircularSaw>>);
    // Three points, so that no trap counts as stationary.
    const struct {
        const char* name;
        const char* path;
        const char* speed;
    } cases[] = {{"legs shorter than a pixel", "[[0.0001, 0], [0.0001, 0]]", "100"},
                 {"a path run many times a step", "[[1, 0], [1, 0]]", "1000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::StageHarness run(engine);
        const MapBuilder::Properties properties = path(c.path, c.speed, "1");
        ASSERT_TRUE(run.loadMapXml(floorMap(300)
                                       .object(kPole, 5, 600, 300, 40, 100, properties)
                                       .object(kBlock, 6, 800, 300, 40, 40, properties)
                                       .object(kSaw, 7, 1000, 300, 0, 0, properties)
                                       .xml()));
        auto* pole = run.object(5)->getComponent<MoveCounting<SpikePole>>(PhysicsComponent::kName);
        auto* block = run.object(6)->getComponent<MoveCounting<SpikeTrapMoving>>(PhysicsComponent::kName);
        auto* saw = run.object(7)->getComponent<MoveCounting<CircularSaw>>(PhysicsComponent::kName);
        ASSERT_TRUE(pole && block && saw);
        struct Counted {
            PhysicsComponent* trap;
            // Refers to the component's own counter, so clearing it here clears it in the trap.
            int& moves;
            engine::Vec2 start;
            int most = 0;
        };
        Counted traps[] = {{pole, pole->moves, pole->getOwner()->getPosition()},
                           {block, block->moves, block->getOwner()->getPosition()},
                           {saw, saw->moves, saw->getOwner()->getPosition()}};
        for (int frame = 0; frame < 30; ++frame) {
            // Cleared before the tick, so that `most` ends up as the busiest single frame of the
            // 30 and not as a running total.
            for (Counted& counted : traps) counted.moves = 0;
            run.tick(kFrame);
            for (Counted& counted : traps) counted.most = std::max(counted.most, counted.moves);
        }
        for (const Counted& counted : traps) {
            SCOPED_TRACE(counted.trap->getOwner()->getTag());
            // Without this a trap that made no move at all would meet the upper limit too.
            EXPECT_GT(counted.most, 0);
            EXPECT_LE(counted.most, TrapPath::kMaxLegsPerStep + 1);
            // Still on its path.
            const engine::Vec2 moved = counted.trap->getOwner()->getPosition() - counted.start;
            // The longer of the two paths ends 1 + 1 = 2 px to the right at the same height, so
            // running past either end shows as an x outside 0 to 2.
            EXPECT_GE(moved.x, -0.01f);
            EXPECT_LE(moved.x, 2.01f);
            EXPECT_NEAR(moved.y, 0.0f, 0.01f);
        }
    }
}

TEST_F(PathTrapTest, TwoPointsWithinFivePixelsMakeAStationaryTrapThatTheAreaSwitchesOff) {
    // The offset [3, 2] is about 3.6 px long and so within the five pixels; [6, 0] is 6 px long,
    // which is enough to make the third trap a moving one.
    ASSERT_TRUE(load(floorMap(300, 200)
                         .object(SpikePole::kType, 5, 600, 300, 40, 100, path("[[3, 2]]", "100", "1"))
                         .object(CircularSaw::kType, 6, 800, 300, 0, 0, path("[[3, 2]]", "100", "1", {{"radius", "30"}}))
                         .object(CircularSaw::kType, 7, 900, 300, 0, 0, path("[[6, 0]]", "100", "1", {{"radius", "30"}}))));
    EXPECT_TRUE(trap<SpikePole>(5)->isStationary());
    EXPECT_TRUE(trap<CircularSaw>(6)->isStationary());
    EXPECT_FALSE(trap<CircularSaw>(7)->isStationary());
    stage.advance(0.5f);
    EXPECT_EQ(stage.object(5)->getPosition(), engine::Vec2(600, 400));
    EXPECT_EQ(stage.object(6)->getPosition(), engine::Vec2(800, 300));
    // The traps stand between x 600 and 900, far from this view. The tick after it lets them react
    // before their visibility is read.
    lookAt(4000);
    stage.tick();
    EXPECT_FALSE(stage.object(5)->isVisible());
    EXPECT_FALSE(stage.object(6)->isVisible());
    EXPECT_TRUE(stage.object(7)->isVisible()) << "a moving saw stays on anywhere";
}

// ---- the moving spike block

struct BlockCase {
    const char* name;
    MapBuilder::Properties properties;
    float at2_5;  // x 2.5 s in
    float at4_0;
    float at6_0;
};

class BlockLoopTest : public PathTrapTest, public ::testing::WithParamInterface<BlockCase> {};

// The rectangle starts at 580 and is 40 wide, so the node stands at its centre, 600, and the far
// point is 800. The speed is given as -100, yet the block goes out at 100 px/s: the sign does not
// turn the path round.
TEST_P(BlockLoopTest, GoingRoundTheBlockStopsWaitsOrTurnsAtItsLastPoint) {
    ASSERT_TRUE(load(floorMap(300).object(SpikeTrapMoving::kType, 5, 580, 300, 40, 40,
                                          path("[[200, 0]]", "-100", "0", GetParam().properties))));
    const auto positions = track(5, 6.0f);
    // At 2.5 s a block that reverses at once is at 750 while the others stand at 800. At 4.0 s all
    // three differ: 800 if stopped for good, 700 on the way back after a wait, 600 if already
    // home.
    EXPECT_NEAR(at(positions, 2.5f).x, GetParam().at2_5, 4);
    EXPECT_NEAR(at(positions, 4.0f).x, GetParam().at4_0, 4);
    EXPECT_NEAR(at(positions, 6.0f).x, GetParam().at6_0, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockLoopTest,
    ::testing::Values(
        // Out at 2 s and stopped there for good.
        BlockCase{"once", {{"loop", "false"}, {"delay", "1"}}, 800, 800, 800},
        // Out at 2 s, 1 s of waiting, straight back by 5 s, out again.
        BlockCase{"loop", {{"delay", "1"}}, 800, 700, 700},
        // Out at 2 s, back by 4 s without waiting, out again by 6 s.
        BlockCase{"reverseEachLoop", {{"delay", "1"}, {"reverse_each_loop", "true"}}, 750, 600, 800}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

TEST_F(PathTrapTest, TheBlockIsOnFromTheStartAndHurtsAtTheTouchOnly) {
    ASSERT_TRUE(load(floorMap(300).object(SpikeTrapMoving::kType, 5, 260, 64, 80, 80)));
    auto* block = trap<SpikeTrapMoving>(5);
    EXPECT_TRUE(block->isEnabled());
    EXPECT_FLOAT_EQ(block->getOwner()->getScaleX(), 80.0f / 210.0f);
    // The immunity covers the moment the block first touches the hero. Once the buffs are gone he
    // is still in contact, so a block that hit on each update would kill him in the second 0.3 s.
    makeHeroImmune();
    stage.advance(0.3f);
    hero()->removeAllBuffs();
    stage.advance(0.3f);
    EXPECT_FALSE(heroDead()) << "no hit in the updates after the touch";
}

// ---- the circular saw

TEST_F(PathTrapTest, ASawGoingRoundWaitsItsDelayAtTheEndThenReturnsStraight) {
    ASSERT_TRUE(load(floorMap(300).object(CircularSaw::kType, 5, 600, 300, 0, 0,
                                          path("[[200, 0], [0, 100]]", "100", "0", {{"delay", "1"}, {"radius", "30"}}))));
    const auto positions = track(5, 6.5f);
    // 300 px of path by 3 s, standing 1 s, then 224 px straight back to the start.
    EXPECT_NEAR(at(positions, 3.5f).x, 800, 0.5);
    EXPECT_NEAR(at(positions, 3.5f).y, 400, 0.5);
    EXPECT_NEAR(at(positions, 4.0f).x, 800, 0.5);
    // The way back is the diagonal of 200 by 100, about 223.6 px or 2.236 s, so half of it is
    // 1.118 s. The point reached is the middle between (800, 400) and (600, 300).
    const engine::Vec2 halfWayBack = at(positions, 4.0f + 1.118f);
    EXPECT_NEAR(halfWayBack.x, 700, 4);
    EXPECT_NEAR(halfWayBack.y, 350, 4);
    EXPECT_TRUE(stage.played("sfx_gearroll"));
}

TEST_F(PathTrapTest, EveryRoundOfASawGoingRoundEndsInTheSameWait) {
    ASSERT_TRUE(load(floorMap(300).object(CircularSaw::kType, 5, 600, 300, 0, 0,
                                          path("[[200, 0], [0, 100]]", "100", "0", {{"delay", "1"}, {"radius", "30"}}))));
    const float back = std::hypot(200.0f, 100.0f) / 100.0f;
    // A lap is 3 s out, 1 s of waiting and 2.236 s back, about 6.236 s, with no wait at the start
    // point. A wait that was skipped or doubled in one lap would shift the later laps by a second,
    // about 100 px.
    const float round = 3.0f + 1.0f + back;
    const auto positions = track(5, 3 * round);
    for (int lap = 0; lap < 3; ++lap) {
        SCOPED_TRACE(lap);
        const float start = lap * round;
        EXPECT_NEAR(at(positions, start + 3.5f).x, 800, 2);
        EXPECT_NEAR(at(positions, start + 3.9f).y, 400, 2);
        const engine::Vec2 halfWayBack = at(positions, start + 4.0f + back / 2.0f);
        EXPECT_NEAR(halfWayBack.x, 700, 6);
        EXPECT_NEAR(halfWayBack.y, 350, 6);
    }
}

TEST_F(PathTrapTest, AnOrbitingSawCirclesItsMapPositionOnceInFourSeconds) {
    ASSERT_TRUE(load(floorMap(300).object(CircularSaw::kType, 5, 600, 400, 0, 0,
                                          {{"radius_path", "100"}, {"radius", "30"}, {"speed", "90"}})));
    auto* saw = trap<CircularSaw>(5);
    ASSERT_TRUE(saw->isOrbiting());
    // The node stands still while the picture circles round it, so the picture's centre is taken
    // to world space and then into the map's, where it can be compared with map positions.
    auto picture = [&] { return stage.mapNode()->convertToNodeSpace(saw->getSawSprite()->convertToWorldSpaceAR(engine::Vec2::ZERO)); };
    stage.tick();
    EXPECT_NEAR(picture().x, 600, 3);
    EXPECT_NEAR(picture().y, 300, 3) << "100 px below the node";
    // One frame has already run, so this completes the first second, which at 90 degrees a second
    // is a quarter turn. Three seconds more complete the 360 degrees.
    stage.advance(1.0f - kFrame);
    EXPECT_NEAR(picture().x, 700, 3) << "a quarter turn anticlockwise";
    EXPECT_NEAR(picture().y, 400, 3);
    stage.advance(3.0f);
    EXPECT_NEAR(picture().x, 600, 3);
    EXPECT_NEAR(picture().y, 300, 3);
    EXPECT_EQ(saw->getOwner()->getPosition(), engine::Vec2(600, 400));
}

struct SawHitCase {
    const char* name;
    MapBuilder::Properties properties;
    bool hitsAgain;
};

class SawHitTest : public PathTrapTest, public ::testing::WithParamInterface<SawHitCase> {};

// The immunity absorbs the first touch, and what happens after the buffs are removed separates the
// two kinds. The path saw's single offset is [0, 0], so it stays in place and cannot escape a
// second hit by moving away.
TEST_P(SawHitTest, AnOrbitingSawHitsAgainWhileTheHeroStaysInItAPathSawOnlyAtTheTouch) {
    ASSERT_TRUE(load(floorMap(300).object(CircularSaw::kType, 5, 300, 100 + 40, 0, 0, GetParam().properties)));
    makeHeroImmune();
    stage.advance(0.3f);
    hero()->removeAllBuffs();
    stage.advance(0.2f);
    EXPECT_EQ(heroDead(), GetParam().hitsAgain);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SawHitTest,
    ::testing::Values(SawHitCase{"orbit", {{"radius_path", "40"}, {"radius", "40"}}, true},
                      SawHitCase{"path", {{"radius", "40"}, {"path", "[[0, 0]]"}, {"speed", "10"}}, false}),
    [](const ::testing::TestParamInfo<SawHitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace objects_tests
