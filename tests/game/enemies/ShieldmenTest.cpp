/*
 * Checks two shield bearers: one whose shield drops during its blow, and a spiked one that carries
 * its shield flat until it sees the hero and upright from then on. Protection is tested in two
 * ways. Weapons are thrown through the stage so that they meet the shield's own body, or handed
 * straight to bulletHit so that only the enemy's judgement of direction decides. The tests compare
 * health before and after, count the knocks in the sound record, and look at the shield's body and
 * fixture as the enemy wakes, sleeps, turns and dies.
 */
#include <algorithm>

#include "src/enemies/EnemyShieldPhysics.h"
#include "src/enemies/EnemyShieldman.h"
#include "src/enemies/EnemyShieldmanWithSpike.h"
#include "src/enemies/ShieldWithSpikePhysics.h"
#include "src/objects/PlayerControl.h"
#include "src/world/PhysicsCategory.h"
#include "tests/game/enemies/EnemyKindsFixture.h"

namespace enemy_tests {
namespace {

// Shared base for enemies that should stay put facing left, so that -1 as the side of a throw
// means the front. Tests needing more lay their own values over it using with().
const Properties kStill{{"vision_box", ""}, {"move_path", "[]"}, {"direction", "0"}};

class ShieldmenTest : public EnemyKindTest {
protected:
    EnemyShieldman* shieldman(int id) const { return enemy<EnemyShieldman>(id); }
    EnemyShieldmanWithSpike* spiked(int id) const { return enemy<EnemyShieldmanWithSpike>(id); }
    // Counts over the whole sound record, so a test has to clear the record before the part it
    // wants to measure.
    int woodenKnocks() const {
        const auto all = stage.sounds();
        return static_cast<int>(std::count(all.begin(), all.end(), EnemyShieldPhysics::kImpactSound));
    }
    // A spiked shieldman facing left, standing, that has not seen the hero yet.
    EnemyShieldmanWithSpike* loadUnseenSpiked() {
        MapBuilder map = floorMap(200);
        // The enemy stands at 900 and the hero starts near 200, some 700 px away and beyond the
        // 500 px box, so it stays unseen while the map settles. Tests that want it seen later put
        // it 400 px away, inside the box.
        place(map, kSpikedShieldman, 10, 900, {{"direction", "0"}, {"move_path", "[]"}, {"vision_box", "0,0,500,260"}});
        loadAndSettle(map);
        heroInvisible(true);
        stage.tick();
        return spiked(10);
    }
    // Throws at the enemy's body from one side, at its chest, and lets the weapon fly.
    int throwAt(EnemyAI* target, float side) {
        const int hp = target->getHP();
        throwWeapon(feetOf(target) + engine::Vec2(side * 160.0f, 50), engine::Vec2(-side * 900.0f, 0));
        stage.advance(0.3f);
        return hp - target->getHP();
    }
};

// ---- the shieldman

TEST_F(ShieldmenTest, AThrowFromTheFrontStopsAtTheShieldWithAKnockOnWoodOneFromBehindHurts) {
    MapBuilder map = floorMap(200);
    place(map, kShieldman, 10, 800, kStill);
    loadAndSettle(map);
    EnemyShieldman* guard = shieldman(10);
    EnemyShieldPhysics* shield = guard->getShield();
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->getName(), "EnemyShieldComponent");
    EXPECT_EQ(shield->getCategoryBits(), PhysicsCategory::Object);
    EXPECT_EQ(shield->getMaskBits(), 0x0011);
    ASSERT_NE(shield->getBody(), nullptr);
    EXPECT_EQ(shield->getBody()->GetType(), b2_kinematicBody);
    EXPECT_FALSE(shield->getBody()->GetFixtureList()->IsSensor());
    EXPECT_TRUE(shield->isActive());
    // In front of its face (it faces left), at the configured offset.
    EXPECT_NEAR(shield->getPosition().x, feetOf(guard).x - 42.0f, 0.5f);
    EXPECT_NEAR(shield->getPosition().y, feetOf(guard).y + 72.0f, 0.5f);

