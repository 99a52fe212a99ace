/*
 * Tests two traps, the electric post and the bear trap, in small maps with a hero and sometimes an
 * enemy. A post pairs a visible bolt with a separate attack box; the tests follow the box through
 * its on and off times and through leaving and re-entering the camera's area. A bear trap strikes
 * once, plays its snap and leaves the stage. Positions in a post's properties are relative to its
 * node, while the measured boxes are in map coordinates.
 */
#include <gtest/gtest.h>

#include "src/objects/ElectricPost.h"
#include "src/objects/LightningBoltNode.h"
#include "src/objects/LightningBoltSprite.h"
#include "src/objects/StunTrap.h"
#include "src/objects/TrapAttackBoxPhysics.h"
#include "tests/game/objects/TrapFixture.h"

namespace objects_tests {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ElectricPostTest : public TrapTest {
protected:
    // The box text holds x, y, width and height relative to the post. With the defaults, a post at
    // x 900 covers 800 to 1000, is on for 1 s and off for 2 s, so a flash begins every 3 s.
    static MapBuilder::Properties post(const char* box = "-100,0,200,40", MapBuilder::Properties more = {}) {
        more.insert(more.end(), {{"attack_box", box}, {"duration", "1"}, {"delay", "2"}});
        return more;
    }
    bool boxOn(int id) { return trap<ElectricPost>(id)->getAttackBox()->isActive(); }
};

// ---- the electric post

TEST_F(ElectricPostTest, TheBoltRunsBetweenThePostsOverTheBoxOfItsText) {
    ASSERT_TRUE(load(floorMap(300).object(ElectricPost::kType, 5, 900, 64, 0, 0, post())));
    auto* trapPost = trap<ElectricPost>(5);
    LightningBoltNode* bolt = trapPost->getBolt();
    ASSERT_NE(bolt, nullptr);
    // The bolt runs from 10 inside the left edge to 5 inside the right one, 3 above the box's
    // middle: -100 + 10 = -90, 100 - 5 = 95 and 40 / 2 + 3 = 23.
    EXPECT_EQ(bolt->getStartPoint(), engine::Vec2(-90, 23));
    EXPECT_EQ(bolt->getEndPoint(), engine::Vec2(95, 23));
    std::vector<float> posts;
    for (engine::Node* child : trapPost->getOwner()->getChildren()) {
        // The children other than the bolt are the two posts; they must stand at the bolt's ends,
        // left one first.
        if (child != bolt) posts.push_back(child->getPositionX());
    }
    EXPECT_EQ(posts, (std::vector<float>{-90, 95}));
    engine::Rect box = bounds(trapPost->getAttackBox());
    EXPECT_NEAR(box.getMidX(), 900, 0.5);
    EXPECT_NEAR(box.getMidY(), 64 + 20, 0.5);
    EXPECT_NEAR(box.size.width, 200, 0.5);
    EXPECT_NEAR(box.size.height, 40, 0.5);
    EXPECT_EQ(fixtureCount(trapPost), 0) << "the posts themselves touch nothing";
}

TEST_F(ElectricPostTest, OneSecondOnTwoSecondsOffAFreshBoltEachFlash) {
    ASSERT_TRUE(load(floorMap(300).object(ElectricPost::kType, 5, 900, 64, 0, 0, post())));
    std::vector<bool> on;
    std::vector<std::uint8_t> opacity;
    LightningBoltSprite* bolt = trap<ElectricPost>(5)->getBolt()->getBolt();
    // Sample n is taken after n + 1 frames: 55 is at about 0.93 s and still on, 65 at 1.1 s and
    // off, 175 at 2.93 s and still off, 185 at 3.1 s and on again.
    for (float t = 0; t < 6.5f; t += kFrame) {
        stage.tick(kFrame);
        on.push_back(boxOn(5));
        opacity.push_back(bolt->getOpacity());
    }
    EXPECT_TRUE(on[0]);
    EXPECT_EQ(opacity[0], 255) << "the flash starts at full brightness";
    EXPECT_TRUE(on[55]);
    EXPECT_FALSE(on[65]);
    EXPECT_FALSE(on[175]);
    EXPECT_TRUE(on[185]) << "the next flash 3 s after the first";
    // Sample 100 is at about 1.68 s, close to the end of the 1.75 s fade, so little brightness is
    // left.
    EXPECT_LT(opacity[100], 60) << "fading over 1.75 s";
    // Flashes begin at about 0, 3 and 6 s within the 6.5 s run.
    EXPECT_EQ(playCount("sfx_electricpillars"), 3);
}

TEST_F(ElectricPostTest, InTheAreaTheBoxIsOnBeforeAnyFlashAndKillsWithTheFireDeath) {
    ASSERT_TRUE(load(floorMap(300).object(ElectricPost::kType, 5, 700, 64, 0, 0, post("-100,0,200,40", {{"activate_delay", "1.5"}}))));
    moveHeroTo(engine::Vec2(700, 64));
    // 0.4 s is well before the first flash at 1.5 s, so a death here can only come from a box that
    // is already on.
    stage.advance(0.4f);
    ASSERT_TRUE(heroDead()) << "the activation delay holds the flashes, not the box";
    EXPECT_TRUE(stage.played("sfx_die_fire"));
}

TEST_F(ElectricPostTest, AHeroStandingInTheOffBoxDiesWhenTheNextFlashComes) {
    ASSERT_TRUE(load(floorMap(600).object(ElectricPost::kType, 5, 300, 64, 0, 0, post())));
    stage.advance(1.5f);
    ASSERT_FALSE(boxOn(5));
    // Puts the hero inside the box, x 200 to 400, while it is off. No new entry follows, so
    // switching the box on must itself reach a hero who already stands there.
    hero()->setBodyTransform(engine::Vec2(300, 64), 0.0f);
    stage.advance(1.0f);
    EXPECT_FALSE(heroDead());
    // The run is now at 1.5 + 1.0 + 0.6 = 3.1 s, just after the second flash began; the check
    // before it was at 2.5 s, still in the off part.
    stage.advance(0.6f);
    EXPECT_TRUE(heroDead());
}

TEST_F(ElectricPostTest, ComingBackInTheOffPartTheBoxIsSwitchedOffAgainInTheSameUpdate) {
    ASSERT_TRUE(load(floorMap(300).object(ElectricPost::kType, 5, 900, 64, 0, 0, post())));
    stage.advance(0.5f);
    ASSERT_TRUE(boxOn(5));
    lookAt(5000);
    stage.tick();
    EXPECT_FALSE(boxOn(5)) << "switched off with the area";
    lookAt(0);
    stage.tick();
    EXPECT_TRUE(boxOn(5)) << "back in the on part of the cycle";
    // This brings the cycle to a little over 1.2 s, inside its off part.
    stage.advance(0.7f);
    ASSERT_FALSE(boxOn(5));
    lookAt(5000);
    stage.tick();
    lookAt(0);
    stage.tick();
    // A visible node shows that the post is back in its area, so the box below is off because of
    // the cycle and not because of the distance.
    EXPECT_TRUE(trap<ElectricPost>(5)->getOwner()->isVisible());
    EXPECT_FALSE(boxOn(5)) << "the off part of the cycle holds";
}

TEST_F(ElectricPostTest, APostThatNeverFlashesKeepsItsBoxOnInTheArea) {
    ASSERT_TRUE(load(floorMap(300)
                         .object(ElectricPost::kType, 5, 900, 64, 0, 0, post("-100,0,200,40", {{"auto_activate", "false"}}))
                         .object(ElectricPost::kType, 6, 1200, 64, 0, 0, {{"attack_box", "-50,0,100,40"}})));
    // 4 s is longer than one full cycle of 3 s. Post 5 has times but does not start itself, post 6
    // has no times at all.
    stage.advance(4.0f);
    EXPECT_TRUE(boxOn(5));
    EXPECT_TRUE(boxOn(6));
    EXPECT_FALSE(stage.played("sfx_electricpillars"));
}

TEST_F(ElectricPostTest, AMalformedBoxLeavesAPointBoxAndABoltFromTenToMinusFive) {
    ASSERT_TRUE(load(floorMap(300).object(ElectricPost::kType, 5, 900, 64, 0, 0, post("nonsense"))));
    auto* trapPost = trap<ElectricPost>(5);
    EXPECT_EQ(fixtureCount(trapPost->getAttackBox()), 0);
    // With a box of zeros only the fixed offsets remain: 0 + 10, 0 - 5 and 0 + 3. The start then
    // lies right of the end.
    EXPECT_EQ(trapPost->getBolt()->getStartPoint(), engine::Vec2(10, 3));
    EXPECT_EQ(trapPost->getBolt()->getEndPoint(), engine::Vec2(-5, 3));
    stage.advance(1.0f);
    EXPECT_FALSE(heroDead());
}

// ---- the bear trap

TEST_F(ElectricPostTest, ABearTrapIsScaledByItsWidthWithABoxStandingOnItsNode) {
    ASSERT_TRUE(load(floorMap(300)
                         .object(StunTrap::kType, 5, 800, 64, 320, 40)
                         .object(StunTrap::kType, 6, 1200, 64, 330, 50, {{"is_square_config", "true"}})));
    auto* bear = trap<StunTrap>(5);
    ASSERT_NE(bear->getSkeleton(), nullptr);
    EXPECT_FLOAT_EQ(bear->getSkeleton()->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(bear->getSkeleton()->getScaleY(), 2.0f);
    EXPECT_EQ(bear->getOwner()->getPosition(), engine::Vec2(800, 64));
    const engine::Rect box = bounds(bear);
    EXPECT_NEAR(box.size.width, 330, 0.5);
    EXPECT_NEAR(box.size.height, 60, 0.5);
    EXPECT_NEAR(box.getMinY(), 64, 0.5);
    EXPECT_NEAR(box.getMidX(), 800, 0.5);
    EXPECT_EQ(bear->getSkeleton()->getCurrent(0)->getAnimationName(), "idle");

    auto* square = trap<StunTrap>(6);
    // In this form the map's x is the left edge, so the node moves right by half the width, 330 /
    // 2 = 165. The plain trap above stays at its own x.
    EXPECT_EQ(square->getOwner()->getPosition(), engine::Vec2(1200 + 165, 64));
    EXPECT_FLOAT_EQ(square->getSkeleton()->getScaleY(), 2.0f);
    EXPECT_NEAR(bounds(square).size.width, 330, 0.5);
    EXPECT_NEAR(bounds(square).size.height, 60, 0.5);
}

TEST_F(ElectricPostTest, ABearTrapSnapsOnceOnAnImmuneHeroAndGoes) {
    ASSERT_TRUE(load(floorMap(300).object(StunTrap::kType, 5, 300, 64, 160, 25)));
    makeHeroImmune();
    // Holds the node after the trap removes itself, so its missing parent can still be checked.
    engine::RefPtr<engine::Node> node(stage.object(5));
    stage.advance(0.1f);
    auto* bear = node->getComponent<StunTrap>(PhysicsComponent::kName);
    EXPECT_TRUE(bear->hasStruck());
    EXPECT_EQ(bear->getSkeleton()->getCurrent(0)->getAnimationName(), "attack");
    EXPECT_FALSE(bear->isPlayerTouching());
    // A second hit by direct call must change nothing: the sound count below stays at 1.
    bear->playerHitTrap();
    EXPECT_EQ(playCount("sfx_trap"), 1) << "one strike";
    stage.advance(0.5f);
    EXPECT_EQ(node->getParent(), nullptr) << "gone when its snap ends";
    EXPECT_FALSE(heroDead());
}

TEST_F(ElectricPostTest, ABearTrapKillsAHeroThatIsNotImmune) {
    ASSERT_TRUE(load(floorMap(300).object(StunTrap::kType, 5, 700, 64, 160, 25)));
    moveHeroTo(engine::Vec2(700, 64));
    stage.advance(0.1f);
    EXPECT_TRUE(heroDead());
    EXPECT_TRUE(stage.played("sfx_die"));
}

struct MissingArt {
    const char* name;
    const char* skeleton;  // what "anims/bear_trap.json" holds
};

class BearTrapArtTest : public ElectricPostTest, public ::testing::WithParamInterface<MissingArt> {};

TEST_P(BearTrapArtTest, WithoutItsSnapTheBearTrapGoesAtOnce) {
    // The art has to be replaced before the map is loaded, because loading builds the trap.
    engine.writeResource("anims/bear_trap.json", GetParam().skeleton);
    ASSERT_TRUE(load(floorMap(300).object(StunTrap::kType, 5, 300, 64, 160, 25)));
    engine::RefPtr<engine::Node> node(stage.object(5));
    stage.advance(0.1f);
    EXPECT_TRUE(heroDead());
    stage.tick();
    EXPECT_EQ(node->getParent(), nullptr);
}

// One case cannot be parsed, the other is readable but has only "idle" and no "attack". The names
// become part of the test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, BearTrapArtTest,
    ::testing::Values(MissingArt{"unreadable", "{ not a skeleton"},
                      MissingArt{"noAttack", R"({"bones": [{"name": "root"}], "animations": {"idle": {}}})"}),
    [](const ::testing::TestParamInfo<MissingArt>& info) { return std::string(info.param.name); });

TEST_F(ElectricPostTest, AnEnemyOnABearTrapDoesNotSetItOff) {
    MapBuilder map = floorMap(300);
    addEnemy(map, 6, 900, 64).object(StunTrap::kType, 5, 900, 64, 160, 25);
    ASSERT_TRUE(load(map));
    // The enemy is put right on the trap, so an unsprung trap means the contact was ignored and
    // not that it was missed.
    pin(enemy(6), engine::Vec2(900, 64));
    stage.advance(0.5f);
    EXPECT_FALSE(trap<StunTrap>(5)->hasStruck());
}

}  // namespace
}  // namespace objects_tests
