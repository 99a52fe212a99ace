/*
 * Checks the behaviour enemies share, with lumberjacks as the subjects: waking near the window,
 * mirrored boxes, sight, charging, patrolling, the time stop, losing the hero and falling out of
 * the map. The tests build a map, load it, and then drive the enemy from outside through the
 * camera, the hero's buffs, a hit or a planted timer. After some frames they compare its flags,
 * state and position. Sounds and counted events show what reached the rest of the game.
 */
#include <algorithm>
#include <cmath>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "src/world/GamePhysicsWorld.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace enemy_tests {
namespace {

class EnemyBrainTest : public EnemyStageTest {
protected:
    engine::Node* camera() const { return stage.mapNode()->getParent(); }
    // A blow that only makes the enemy react.
    static HitInfo tap() {
        // With no damage the hit leaves the enemy alive, so the reaction to it can be watched.
        HitInfo hit;
        hit.damage = 0;
        hit.hitType = HitType::Sword;
        return hit;
    }
    // The status of the last playback of a sound.
    static engine::RecordingAudioBackend::Status statusOf(const std::string& sound) {
        const auto playbacks = engine::AudioEngine::getRecordingBackend()->getPlaybacks();
        // Searches from the newest playback back, since the same sound may have been played
        // several times.
        for (auto it = playbacks.rbegin(); it != playbacks.rend(); ++it) {
            if (it->fullPath.find(sound) != std::string::npos) return it->status;
        }
        // A sound that was not played also counts as finished, so callers compare with PLAYING or
        // STOPPED, which need a real playback.
        return engine::RecordingAudioBackend::Status::FINISHED;
    }
};

TEST_F(EnemyBrainTest, AnEnemyRunsOnlyWithin400PxBesideAnd120PxAboveAndBelowTheWindow) {
    // The window shows the map from (1000, 300) to (2280, 1020).
    struct Case {
        int id;
        float x, y;
        bool awake;
    };
    // The margins widen the window to x 600 to 2680 and y 180 to 1140. The enemies stand in pairs
    // 5 px to either side of each limit, such as 605 awake and 595 asleep.
    const Case cases[] = {{10, 605, 400, true},   {11, 595, 400, false},  {12, 2675, 400, true},
                          {13, 2685, 400, false}, {14, 1500, 185, true},  {15, 1500, 175, false},
                          {16, 1500, 1135, true}, {17, 1500, 1145, false}};
    MapBuilder map = floorMap(200, 120);
    for (const Case& c : cases) place(map, kLumberjack, c.id, c.x, {}, c.y);
    ASSERT_TRUE(load(map));
    camera()->setPosition(-1000, -300);
    stage.tick();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EnemyAI* enemy = this->enemy(c.id);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->isEnabled(), c.awake);
        EXPECT_EQ(enemy->isActive(), c.awake) << "a sleeping body takes part in nothing";
        EXPECT_EQ(enemy->getAnimation()->getSpineCount(), c.awake ? 1u : 0u) << "the skeleton comes on first sight";
        EXPECT_EQ(stateOf(enemy), c.awake ? State::Move : State::None);
    }
    // Far away, every one of them is out of reach again.
    camera()->setPosition(-5000, -3000);
    stage.tick();
    for (const Case& c : cases) {
        EnemyAI* enemy = this->enemy(c.id);
        EXPECT_FALSE(enemy->isEnabled()) << c.id;
        // Falling asleep differs from not having woken yet: an enemy that was awake is hidden and
        // halted but keeps its body active, while the sleepers above had an inactive one.
        if (c.awake) {
            EXPECT_FALSE(enemy->getOwner()->isVisible()) << c.id;
            EXPECT_TRUE(enemy->isActive()) << "its body stays on";
            EXPECT_FLOAT_EQ(enemy->getVelocity().x, 0.0f);
        }
    }
}