    stage.clearRecord();
    EXPECT_EQ(throwAt(guard, -1.0f), 0) << "from the front";
    EXPECT_EQ(woodenKnocks(), 1);
    EXPECT_GT(throwAt(guard, 1.0f), 0) << "from behind";
    // Still one knock in all: the throw from behind reached the body without touching the shield.
    EXPECT_EQ(woodenKnocks(), 1);
}

TEST_F(ShieldmenTest, ASwordFromTheFrontHurtsTheShieldmanInSpiteOfItsShield) {
    MapBuilder map = floorMap(200);
    // This puts the guard at 287.5, facing left to the hero near 200, so the blow arrives from the
    // side the shield covers.
    place(map, kShieldman, 10, 200 - 12.5f + 100, kStill);
    loadAndSettle(map);
    EnemyShieldman* guard = shieldman(10);
    const int hp = guard->getHP();
    stage.send(EventId::ATTACK);
    stage.advance(0.6f);
    EXPECT_LT(guard->getHP(), hp);
}

TEST_F(ShieldmenTest, DuringItsBlowTheShieldIsDownButFrontalThrowsStillDoNotHurt) {
    MapBuilder map = floorMap(200);
    // The hero near 200 is about 300 px from the guard, within both 400 px boxes, so the guard
    // strikes by itself.
    place(map, kShieldman, 10, 500, with(kStill, {{"vision_box", "0,0,400,260"}, {"attack_box", "0,0,400,200"}}));
    loadAndSettle(map);
    heroImmune();
    EnemyShieldman* guard = shieldman(10);
    // The attack box is active only while the blow lasts, which marks the span in which the shield
    // has to be down.
    ASSERT_TRUE(stage.tickUntil([&] { return guard->getAttackBox()->isActive(); }, 1.0f)) << "its blow";
    EXPECT_FALSE(guard->getShield()->isActive()) << "lowered";
    const int hp = guard->getHP();
    HitInfo thrown = blow(5, HitType::ThrownWeapon);
    PlayerBulletPhysics* weapon = throwWeapon(feetOf(guard) + engine::Vec2(-60, 70), engine::Vec2(900, 0));
    // The hit is handed over directly, so the lowered shield's body has no say in it. The guard
    // faces left and the weapon flies right, and that alone must be enough to refuse the damage.
    guard->bulletHit(thrown, weapon);
    EXPECT_EQ(guard->getHP(), hp) << "flying at its face";
    ASSERT_TRUE(stage.tickUntil([&] { return !guard->getAttackBox()->isActive(); }, 1.0f));
    EXPECT_TRUE(guard->getShield()->isActive()) << "raised again";
}

TEST_F(ShieldmenTest, AsleepOffScreenItsShieldTakesNoPartAndDeathTakesIt) {
    MapBuilder map = floorMap(200, 200);
    place(map, kShieldman, 10, 5000, kStill);
    place(map, kShieldman, 11, 800, kStill);
    loadAndSettle(map);
    EXPECT_FALSE(shieldman(10)->getShield()->isActive());
    EnemyShieldman* guard = shieldman(11);
    EXPECT_TRUE(guard->getShield()->isActive());
    // Scrolls the view by moving the map's parent: the guard at 5000 now appears at 1000, while
    // the one at 800 lies at -3200, far off screen. Their shields must swap roles within a frame.
    stage.mapNode()->getParent()->setPosition(-4000, 0);
    stage.tick();
    EXPECT_FALSE(guard->getShield()->isActive());
    EXPECT_TRUE(shieldman(10)->getShield()->isActive());
    // Scrolled back first, so that the guard dies awake and on screen, not asleep.
    stage.mapNode()->getParent()->setPosition(0, 0);
    stage.tick();
    HitInfo kill = blow(1000);
    guard->hit(kill, engine::Vec2::ZERO);
    stage.tick();
    EXPECT_EQ(guard->getShield()->getBody(), nullptr);
}

// ---- the spiked shieldman

TEST_F(ShieldmenTest, TheSpikedShieldRidesFlatUntilTheHeroIsSeenThenStandsInFrontForGood) {
    EnemyShieldmanWithSpike* rammer = loadUnseenSpiked();
    ShieldWithSpikePhysics* shield = rammer->getShield();
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->getName(), "EnemyShieldSpikeComponent");
    EXPECT_FALSE(rammer->isShieldRaised());
    EXPECT_TRUE(rammer->getAttackBox()->isActive()) << "the spikes are out from the start";
    const engine::Vec2 feet = feetOf(rammer);
    EXPECT_NEAR(shield->getPosition().x, feet.x - 4.0f, 0.5f);
    EXPECT_NEAR(shield->getPosition().y, feet.y + 90.0f, 0.5f);
    // Box2D measures in metres, and 32 px make one metre here. A lying shield shows its 130 px
    // along x, and a raised one shows the same length along y.
    b2AABB flat = shield->getBody()->GetFixtureList()->GetAABB(0);
    EXPECT_NEAR((flat.upperBound.x - flat.lowerBound.x) * 32.0f, 130.0f, 1.0f) << "lying: its height across";
    // Before it has seen the hero, throws reach its body from either side.
    EXPECT_GT(throwAt(rammer, -1.0f), 0);
    EXPECT_GT(throwAt(rammer, 1.0f), 0);

