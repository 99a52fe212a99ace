/*
 * Drives the plain rock and the boulder through small built maps and checks how they move, whom
 * they hurt, when they leave the map and what dust they raise. Each test loads a map with the ball
 * as object 5, steps the stage, then reads the ball's body and node, the hero's state, the
 * recorded sounds or the skeletons on the map. The ball can only be looked up once the map is
 * loaded. The boulder tests turn auto_activate off, so the test picks the moment it starts.
 * Parameterized tests run one scene from both sides, or just either side of a limit.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "src/objects/ActiveRockBall.h"
#include "src/objects/NormalRockBall.h"
#include "tests/game/objects/TrapFixture.h"

namespace objects_tests {
namespace {

constexpr float kPi = 3.14159265358979f;

// An enemy that can be told it is dead.
class MortalEnemy : public RecordingEnemy {
public:
    ENGINE_CREATE_FUNC(MortalEnemy)
    bool isDead() override { return dead; }
    bool dead = false;
};
// Has to differ from 295, which is registered for the plain RecordingEnemy.
constexpr EnemyType kMortalEnemyType = 293;

class RockBallTest : public TrapTest {
protected:
    // The handler is registered before a test body loads its map, so objects of this type can be
    // built. Its check for an existing component keeps a node from getting a second one.
    RockBallTest() {
        EnemyManager::addNewEnemyHandler(kMortalEnemyType, [](engine::Node* node) {
            if (!node->getComponent(PhysicsComponent::kName)) attachComponent<MortalEnemy>(node, PhysicsComponent::kName);
        });
    }
    // Adds the radius to whatever properties the test passes. A ball's object position is its
    // lowest point: x is the centre, and the centre's y is the object's y plus the radius.
    static MapBuilder::Properties rock(const char* radius, MapBuilder::Properties more = {}) {
        more.push_back({"radius", radius});
        return more;
    }
    float spin(int id) { return trap<NormalRockBall>(id)->getBody()->GetAngularVelocity(); }
};

// ---- the plain rock

struct HitSide {
    const char* name;
    float from;      // x the weapon comes from
    float velocity;  // its flight
    float spin;      // radians a second, anticlockwise
};

class RockHitTest : public RockBallTest, public ::testing::WithParamInterface<HitSide> {};

TEST_P(RockHitTest, AHitSetsTheRockRollingAwayFromWhereItCameFrom) {
    ASSERT_TRUE(load(floorMap(300).object(NormalRockBall::kType, 5, 800, 64, 0, 0,
                                          rock("64", {{"angular_velocity", "180"}, {"angular_damping", "0.5"}}))));
    // Lets the rock settle first: with its bottom at 64 and a radius of 64, its centre rests at
    // 128.
    stage.advance(0.3f);
    auto* rock = trap<NormalRockBall>(5);
    const float x = rock->getOwner()->getPositionX();
    EXPECT_NEAR(rock->getOwner()->getPositionY(), 128, 1) << "standing on the floor";
    stage.clearRecord();
    // The rock spans x 736 to 864, so from either side the weapon has about 136 px to fly. At 900
    // px/s that takes about 0.15 s, inside the 0.2 s step that follows.
    throwWeapon(engine::Vec2(GetParam().from, 120), engine::Vec2(GetParam().velocity, 0));
    stage.advance(0.2f);
    EXPECT_EQ(playCount("sfx_impact_stone_shuriken"), 1);
    // The map's 180 degrees a second is pi radians a second, with the sign set by the side of the
    // hit. The tolerance leaves room for damping: 0.5 over the remaining 0.05 s takes off about
    // 0.08.
    EXPECT_NEAR(spin(5), GetParam().spin, 0.2);
    EXPECT_FLOAT_EQ(rock->getBody()->GetAngularDamping(), 0.5f);
    stage.advance(0.5f);
    const float moved = rock->getOwner()->getPositionX() - x;
    EXPECT_GT(std::fabs(moved), 10);
    EXPECT_EQ(moved > 0, GetParam().spin < 0) << "a clockwise spin rolls right";
}

INSTANTIATE_TEST_SUITE_P(Sides, RockHitTest,
                         ::testing::Values(HitSide{"fromTheLeft", 600, 900, -kPi}, HitSide{"fromTheRight", 1000, -900, kPi}),
                         [](const ::testing::TestParamInfo<HitSide>& info) { return std::string(info.param.name); });

TEST_F(RockBallTest, TheRockIsTooHeavyToPushAndHarmlessToStandOn) {
    ASSERT_TRUE(load(floorWithHeroAt(300, 300).object(NormalRockBall::kType, 5, 300, 64, 0, 0, rock("64"))));
    stage.advance(1.0f);
    auto* rock = trap<NormalRockBall>(5);
    EXPECT_FLOAT_EQ(rock->getBody()->GetMass(), NormalRockBall::kMass);
    // Box2D gives a body with zero rotational inertia an inverse inertia of zero, so contact
    // impulses cannot turn it; its spin has to be set directly.
    EXPECT_FLOAT_EQ(rock->getBody()->GetInertia(), 0.0f) << "the density-0 circle's inertia";
    EXPECT_FALSE(heroDead());
    // The rock's top is at 64 + 2 * 64 = 192, so a hero who had slid off to the floor at 64 would
    // fail this.
    EXPECT_GT(stage.hero()->getPositionY(), 180) << "the hero stands on the rock";
    EXPECT_NEAR(rock->getOwner()->getPositionX(), 300, 1);
}

struct DropCase {
    const char* name;
    float y;  // of the ball's centre, in units of its radius below 0
    bool kept;
};

class RockDropTest : public RockBallTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(RockDropTest, ARockLeavesOnceTheWholeBallIsBelowTheMap) {
    // No floor where the rock goes down: only the map's bottom edge.
    MapBuilder map(80, 25);
    // The ground ends at x 600, well short of the rock at 800, and still gives the hero a place to
    // stand.
    map.ground(1, 0, 0, 600, 64).spawn(300, 64).object(NormalRockBall::kType, 5, 800, 300, 0, 0, rock("40"));
    ASSERT_TRUE(load(map));
    auto* rock = trap<NormalRockBall>(5);
    // Holds a reference so that the node outlives its removal from the map and its parent can
    // still be read.
    engine::RefPtr<engine::Node> node(rock->getOwner());
    // Without gravity or speed the ball stays at the tested height during the single tick, which
    // the 1 px margins depend on.
    rock->setGravityScale(0.0f);
    rock->setVelocity(engine::Vec2::ZERO);
    rock->setBodyTransform(engine::Vec2(800, GetParam().y), 0.0f);
    stage.tick();
    EXPECT_EQ(node->getParent() != nullptr, GetParam().kept);
}

// The heights are in pixels for a radius of 40: at -41 the ball's top is at -1, wholly below the
// map, and at -39 it is at 1, still inside.
INSTANTIATE_TEST_SUITE_P(Cases, RockDropTest,
                         ::testing::Values(DropCase{"justBelow", -41, false}, DropCase{"stillReaching", -39, true}),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// ---- the boulder

TEST_F(RockBallTest, TheBoulderFloatsUntilActivatedAndKillsTheHeroEvenThen) {
    ASSERT_TRUE(load(floorMap(300).object(ActiveRockBall::kType, 5, 700, 130, 0, 0, rock("40", {{"auto_activate", "false"}}))));
    auto* boulder = trap<ActiveRockBall>(5);
    // The boulder's bottom hangs at 130, 66 px above the floor, low enough for the standing hero
    // to touch it.
    moveHeroTo(engine::Vec2(700, 64));
    EXPECT_FLOAT_EQ(boulder->getGravityScale(), 0.0f);
    stage.advance(0.3f);
    EXPECT_NEAR(boulder->getOwner()->getPositionY(), 170, 0.5) << "floating where it was put";
    EXPECT_FALSE(boulder->isEnabled()) << "not updated before its activation";
    EXPECT_TRUE(heroDead());
    EXPECT_TRUE(stage.played("sfx_die"));
}

struct RollCase {
    const char* name;
    float heroX;
    float spin;  // sign of the turn
};

class BoulderRollTest : public RockBallTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(BoulderRollTest, ActivatedTheBoulderFallsAndRollsTowardsTheHeroAndKills) {
    // The bottom starts at 200, 136 px above the floor, so the spin is checked while the boulder
    // is still in the air.
    ASSERT_TRUE(load(floorMap(GetParam().heroX).object(ActiveRockBall::kType, 5, 800, 200, 0, 0,
                                                       rock("40", {{"angular_velocity", "360"}, {"auto_activate", "false"}}))));
    stage.advance(0.2f);
    auto* boulder = trap<ActiveRockBall>(5);
    // Clears earlier sounds so that the start sound can only come from the activation.
    stage.clearRecord();
    boulder->setActivate();
    EXPECT_FLOAT_EQ(boulder->getGravityScale(), 1.0f);
    EXPECT_NEAR(spin(5), GetParam().spin * 2 * kPi, 0.01);
    EXPECT_TRUE(stage.played("sfx_stoneroll_start"));
    stage.advance(0.6f);
    EXPECT_TRUE(boulder->getOwner()->getComponent<SoundComponent>(SoundComponent::kName)->isPlayingLoop("sfx_stoneroll_loop"));
    // A radius of 40 turning at 2 pi a second rolls about 251 px/s, so the 500 px to the hero take
    // about 2 s of the 5 allowed.
    EXPECT_TRUE(stage.tickUntil([&] { return heroDead(); }, 5.0f)) << "it rolled into the hero";
}

INSTANTIATE_TEST_SUITE_P(Cases, BoulderRollTest,
                         ::testing::Values(RollCase{"heroOnTheLeft", 300, 1}, RollCase{"heroOnTheRight", 1300, -1}),
                         [](const ::testing::TestParamInfo<RollCase>& info) { return std::string(info.param.name); });

// Two identical pairs stand 400 px apart and differ only in the enemy's dead flag, so the second
// pair shows that the flag alone stops the hits. The boulders are not activated and so do not
// fall.
TEST_F(RockBallTest, TheBoulderCrushesALiveEnemyAtEveryStepOfTheContact) {
    MapBuilder map = floorMap(300);
    map.object(kMortalEnemyType, 6, 780, 64, 40, 80, {{"body_box", R"({"width": 40, "height": 80})"}})
        .object(kMortalEnemyType, 7, 1180, 64, 40, 80, {{"body_box", R"({"width": 40, "height": 80})"}})
        .object(ActiveRockBall::kType, 5, 800, 100, 0, 0, rock("40", {{"auto_activate", "false"}}))
        .object(ActiveRockBall::kType, 8, 1200, 100, 0, 0, rock("40", {{"auto_activate", "false"}}));
    ASSERT_TRUE(load(map));
    ASSERT_NE(stage.object(6), nullptr);
    ASSERT_NE(stage.object(7), nullptr);
    auto* live = stage.object(6)->getComponent<MortalEnemy>(PhysicsComponent::kName);
    auto* dead = stage.object(7)->getComponent<MortalEnemy>(PhysicsComponent::kName);
    ASSERT_NE(live, nullptr);
    ASSERT_NE(dead, nullptr);
    // Set before the first tick, since one step of contact is enough to record a hit.
    dead->dead = true;
    // The enemy's body spans y 64 to 144 and the boulder 100 to 180, so they overlap from the
    // first step.
    pin(live, engine::Vec2(800, 64));
    pin(dead, engine::Vec2(1200, 64));
    stage.tick();
    // One hit at every step (a step a frame) of each touching contact of the enemy's body.
    const std::size_t perStep = live->hits.size();
    ASSERT_GT(perStep, 0u);
    // Starts at 2 because the tick above was frame 1; by frame 10 the count must be ten times
    // perStep.
    for (int frame = 2; frame <= 10; ++frame) {
        stage.tick();
        EXPECT_EQ(live->hits.size(), perStep * static_cast<std::size_t>(frame));
    }
    EXPECT_EQ(live->hits.back().damage, 10000);
    EXPECT_EQ(live->hits.back().hitType, HitType::Trap);
    EXPECT_TRUE(dead->hits.empty()) << "a dead enemy is not crushed again";
}

// ---- the boulder's dust

TEST_F(RockBallTest, DustRisesAQuarterSecondIntoAGroundContactAndEveryQuarterSecondAfter) {
    // Only 6 px above the floor, so the boulder lands soon after activation.
    ASSERT_TRUE(load(floorMap(300).object(ActiveRockBall::kType, 5, 800, 70, 0, 0, rock("40", {{"auto_activate", "false"}}))));
    auto* boulder = trap<ActiveRockBall>(5);
    boulder->setActivate();
    ASSERT_TRUE(stage.tickUntil([&] { return boulder->isOnGround(); }, 1.0f));
    const int landed = stage.frame();
    ASSERT_TRUE(stage.tickUntil([&] { return !mapSkeletons().empty(); }, 1.0f));
    EXPECT_NEAR(stage.frame() - landed, 15, 2) << "0.25 s after the first ground contact";
    spine::SkeletonAnimation* dust = mapSkeletons().front();
    EXPECT_NE(dust->getCurrent(0), nullptr);
    EXPECT_EQ(dust->getAnchorPoint(), engine::Vec2::ZERO);
    EXPECT_NEAR(dust->getPositionY(), 64, 2) << "where the ball meets the floor";
    EXPECT_EQ(dust->getLocalZOrder(), boulder->getOwner()->getLocalZOrder() + 1);
    stage.advance(0.3f);
    EXPECT_GE(mapSkeletons().size(), 1u);
    stage.advance(1.0f);
    EXPECT_LE(mapSkeletons().size(), 2u) << "each dust goes when its animation ends";
    // A played-out dust is hidden and raised again at a later contact: rolling on makes no more.
    std::vector<engine::RefPtr<spine::SkeletonAnimation>> made;
    // The references keep these skeletons alive, so a new one cannot reuse a freed address and
    // pass for an old one in the pointer comparison below.
    for (spine::SkeletonAnimation* skeleton : mapSkeletons(true)) made.emplace_back(skeleton);
    EXPECT_LE(made.size(), 3u);
    // 180 frames are 3 s, time for about twelve quarter-second puffs, all of which must come from
    // the few skeletons already made.
    for (int frame = 0; frame < 180; ++frame) {
        stage.tick();
        for (spine::SkeletonAnimation* shown : mapSkeletons()) {
            EXPECT_TRUE(std::any_of(made.begin(), made.end(), [&](const auto& kept) { return kept.get() == shown; }))
                << "a dust made earlier, at frame " << frame;
        }
    }
    EXPECT_GE(mapSkeletons().size(), 1u) << "still raising dust";
    for (const auto& kept : made) {
        EXPECT_EQ(kept->getParent(), stage.mapNode());
        if (!kept->isVisible()) {
            EXPECT_EQ(kept->getCurrent(0), nullptr) << "a hidden dust poses nothing";
        }
    }
}

TEST_F(RockBallTest, NoDustWhileTheBoulderSlidesDownAWall) {
    // No floor under the wall's side: the boulder falls along the wall, pressed against it.
    MapBuilder map(80, 40);
    // The wall's face is at x 900 and the boulder's right edge at 859 + 40 = 899, a gap of 1 px.
    // The second ground is only the hero's ledge, far to the left.
    map.ground(1, 900, 0, 64, 1280).spawn(300, 900).ground(2, 0, 800, 400, 32);
    map.object(ActiveRockBall::kType, 5, 859, 1100, 0, 0, rock("40", {{"auto_activate", "false"}}));
    ASSERT_TRUE(load(map));
    auto* boulder = trap<ActiveRockBall>(5);
    boulder->setActivate();
    bool touchedTheWall = false;
    for (int frame = 0; frame < 40; ++frame) {
        // Renews the push to the right each frame and keeps the fall speed, so the boulder stays
        // against the wall.
        boulder->setVelocity(engine::Vec2(60, boulder->getVelocity().y));
        stage.tick();
        touchedTheWall = touchedTheWall || boulder->isOnGround();
    }
    // The wall counts as ground for isOnGround(). Without this check, a boulder that missed the
    // wall would also leave no dust and pass.
    EXPECT_TRUE(touchedTheWall);
    EXPECT_TRUE(mapSkeletons().empty());
}

TEST_F(RockBallTest, ABoulderWithoutItsDustSkeletonRollsOnWithoutDust) {
    // Must be written before the map loads, so that the boulder finds the unreadable skeleton.
    engine.writeResource("anims/rock.json", "{ not a skeleton");
    ASSERT_TRUE(load(floorMap(300).object(ActiveRockBall::kType, 5, 800, 70, 0, 0, rock("40", {{"auto_activate", "false"}}))));
    trap<ActiveRockBall>(5)->setActivate();
    // Four times the quarter second after which a working boulder raises its first dust.
    stage.advance(1.0f);
    EXPECT_TRUE(mapSkeletons().empty());
    EXPECT_NE(stage.object(5), nullptr);
}

}  // namespace
}  // namespace objects_tests
