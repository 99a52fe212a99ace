/*
 * Tests what the hero fights with: the thrown weapon, the sword box used by swings and dashes, and
 * the bomb. Weapons are either put into the map by the helpers or brought about by sending the
 * hero an input event. Enemies are created far to the right and pinned where a test needs them.
 * They record thrown weapons in bulletHits and sword, dash and bomb hits in hits, so the list
 * sizes show whether one attack hurt once. Weapons remove themselves from the map, so tests that
 * look at them afterwards hold their nodes in a RefPtr.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "src/objects/PlayerAttackBoxPhysics.h"
#include "src/objects/PlayerBombPhysics.h"
#include "src/objects/PlayerBulletPhysics.h"
#include "src/objects/PlayerConfig.h"
#include "src/world/PhysicsCategory.h"
#include "tests/game/objects/StageFixture.h"

namespace objects_tests {
namespace {

class WeaponsTest : public StageTest {
protected:
    // A weapon of the hero's layer at a point, flying at a velocity.
    PlayerBulletPhysics* throwWeapon(const engine::Vec2& from, const engine::Vec2& velocity, float radius = 8.0f) {
        engine::Node* node = engine::Node::create();
        auto* weapon = attachComponent<PlayerBulletPhysics>(node, PhysicsComponent::kName);
        // Without a hero the weapon carries a default HitInfo, so the helper does not depend on
        // one being present.
        weapon->setHitInfo(hero() ? hero()->weaponHit : HitInfo());
        weapon->setRadius(radius);
        weapon->setImage("default_shuriken", 1.0f);
        node->setPosition(from);
        stage.mapNode()->addChild(node);
        weapon->setMove(velocity);
        return weapon;
    }
    PlayerBombPhysics* dropBomb(const engine::Vec2& from) {
        engine::Node* node = engine::Node::create();
        auto* bomb = attachComponent<PlayerBombPhysics>(node, PhysicsComponent::kName);
        bomb->setRadius(15);
        node->setPosition(from);
        stage.mapNode()->addChild(node);
        // Straight down and without sideways speed, so the bomb lands below the point where it was
        // dropped.
        bomb->setMove(engine::Vec2(0, -100));
        return bomb;
    }
    // A body of the enemy category with no enemy behind it.
    engine::Node* impostorAt(const engine::Vec2& feet) {
        // Used to check that weapons look for a real enemy component and do not go by the
        // collision category alone.
        engine::Node* node = engine::Node::create();
        auto* body = attachComponent<PhysicsComponent>(node, PhysicsComponent::kName);
        body->setCategoryBits(PhysicsCategory::Enemy);
        // By Box2D's default filter two fixtures touch only if each one's mask contains the
        // other's category, so the category set above is not enough by itself.
        body->setMaskBits(0x0054);
        body->initComponent();
        // A kinematic body is moved by neither gravity nor collisions, so the impostor stays where
        // it is put.
        body->setBodyType(b2_kinematicBody);
        body->setBodyTransform(feet, 0.0f);
        // The box is centred 40 above the feet and is 80 high, so it reaches from the feet
        // upwards.
        body->addBoxShape(40, 80, engine::Vec2(0, 40));
        stage.mapNode()->addChild(node);
        return node;
    }
    MapBuilder mapWithEnemies(int count, float heroX = 300) {
        MapBuilder map = floorMap(heroX);
        // Enemies get the ids 50, 51 and so on, at x 2000, 2100 and on, away from the hero until a
        // test pins them.
        for (int i = 0; i < count; ++i) addEnemy(map, 50 + i, 2000 + 100 * i, 64);
        return map;
    }
};

// ---- thrown weapon

TEST_F(WeaponsTest, TheSettersKeepAPictureAndMirrorAnOutlineForALeftThrow) {
    engine::RefPtr<engine::Node> node(engine::Node::create());
    auto* weapon = attachComponent<PlayerBulletPhysics>(node.get(), PhysicsComponent::kName);
    weapon->setImage("skin_shuriken_1", 1.5f);
    // An empty name is ignored together with its scale: both the picture and the 1.5 from the line
    // before must remain.
    weapon->setImage("", 3.0f);
    EXPECT_EQ(weapon->getImage(), "skin_shuriken_1");
    EXPECT_FLOAT_EQ(weapon->getImageScale(), 1.5f);
    // A direction of -1 negates x and leaves y, so (10, 2) becomes (-10, 2).
    weapon->setPolygon({{10, 2}}, -1);
    EXPECT_EQ(weapon->getPolygon(), std::vector<engine::Vec2>{engine::Vec2(-10, 2)});
    weapon->setPolygon({{10, 2}}, 1);
    EXPECT_EQ(weapon->getPolygon(), std::vector<engine::Vec2>{engine::Vec2(10, 2)});
    // The direction of flight also decides which way the node faces: a leftward velocity sets its
    // x scale to -1.
    weapon->setMove(engine::Vec2(-900, 0));
    EXPECT_FLOAT_EQ(node->getScaleX(), -1.0f);
}

TEST_F(WeaponsTest, AWeaponWithoutShapeTouchesNothingAndGoesWithItsTrailOffScreen) {
    loadAndSettle(mapWithEnemies(1));
    pin(enemy(50), engine::Vec2(700, 64));
    PlayerBulletPhysics* weapon = throwWeapon(engine::Vec2(400, 100), engine::Vec2(900, 0), 0.0f);
    engine::RefPtr<engine::Node> node(weapon->getOwner());
    stage.tick();
    ASSERT_NE(weapon->getBody(), nullptr);
    EXPECT_EQ(weapon->getBody()->GetFixtureList(), nullptr);
    // The trail is a child of the map and not of the weapon, so removing the weapon's node would
    // not take it along. The last line checks that it goes too.
    engine::RefPtr<engine::Node> trail(weapon->getTrail());
    ASSERT_TRUE(trail);
    EXPECT_EQ(trail->getParent(), stage.mapNode());
    // At 900 a second the weapon covers 450 pixels, from 400 to 850, and so has flown past the
    // enemy at 700.
    stage.advance(0.5f);
    EXPECT_TRUE(enemy(50)->bulletHits.empty());
    ASSERT_TRUE(stage.tickUntil([&node] { return node->getParent() == nullptr; }, 3.0f));
    EXPECT_EQ(trail->getParent(), nullptr);
}

TEST_F(WeaponsTest, AThrownWeaponHitsTheFirstEnemyOnceAndVanishes) {
    loadAndSettle(mapWithEnemies(2));
    pin(enemy(50), engine::Vec2(700, 64));
    pin(enemy(51), engine::Vec2(712, 64));  // overlapping the first
    PlayerBulletPhysics* weapon = throwWeapon(engine::Vec2(400, 100), engine::Vec2(900, 0));
    engine::RefPtr<engine::Node> node(weapon->getOwner());
    // Either enemy may be the one that is hit, since both can be touched in the same step. The
    // checks therefore use the sum of the two lists.
    ASSERT_TRUE(stage.tickUntil([this] { return enemy(50)->bulletHits.size() + enemy(51)->bulletHits.size() > 0; }, 1.0f));
    // The weapon is hidden at the moment of the hit, while its removal from the map is only
    // expected 0.2 seconds later.
    EXPECT_FALSE(node->isVisible());
    stage.advance(0.2f);
    EXPECT_EQ(enemy(50)->bulletHits.size() + enemy(51)->bulletHits.size(), 1u);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(enemy(50)->bulletHits.empty() ? enemy(51)->bulletHits[0].hitType : enemy(50)->bulletHits[0].hitType,
              HitType::ThrownWeapon);
}

TEST_F(WeaponsTest, AShadowEnemyStandingIdleLetsTheWeaponThrough) {
    loadAndSettle(mapWithEnemies(2));
    RecordingEnemy* shadow = enemy(50);
    shadow->shadow = true;
    pin(shadow, engine::Vec2(600, 64));
    pin(enemy(51), engine::Vec2(800, 64));
    // The weapon passes only because the enemy is both a shadow and idle. The second half changes
    // nothing but the state and expects a hit.
    shadow->getComponent<StateComponent>(EnemyState::kName)->setState(State::Idle);
    throwWeapon(engine::Vec2(400, 100), engine::Vec2(900, 0));
    // 0.6 seconds at 900 is 540 pixels, enough to go from 400 past the second enemy at 800.
    stage.advance(0.6f);
    EXPECT_TRUE(shadow->bulletHits.empty());
    EXPECT_EQ(enemy(51)->bulletHits.size(), 1u);

    shadow->getComponent<StateComponent>(EnemyState::kName)->setState(State::Move);
    throwWeapon(engine::Vec2(400, 100), engine::Vec2(900, 0));
    stage.advance(0.6f);
    EXPECT_EQ(shadow->bulletHits.size(), 1u);
}

TEST_F(WeaponsTest, SolidObjectsAndGroundsStopAWeaponAndABodyWithoutEnemyIsNoTarget) {
    loadAndSettle(mapWithEnemies(0));
    // A wood box: an object with the solid-object mask.
    engine::Node* box = engine::Node::create();
    auto* body = attachComponent<PhysicsComponent>(box, PhysicsComponent::kName);
    body->setCategoryBits(PhysicsCategory::Object);
    body->setMaskBits(0x0011);
    body->initComponent();
    body->setBodyTransform(engine::Vec2(600, 64), 0.0f);
    // The box spans y 64 to 124, so the throw at height 100 meets it while the one at 240 flies
    // above it to the impostor, which spans 200 to 280.
    body->addBoxShape(60, 60, engine::Vec2(0, 30));
    stage.mapNode()->addChild(box);
    impostorAt(engine::Vec2(600, 200));

    engine::RefPtr<engine::Node> atBox(throwWeapon(engine::Vec2(400, 100), engine::Vec2(900, 0))->getOwner());
    engine::RefPtr<engine::Node> atImpostor(throwWeapon(engine::Vec2(400, 240), engine::Vec2(900, 0))->getOwner());
    stage.advance(0.4f);
    EXPECT_EQ(atBox->getParent(), nullptr);
    EXPECT_LT(atBox->getPositionX(), 600.0f);
    EXPECT_EQ(atImpostor->getParent(), nullptr);
    // The impostor stops the weapon although there is no enemy to hurt: it ends before the far
    // edge at 620.
    EXPECT_LT(atImpostor->getPositionX(), 620.0f);
}

// ---- sword box

TEST_F(WeaponsTest, AGroundBetweenTheSwordAndTheEnemyShieldsIt) {
    MapBuilder map = mapWithEnemies(1);
    // The wall lies at x 300 - 12.5 + 40 = 327.5 and is 6 wide, which puts it between the hero and
    // the enemy pinned 70 pixels from the hero's node.
    map.ground(2, 300 - 12.5f + 40, 64, 6, 300);
    loadAndSettle(map);
    const float node = stage.hero()->getPositionX();
    pin(enemy(50), engine::Vec2(node + 70, 64));
    stage.send(EventId::ATTACK);
    // Without this check the test could pass for the wrong reason: a thrown weapon would also
    // leave hits empty, since it is recorded in bulletHits.
    ASSERT_EQ(heroState()->getHandState(), HandState::Sword);
    stage.advance(0.5f);
    EXPECT_TRUE(enemy(50)->hits.empty());
}

TEST_F(WeaponsTest, EachSwingHurtsAnEnemyOnceHoweverLongItTouches) {
    loadAndSettle(mapWithEnemies(1));
    // At 40 pixels the enemy stays within the sword's reach for the swing, so repeated contact
    // would show as more than one hit.
    pin(enemy(50), engine::Vec2(stage.hero()->getPositionX() + 40, 64));
    stage.send(EventId::ATTACK);
    stage.advance(0.5f);
    EXPECT_EQ(enemy(50)->hits.size(), 1u);
    // A new attack may hurt the same enemy again, so the memory of who was hit must last for one
    // swing and no longer.
    stage.send(EventId::ATTACK);
    stage.advance(0.5f);
    EXPECT_EQ(enemy(50)->hits.size(), 2u);
}

TEST_F(WeaponsTest, ADashHitsEveryEnemyOnItsWayOnceWithTheDashHit) {
    loadAndSettle(mapWithEnemies(3));
    const float node = stage.hero()->getPositionX();
    // The enemies stand 60, 120 and 180 pixels ahead, so one dash passes through them one after
    // the other.
    for (int i = 0; i < 3; ++i) pin(enemy(50 + i), engine::Vec2(node + 60 + 60 * i, 64));
    stage.send(EventId::DASH);
    stage.advance(0.5f);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(enemy(50 + i)->hits.size(), 1u);
        EXPECT_EQ(enemy(50 + i)->hits[0].hitType, HitType::Dash);
        // The damage comes from the config's dashDamage, not from the sword's hit.
        EXPECT_EQ(enemy(50 + i)->hits[0].damage, hero()->config->dashDamage);
    }
    // When the dash is over the box must be off again, or merely standing near an enemy would go
    // on hurting it.
    EXPECT_FALSE(hero()->attackBox->isActive());
    EXPECT_FALSE(hero()->dashing);
}

TEST_F(WeaponsTest, TheSwordBoxKeepsItsShapeForNoPointsAndDropsItForPointsBox2DCannotTake) {
    loadAndSettle(floorMap());
    PlayerAttackBoxPhysics* box = hero()->attackBox;
    box->setActive(true);
    const std::vector<engine::Vec2> square{{10, 10}, {90, 10}, {90, 80}, {10, 80}};
    box->updateAttackBox(square, engine::Vec2::ZERO);
    ASSERT_NE(box->getBody()->GetFixtureList(), nullptr);
    // No points means no change, unlike points that cannot form a shape, which remove the old one.
    box->updateAttackBox({}, engine::Vec2::ZERO);
    EXPECT_NE(box->getBody()->GetFixtureList(), nullptr);
    // Two points, three points on one line, and nine equal points: the first two enclose no area,
    // and nine is above Box2D's default limit of eight vertices.
    for (const std::vector<engine::Vec2>& bad :
         {std::vector<engine::Vec2>{{0, 0}, {10, 0}}, std::vector<engine::Vec2>{{0, 0}, {10, 0}, {20, 0}},
          std::vector<engine::Vec2>(9, engine::Vec2(1, 1))}) {
        // The valid square is put back before each bad outline, so a missing fixture is due to
        // that outline and not to the one before.
        box->updateAttackBox(square, engine::Vec2::ZERO);
        box->updateAttackBox(bad, engine::Vec2::ZERO);
        EXPECT_EQ(box->getBody()->GetFixtureList(), nullptr);
    }
    box->updateAttackBox(square, engine::Vec2::ZERO);
    EXPECT_NE(box->getBody()->GetFixtureList(), nullptr);
    stage.tick();
}

TEST_F(WeaponsTest, TheSwordTestInFrontCountsOnlyRealEnemies) {
    loadAndSettle(floorMap());
    impostorAt(engine::Vec2(stage.hero()->getPositionX() + 30, 64));
    stage.send(EventId::ATTACK);
    // The impostor stands 30 pixels ahead, within sword distance, yet the hero throws: the choice
    // between sword and throw asks for a real enemy.
    EXPECT_EQ(heroState()->getHandState(), HandState::Throw);
    stage.advance(0.5f);
}

// ---- bomb

TEST_F(WeaponsTest, ABombFliesAtItsOwnFallOfTenPixelsASecondEachFrame) {
    loadAndSettle(floorMap());
    stage.send(EventId::THROW_BOMB);
    EXPECT_TRUE(stage.played("sfx_suriken"));
    PlayerBombPhysics* bomb = nullptr;
    for (engine::Node* child : stage.mapNode()->getChildren()) {
        if (auto* found = child->getComponent<PlayerBombPhysics>(PhysicsComponent::kName)) bomb = found;
    }
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->getMoveVelocity(), engine::Vec2(450, 200));
    // The start point is read before the first tick, while the bomb is still 40 to the right of
    // and 60 above the hero's position.
    EXPECT_EQ(bomb->getOwner()->getPosition(), stage.hero()->getPosition() + engine::Vec2(40, 60));
    stage.tick(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(bomb->getMoveVelocity().y, 190.0f);
    // A frame twice as long takes off the same 10, from 190 to 180. The fall is counted by frames
    // and not by elapsed time, so scaling it by the frame time would change the bomb's path.
    stage.tick(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(bomb->getMoveVelocity().y, 180.0f);
    EXPECT_FLOAT_EQ(bomb->getVelocity().x, 450.0f);
}

TEST_F(WeaponsTest, TheBlastHitsEachEnemyWithin75PixelsOnceAndNeverTheHero) {
    loadAndSettle(mapWithEnemies(3));
    // The blast is centred 60 pixels in front of the hero. The hero and enemy 50 share the same x,
    // so the hero is within the radius and must be spared by the rule, not by distance.
    const engine::Vec2 blast(hero()->getPosition().x + 60, 64);
    pin(enemy(50), engine::Vec2(blast.x - 60, 64));
    pin(enemy(51), engine::Vec2(blast.x + 60, 64));
    pin(enemy(52), engine::Vec2(blast.x + 120, 64));
    // Stands in the blast area as well, to show that a body without an enemy behind it is passed
    // over.
    impostorAt(engine::Vec2(blast.x, 150));
    PlayerBombPhysics* bomb = dropBomb(engine::Vec2(blast.x, 100));
    engine::RefPtr<engine::Node> node(bomb->getOwner());
    ASSERT_TRUE(stage.tickUntil([bomb] { return bomb->hasExploded(); }, 1.0f));
    EXPECT_TRUE(stage.played("bomb_explosive"));
    for (int id : {50, 51}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(enemy(id)->hits.size(), 1u);
        EXPECT_EQ(enemy(id)->hits[0].damage, 50);
        EXPECT_EQ(enemy(id)->hits[0].hitType, HitType::BombOrFireWave);
    }
    EXPECT_TRUE(enemy(52)->hits.empty());
    EXPECT_FALSE(hero()->isPlayerDie());
    // Leaves time for the blast animation to end. The node is then gone, and the count below shows
    // that no second hit came meanwhile.
    stage.advance(0.7f);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(enemy(50)->hits.size(), 1u);
}

TEST_F(WeaponsTest, ABombWithoutItsBlastAnimationStillHitsAndGoes) {
    // Replaces the blast skeleton with one whose single animation is empty. It is written before
    // the map is loaded, so that the bomb finds this one.
    engine.writeResource("anims/item_boom.json",
                         R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}], "animations": {"boom": {}}})");
    loadAndSettle(mapWithEnemies(1));
    pin(enemy(50), engine::Vec2(hero()->getPosition().x + 100, 64));
    PlayerBombPhysics* bomb = dropBomb(engine::Vec2(hero()->getPosition().x + 100, 100));
    engine::RefPtr<engine::Node> node(bomb->getOwner());
    ASSERT_TRUE(stage.tickUntil([bomb] { return bomb->hasExploded(); }, 1.0f));
    // One tick is enough here, as there is no animation to wait for; the bomb must not depend on
    // an animation's end to leave the map.
    stage.tick();
    EXPECT_EQ(enemy(50)->hits.size(), 1u);
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(WeaponsTest, ABombFallingOffTheMapGoes) {
    // This map is built without a ground, so nothing can set the bomb off on its way down.
    ASSERT_TRUE(load(MapBuilder(80, 25).spawn(300, 64)));
    PlayerBombPhysics* bomb = dropBomb(engine::Vec2(800, 100));
    engine::RefPtr<engine::Node> node(bomb->getOwner());
    ASSERT_TRUE(stage.tickUntil([&node] { return node->getParent() == nullptr; }, 3.0f));
    EXPECT_FALSE(bomb->hasExploded());
    // The node keeps its last position after removal, which shows that it was taken away below the
    // map's lower edge and not at it.
    EXPECT_LT(node->getPositionY(), -20.0f);
}

}  // namespace
}  // namespace objects_tests
