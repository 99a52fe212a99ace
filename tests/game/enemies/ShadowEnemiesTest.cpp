/*
 * Runs two shadow enemies, a star thrower and a swordsman, in a simulated stage and checks their
 * attacks from the outside. Each test describes a map with placed enemies, loads it, lets it
 * settle, and then steps frames until a state or timer shows the moment it wants to measure. Some
 * tests call the attack methods directly to look at one result alone, while others let the enemy
 * act by itself on a hero it can see. Hiding the hero and showing it again is how the tests break
 * off and restart an attack sequence. The rule both enemies share is that thrown weapons pass them
 * while they stand idle.
 */
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Sprite.h"
#include "src/enemies/EnemyShadowStar.h"
#include "src/enemies/EnemyShadowSword.h"
#include "src/enemies/EnemyStarshuriken.h"
#include "tests/game/enemies/EnemyKindsFixture.h"

namespace enemy_tests {
namespace {

// A thrower whose swing throws twice.
constexpr const char* kTwoThrowSkeleton = R"(
skeleton shadow_star_twice 60 140
  animation idle 1.0 loop
  animation move 0.8 loop
  animation run 0.6 loop
  animation attack 0.9 once
    event start_attack 0.2
    event start_attack 0.5
  animation die 0.8 once
)";

class ShadowEnemiesTest : public EnemyKindTest {
protected:
    EnemyShadowStar* thrower(int id) const { return enemy<EnemyShadowStar>(id); }
    EnemyShadowSword* swordsman(int id) const { return enemy<EnemyShadowSword>(id); }
    std::vector<EnemyStarshuriken*> stars() const {
        std::vector<EnemyStarshuriken*> flying;
        for (EnemyStarshuriken* star : onMap<EnemyStarshuriken>()) {
            if (!star->isSpent()) flying.push_back(star);
        }
        return flying;
    }
};

// ---- the star thrower

TEST_F(ShadowEnemiesTest, AStarLeavesTheHandAtItsSpeedMirroredForAThrowerFacingLeft) {
    MapBuilder map = floorMap(200);
    place(map, kShadowStar, 10, 900,
          {{"direction", "0"}, {"vision_box", ""}, {"bullet_offset", "[40, 60]"}, {"bullet_velocity", "[300, 0]"}});
    loadAndSettle(map);
    EnemyShadowStar* star = thrower(10);
    engine::Node* node = star->createArrow();
    ASSERT_NE(node, nullptr);
    // The configured offset of 40 px forward becomes -40 for a thrower facing left, and the height
    // of 60 stays. Position, parent and draw order are checked before any frame has run, so
    // createArrow itself must have set them.
    EXPECT_EQ(node->getPosition(), feetOf(star) + engine::Vec2(-40, 60));
    EXPECT_EQ(node->getParent(), stage.mapNode());
    EXPECT_EQ(node->getLocalZOrder(), star->getOwner()->getLocalZOrder());
    // Velocity, hit info and fixture are read only after one frame, when the projectile has taken
    // part in the stage's update.
    stage.tick();
    auto* projectile = node->getComponent<EnemyStarshuriken>(PhysicsComponent::kName);
    ASSERT_NE(projectile, nullptr);
    EXPECT_FLOAT_EQ(projectile->getVelocity().x, -300.0f);
    EXPECT_FLOAT_EQ(projectile->getVelocity().y, 0.0f);
    EXPECT_EQ(projectile->getHitInfo().hitType, HitType::EnemyAttack);
    ASSERT_NE(projectile->getBody()->GetFixtureList(), nullptr);
    ASSERT_EQ(node->getChildrenCount(), 1u);
    auto* picture = dynamic_cast<engine::Sprite*>(node->getChildren()[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->getScaleX(), 0.3f);
    auto* trail = dynamic_cast<engine::MotionStreak*>(projectile->getTrail());
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->getLocalZOrder(), -1);
    EXPECT_FLOAT_EQ(trail->getFadeTime(), 0.07f);
    // It hurts the hero it reaches.
    EXPECT_TRUE(stage.tickUntil([&] { return heroDead(); }, 3.0f));
}

TEST_F(ShadowEnemiesTest, TwoThrowsAtAHeroInSightAreFollowedByAFiveSecondRest) {
    writeSkeletons(kTwoThrowSkeleton);
    MapBuilder map = floorMap(200);
    place(map, kShadowStar, 10, 700,
          {{"direction", "0"}, {"animation", "shadow_star_twice"}, {"move_path", "[]"}, {"delay_attack", "0"}});
    loadAndSettle(map);
    // A star kills an ordinary hero, as the test above shows, and this one has to outlive two
    // throws and a long rest.
    heroImmune();
    EnemyShadowStar* star = thrower(10);
    ASSERT_TRUE(stage.tickUntil([&] { return star->_attacking; }, 0.5f));
    ASSERT_TRUE(stage.tickUntil([&] { return !star->_attacking; }, 1.0f));
    EXPECT_EQ(onMap<EnemyStarshuriken>().size(), 2u) << "one star per event";
    EXPECT_EQ(stateOf(star), State::Idle);
    // The timer is read on the frame the swing is seen to end, so of the five seconds hardly
    // anything has run off yet. The throw count is already back at zero, ready for the next pair.
    EXPECT_GT(star->getRestTimer(), 4.9f);
    EXPECT_EQ(star->getThrowCount(), 0);
    EXPECT_FALSE(star->checkTargetOnAttackRange()) << "resting, the hero counts as out of reach";
    bool attacked = false;
    // About 288 frames of 1/60 s, or 4.8 s, stay just inside the rest. The 0.4 s allowed
    // afterwards reaches to about 5.2 s and so spans its end. With delay_attack at 0, only the
    // rest can be what holds the thrower back.
    for (float t = 0.0f; t < 4.8f; t += 1.0f / 60.0f) {
        stage.tick();
        attacked = attacked || star->_attacking;
    }
    EXPECT_FALSE(attacked);
    EXPECT_TRUE(stage.tickUntil([&] { return star->_attacking; }, 0.4f)) << "after its rest";
}

TEST_F(ShadowEnemiesTest, TheThrowCountStartsAgainWhenTheHeroWasOutOfSight) {
    MapBuilder map = floorMap(200);
    place(map, kShadowStar, 10, 700, {{"direction", "0"}, {"move_path", "[]"}, {"delay_attack", "0.5"}});
    loadAndSettle(map);
    heroImmune();
    EnemyShadowStar* star = thrower(10);
    ASSERT_TRUE(stage.tickUntil([&] { return star->getThrowCount() == 1; }, 1.5f));
    ASSERT_TRUE(stage.tickUntil([&] { return !star->_attacking; }, 1.0f));
    // The hero must vanish before a second throw. The delay_attack of 0.5 s leaves the gap between
    // two swings in which this happens.
    heroInvisible(true);
    stage.advance(0.1f);
    EXPECT_EQ(star->getThrowCount(), 0);
    heroInvisible(false);
    ASSERT_TRUE(stage.tickUntil([&] { return star->getThrowCount() == 1; }, 2.0f));
    ASSERT_TRUE(stage.tickUntil([&] { return !star->_attacking; }, 1.0f));
    // Had the first throw still counted, this one would have been the second and would have
    // started the five-second rest.
    EXPECT_LE(star->getRestTimer(), 0.0f) << "one throw since it saw the hero again: no rest";
}

TEST_F(ShadowEnemiesTest, AThrownWeaponPassesAShadowStandingIdleAndHitsItOnTheMove) {
    MapBuilder map = floorMap(200);
    place(map, kShadowStar, 10, 700, {{"vision_box", ""}, {"move_path", "[]"}});
    place(map, kShadowSword, 11, 700, {{"vision_box", ""}, {"move_path", "[]"}}, 400);
    place(map, kShadowStar, 12, 1000, {{"vision_box", ""}});
    // The ledge spans x 500 to 900 with its top at 368 + 32 = 400, the height given for the
    // swordsman. It stands above the first thrower at the same x, so each gets its own weapon.
    map.ground(2, 500, 400 - 32, 400, 32);
    loadAndSettle(map);
    for (int id : {10, 11, 12}) {
        SCOPED_TRACE(id);
        EnemyAI* shadow = enemy(id);
        ASSERT_TRUE(shadow->isEnemyShadow());
        // State and health are read before the throw, because the expectation is about the state
        // in which the weapon finds the enemy.
        const bool idle = stateOf(shadow) == State::Idle;
        const int hp = shadow->getHP();
        throwWeapon(feetOf(shadow) + engine::Vec2(-120, 60), engine::Vec2(900, 0));
        // At 900 px/s the weapon covers 270 px in this time, well past an enemy that was 120 px
        // away when it started.
        stage.advance(0.3f);
        EXPECT_EQ(idle, id != 12) << "all but the patrolling one stand idle";
        EXPECT_EQ(shadow->getHP() < hp, !idle) << (idle ? "standing idle" : "on the move");
    }
}

// ---- the swordsman

TEST_F(ShadowEnemiesTest, TheSwordsmanBlinksBesideTheHeroAtItsHeightAndStrikes) {
    MapBuilder map = floorMap(200);
    const float ledgeTop = 300.0f;
    // The ledge runs from x 900 to 1500. With the hero at 1100, both landing spots, 1000 and 1200,
    // are on it.
    map.ground(2, 900, ledgeTop - 32, 600, 32);  // the hero's ledge
    const Properties blind{{"vision_box", ""}, {"move_path", "[]"}};
    place(map, kShadowSword, 10, 800, blind);
    place(map, kShadowSword, 11, 1450, blind, ledgeTop);
    loadAndSettle(map);
    heroImmune();
    placeHero(engine::Vec2(1100, ledgeTop));
    const engine::Vec2 heroFeet = hero()->getPosition();
    struct Case {
        int id;
        float side;  // where it lands, seen from the hero
    };
    // Each swordsman lands on the side it came from: the one at 800 comes from the left and ends
    // at 1000, the one at 1450 comes from the right and ends at 1200. Only the first also has to
    // change height.
    for (const Case& c : {Case{10, -1.0f}, Case{11, 1.0f}}) {
        SCOPED_TRACE(c.id);
        EnemyShadowSword* sword = swordsman(c.id);
        // As the brain attacks: turned to the hero first.
        sword->faceToTarget();
        // No frame runs between this call and the checks, so the jump, the passage through Move
        // and the start of the blow all have to happen inside it.
        sword->attackTarget();
        EXPECT_NEAR(sword->getPosition().x, heroFeet.x + c.side * 100.0f, 0.5f);
        EXPECT_NEAR(sword->getPosition().y, heroFeet.y, 0.5f) << "pulled up to the hero's ledge";
        EXPECT_EQ(stateOf(sword), State::Attack);
        EXPECT_EQ(sword->getState()->getPreviousState(), State::Move) << "out of the shadow first";
    }
    EXPECT_TRUE(stage.played("enemy_7_atk"));
    // Half a second of physics would let the swordsman drop back to the floor if it had been put
    // beside the ledge or inside it.
    stage.advance(0.5f);
    EXPECT_NEAR(swordsman(10)->getPosition().y, ledgeTop, 2.0f) << "it stands on the ledge";
}

TEST_F(ShadowEnemiesTest, AfterAMissTheSwordsmanIdlesImmuneToThrowsAndStrikesAgainWithoutAPause) {
    MapBuilder map = floorMap(200);
    // The long delay_attack of 5 s is what makes the last check telling: an ordinary pause after
    // the blow could not be over by then.
    place(map, kShadowSword, 10, 600, {{"direction", "0"}, {"move_path", "[]"}, {"delay_attack", "5"}});
    loadAndSettle(map);
    heroImmune();
    EnemyShadowSword* sword = swordsman(10);
    ASSERT_TRUE(stage.tickUntil([&] { return sword->_attacking; }, 0.3f));
    // The hero is to the left of the swordsman, so the landing spot is 100 px to the hero's right,
    // the side it came from.
    EXPECT_NEAR(sword->getPosition().x, hero()->getPosition().x + 100.0f, 0.5f) << "from 400 px away";
    // The hero slips out of sight during the blow.
    heroInvisible(true);
    ASSERT_TRUE(stage.tickUntil([&] { return !sword->_attacking; }, 1.0f));
    EXPECT_EQ(stateOf(sword), State::Idle);
    EXPECT_LE(sword->_attackCooldown, 0.0f);
    const int hp = sword->getHP();
    // Thrown while the hero is still hidden, so the swordsman has no target that could draw it out
    // of Idle before the weapon arrives.
    throwWeapon(feetOf(sword) + engine::Vec2(120, 60), engine::Vec2(-900, 0));
    stage.advance(0.3f);
    EXPECT_EQ(sword->getHP(), hp) << "the weapon passed the shadow";
    heroInvisible(false);
    // A tenth of a second is far below the configured 5 s, so a new blow within it proves that the
    // pause was skipped.
    EXPECT_TRUE(stage.tickUntil([&] { return sword->_attacking; }, 0.1f)) << "no attack pause";
}

}  // namespace
}  // namespace enemy_tests