TEST_F(EnemyBrainTest, BoxesMirrorWithAnEnemyFacingLeft) {
    MapBuilder map = floorMap(200);
    // The box begins 30 px ahead of the feet and is 120 px wide: facing right it covers feet + 30
    // to feet + 150, facing left feet - 150 to feet - 30.
    place(map, kLumberjack, 10, 900, {{"direction", "0"}, {"attack_box", "30,0,120,80"}, {"vision_box", "30,0,120,80"}});
    place(map, kLumberjack, 11, 900, {{"attack_box", "30,0,120,80"}}, 400);
    ASSERT_TRUE(load(map));
    EnemyAI* left = enemy(10);
    EnemyAI* right = enemy(11);
    ASSERT_FALSE(left->getFaceDirection());
    // Both enemies are placed at the same x, one on the floor and one at height 400, so one value
    // serves for both.
    const float feet = left->getOwner()->getPositionX();
    struct Case {
        float x;  // a sliver of hero body at the feet's height
        bool leftReaches, rightReaches;
    };
    // The sliver is half a pixel wide and sits just outside or just inside the ends of the boxes:
    // at -151 it misses the left one, at -149 it is in, at -31 still in, at -29 out again.
    for (const Case& c : {Case{feet - 151, false, false}, Case{feet - 149, true, false}, Case{feet - 31, true, false},
                          Case{feet - 29, false, false}, Case{feet + 40, false, true}, Case{feet + 149, false, true},
                          Case{feet + 151, false, false}}) {
        SCOPED_TRACE(c.x - feet);
        heroBodyAt(engine::Rect(c.x, kFloorTop, 0.5f, 90));
        EXPECT_EQ(left->checkTargetOnAttackRange(), c.leftReaches);
        EXPECT_EQ(left->checkTargetOnVision(), c.leftReaches);
        heroBodyAt(engine::Rect(c.x, 400, 0.5f, 90));
        EXPECT_EQ(right->checkTargetOnAttackRange(), c.rightReaches);
    }
    // This body spans feet - 100 to feet - 60, well within the box sideways. Its lower edge at 81
    // is one pixel over the box's top at 80, so height alone decides.
    heroBodyAt(engine::Rect(feet - 100, kFloorTop + 81, 40, 90));
    EXPECT_FALSE(left->checkTargetOnAttackRange()) << "above the box";
}

TEST_F(EnemyBrainTest, AnInvisibleHeroIsNeitherSeenNorAttacked) {
    MapBuilder map = floorMap(200);
    place(map, kLumberjack, 10, 290, {{"direction", "0"}});
    ASSERT_TRUE(load(map));
    heroInvisible(true);
    stage.advance(0.3f);
    EnemyAI* lumberjack = enemy(10);
    ASSERT_TRUE(lumberjack->isEnabled());
    EXPECT_FALSE(lumberjack->_targetInVision);
    EXPECT_FALSE(lumberjack->_attacking);
    EXPECT_NE(stateOf(lumberjack), State::Attack);
    EXPECT_TRUE(lumberjack->checkTargetOnAttackRange()) << "the range itself ignores invisibility";

    heroInvisible(false);
    stage.tick();
    EXPECT_TRUE(lumberjack->_targetInVision);
    EXPECT_TRUE(lumberjack->_attacking);
    EXPECT_EQ(stateOf(lumberjack), State::Attack);
    EXPECT_TRUE(stage.played("sfx_soldier_atk"));
}