    heroInvisible(false);
    placeHero(engine::Vec2(feet.x - 400, kFloorTop));
    ASSERT_TRUE(stage.tickUntil([&] { return rammer->isShieldRaised(); }, 0.2f));
    // One more frame, so that the shield's body has followed the change of form before its
    // position is read.
    stage.tick();
    EXPECT_NEAR(shield->getPosition().x, feetOf(rammer).x - 45.0f, 0.5f);
    b2AABB raised = shield->getBody()->GetFixtureList()->GetAABB(0);
    EXPECT_NEAR((raised.upperBound.y - raised.lowerBound.y) * 32.0f, 130.0f, 1.0f) << "standing";
    // Idle, Move and Run all show the attack pose once the shield is up, so the picture stays the
    // same while the state goes on changing.
    EXPECT_EQ(rammer->getState()->getStateInfo(State::Idle).animationName, "attack");
    EXPECT_EQ(rammer->getState()->getStateInfo(State::Move).animationName, "attack");
    EXPECT_EQ(rammer->getState()->getStateInfo(State::Run).animationName, "attack");
    EXPECT_EQ(animationOn(rammer), "attack");
    EXPECT_NE(stateOf(rammer), State::Attack) << "it never plays an attack";
    // Now a frontal throw reaching its body is ignored; one from behind is not.
    heroInvisible(true);
    stage.advance(0.5f);
    ASSERT_TRUE(rammer->isShieldRaised()) << "never lowered again";
    // The rammer faces left, so 900 flies at its face. A weapon without sideways speed must be
    // refused too; only one moving left, the way the rammer looks, comes from behind.
    for (const float vx : {900.0f, 0.0f}) {
        const int hp = rammer->getHP();
        HitInfo thrown = blow(5, HitType::ThrownWeapon);
        // A weapon flying that way, high above everything, as the thrown weapon hands itself over.
        engine::RefPtr<engine::Node> node(engine::Node::create());
        auto* weapon = attachComponent<PlayerBulletPhysics>(node.get(), PhysicsComponent::kName);
        weapon->setRadius(4.0f);
        // At 400 px above the feet the weapon touches neither shield nor body, so any loss of
        // health could only come from the bulletHit call below.
        node->setPosition(feetOf(rammer) + engine::Vec2(0, 400));
        stage.mapNode()->addChild(node.get());
        weapon->setMove(engine::Vec2(vx, 0));
        stage.tick();
        ASSERT_NE(weapon->getBody(), nullptr);
        rammer->bulletHit(thrown, weapon);
        EXPECT_EQ(rammer->getHP(), hp) << vx;
    }
    EXPECT_GT(throwAt(rammer, 1.0f), 0) << "from behind";
}

TEST_F(ShieldmenTest, TheSpikedShieldmanTurnsAtALedgeTwentyPixelsEarlierEvenWithTheHeroInSight) {
    MapBuilder map(120, 25);
    // The first floor ends at 1000 and the next begins at 1200, with the hero beyond the gap at
    // 1400. The path allows walking up to 600 px right of 800, also to 1400, so it is the edge
    // that has to turn the enemy.
    map.ground(1, 0, 0, 1000, kFloorTop).ground(2, 1200, 0, 1000, kFloorTop).spawn(1400, kFloorTop);
    place(map, kSpikedShieldman, 10, 800, {{"vision_box", "0,0,800,260"}, {"move_path", "[-300, 600]"}});
    place(map, kLumberjack, 11, 800, {{"vision_box", "0,0,800,260"}, {"move_path", "[-300, 600]"}}, 400);
    map.ground(3, 500, 400 - 32, 500, 32);  // the lumberjack walks on a shelf ending at the same x
    loadAndSettle(map);
    heroImmune();
    EnemyShieldmanWithSpike* rammer = spiked(10);
    EnemyAI* walker = enemy(11);
    float rammerFarthest = 0.0f;
    float walkerFarthest = 0.0f;
    bool turnedInSight = false;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        // Sight and direction are taken before the frame, so a change to facing left can be tied
        // to a moment when the hero was in view.
        const bool seeing = rammer->_targetInVision;
        const bool right = rammer->getFaceDirection();
        stage.tick();
        turnedInSight = turnedInSight || (seeing && right && !rammer->getFaceDirection());
        rammerFarthest = std::max(rammerFarthest, rammer->getPosition().x);
        walkerFarthest = std::max(walkerFarthest, walker->getPosition().x);
        EXPECT_GT(rammer->getPosition().y, kFloorTop - 1.0f);
    }
    EXPECT_TRUE(turnedInSight);
    // Worked out, the rammer may not get beyond 958: 30 px of ordinary reach, 20 px extra and 8 px
    // of tolerance around the edge at 1000.
    EXPECT_LT(rammerFarthest + 30.0f + 20.0f, 1000.0f + 8.0f) << "its probe is 20 px further ahead";
    // The lumberjack walks the same path to an edge at the same x, so the difference between the
    // two isolates the extra 20 px.
    EXPECT_NEAR(walkerFarthest - rammerFarthest, 20.0f, 6.0f);
}

