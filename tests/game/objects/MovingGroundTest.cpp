/*
 * Checks how a kinematic block follows a path of points or a circle, and what it takes along: a
 * hero standing on it, joined objects and a tile layer. Each test loads a map with the block,
 * advances the stage by a known time and compares the distance moved with speed times time. Most
 * of the path tests share one L-shaped path of 300 pixels at 100 pixels per second, so the
 * expected places can be worked out by hand. Cases that need a clean stage build their own harness
 * inside the loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "src/objects/MovingGround.h"
#include "src/objects/ObjectToken.h"
#include "src/progression/StageManager.h"
#include "tests/game/objects/LevelObjectFixture.h"

namespace objects_tests {
namespace {

class MovingGroundTest : public LevelObjectTest {
protected:
    MovingGroundTest() { stage.cameraFollows = false; }
    MovingGround* ground(int id = 2) const { return objectOf<MovingGround>(id); }
    // Where the block has moved from its start.
    engine::Vec2 moved(int id = 2) const { return ground(id)->getPosition() - ground(id)->getPath().front(); }
    // A block 128 x 32 whose centre starts at (664, 316); the hero stands far to the left.
    static MapBuilder blockMap(const MapBuilder::Properties& properties) {
        MapBuilder map = floorMap(100);
        map.object(MovingGround::kType, 2, 600, 300, 128, 32, properties);
        return map;
    }
    // Tolerances are in pixels. Callers widen the default where whole frames blur the moment a
    // pause or a return begins.
    static void expectNear(const engine::Vec2& actual, const engine::Vec2& expected, float tolerance = 0.05f) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
    }
};

TEST_F(MovingGroundTest, OneWayAlongThePathThenAPauseAndStraightBackToTheStart) {
    // Each path entry is an offset from the point before it: from (664, 316) the block goes to
    // (864, 316) and then to (864, 416). With the start that makes three points and 300 pixels, or
    // 3 s.
    ASSERT_TRUE(load(blockMap({{"path", "[[200, 0], [0, 100]]"}, {"speed", "100"}, {"delay", "1"}})));
    EXPECT_EQ(ground()->getBody()->GetType(), b2_kinematicBody);
    ASSERT_EQ(ground()->getPath().size(), 3u);
    EXPECT_EQ(ground()->getPath()[2], engine::Vec2(864, 416));
    stage.advance(1.9f, 0.1f);
    expectNear(moved(), engine::Vec2(190, 0));
    // A frame that reaches the corner goes on round it at the same speed.
    stage.tick(0.25f);
    // The frame covers 25 pixels: 10 are left to the corner and the other 15 go up the second leg.
    expectNear(moved(), engine::Vec2(200, 15));
    // The remaining 85 pixels of the second leg bring the block exactly to its last point.
    stage.advance(0.85f, 0.05f);
    expectNear(moved(), engine::Vec2(200, 100));
    // The pause at the end, then the start in a straight line (2.24 s), then the path again.
    stage.advance(1.0f, 0.1f);
    expectNear(moved(), engine::Vec2(200, 100), 2.0f);
    stage.advance(1.2f, 0.1f);
    // The way back is the diagonal of 223.6 pixels, not the two legs in reverse; 1.2 s covers 120
    // of them.
    expectNear(moved(), engine::Vec2(200, 100) - engine::Vec2(200, 100).getNormalized() * 120.0f, 2.0f);
    // 1.04 s finishes the way back and the last second runs 100 pixels along the first leg again.
    stage.advance(2.04f, 0.1f);
    expectNear(moved(), engine::Vec2(100, 0), 5.0f);
}

TEST_F(MovingGroundTest, EveryRoundOfAOneWayPathEndsInTheSamePause) {
    ASSERT_TRUE(load(blockMap({{"path", "[[200, 0], [0, 100]]"}, {"speed", "100"}, {"delay", "1"}})));
    // A round: 3 s along the path, the 1 s pause, 2.24 s straight back to the start.
    const float back = std::hypot(200.0f, 100.0f) / 100.0f;
    const float round = 3.0f + 1.0f + back;
    float now = 0.0f;
    // Turns absolute times into steps. Since the times are not measured anew each lap, a round
    // that is slightly too short or too long adds up and shows in the later laps.
    auto advanceTo = [&](float time) {
        stage.advance(time - now, 0.05f);
        now = time;
    };
    for (int lap = 0; lap < 3; ++lap) {
        SCOPED_TRACE(lap);
        const float start = lap * round;
        // Both samples, 3.2 s and 3.8 s, lie inside the pause from 3 s to 4 s, so a pause that is
        // cut short in a later lap fails here.
        advanceTo(start + 3.2f);
        expectNear(moved(), engine::Vec2(200, 100), 2.0f);
        advanceTo(start + 3.8f);
        expectNear(moved(), engine::Vec2(200, 100), 2.0f);
        // Halfway through the return the block is at the middle of the diagonal, (100, 50).
        advanceTo(start + 4.0f + back / 2.0f);
        expectNear(moved(), engine::Vec2(100, 50), 6.0f);
    }
}

TEST_F(MovingGroundTest, WithoutLoopTheBlockStopsAtTheLastPointUntilActivatedAgain) {
    ASSERT_TRUE(load(blockMap({{"path", "[[200, 0], [0, 100]]"}, {"speed", "100"}, {"loop", "false"}})));
    // The path takes 3 s; the extra 2 s show that the block neither returns nor drifts once it has
    // switched itself off.
    stage.advance(5.0f, 0.1f);
    expectNear(moved(), engine::Vec2(200, 100));
    EXPECT_FALSE(ground()->isActivated());
    ground()->setActivate();
    stage.advance(1.0f, 0.1f);
    // The last point is 223.6 pixels from the start, so any smaller distance means that the block
    // has left it.
    EXPECT_LT(moved().length(), 223.0f) << "on its way back to the first point";
}

TEST_F(MovingGroundTest, BackAndForthTurnsAtEachEndWithoutPausing) {
    // The long delay is there to be ignored: a pause of 5 s at either end would spoil every later
    // position in the table.
    ASSERT_TRUE(load(blockMap({{"path", "[[200, 0], [0, 100]]"}, {"speed", "100"}, {"direction", "1"}, {"delay", "5"}})));
    // The far end is reached after 3 s and the start after 6 s; at 8 s the block is 200 pixels
    // into its second trip.
    const std::vector<std::pair<float, engine::Vec2>> expected{
        {2.0f, {200, 0}}, {3.0f, {200, 100}}, {4.0f, {200, 0}}, {6.0f, {0, 0}}, {8.0f, {200, 0}}};
    float now = 0.0f;
    for (const auto& [time, where] : expected) {
        stage.advance(time - now, 0.1f);
        now = time;
        SCOPED_TRACE(time);
        expectNear(moved(), where);
    }
}

TEST_F(MovingGroundTest, APathOfCoincidingPointsLeavesTheBlockInPlace) {
    // A leg of length 0 has no direction and uses up no travel, so turning between such points
    // could go on without end within one frame.
    ASSERT_TRUE(load(blockMap({{"path", "[[0, 0], [0, 0]]"}, {"speed", "100"}, {"direction", "1"}})));
    stage.advance(0.5f);
    EXPECT_EQ(moved(), engine::Vec2::ZERO);
}

TEST_F(MovingGroundTest, AFrameReachesAFewPointsAtMostHoweverShortItsLegs) {
    constexpr ObjectType kCountingType = 84;
    // Registered under a type of its own so that the map builds the counting subclass in place of
    // the plain block.
    ObjectManager::addNewObjectHandler(kCountingType, createMapObject<MoveCounting<MovingGround>>);
    // Both cases would need thousands of legs in one frame. At 60 frames per second, 100 pixels
    // per second is about 1.67 pixels a frame, or over 16000 legs of 0.0001; the second case gives
    // about as many legs of 1 pixel.
    const struct {
        const char* name;
        const char* path;
        const char* speed;
    } cases[] = {{"legs shorter than a pixel", "[[0.0001, 0]]", "100"},
                 {"a leg run many times a frame", "[[1, 0]]", "1000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::StageHarness run(engine);
        run.cameraFollows = false;
        MapBuilder map = floorMap(100);
        map.object(kCountingType, 2, 600, 300, 128, 32, {{"path", c.path}, {"speed", c.speed}, {"direction", "1"}});
        ASSERT_TRUE(run.loadMapXml(map.xml()));
        auto* block = run.object(2)->getComponent<MoveCounting<MovingGround>>(PhysicsComponent::kName);
        ASSERT_NE(block, nullptr);
        int most = 0;
        for (int frame = 0; frame < 30; ++frame) {
            // Reset before each tick so that the count covers one frame only.
            block->moves = 0;
            run.tick();
            most = std::max(most, block->moves);
        }
        // Without this a block that never moved would pass the upper limit below.
        EXPECT_GT(most, 0);
        EXPECT_LE(most, MovingGround::kMaxLegsPerFrame + 1);
        // Still on its leg.
        const engine::Vec2 moved = block->getOwner()->getPosition() - block->getPath().front();
        // Travel beyond the leg limit must not carry the block past its ends, which are at most 1
        // pixel apart.
        EXPECT_GE(moved.x, -0.01f);
        EXPECT_LE(moved.x, 1.01f);
        EXPECT_NEAR(moved.y, 0.0f, 0.01f);
    }
}

TEST_F(MovingGroundTest, AnInactivePathWaitsForTheHeroButACircleTurnsRegardless) {
    MapBuilder map = floorMap(200);
    // The block rests on the floor from x 500 to 628, so the hero meets its side when he walks
    // right.
    map.object(MovingGround::kType, 2, 500, kFloorTop, 128, 24, {{"path", "[[300, 0]]"}, {"speed", "100"}, {"is_active", "false"}})
        .object(MovingGround::kType, 3, 1000, 300, 96, 32,
                {{"radius_move", "50"}, {"speed", "90"}, {"is_active", "false"}});
    ASSERT_TRUE(load(map));
    stage.advance(0.5f);
    EXPECT_EQ(moved(2), engine::Vec2::ZERO);
    EXPECT_NE(moved(3), engine::Vec2::ZERO);
    // The hero walks into the block, which then starts.
    stage.send(EventId::MOVE_RIGHT);
    ASSERT_TRUE(stage.tickUntil([this] { return ground(2)->isActiveMoving(); }, 2.0f));
    stage.send(EventId::STOP_MOVE);
    stage.advance(1.0f);
    // A second at full speed is about 100 pixels; half of that is enough to show that the block
    // goes on after the hero stops.
    EXPECT_GT(moved(2).x, 50.0f);
}

TEST_F(MovingGroundTest, QuarterTurnsOnTheCircleFollowTheSignOfTheSpeed) {
    struct Case {
        const char* startMove;
        float speed;
        engine::Vec2 afterOneSecond;
    };
    // The speed is in degrees per second, positive being counter-clockwise, and start_move names
    // the point of the circle where the block starts. With "up" the centre lies 50 below the
    // start, so a quarter turn ends at the leftmost point, (-50, -50) from the start; with -90 it
    // ends at the rightmost, (50, -50).
    for (const Case& c : {Case{"up", 90, {-50, -50}}, Case{"up", -90, {50, -50}}, Case{"down", 90, {50, 50}},
                          Case{"left", 90, {50, -50}}, Case{"right", 90, {-50, 50}}}) {
        SCOPED_TRACE(std::string(c.startMove) + " " + std::to_string(c.speed));
        testing_support::StageHarness run(engine);
        run.cameraFollows = false;
        ASSERT_TRUE(run.loadMapXml(
            blockMap({{"radius_move", "50"}, {"speed", std::to_string(c.speed)}, {"start_move", c.startMove}}).xml()));
        auto* block = run.object(2)->getComponent<MovingGround>(PhysicsComponent::kName);
        const engine::Vec2 start = block->getPosition();
        run.advance(1.0f, 0.05f);
        expectNear(block->getPosition() - start, c.afterOneSecond, 0.1f);
        // The component and its node are checked separately, as the two positions must stay in
        // step.
        expectNear(block->getOwner()->getPosition() - start, c.afterOneSecond, 0.1f);
    }
}

TEST_F(MovingGroundTest, AHeroStandingStillIsCarriedButNotOneJumpingOff) {
    // The hero spawns on the top centre of the block, which spans x 400 to 656 and ends at y 232.
    // The block is inactive, so his landing is what starts it.
    MapBuilder map(80, 24);
    map.ground(1, 0, 0, 2560, kFloorTop)
        .object(MovingGround::kType, 2, 400, 200, 256, 32, {{"path", "[[400, 0]]"}, {"speed", "100"}, {"is_active", "false"}})
        .spawn(528, 232);
    ASSERT_TRUE(load(map));
    ASSERT_TRUE(stage.tickUntil([this] { return ground()->isActiveMoving() && hero()->isOnGround(); }, 2.0f));
    stage.advance(0.2f);
    const float heroStart = hero()->getPosition().x, blockStart = ground()->getPosition().x;
    stage.advance(1.0f);
    EXPECT_NEAR(hero()->getPosition().x - heroStart, ground()->getPosition().x - blockStart, 2.0f);
    // Proves that the block really travelled; two objects at rest would satisfy the comparison
    // above as well.
    EXPECT_GT(ground()->getPosition().x - blockStart, 90.0f);

    stage.send(EventId::JUMP);
    stage.tick();
    // Measured after the tick that handles the jump, so only time spent in the air counts. The
    // block covers 20 pixels in the next 0.2 s, far more than the tolerance.
    const float jumpedFrom = hero()->getPosition().x;
    stage.advance(0.2f);
    EXPECT_NEAR(hero()->getPosition().x, jumpedFrom, 1.0f) << "in the air the block no longer carries it";
}

TEST_F(MovingGroundTest, JointsAndALayerRideAlongAndAGoneJointIsSkipped) {
    MapBuilder map = floorMap(100);
    map.object(MovingGround::kType, 2, 600, 300, 128, 32,
               {{"path", "[[200, 0]]"}, {"speed", "100"}, {"joints", "[5, 6, 99]"}, {"decor_layer", "vines"}})
        .object(ObjectToken::kType, 5, 664, 340, 48, 48)
        .object(ObjectToken::kType, 6, 700, 340, 48, 48);
    ASSERT_TRUE(stage.loadMapXml(withLayers(map, {"vines"})));
    EXPECT_EQ(ground()->getJointCount(), 2u) << "no object has the id 99";
    TiledLayer* vines = StageManager::getInstance()->_tileLayers[0].get();
    const engine::Vec2 tokenStart = stage.object(5)->getPosition(), layerStart = vines->getPosition();
    stage.advance(1.0f, 0.1f);
    expectNear(stage.object(5)->getPosition() - tokenStart, engine::Vec2(100, 0));
    // The token's component has to follow along with its node, or its body would stay behind the
    // picture.
    expectNear(objectOf<ObjectToken>(5)->getPosition() - tokenStart, engine::Vec2(100, 0));
    expectNear(vines->getPosition() - layerStart, engine::Vec2(100, 0));

    // One joint leaves the map and the layer is taken away: the block goes on without them.
    engine::RefPtr<engine::Node> gone(stage.object(6));
    const engine::Vec2 left = gone->getPosition();
    gone->removeFromParent();
    vines->removeFromParent();
    const engine::Vec2 layerLeft = vines->getPosition();
    stage.advance(0.5f, 0.1f);
    EXPECT_EQ(gone->getPosition(), left);
    EXPECT_EQ(vines->getPosition(), layerLeft);
    // The remaining joint has had 1.5 s of travel in all, so losing the other one did not disturb
    // it.
    expectNear(stage.object(5)->getPosition() - tokenStart, engine::Vec2(150, 0));
}

TEST_F(MovingGroundTest, JointsOnACircleKeepTheirPlaceAroundIt) {
    MapBuilder map = floorMap(100);
    // The joint comes after the block in the map: it is placed before the block reads it.
    map.object(MovingGround::kType, 2, 600, 300, 128, 32, {{"radius_move", "50"}, {"speed", "90"}, {"joints", "[5]"}})
        .object(ObjectToken::kType, 5, 664, 340, 48, 48);
    ASSERT_TRUE(load(map));
    stage.advance(1.0f, 0.05f);
    // The token is shifted like the block, by (-50, -50), from (664, 340). Turned about the
    // circle's centre (664, 266) instead, it would end at (590, 266).
    expectNear(stage.object(5)->getPosition(), engine::Vec2(614, 290), 0.1f);
}

}  // namespace
}  // namespace objects_tests