TEST_F(EnemyBrainTest, AChargeOutlastsThePatrolLimitsButTurnsAtWallsAndCliffs) {
    // The patrol reaches 100 px to either side, but a charge of 150 px/s for 2 s covers 300 px.
    // That makes 250 px a mark which the charge passes and the patrol could not.
    const Properties charger{{"move_path", "[-100, 100]"}, {"charge_speed", "150"}, {"charge_time", "2"}};
    MapBuilder map(120, 25);
    // The ground ends at 1650 and goes on at 1750, which leaves a gap of 100 px. The hero spawns
    // far off at 3700.
    map.ground(1, 0, 0, 1650, kFloorTop).ground(2, 1750, 0, 2000, kFloorTop).spawn(3700, kFloorTop);
    map.ground(3, 1350, kFloorTop, 64, 300);  // a wall
    place(map, kLumberjack, 10, 600, charger);
    place(map, kLumberjack, 11, 1200, charger);  // towards the wall
    place(map, kLumberjack, 12, 1500, charger);  // towards the cliff
    ASSERT_TRUE(load(map));
    heroInvisible(true);
    stage.tick();
    for (int id : {10, 11, 12}) {
        HitInfo hit = tap();
        enemy(id)->hit(hit, engine::Vec2::ZERO);
        EXPECT_TRUE(enemy(id)->_charging) << id;
        EXPECT_EQ(stateOf(enemy(id)), State::Run) << id;
    }
    EnemyAI* patroller = enemy(10);
    const float start = patroller->_startPosition.x;
    float farthest = 0.0f;
    bool wallTurned = false;
    bool cliffTurned = false;
    for (float t = 0.0f; t < 2.0f; t += 1.0f / 60.0f) {
        heroInvisible(true);
        stage.tick();
        farthest = std::max(farthest, patroller->getPosition().x - start);
        wallTurned = wallTurned || !enemy(11)->getFaceDirection();
        cliffTurned = cliffTurned || !enemy(12)->getFaceDirection();
        // The default body is 60 px wide, so its middle stops about 30 px from the wall's face at
        // 1350; the limit grants one pixel of overlap.
        EXPECT_LT(enemy(11)->getPosition().x, 1350.0f - 29.0f);
        // The middle may pass the edge by a few pixels while the body still rests on it. The
        // height check after the loop shows that it did not fall.
        EXPECT_LT(enemy(12)->getPosition().x, 1650.0f + 10.0f);
    }
    EXPECT_GT(farthest, 250.0f) << "the charge ran on past the patrol's right end at 100";
    EXPECT_TRUE(wallTurned);
    EXPECT_TRUE(cliffTurned);
    EXPECT_NEAR(enemy(12)->getOwner()->getPositionY(), kFloorTop, 2.0f) << "it did not fall";

    // The charge over, the patrol takes the walker back.
    stage.advance(0.3f);
    EXPECT_FALSE(patroller->_charging);
    EXPECT_EQ(stateOf(patroller), State::Move);
    // The charge ended beyond the patrol's right limit, so the walker has to face left to come
    // back.
    EXPECT_FALSE(patroller->getFaceDirection());
}

TEST_F(EnemyBrainTest, ABlockedOrStuckPatrolTurnsBackTowardsItsStart) {
    const Properties walker{{"move_path", "[-300, 300]"}};
    MapBuilder map = floorMap(200);
    map.ground(2, 1300, kFloorTop, 64, 300);
    place(map, kLumberjack, 10, 700, walker);
    place(map, kLumberjack, 11, 1150, walker);
    ASSERT_TRUE(load(map));
    stage.advance(0.5f);
    EnemyAI* free = enemy(10);
    ASSERT_TRUE(free->getFaceDirection());
    ASSERT_GT(free->getPosition().x, free->_startPosition.x);
    // The walker's own frame checked its path after the frame's step: a step moves it on first.
    stage.world()->update(1.0f / 60.0f);
    free->checkOnMovingPath();
    EXPECT_TRUE(free->getFaceDirection()) << "it moved since the last check";
    free->checkOnMovingPath();
    EXPECT_FALSE(free->getFaceDirection()) << "the same x twice: stuck";

    EnemyAI* blocked = enemy(11);
    // The wall's face at 1300 comes before the path's end near 1450. At the default 80 px/s the
    // walker needs about a second and a half to reach it, so 3 s are enough.
    EXPECT_TRUE(stage.tickUntil([&] { return !blocked->getFaceDirection(); }, 3.0f));
    EXPECT_LT(blocked->getPosition().x, 1300.0f - 30.0f);
    EXPECT_LT(blocked->getPosition().x - blocked->_startPosition.x, 300.0f) << "turned before its path's end";
}