TEST_F(ShieldmenTest, TheSpikedShieldKeepsItsFixtureUntilItsFormChanges) {
    EnemyShieldmanWithSpike* rammer = loadUnseenSpiked();
    // One change counts for the first, flat shape. Later checks are relative to this number.
    const int flat = rammer->getShieldShapeChanges();
    EXPECT_EQ(flat, 1);
    // A hero's attack resting on the shield knocks once, not every frame.
    engine::Node* node = engine::Node::create();
    auto* blade = attachComponent<PhysicsComponent>(node, PhysicsComponent::kName);
    blade->setCategoryBits(PhysicsCategory::PlayerAttack);
    blade->setMaskBits(PhysicsCategory::Object);
    stage.mapNode()->addChild(node);
    blade->initComponent();
    // Box2D creates contacts only if at least one of the two bodies is dynamic. Without gravity
    // the blade stays where it is put, and as a sensor it reports the touch without being pushed
    // away.
    blade->setBodyType(b2_dynamicBody);
    blade->setGravityScale(0.0f);
    blade->setBodyTransform(rammer->getShield()->getPosition(), 0.0f);
    blade->addBoxShape(20, 20);
    blade->setBodySensor(true);
    stage.clearRecord();
    stage.advance(0.5f);
    // A shield that rebuilt its fixture each frame would start a new contact every time, and the
    // knocks would pile up over this half second.
    EXPECT_EQ(woodenKnocks(), 1);
    EXPECT_EQ(rammer->getShieldShapeChanges(), flat);
    // Raised, then turned: one new fixture each.
    heroInvisible(false);
    placeHero(engine::Vec2(feetOf(rammer).x - 400, kFloorTop));
    ASSERT_TRUE(stage.tickUntil([&] { return rammer->isShieldRaised(); }, 0.2f));
    stage.advance(0.3f);
    EXPECT_EQ(rammer->getShieldShapeChanges(), flat + 1);
    // Turning mirrors the shield and so needs a new fixture. The exact count afterwards also shows
    // that nothing is rebuilt while the enemy keeps its direction.
    rammer->setFaceDirection(true);
    stage.advance(0.3f);
    EXPECT_EQ(rammer->getShieldShapeChanges(), flat + 2);
}

TEST_F(ShieldmenTest, TheSpikedShieldmansRemainsKeepTheirRaisedShieldAndKeepHurting) {
    MapBuilder map = floorMap(200);
    // This one sees the hero about 500 px away, inside its 600 px box, and raises its shield
    // before it dies. The other is to die with its shield still flat, which gives the second pose.
    place(map, kSpikedShieldman, 10, 700, {{"direction", "0"}, {"move_path", "[]"}, {"vision_box", "0,0,600,260"}});
    place(map, kSpikedShieldman, 11, 1100, {{"vision_box", ""}, {"move_path", "[]"}});
    loadAndSettle(map);
    heroImmune();
    EnemyShieldmanWithSpike* raised = spiked(10);
    EnemyShieldmanWithSpike* flat = spiked(11);
    ASSERT_TRUE(stage.tickUntil([&] { return raised->isShieldRaised(); }, 0.2f));
    for (EnemyShieldmanWithSpike* rammer : {raised, flat}) {
        HitInfo kill = blow(1000);
        rammer->hit(kill, engine::Vec2::ZERO);
    }
    // Long enough for the death to play out, so what is checked below is the state in which the
    // remains stay.
    stage.advance(2.0f);
    struct Case {
        EnemyShieldmanWithSpike* rammer;
        const char* pose;
        bool shieldStays;
    };
    for (const Case& c : {Case{raised, "die2", true}, Case{flat, "die", false}}) {
        SCOPED_TRACE(c.pose);
        ASSERT_NE(c.rammer->getOwner()->getParent(), nullptr) << "its remains stay";
        EXPECT_EQ(stateOf(c.rammer), State::Die);
        EXPECT_EQ(animationOn(c.rammer), c.pose);
        // The enemy's own body is gone in both cases, yet the attack box stays active. Only a
        // shield that was raised keeps its body.
        EXPECT_EQ(c.rammer->getBody(), nullptr);
        EXPECT_EQ(c.rammer->getShield()->getBody() != nullptr, c.shieldStays);
        EXPECT_TRUE(c.rammer->getAttackBox()->isActive());
    }
    // The spikes of the remains still hurt a hero that walks into them.
    hero()->removeAllBuffs();
    // (The blow turned it to the hero, on its left.)
    ASSERT_FALSE(flat->getFaceDirection());
    placeHero(feetOf(flat) + engine::Vec2(-40, 0));
    EXPECT_TRUE(stage.tickUntil([&] { return heroDead(); }, 0.3f));
}

}  // namespace
}  // namespace enemy_tests
