/*
 * Checks an enemy's physics capsule, which fixture it takes for its ground, and the answers of the
 * plain enemy brain. A map is built, loaded into the stage and advanced, then the enemies are
 * looked up by the ids the map gave them. Ground is recognised by comparing its body with that of
 * map object 1, the floor.
 */
#include <gtest/gtest.h>

#include "src/world/ConfigComponent.h"
#include "tests/game/objects/StageFixture.h"

namespace objects_tests {
namespace {

class EnemyBodyTest : public StageTest {};

TEST_F(EnemyBodyTest, TheCapsuleStandsOnTheMiddleOfTheFeetAndOnlyAFloorIsItsGround) {
    MapBuilder map = floorMap();
    map.object(kRecordingEnemyType, 50, 100, 64, 60, 100, {{"body_box", R"({"width": 60, "height": 100})"}});
    map.ground(2, 500, 64, 64, 400);
    addEnemy(map, 51, 470, 64);
    ASSERT_TRUE(load(map));
    RecordingEnemy* standing = enemy(50);
    ASSERT_NE(standing, nullptr);
    // The map gives the left edge while the node stands at the middle of the feet: 100 + 60 / 2 =
    // 130, with y unchanged at 64.
    EXPECT_EQ(standing->getOwner()->getPosition(), engine::Vec2(130, 64));
    EXPECT_EQ(standing->getCapsuleFixtures().size(), 3u);
    EXPECT_EQ(standing->getBodyEnemy(), engine::Size(60, 100));
    EXPECT_EQ(standing->getCategoryBits(), 0x0002);
    EXPECT_EQ(standing->getMaskBits(), 0x0054);
    stage.advance(0.5f);
    ASSERT_NE(standing->getGroundFixture(), nullptr);
    EXPECT_EQ(standing->getGroundFixture()->GetBody(), stage.object(1)->getComponent<PhysicsComponent>(PhysicsComponent::kName)->getBody());
    EXPECT_NEAR(standing->getOwner()->getPositionY(), 64.0f, 1.0f);

    // Pressed against a wall while walking into it, the enemy keeps the floor as its ground.
    RecordingEnemy* walker = enemy(51);
    for (int i = 0; i < 30; ++i) {
        // Only x is forced. The y velocity is handed back so that falling and landing still come
        // from the physics.
        walker->setVelocity(engine::Vec2(200, walker->getVelocity().y));
        stage.tick();
        if (walker->getGroundFixture()) {
            EXPECT_EQ(walker->getGroundFixture()->GetBody(), stage.object(1)->getComponent<PhysicsComponent>(PhysicsComponent::kName)->getBody());
        }
    }
    EXPECT_LE(walker->getPosition().x, 500.0f - 19.0f);
}

TEST_F(EnemyBodyTest, TheBaseBrainAnswersAsAPlainEnemy) {
    MapBuilder map = floorMap();
    addEnemy(map, 50, 600, 64);
    map.object(kRecordingEnemyType, 51, 800, 64, 40, 80,
               {{"body_box", R"({"width": 40, "height": 80})"}, {"move_path", "[-100, 100]"}, {"hp", "40"}});
    map.object(kRecordingEnemyType, 52, 900, 64, 40, 80,
               {{"body_box", R"({"width": 40, "height": 80})"}, {"move_path", "[-100]"}});
    ASSERT_TRUE(load(map));
    EnemyAI* plain = enemy(50);
    // The qualified calls skip virtual dispatch, so the base class answers here whatever
    // RecordingEnemy overrides.
    EXPECT_FALSE(plain->EnemyAI::isBoss());
    EXPECT_FALSE(plain->EnemyAI::isDieByDash());
    EXPECT_FALSE(plain->EnemyAI::isEnemyShadow());
    EXPECT_TRUE(plain->isCreateGoldAfterDie());
    EXPECT_FALSE(plain->isDead());
    plain->getComponent<StateComponent>(EnemyState::kName)->setState(State::Die);
    EXPECT_TRUE(plain->isDead());
    EXPECT_FALSE(plain->canMove());
    // Moving needs both ends of the path: "[-100, 100]" lets an enemy move, a single number does
    // not.
    EXPECT_TRUE(enemy(51)->canMove());
    EXPECT_FALSE(enemy(52)->canMove());
    EXPECT_EQ(enemy(51)->getHP(), 40);
    EXPECT_FLOAT_EQ(enemy(51)->getHPPercent(), 100.0f);
    // Hit points read back whole by cutting, not rounding: 10.9 becomes 10.
    enemy(51)->setHP(10.9f);
    EXPECT_EQ(enemy(51)->getHP(), 10);
    EXPECT_EQ(plain->_targetPhysics, hero());
}

}  // namespace
}  // namespace objects_tests