TEST_F(EnemyBrainTest, TheTimeStopCutsAnAttackAndHoldsEveryTimer) {
    MapBuilder map = floorMap(200);
    place(map, kLumberjack, 10, 290, {{"direction", "0"}});
    ASSERT_TRUE(load(map));
    stage.advance(0.1f);
    EnemyAI* lumberjack = enemy(10);
    ASSERT_TRUE(lumberjack->_attacking);
    ASSERT_EQ(statusOf("sfx_soldier_atk"), engine::RecordingAudioBackend::Status::PLAYING);
    // Both timers are planted with more than the 0.5 s that follow. If they ran they would drop to
    // about 0.1 and 0.2 but not to zero, so any countdown shows.
    lumberjack->_attackCooldown = 0.6f;
    lumberjack->_chargeTimer = 0.7f;
    // The box is switched on by hand so that a blow is under way when time stops.
    lumberjack->enableAttackBox();

    Commons::setTimeDelayEnemy(5.0f);
    stage.advance(0.5f);
    EXPECT_FALSE(lumberjack->_attacking);
    EXPECT_FALSE(lumberjack->_charging);
    EXPECT_EQ(stateOf(lumberjack), State::Idle);
    EXPECT_EQ(statusOf("sfx_soldier_atk"), engine::RecordingAudioBackend::Status::STOPPED) << "the one-shot is cut";
    EXPECT_FALSE(lumberjack->getAttackBox()->isActive());
    // The box's shapes must be gone from the physics body as well; without a fixture it can make
    // no contact.
    EXPECT_EQ(lumberjack->getAttackBox()->getBody()->GetFixtureList(), nullptr);
    EXPECT_FLOAT_EQ(lumberjack->_attackCooldown, 0.6f);
    EXPECT_FLOAT_EQ(lumberjack->_chargeTimer, 0.7f);
    EXPECT_EQ(stage.count("player_die"), 0) << "the blow never landed";

    Commons::setTimeDelayEnemy(0.0f);
    stage.tick();
    EXPECT_LT(lumberjack->_attackCooldown, 0.6f) << "time runs again";
}

TEST_F(EnemyBrainTest, WithoutAHeroTheEnemiesOnlyPatrol) {
    MapBuilder map = floorMap(200);
    place(map, kLumberjack, 10, 290, {{"direction", "0"}});
    ASSERT_TRUE(load(map));
    // The immunity lets the blow overlap the hero without killing him, so that he can be taken
    // away in the middle of it.
    hero()->takeBuff({PlayerBuff::Immortal, 10.0f}, false);
    stage.advance(0.5f);
    EnemyAI* lumberjack = enemy(10);
    ASSERT_TRUE(lumberjack->getAttackBox()->isTouchingTarget()) << "mid-blow on the hero";
    // The stage lets go of its hero (it is leaving).
    EnemyManager::getInstance()->setTarget(nullptr);
    // The hero is now open to a hit and no frame has run since the overlap was seen. Two seconds
    // without a death therefore show that the box spares a hero who is no longer the target.
    hero()->removeAllBuffs();
    stage.advance(2.0f);
    EXPECT_EQ(stage.count("player_die"), 0) << "no blow reaches a hero the stage let go of";
    EXPECT_EQ(lumberjack->_target, nullptr);
    EXPECT_FALSE(lumberjack->_targetInVision);
    EXPECT_EQ(stateOf(lumberjack), State::Move);
    // The hit arrives while _target is null, so the reaction has to do without a hero to turn to
    // or strike.
    HitInfo hit = tap();
    lumberjack->hit(hit, engine::Vec2::ZERO);
    EXPECT_EQ(stage.count("player_die"), 0);
}

TEST_F(EnemyBrainTest, AnEnemyFallingOutOfTheMapIsRemovedWithoutADeath) {
    MapBuilder map(60, 25);
    // The pit lies between 600 and 1000, and the first enemy starts in the air above its middle.
    map.ground(1, 0, 0, 600, kFloorTop).ground(2, 1000, 0, 920, kFloorTop).spawn(200, kFloorTop);
    place(map, kLumberjack, 10, 800, {}, 300);  // over the pit
    place(map, kLumberjack, 11, 1200);          // its floor is lower than it is tall
    ASSERT_TRUE(load(map));
    EXPECT_TRUE(stage.tickUntil([&] { return stage.object(10) == nullptr; }, 3.0f));
    EXPECT_EQ(stage.count("enemy_die"), 0);
    EXPECT_TRUE(objectsOfType(9).empty());
    // Standing close to the map's lower edge is not falling out of it: this enemy must stay, and
    // stay awake.
    EXPECT_NE(stage.object(11), nullptr);
    EXPECT_TRUE(enemy(11)->isEnabled());
}

}  // namespace
}  // namespace enemy_tests
