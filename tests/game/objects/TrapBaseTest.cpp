/*
 * Checks what the traps have in common: which class a map type id creates, what hit a trap deals
 * and to whom, and how its box follows from the object's rectangle, rotation or points. Tests
 * describe objects through MapBuilder, load the map and then read the trap, its Box2D fixtures and
 * the hero's fate. Contact and harm are separate steps: a trap remembers that the hero touches it
 * and tries again in its updates, so immunity only delays a death. Traps not meant to meet the
 * hero are placed far from it, because a stray touch would kill it and spoil the result.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "src/objects/ActiveRockBall.h"
#include "src/objects/AxeTrap.h"
#include "src/objects/CircleSawWithChain.h"
#include "src/objects/CircularSaw.h"
#include "src/objects/ElectricPost.h"
#include "src/objects/FlameFountain.h"
#include "src/objects/HangingAxe.h"
#include "src/objects/NormalRockBall.h"
#include "src/objects/RotateMace.h"
#include "src/objects/SpearTrap.h"
#include "src/objects/SpikePole.h"
#include "src/objects/SpikeTrap.h"
#include "src/objects/SpikeTrapMoving.h"
#include "src/objects/SpikeTrapWithChain.h"
#include "src/objects/StaticFlame.h"
#include "src/objects/StunTrap.h"
#include "src/objects/TrapAttackBoxPhysics.h"
#include "src/objects/WallTorch.h"
#include "src/world/PhysicsCategory.h"
#include "tests/game/objects/TrapFixture.h"

namespace objects_tests {
namespace {

// ---- registration

struct Registration {
    // The number is the type id as a map object carries it, so changing one here means the maps
    // have to change too.
    ObjectType type;
    const std::type_info* kind;  // null: no trap
};

// Needs no map: objects are made directly by the ObjectManager from an empty set of properties.
class TrapRegistrationTest : public TrapTest, public ::testing::WithParamInterface<Registration> {};

TEST_P(TrapRegistrationTest, EveryTrapTypeMakesItsClassAndFiftyTwoMakesNone) {
    // The RefPtr keeps the node, and the components on it, alive until the test ends.
    engine::RefPtr<engine::Node> node(ObjectManager::getInstance()->newObject({}, GetParam().type));
    auto* trap = node->getComponent<PhysicsComponent>(PhysicsComponent::kName);
    if (!GetParam().kind) {
        EXPECT_EQ(trap, nullptr);
        return;
    }
    // Has to stop the test here, because typeid applied to a null pointer's target throws.
    ASSERT_NE(trap, nullptr);
    // typeid on the object gives its real class, so a subclass or a sibling fails too. The cast
    // after it checks that the class builds on TrapComponent.
    EXPECT_EQ(typeid(*trap), *GetParam().kind);
    EXPECT_NE(dynamic_cast<TrapComponent*>(trap), nullptr);
}

// Covers ids 50 to 67 without a gap. The id becomes part of the test's name, such as type50, so a
// failure tells which registration is wrong.
INSTANTIATE_TEST_SUITE_P(
    Types, TrapRegistrationTest,
    ::testing::Values(Registration{50, &typeid(SpikeTrap)}, Registration{51, &typeid(FlameFountain)},
                      Registration{52, nullptr}, Registration{53, &typeid(StaticFlame)},
                      Registration{54, &typeid(WallTorch)}, Registration{55, &typeid(StunTrap)},
                      Registration{56, &typeid(SpearTrap)}, Registration{57, &typeid(NormalRockBall)},
                      Registration{58, &typeid(ActiveRockBall)}, Registration{59, &typeid(RotateMace)},
                      Registration{60, &typeid(ElectricPost)}, Registration{61, &typeid(SpikeTrapWithChain)},
                      Registration{62, &typeid(CircularSaw)}, Registration{63, &typeid(AxeTrap)},
                      Registration{64, &typeid(SpikeTrapMoving)}, Registration{65, &typeid(CircleSawWithChain)},
                      Registration{66, &typeid(SpikePole)}, Registration{67, &typeid(HangingAxe)}),
    [](const ::testing::TestParamInfo<Registration>& info) { return "type" + std::to_string(info.param.type); });

// ---- the trap base

class TrapBaseTest : public TrapTest {};

TEST_F(TrapBaseTest, AHeroLandingImmuneSurvivesAndDiesInTheFirstUpdateOnceImmunityEnds) {
    ASSERT_TRUE(load(floorMap(300).object(SpikeTrap::kType, 5, 250, 64, 96, 32)));
    // Given before the stage first advances, so the hero is already immune when it meets the
    // strip. The default of 30 s outlasts the 0.8 s below; only removeAllBuffs ends it.
    makeHeroImmune();
    stage.advance(0.8f);
    auto* spikes = trap<SpikeTrap>(5);
    ASSERT_NE(spikes, nullptr);
    // The touch is recorded although it did no harm. The hero never leaves the strip, so no new
    // contact will begin, and this record is what lets the next update kill it.
    EXPECT_TRUE(spikes->isPlayerTouching());
    EXPECT_FALSE(heroDead());
    hero()->removeAllBuffs();
    stage.tick();
    EXPECT_TRUE(heroDead());
    // Exactly one death: the updates that keep trying must not report it again.
    EXPECT_EQ(stage.count("player_die"), 1);
    EXPECT_TRUE(stage.played("sfx_die"));
}

TEST_F(TrapBaseTest, TheHitIsATrapHitOfOneWithTheDeathOfTheTrap) {
    // The traps stand at 1000 and beyond, far from the hero at 300, since only their hit records
    // are read. The rock ball is also kept inactive.
    ASSERT_TRUE(load(floorMap(300)
                         .object(SpikeTrap::kType, 5, 1000, 64, 96, 32)
                         .object(StaticFlame::kType, 6, 1200, 64, 40, 40)
                         .object(ElectricPost::kType, 7, 1400, 64, 0, 0, {{"attack_box", "-50,0,100,40"}})
                         .object(WallTorch::kType, 8, 1600, 64, 0, 0, {{"attack_box", "0,0,30,40"}})
                         .object(FlameFountain::kType, 9, 1800, 64, 64, 64)
                         .object(ActiveRockBall::kType, 10, 2000, 300, 0, 0, {{"radius", "40"}, {"auto_activate", "false"}})));
    for (int id : {5, 6, 7, 8, 9}) {
        const HitInfo& hit = trap<TrapComponent>(id)->getHitInfo();
        EXPECT_EQ(hit.damage, 1) << id;
        EXPECT_EQ(hit.hitType, HitType::Trap) << id;
        // Of these five only the spikes deal a plain hit; the flame and electric traps share the
        // fire effect, which decides how the hero dies.
        EXPECT_EQ(hit.effect, id == 5 ? HitEffect::Normal : HitEffect::Fire) << id;
        EXPECT_FLOAT_EQ(hit.criticalMultiplier, 1.0f);
    }
    // The rock ball stays out of the loop because its damage is 10000 and not 1.
    EXPECT_EQ(trap<ActiveRockBall>(10)->getHitInfo().damage, 10000);
    // The boxed traps hurt with the same record.
    EXPECT_EQ(trap<ElectricPost>(7)->getAttackBox()->getHitInfo().effect, HitEffect::Fire);
    // One field is checked on each box, a different one each time: effect on the post, type on the
    // torch and damage on the fountain.
    EXPECT_EQ(trap<WallTorch>(8)->getAttackBox()->getHitInfo().hitType, HitType::Trap);
    EXPECT_EQ(trap<FlameFountain>(9)->getAttackBox()->getHitInfo().damage, 1);
}

TEST_F(TrapBaseTest, EnemiesWalkingIntoOrStandingOnSpikesHurtNobody) {
    // The strip covers 1000 to 1096, so the enemy at 1020 stands in it from the start, while the
    // one at 850 has to cross its left edge.
    MapBuilder map = floorMap(300);
    map.object(SpikeTrap::kType, 5, 1000, 64, 96, 32);
    addEnemy(map, 50, 1020, 64);  // standing in the strip
    addEnemy(map, 51, 850, 64);   // walking into it
    ASSERT_TRUE(load(map));
    // Bodies that meet map objects too, as a kind of enemy may: the trap alone decides.
    for (int id : {50, 51}) enemy(id)->setMaskBits(EnemyPhysics::kMask | PhysicsCategory::Object);
    stage.advance(0.3f);
    // Taken before the walk, so that a life lost without a visible death would show as well.
    const int lives = hero()->lives;
    // At 150 px a second for 1.5 s the enemy covers up to 225 px, from 850 to about 1075, inside
    // the strip.
    enemy(51)->setVelocity(engine::Vec2(150, 0));
    stage.advance(1.5f);
    // Guards the checks below: had the enemy been stopped on the way, an empty list of hits would
    // prove nothing.
    EXPECT_GT(enemy(51)->getPosition().x, 950.0f) << "it did walk into the spikes";
    for (int id : {50, 51}) {
        EXPECT_TRUE(enemy(id)->hits.empty()) << id;
        EXPECT_TRUE(enemy(id)->bulletHits.empty()) << id;
    }
    EXPECT_FALSE(trap<SpikeTrap>(5)->isPlayerTouching());
    EXPECT_FALSE(heroDead()) << "the far hero is not hurt for them";
    EXPECT_EQ(hero()->lives, lives);
    EXPECT_FALSE(stage.saw("player_die"));
}

// ---- a node that already has an attack box

// Type ids no game class and no other test uses.
constexpr ObjectType kBoxedFountainType = 89;
constexpr ObjectType kBoxedTorchType = 90;
constexpr ObjectType kBoxedPostType = 91;

// Puts another component under the attack box's name before the trap is made.
template <class T>
void makeBoxedTrap(engine::Node* node) {
    // A plain PhysicsComponent and not a TrapAttackBoxPhysics, so a dynamic_cast on whatever holds
    // the name tells whether the trap's own box got in.
    attachComponent<PhysicsComponent>(node, TrapAttackBoxPhysics::kName);
    createMapObject<T>(node);
}

struct BoxedTrapCase {
    const char* name;
    ObjectType type;
    MapBuilder::Properties properties;
    // Casts the trap down to its own class to reach getAttackBox. The cast is unchecked, so the
    // function must fit the class registered for type. A lambda without captures converts to this
    // pointer.
    TrapAttackBoxPhysics* (*box)(TrapComponent*);
};

// Without this GoogleTest would print the parameter as raw bytes. It is found through the struct's
// namespace, so both have to stay in the same one.
void PrintTo(const BoxedTrapCase& c, std::ostream* out) { *out << c.name; }

class BoxedTrapTest : public TrapTest, public ::testing::WithParamInterface<BoxedTrapCase> {
protected:
    // The constructor runs before the test body, so the three types are known by the time the map
    // is loaded. Registering them again for each case sets the same handlers.
    BoxedTrapTest() {
        ObjectManager::addNewObjectHandler(kBoxedFountainType, makeBoxedTrap<FlameFountain>);
        ObjectManager::addNewObjectHandler(kBoxedTorchType, makeBoxedTrap<WallTorch>);
        ObjectManager::addNewObjectHandler(kBoxedPostType, makeBoxedTrap<ElectricPost>);
    }
};

TEST_P(BoxedTrapTest, ATrapWhoseBoxCannotBeAttachedRunsItsCyclesWithoutOne) {
    const BoxedTrapCase& c = GetParam();
    ASSERT_TRUE(load(floorMap(300).object(c.type, 5, 340, 64, 96, 64, c.properties)));
    engine::Node* node = stage.object(5);
    ASSERT_NE(node, nullptr);
    auto* trapped = node->getComponent<TrapComponent>(PhysicsComponent::kName);
    ASSERT_NE(trapped, nullptr);
    stage.advance(0.3f);
    // Null here means the trap gave up its pointer when attaching failed, and did not keep one to
    // a box that belongs to no node.
    EXPECT_EQ(c.box(trapped), nullptr);
    EXPECT_EQ(dynamic_cast<TrapAttackBoxPhysics*>(node->getComponent(TrapAttackBoxPhysics::kName)), nullptr)
        << "the first component of the name stays";
    // Several bursts, flashes and updates over the hero: none of them needs the box.
    stage.advance(6.0f);
    // The fountain and the post have a duration and a delay of 1 s, so 6 s take them through about
    // three cycles. Any use of the missing box in them would be a null access.
    EXPECT_FALSE(heroDead());
}

// The properties set short cycles for the fountain and the post, so that several fit into the
// test's run. The key fire_witdh has to keep this spelling to match the others in use here as
// data.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxedTrapTest,
    ::testing::Values(
        BoxedTrapCase{"flameFountain", kBoxedFountainType,
                      {{"is_activate", "true"}, {"duration", "1"}, {"delay", "1"}, {"fire_max_height", "200"},
                       {"fire_start_speed", "400"}, {"fire_end_speed", "600"}, {"fire_witdh", "60"}},
                      [](TrapComponent* t) { return static_cast<FlameFountain*>(t)->getAttackBox(); }},
        BoxedTrapCase{"wallTorch", kBoxedTorchType, {{"attack_box", "-40,0,80,60"}},
                      [](TrapComponent* t) { return static_cast<WallTorch*>(t)->getAttackBox(); }},
        BoxedTrapCase{"electricPost", kBoxedPostType, {{"attack_box", "-100,0,200,40"}, {"duration", "1"}, {"delay", "1"}},
                      [](TrapComponent* t) { return static_cast<ElectricPost*>(t)->getAttackBox(); }}),
    [](const ::testing::TestParamInfo<BoxedTrapCase>& info) { return std::string(info.param.name); });

TEST_F(TrapBaseTest, AThrownWeaponNeitherHurtsNorIsHurtButTheSpikesSoundWooden) {
    ASSERT_TRUE(load(floorMap(300).object(SpikeTrap::kType, 5, 600, 64, 32, 128).object(SpearTrap::kType, 6, 800, 64, 40, 160)));
    stage.advance(0.2f);
    // Drops the sounds made while the stage settled, so only those of the throw are counted.
    stage.clearRecord();
    // At 900 px a second the weapon gets at most 270 px in 0.3 s, from 500 to 770. It can reach
    // the spikes at 600 but not the spear at 800.
    throwWeapon(engine::Vec2(500, 120), engine::Vec2(900, 0));
    stage.advance(0.3f);
    EXPECT_EQ(playCount("sfx_impact_wooden_shuriken"), 1);
    EXPECT_FALSE(trap<SpikeTrap>(5)->isPlayerTouching());
    EXPECT_FALSE(heroDead());
    stage.clearRecord();
    // Starts beyond the spikes, so a sound now could only come from the spear.
    throwWeapon(engine::Vec2(760, 120), engine::Vec2(900, 0));
    stage.advance(0.3f);
    EXPECT_TRUE(stage.sounds().empty()) << "a spear plays nothing";
}

TEST_F(TrapBaseTest, APointObjectGetsNoBoxFromTheBase) {
    ASSERT_TRUE(load(floorMap(300).object(SpearTrap::kType, 5, 600, 64, 0, 0).object(SpearTrap::kType, 6, 700, 64, 20, 80)));
    // The base makes its box from the object's size. With a size of 0 by 0 there is nothing to
    // make, and a trap placed as a point must bring its own shape.
    EXPECT_EQ(fixtureCount(trap<SpearTrap>(5)), 0);
    EXPECT_EQ(fixtureCount(trap<SpearTrap>(6)), 1);
}

TEST_F(TrapBaseTest, RotationNinetyTurnsTheNodeAndTheBodysBoxTogether) {
    ASSERT_TRUE(load(floorMap(300).object(SpearTrap::kType, 5, 600, 200, 20, 80, {{"rotation", "90"}})));
    auto* spear = trap<SpearTrap>(5);
    EXPECT_FLOAT_EQ(spear->getOwner()->getRotation(), 90.0f);
    // The box stood 20 x 80 on the node; turned a quarter clockwise it lies 80 x 20 to its right.
    const engine::Rect box = bounds(spear);
    EXPECT_NEAR(box.size.width, 80, 0.5);
    EXPECT_NEAR(box.size.height, 20, 0.5);
    EXPECT_NEAR(box.getMinX(), 600, 0.5);
    EXPECT_NEAR(box.getMidY(), 200, 0.5);
}

// ---- spikes and spear

TEST_F(TrapBaseTest, ASpikeStripIsCutToWholeTilesAroundTheMiddleOfItsRectangle) {
    ASSERT_TRUE(load(floorMap(300)
                         .object(SpikeTrap::kType, 5, 600, 64, 100, 40)
                         .object(SpikeTrap::kType, 6, 800, 64, 40, 40)
                         .object(SpikeTrap::kType, 7, 900, 64, 40, 100)
                         .object(SpikeTrap::kType, 8, 1000, 64, 31, 20)));
    auto* strip = trap<SpikeTrap>(5);
    EXPECT_FALSE(strip->isVertical());
    // The node sits in the middle of the uncut rectangle: 600 + 100 / 2 and 64 + 40 / 2. The cut
    // therefore takes the same amount off both ends.
    EXPECT_EQ(strip->getOwner()->getPosition(), engine::Vec2(650, 84));
    const engine::Rect box = bounds(strip);
    // Tiles are 32 px long and only whole ones count: 100 holds three, so 96 px remain. The other
    // side keeps its full 40.
    EXPECT_NEAR(box.size.width, 96, 0.5);
    EXPECT_NEAR(box.size.height, 40, 0.5);
    EXPECT_NEAR(box.getMidX(), 650, 0.5);
    std::vector<float> tiles;
    for (engine::Node* tile : strip->getOwner()->getChildren()) tiles.push_back(tile->getPositionX());
    // The row starts at minus half the cut length, -48, and goes on in steps of 32. These are the
    // tiles' near edges, which is why the last is 16 and not 48.
    EXPECT_EQ(tiles, (std::vector<float>{-48, -16, 16}));

    EXPECT_FALSE(trap<SpikeTrap>(6)->isVertical()) << "a square strip is horizontal";
    auto* upright = trap<SpikeTrap>(7);
    // A strip is vertical only when it is taller than wide; its length is then cut from the
    // height, here 100 to 96.
    EXPECT_TRUE(upright->isVertical());
    EXPECT_NEAR(bounds(upright).size.height, 96, 0.5);
    ASSERT_EQ(upright->getOwner()->getChildrenCount(), 3u);
    EXPECT_FLOAT_EQ(upright->getOwner()->getChildren()[0]->getRotation(), 90.0f);
    // The first tile lies half the width to the left, 40 / 2, and half the cut height down, 96 /
    // 2, and is turned a quarter.
    EXPECT_EQ(upright->getOwner()->getChildren()[0]->getPosition(), engine::Vec2(-20, -48));

    // Cut to no width, the strip shows no tile and has no box: a box without area touches nothing.
    EXPECT_EQ(trap<SpikeTrap>(8)->getOwner()->getChildrenCount(), 0u);
    // A width of 31 is one pixel short of a tile, so the length comes to 0 and no fixture is made.
    EXPECT_EQ(fixtureCount(trap<SpikeTrap>(8)), 0);
}

struct SpikeTurn {
    const char* name;
    MapBuilder::Properties properties;
    float rotation;
    float scaleY;
};

class SpikeTurnTest : public TrapTest, public ::testing::WithParamInterface<SpikeTurn> {};

TEST_P(SpikeTurnTest, RotateOrElseRotationTurnsTheStripAndADirectionBelowZeroFlipsIt) {
    ASSERT_TRUE(load(floorMap(300).object(SpikeTrap::kType, 5, 600, 200, 96, 32, GetParam().properties)));
    auto* strip = trap<SpikeTrap>(5);
    EXPECT_FLOAT_EQ(strip->getOwner()->getRotation(), GetParam().rotation);
    // The flip is a negative vertical scale and leaves the rotation at 0. The body's angle below
    // has the opposite sign because it counts anticlockwise.
    EXPECT_FLOAT_EQ(strip->getOwner()->getScaleY(), GetParam().scaleY);
    // The body turned with the tiles.
    EXPECT_NEAR(strip->getRotation(), -GetParam().rotation, 0.01);
}

// rotateZero shows that rotate wins by being present, even with the value 0, over a rotation of
// 90. The rotation case shows that fractions are dropped: 90.7 turns the strip by 90.
INSTANTIATE_TEST_SUITE_P(Cases, SpikeTurnTest,
                         ::testing::Values(SpikeTurn{"plain", {}, 0, 1}, SpikeTurn{"rotate", {{"rotate", "180"}}, 180, 1},
                                           SpikeTurn{"rotateZero", {{"rotate", "0"}, {"rotation", "90"}}, 0, 1},
                                           SpikeTurn{"rotation", {{"rotation", "90.7"}}, 90, 1},
                                           SpikeTurn{"flipped", {{"direction", "-1"}}, 0, -1}),
                         [](const ::testing::TestParamInfo<SpikeTurn>& info) { return std::string(info.param.name); });

TEST_F(TrapBaseTest, ASpearWithPointsHurtsOnlyInsideItsPolygon) {
    const MapBuilder::Properties triangle{{"points", "[[-20,0],[20,0],[0,80]]"}};
    // The triangle spans 270 to 310 on the map and the hero spawns at 300, right over it. The hero
    // must therefore be moved away before the stage is advanced for the first time.
    ASSERT_TRUE(load(floorMap(300)
                         .object(SpearTrap::kType, 5, 290, 64, 200, 120, triangle)
                         .object(SpearTrap::kType, 6, 600, 64, 40, 80, {{"points", "[]"}})
                         .object(SpearTrap::kType, 7, 700, 64, 40, 80, {{"points", "[[0,0],[10,0],[20,0]]"}})));
    auto* spear = trap<SpearTrap>(5);
    ASSERT_EQ(fixtureCount(spear), 1);
    const b2Shape* shape = spear->getBody()->GetFixtureList()->GetShape();
    ASSERT_EQ(shape->GetType(), b2Shape::e_polygon);
    EXPECT_EQ(static_cast<const b2PolygonShape*>(shape)->m_count, 3);
    // The triangle runs from -20 to 20, so it is 40 wide; the object's own size would have given
    // 200.
    EXPECT_NEAR(bounds(spear).size.width, 40, 0.5) << "the box of the object's size is gone";
    // The hero stands in the old box, left of the triangle.
    hero()->setBodyTransform(engine::Vec2(225, 64), 0.0f);
    // The object's 200 px box would reach from 190 to 390 and cover the hero at 225, while the
    // triangle begins only at 270.
    stage.advance(0.3f);
    EXPECT_FALSE(heroDead());
    hero()->setBodyTransform(engine::Vec2(290, 64), 0.0f);
    stage.advance(0.1f);
    EXPECT_TRUE(heroDead());

    EXPECT_NEAR(bounds(trap<SpearTrap>(6)).size.width, 40, 0.5) << "an empty list keeps the box";
    // An outline Box2D cannot take: the spear keeps its box rather than losing every shape.
    EXPECT_EQ(fixtureCount(trap<SpearTrap>(7)), 1);
    // The three points lie on one line and enclose no area, so no polygon can be made of them. A
    // height of 80 shows that the box of the object's size is still there.
    EXPECT_NEAR(bounds(trap<SpearTrap>(7)).size.height, 80, 0.5);
}

}  // namespace
}  // namespace objects_tests
