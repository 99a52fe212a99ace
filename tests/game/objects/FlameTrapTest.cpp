/*
 * Tests three fire traps: a fountain whose flame column grows and shrinks on a timer, a wall torch
 * whose hurting box is read from text, and a flame that burns all the time. Traps are placed
 * through map properties, the stage is stepped in game time, and the flame, its attack box, the
 * sounds and the hero's fate are compared. Flame and box are separate objects that must stay in
 * step, so several tests check both at the same moment.
 */
#include <gtest/gtest.h>

#include "engine/nodes/ParticleSystemQuad.h"
#include "src/objects/FlameFountain.h"
#include "src/objects/StaticFlame.h"
#include "src/objects/TrapAttackBoxPhysics.h"
#include "src/objects/WallTorch.h"
#include "tests/game/objects/TrapFixture.h"

namespace objects_tests {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class FlameTrapTest : public TrapTest {
protected:
    // The caller's extra properties come first and the fountain's own are appended to that copy.
    // The flame's width is fixed at 60, which is why the box tests expect it to start 30 left of
    // the node.
    static MapBuilder::Properties fountain(const char* duration, const char* delay, const char* height,
                                           const char* grow, const char* shrink, MapBuilder::Properties more = {}) {
        more.insert(more.end(), {{"duration", duration}, {"delay", delay}, {"fire_max_height", height},
                                 {"fire_start_speed", grow}, {"fire_end_speed", shrink}, {"fire_witdh", "60"}});
        return more;
    }
    // The hurting box relative to the trap's node, empty without one.
    engine::Rect boxOf(TrapAttackBoxPhysics* box) const {
        engine::Rect rect = bounds(box);
        // A box without fixtures has no width. It is returned before the origin is shifted, since
        // subtracting the node's position would turn the empty rectangle into one that no longer
        // equals Rect::ZERO.
        if (rect.size.width == 0.0f) return rect;
        rect.origin = rect.origin - box->getOwner()->getPosition();
        return rect;
    }
};

// ---- the fountain

TEST_F(FlameTrapTest, TheFountainsColumnGrowsHoldsRisesAwayAndBurstsAgain) {
    ASSERT_TRUE(load(floorMap(300).object(FlameFountain::kType, 5, 752, 64, 96, 64,
                                          fountain("2", "3", "430", "400", "600", {{"is_activate", "true"}}))));
    auto* fountain = trap<FlameFountain>(5);
    EXPECT_FLOAT_EQ(fountain->getFireBaseY(), 64.0f) << "the top of the picture";
    std::vector<float> heights;
    std::vector<bool> boxOn;
    // One sample is taken per frame, so an index into the lists is a frame number. Eight seconds
    // hold the burst at 0.5 s and the next at 5.5 s but not a third at 10.5 s, hence the sound
    // counts of two below.
    for (float t = 0; t < 8.0f; t += kFrame) {
        stage.tick(kFrame);
        heights.push_back(fountain->getFireRect().size.height);
        boxOn.push_back(fountain->getAttackBox()->isActive() && fixtureCount(fountain->getAttackBox()) > 0);
    }
    auto firstFrame = [&](std::size_t from, auto condition) {
        for (std::size_t i = from; i < heights.size(); ++i) {
            if (condition(i)) return static_cast<int>(i);
        }
        return -1;
    };
    const int burst = firstFrame(0, [&](std::size_t i) { return heights[i] > 0; });
    EXPECT_NEAR(burst, 30, 2) << "after the half second of waiting";
    const int full = firstFrame(burst, [&](std::size_t i) { return heights[i] >= 430; });
    // Growing 430 px at 400 px a second takes 1.075 s. Two frames of slack cover the rounding to
    // whole frames at both ends.
    EXPECT_NEAR((full - burst) * kFrame, 430.0f / 400.0f, 2 * kFrame);
    const int shrinking = firstFrame(full, [&](std::size_t i) { return heights[i] < 430; });
    // Measured from the burst, not from full height: the duration of 2 s includes the growing,
    // which leaves about 0.925 s of holding at the top.
    EXPECT_NEAR((shrinking - burst) * kFrame, 2.0f, 2 * kFrame);
    const int gone = firstFrame(shrinking, [&](std::size_t i) { return heights[i] <= 0; });
    EXPECT_NEAR((gone - shrinking) * kFrame, 430.0f / 600.0f, 2 * kFrame);
    EXPECT_TRUE(boxOn[static_cast<std::size_t>(gone - 1)]);
    EXPECT_FALSE(boxOn[static_cast<std::size_t>(gone)]) << "the box goes with the flame";
    const int again = firstFrame(gone, [&](std::size_t i) { return heights[i] > 0; });
    // From burst to burst it takes duration plus delay, 2 + 3 = 5 s. The 0.717 s of shrinking
    // therefore runs inside the delay and does not lengthen the cycle.
    EXPECT_NEAR((again - burst) * kFrame, 5.0f, 2 * kFrame);
    EXPECT_EQ(playCount("sfx_dragonfire_atk"), 2);
    EXPECT_EQ(playCount("sfx_dragonfire_loop"), 2);
}

TEST_F(FlameTrapTest, TheHurtingBoxIsTheColumnStandingOnThePicture) {
    ASSERT_TRUE(load(floorMap(300).object(FlameFountain::kType, 5, 752, 64, 96, 64,
                                          fountain("2", "3", "430", "400", "600", {{"is_activate", "true"}}))));
    auto* fountain = trap<FlameFountain>(5);
    // At 1.2 s the column has grown for only 0.7 s and is about 280 of its 430 px high, so the box
    // is checked against a flame that is still changing.
    stage.advance(1.2f);
    const engine::Rect box = boxOf(fountain->getAttackBox());
    EXPECT_NEAR(box.getMinX(), -30, 0.5);
    EXPECT_NEAR(box.size.width, 60, 0.5);
    EXPECT_NEAR(box.getMinY(), 64, 0.5);
    EXPECT_NEAR(box.size.height, fountain->getFireRect().size.height, 0.5);
    EXPECT_NEAR(bounds(fountain).size.height, 64, 0.5) << "the block keeps the object's size";
}

TEST_F(FlameTrapTest, TheBlockIsSolidAndHarmlessUntilItsLeverSendsTheFireThroughTheHero) {
    ASSERT_TRUE(load(floorWithHeroAt(300, 200).object(FlameFountain::kType, 5, 300, 64, 96, 64,
                                                       fountain("2", "3", "430", "400", "600"))));
    stage.advance(1.5f);
    EXPECT_FALSE(heroDead());
    // The block is 64 high and stands on a floor at 64, so the hero's feet rest at 128, right
    // where the flame will come out.
    EXPECT_NEAR(hero()->getPosition().y, 128, 2) << "standing on the block";
    EXPECT_FALSE(trap<FlameFountain>(5)->isActivated()) << "a fountain waits for \"is_activate\" or a lever";
    stage.clearRecord();
    trap<FlameFountain>(5)->setActivate();
    stage.advance(0.45f);
    EXPECT_FALSE(heroDead()) << "the first half second of updates does nothing";
    // That makes 0.75 s since the activation: half a second of waiting, then a quarter of a second
    // of growth, enough for a column of about 100 px.
    stage.advance(0.3f);
    EXPECT_TRUE(heroDead());
    EXPECT_TRUE(stage.played("sfx_die_fire"));
}

TEST_F(FlameTrapTest, AShortBurstEndsBeforeItsLoopSoundWouldStart) {
    ASSERT_TRUE(load(floorMap(300)
                         .object(FlameFountain::kType, 5, 752, 64, 96, 64,
                                 fountain("0.1", "3", "100", "4000", "4000", {{"is_activate", "true"}}))
                         .object(FlameFountain::kType, 6, 952, 64, 96, 64,
                                 fountain("2", "3", "100", "4000", "4000", {{"is_activate", "true"}}))));
    // Both fountains burst at 0.5 s. The first is out again by about 0.625 s and not due before
    // 3.6 s, while the second holds its flame until 2.5 s, so the single loop sound counted must
    // be the second's.
    stage.advance(2.2f);
    EXPECT_FALSE(trap<FlameFountain>(5)->isBurning());
    auto loop = [&](int id) {
        return stage.object(id)->getComponent<SoundComponent>(SoundComponent::kName)->isPlayingLoop("sfx_dragonfire_loop");
    };
    EXPECT_FALSE(loop(5));
    EXPECT_TRUE(loop(6));
    EXPECT_EQ(playCount("sfx_dragonfire_loop"), 1);
}

TEST_F(FlameTrapTest, TheParticlesAreScaledToTheColumnAndCanBurnGreen) {
    ASSERT_TRUE(load(floorMap(300)
                         .object(FlameFountain::kType, 5, 752, 64, 96, 64, fountain("2", "3", "215", "400", "600"))
                         .object(FlameFountain::kType, 6, 952, 64, 96, 64,
                                 fountain("2", "3", "430", "400", "600", {{"change_color", "true"}}))));
    // A fresh system from the same particle file gives the unscaled values to compare with, so the
    // test holds even if the art is retuned.
    engine::RefPtr<engine::ParticleSystemQuad> file(engine::ParticleSystemQuad::create(FlameFountain::kParticles));
    ASSERT_NE(file, nullptr);
    engine::ParticleSystemQuad* half = trap<FlameFountain>(5)->getFire();
    ASSERT_NE(half, nullptr);
    // A column of 215 px is half of 430 and gets half the speed and half the particles. Scaling
    // only one of them would change how dense the flame looks.
    EXPECT_FLOAT_EQ(half->getSpeed(), file->getSpeed() / 2);
    EXPECT_EQ(half->getTotalParticles(), file->getTotalParticles() / 2);
    EXPECT_FALSE(half->isActive()) << "stopped until a burst";
    EXPECT_EQ(half->getPositionType(), engine::ParticleSystem::PositionType::GROUPED);

    engine::ParticleSystemQuad* green = trap<FlameFountain>(6)->getFire();
    EXPECT_EQ(green->getColor(), engine::Color3B::GREEN);
    EXPECT_EQ(green->getStartColor(), engine::Color4F(0.6f, 0.9f, 0.55f, 0.4f));
    EXPECT_EQ(green->getEndColor(), engine::Color4F(0.6f, 0.9f, 0.55f, 0.4f));
    EXPECT_EQ(green->getBlendFunc(), engine::BlendFunc::ALPHA_PREMULTIPLIED);
    // Without "change_color" the blend function stays as the file has it; only the green flame
    // gets another one.
    EXPECT_EQ(half->getBlendFunc(), file->getBlendFunc());
}

struct MirrorCase {
    const char* rotation;
    float scaleX;
};

class FountainMirrorTest : public FlameTrapTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(FountainMirrorTest, TheFountainIsMirroredUnlessTurnedPastHalfATurn) {
    ASSERT_TRUE(load(floorMap(300).object(FlameFountain::kType, 5, 752, 300, 96, 64, {{"rotation", GetParam().rotation}})));
    // The mirroring sits on the first child, not on the trap's own node, which carries the
    // rotation from the map. The cases lie on both sides of 180 degrees.
    EXPECT_FLOAT_EQ(stage.object(5)->getChildren().at(0)->getScaleX(), GetParam().scaleX);
}

// Test names may hold only letters, digits and underscores, and the angles meet that; the prefix
// makes them readable as rotations.
INSTANTIATE_TEST_SUITE_P(Rotations, FountainMirrorTest,
                         ::testing::Values(MirrorCase{"0", -1}, MirrorCase{"90", -1}, MirrorCase{"270", 1}),
                         [](const ::testing::TestParamInfo<MirrorCase>& info) { return std::string("r") + info.param.rotation; });

// ---- the wall torch

struct TorchCase {
    const char* name;
    const char* box;
    const char* direction;
    engine::Rect hurting;  // relative to the node; empty: no shape
};

class TorchBoxTest : public FlameTrapTest, public ::testing::WithParamInterface<TorchCase> {};

TEST_P(TorchBoxTest, TheFlamesRectangleComesFromTheTextMirroredWithTheTorch) {
    ASSERT_TRUE(load(floorMap(300).object(WallTorch::kType, 5, 800, 200, 0, 0,
                                          {{"attack_box", GetParam().box}, {"direction", GetParam().direction}})));
    auto* torch = trap<WallTorch>(5);
    const engine::Rect box = boxOf(torch->getAttackBox());
    EXPECT_NEAR(box.getMinX(), GetParam().hurting.getMinX(), 0.5);
    EXPECT_NEAR(box.getMaxX(), GetParam().hurting.getMaxX(), 0.5);
    EXPECT_NEAR(box.getMinY(), GetParam().hurting.getMinY(), 0.5);
    EXPECT_NEAR(box.getMaxY(), GetParam().hurting.getMaxY(), 0.5);
    EXPECT_FLOAT_EQ(torch->getOwner()->getScaleX(), std::string(GetParam().direction) == "-1" ? -1.0f : 1.0f);
    EXPECT_EQ(fixtureCount(torch), 0) << "the torch itself has no shape of its own";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TorchBoxTest,
    ::testing::Values(TorchCase{"facingLeft", "10,20,30,40", "-1", engine::Rect(-40, 20, 30, 40)},
                      TorchCase{"facingRight", "10,20,30,40", "1", engine::Rect(10, 20, 30, 40)},
                      TorchCase{"malformed", "10,20,30", "1", engine::Rect::ZERO},
                      TorchCase{"empty", "", "-1", engine::Rect::ZERO}),
    [](const ::testing::TestParamInfo<TorchCase>& info) { return std::string(info.param.name); });

TEST_F(FlameTrapTest, TheTorchsFlameBurnsOverItsRectangleAndGoesOutWithTheArea) {
    ASSERT_TRUE(load(floorMap(300).object(WallTorch::kType, 5, 740, 64, 0, 0, {{"attack_box", "10,0,40,60"}, {"direction", "-1"}})));
    auto* torch = trap<WallTorch>(5);
    // The mirrored box reaches from 740 - 50 = 690 to 740 - 10 = 730, so x = 710 puts the hero in
    // its middle.
    moveHeroTo(engine::Vec2(710, 64));
    ASSERT_NE(torch->getFire(), nullptr);
    // The flame's x is 10 + 40 / 2 = 30 and stays positive, because the node's negative scale does
    // the mirroring. Negating it here as well would put the flame on the wrong side.
    EXPECT_EQ(torch->getFire()->getPosition(), engine::Vec2(30, 5)) << "over the flame, in the mirrored node";
    stage.advance(0.2f);
    EXPECT_TRUE(heroDead());
    EXPECT_TRUE(stage.played("sfx_die_fire"));
    // With the view far away, box and particles must both stop, and both must come back when the
    // view returns. The tick lets the stage act on each move.
    lookAt(5000);
    stage.tick();
    EXPECT_FALSE(torch->getAttackBox()->isActive());
    EXPECT_TRUE(torch->getFire()->isPaused());
    lookAt(400);
    stage.tick();
    EXPECT_TRUE(torch->getAttackBox()->isActive());
    EXPECT_FALSE(torch->getFire()->isPaused());
}

// ---- the static flame

TEST_F(FlameTrapTest, TheStaticFlameCracklesAtEachHitItDealsAndNotOverTheDead) {
    ASSERT_TRUE(load(floorMap(300).object(StaticFlame::kType, 5, 280, 64, 40, 40)));
    // Immunity lets a hit land without killing, so the crackle can be told apart from the death.
    // Once the buffs are gone the next hit kills, giving the second crackle, and the half second
    // afterwards must add none.
    makeHeroImmune();
    stage.advance(0.3f);
    EXPECT_EQ(playCount("sfx_fire"), 1) << "the touch";
    EXPECT_FALSE(heroDead());
    hero()->removeAllBuffs();
    stage.tick();
    EXPECT_TRUE(heroDead());
    EXPECT_TRUE(stage.played("sfx_die_fire"));
    stage.advance(0.5f);
    EXPECT_EQ(playCount("sfx_fire"), 2) << "nothing over a dead hero";
    ASSERT_NE(trap<StaticFlame>(5)->getFire(), nullptr);
    EXPECT_EQ(trap<StaticFlame>(5)->getFire()->getPosition(), engine::Vec2(0, 20));
}

}  // namespace
}  // namespace objects_tests
