/*
 * Runs a real map with its own enemies and not one built in code, to check that placing, waking,
 * fighting and rewards work together. The hero is moved by the same events a player's input sends,
 * or placed directly where the walk itself is of no interest. Enemies are found by their object
 * ids in the map, so a change to those objects in the map must be matched here.
 */
#include "engine/platform/UserDefault.h"
#include "src/enemies/EnemyAmbushBowman.h"
#include "src/enemies/EnemyBowman.h"
#include "src/enemies/EnemyLumberjack.h"
#include "src/scene/FollowNodeLayer.h"
#include "src/scene/GameLayer.h"
#include "src/world/ObjectManager.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace enemy_tests {
namespace {

// The sample stage of the enemies, built as the stage scene builds it, the camera on the hero.
class SampleStageTest : public EnemyStageTest {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test's body, so the tests can use the
    // hero without checking it again.
    void SetUp() override {
        stage.cameraFollows = true;
        ASSERT_TRUE(stage.loadMap("maps/1_4.tmx"));
        ASSERT_NE(hero(), nullptr);
    }
};

TEST_F(SampleStageTest, ItsEnemiesStandWhereTheMapPutsThemAndWakeAsTheHeroComes) {
    EXPECT_NE(dynamic_cast<EnemyLumberjack*>(enemy(10)), nullptr);
    EXPECT_NE(dynamic_cast<EnemyLumberjack*>(enemy(11)), nullptr);
    EXPECT_NE(dynamic_cast<EnemyLumberjack*>(enemy(12)), nullptr);
    EXPECT_NE(dynamic_cast<EnemyBowman*>(enemy(13)), nullptr);
    EXPECT_NE(dynamic_cast<EnemyAmbushBowman*>(enemy(14)), nullptr);
    EXPECT_EQ(enemy(10)->getOwner()->getPosition(), engine::Vec2(930, 64));
    EXPECT_TRUE(enemy(10)->canMove());
    EXPECT_FALSE(enemy(11)->getFaceDirection());
    EXPECT_EQ(enemy(11)->getHP(), 1);
    EXPECT_FALSE(enemy(12)->canMove());
    EXPECT_EQ(enemy(13)->getOwner()->getPosition(), engine::Vec2(3060, 256));

    stage.advance(0.5f);
    EXPECT_TRUE(enemy(10)->isEnabled());
    EXPECT_TRUE(enemy(11)->isEnabled());
    // Enemies farther along the map are loaded but not enabled until the view comes near them.
    // That is why their places, health and facing are checked before any time passes, and their
    // waking after it.
    EXPECT_FALSE(enemy(12)->isEnabled());
    EXPECT_FALSE(enemy(13)->isEnabled());
    EXPECT_EQ(stateOf(enemy(10)), State::Move);

    // Far along the map, the first ones sleep and the bowmen wake.
    heroInvisible(true);
    placeHero(engine::Vec2(3400, 64));
    stage.scene()->_followLayer->updateFollow(-1.0f);  // the camera jumps with the hero
    stage.advance(0.5f);
    EXPECT_FALSE(enemy(10)->isEnabled());
    EXPECT_TRUE(enemy(13)->isEnabled());
    EXPECT_TRUE(enemy(14)->isEnabled());
    // Being awake is not the same as having noticed the hero: the hero is invisible, so the ambush
    // bowman runs but keeps hiding.
    EXPECT_TRUE(static_cast<EnemyAmbushBowman*>(enemy(14))->isHiding());
    EXPECT_NEAR(enemy(13)->getOwner()->getPositionY(), 256.0f, 2.0f) << "the bowman keeps to its ledge";
}

TEST_F(SampleStageTest, TheLumberjacksBlowReachesAHeroStandingInItsWay) {
    stage.advance(0.3f);
    stage.send(EventId::MOVE_RIGHT);
    // The hero stops soon after x 550, some 380 px short of where the lumberjack started at x 930,
    // so the lumberjack has to close the distance itself within the 8 s below.
    ASSERT_TRUE(stage.tickUntil([&] { return hero()->getPosition().x > 550.0f; }, 3.0f));
    stage.send(EventId::STOP_MOVE);
    EnemyAI* lumberjack = enemy(10);
    ASSERT_TRUE(stage.tickUntil([&] { return heroDead(); }, 8.0f));
    // Read on the tick of the hero's death: the attack is still going on and its box is active,
    // which ties the death to the blow.
    EXPECT_TRUE(lumberjack->_attacking || stateOf(lumberjack) == State::Attack);
    EXPECT_TRUE(lumberjack->getAttackBox()->isActive());
    EXPECT_EQ(stage.count("player_die"), 1);
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("attack_by_enemy", false)) << "an enemy attack";
    EXPECT_TRUE(stage.played("sfx_soldier_atk"));
}

TEST_F(SampleStageTest, ASwordKillDropsGoldForTheHero) {
    stage.advance(0.3f);
    placeHero(engine::Vec2(1560, 64));
    hero()->setFaceDirection(true);
    stage.send(EventId::ATTACK);
    // The enemy is looked up anew each tick and tested for null, because it leaves the map after
    // its death. It has one hit point, so a single swing is enough.
    ASSERT_TRUE(stage.tickUntil([&] { return enemy(11) && enemy(11)->_deathStarted; }, 0.5f));
    EXPECT_EQ(stage.count("player_die"), 0);
    EXPECT_EQ(stage.count("enemy_die"), 1);
    const auto golds = objectsOfType(9);
    ASSERT_EQ(golds.size(), 1u);
    auto* gold = golds[0]->getComponent<ConfigComponent>(ConfigComponent::kName);
    // The amount is stored in the drop when it is made, between 3 and 8, and the pickup must pay
    // that same number.
    const int amount = gold->getInt("gold_drop", 0);
    EXPECT_GE(amount, 3);
    EXPECT_LE(amount, 8);
    EXPECT_TRUE(stage.tickUntil([&] { return stage.object(11) == nullptr; }, 2.0f)) << "the body is gone";
    // The drop object is a level object's to pay out, when the game has it.
    if (!ObjectManager::getInstance()->hasHandler(9)) return;
    stage.send(EventId::MOVE_RIGHT);
    ASSERT_TRUE(stage.tickUntil([&] { return stage.saw("drop_gold"); }, 3.0f));
    EXPECT_EQ(stage.last("drop_gold").asInt(), amount);
}

}  // namespace
}  // namespace enemy_tests
