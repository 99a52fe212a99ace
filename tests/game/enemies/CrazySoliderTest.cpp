/*
 * Plays short rushes and a patrol on hand-built maps, frame by frame, and reads the results from
 * the enemy's own fields: the rush flag, the hold and cooldown timers, the velocity and the attack
 * box. A test places its soldiers through map properties, loads the stage, then makes the hero
 * immune, invisible or moves him before the frames that matter. An enemy is looked up by its id
 * after the load, since loading creates it.
 */
#include <algorithm>
#include <vector>

#include "src/enemies/EnemyCrazySolider.h"
#include "tests/game/enemies/EnemyKindsFixture.h"

namespace enemy_tests {
namespace {

class CrazySoliderTest : public EnemyKindTest {
protected:
    EnemyCrazySolider* soldier(int id) const { return enemy<EnemyCrazySolider>(id); }
};

TEST_F(CrazySoliderTest, ARushTowardsACliffStopsAtTheEdgeAndWaitsThereTwoSecondsAtATime) {
    // The hero waits beyond a pit; the soldier rushes at it from the near side.
    MapBuilder map(120, 25);
    // The pit runs from 1216 to 1500. The hero at 1600 is about 600 px ahead of the soldier,
    // inside its 700 px vision box, so it rushes although the pit keeps it from him.
    map.ground(1, 0, 0, 1216, kFloorTop).ground(2, 1500, 0, 2000, kFloorTop).spawn(1600, kFloorTop);
    place(map, kCrazySolider, 10, 1000, {{"duration", "3"}, {"speedAttack", "420"}, {"vision_box", "0,0,700,240"}});
    loadAndSettle(map);
    heroImmune();
    EnemyCrazySolider* rusher = soldier(10);
    ASSERT_TRUE(stage.tickUntil([&] { return rusher->_attacking; }, 0.5f));
    EXPECT_TRUE(stage.played("sfx_soldier_atk"));
    EXPECT_EQ(stateOf(rusher), State::Attack);

    std::vector<float> holdsArmed;
    float farthest = 0.0f;
    float lowest = 1e9f;
    float previousHold = rusher->_holdTimer;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        stage.tick();
        farthest = std::max(farthest, rusher->getPosition().x);
        lowest = std::min(lowest, rusher->getPosition().y);
        // The hold timer counts down, so a rise from one frame to the next means it was armed
        // anew.
        if (rusher->_holdTimer > previousHold) holdsArmed.push_back(static_cast<float>(frame) / 60.0f);
        previousHold = rusher->_holdTimer;
        if (rusher->_holdTimer > 0.0f) {
            EXPECT_FLOAT_EQ(rusher->getVelocity().x, 0.0f);
        }
    }
    EXPECT_LT(farthest, 1216.0f) << "its feet never left the ledge";
    // With the check above, the farthest x lies between 1171 and 1216, so a soldier that halts
    // well short of the edge fails too.
    EXPECT_GT(farthest, 1216.0f - 30.0f - 15.0f) << "it reached the edge";
    EXPECT_GT(lowest, kFloorTop - 1.0f);
    ASSERT_GE(holdsArmed.size(), 2u);
    for (std::size_t i = 1; i < holdsArmed.size(); ++i) {
        // The timer is sampled once a frame, so a gap may be a frame off: 1.5 / 60 allows 0.025 s.
        EXPECT_NEAR(holdsArmed[i] - holdsArmed[i - 1], 2.0f, 1.5f / 60.0f) << "it looks again every two seconds";
    }
}

TEST_F(CrazySoliderTest, ARushLastsItsDurationAtItsSpeedWithOrWithoutAPatrol) {
    MapBuilder map = floorMap(200);
    place(map, kCrazySolider, 10, 500, {{"direction", "0"}, {"duration", "0"}, {"speedAttack", "300"}});
    place(map, kCrazySolider, 11, 1000, {{"duration", "0.5"}, {"move_path", "[]"}, {"speedAttack", "300"}});
    ASSERT_TRUE(load(map));
    heroImmune();

    // With no time to rush the attack starts and is over within the same frame.
    EnemyCrazySolider* instant = soldier(10);
    // The sound marks the attack here. The flag is already down again when the frame ends, so
    // polling it would miss the rush.
    ASSERT_TRUE(stage.tickUntil([&] { return stage.played("sfx_soldier_atk"); }, 0.5f));
    EXPECT_TRUE(instant->_targetInVision);
    EXPECT_FALSE(instant->_attacking);
    EXPECT_EQ(stateOf(instant), State::Run) << "it patrols, and runs at a hero in sight";
    EXPECT_LE(instant->getAttackTimer(), 0.0f);

    // With no patrol it still rushes, and stands once the rush is over.
    placeHero(engine::Vec2(1200, kFloorTop));
    EnemyCrazySolider* guard = soldier(11);
    ASSERT_TRUE(stage.tickUntil([&] { return guard->_attacking; }, 0.5f));
    stage.tick();
    EXPECT_FLOAT_EQ(guard->getVelocity().x, 300.0f);
    ASSERT_TRUE(stage.tickUntil([&] { return !guard->_attacking; }, 0.6f));
    EXPECT_EQ(stateOf(guard), State::Idle);
    EXPECT_FALSE(guard->getAttackBox()->isActive()) << "the rush's end switches the box off";
    EXPECT_LE(guard->_attackCooldown, 0.0f) << "a rush cut by its time starts no attack pause";
    stage.tick();
    EXPECT_TRUE(guard->_attacking) << "the next rush starts at once";
    // Out of sight it stands once the rush is over.
    heroInvisible(true);
    ASSERT_TRUE(stage.tickUntil([&] { return !guard->_attacking; }, 0.6f));
    stage.tick();
    EXPECT_FLOAT_EQ(guard->getVelocity().x, 0.0f);
    EXPECT_EQ(stateOf(guard), State::Idle);
}

TEST_F(CrazySoliderTest, AHeroOutOfSightIsNeverAttackedWhileItPatrols) {
    MapBuilder map = floorMap(200);
    place(map, kCrazySolider, 10, 700);
    ASSERT_TRUE(load(map));
    heroInvisible(true);
    EnemyCrazySolider* patroller = soldier(10);
    bool attacked = false;
    bool movedBothWays = false;
    bool wentLeft = false;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        stage.tick();
        attacked = attacked || patroller->_attacking || stateOf(patroller) == State::Attack;
        wentLeft = wentLeft || patroller->getVelocity().x < 0.0f;
        // Needs a step to the left on an earlier frame and then one to the right, so a walker that
        // keeps one direction fails.
        movedBothWays = movedBothWays || (wentLeft && patroller->getVelocity().x > 0.0f);
    }
    EXPECT_FALSE(attacked);
    EXPECT_TRUE(movedBothWays) << "it walks its path";
    // Shows that invisibility held the attack back; without this check the test would also pass
    // with the hero merely out of range.
    EXPECT_TRUE(patroller->checkTargetOnAttackRange()) << "a hero it could see would always be within reach";
}

}  // namespace
}  // namespace enemy_tests
