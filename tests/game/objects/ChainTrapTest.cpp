/*
 * Covers the traps that slide along a chain: how the chain is cut into links, where saws and spike
 * blocks start, how far they go before they turn, when the gear sound loops and when a touch
 * kills. The cut is a plain calculation and is tested without a stage. The other tests load a map,
 * let a known time pass and compare positions worked out from speed and travel, with a few pixels
 * of tolerance for the size of the steps.
 */
#include <gtest/gtest.h>

#include "src/objects/CircleSawWithChain.h"
#include "src/objects/SpikeTrapWithChain.h"
#include "src/objects/TrapChain.h"
#include "tests/game/objects/TrapFixture.h"

namespace objects_tests {
namespace {

class ChainTrapTest : public TrapTest {};

// The first two fields go into TrapChain::cut, the last two are what it has to return.
struct ChainCut {
    int length;
    int linkWidth;
    int count;
    float firstX;
};

// Derived from the plain gtest class, not from TrapTest, because the calculation needs neither
// engine nor stage.
class ChainCutTest : public ::testing::TestWithParam<ChainCut> {};

// 250 px in links of 40 make six whole links and 10 px over, so seven are drawn, the first at -2:
// a quarter of 10 in whole numbers. With 41 px the remainder of 1 still adds a link, but its
// quarter is 0.
TEST_P(ChainCutTest, WholeLinksAndOneMoreForARemainderDrawnFromAQuarterOfItBeforeTheStart) {
    const TrapChain::Links links = TrapChain::cut(GetParam().length, GetParam().linkWidth);
    EXPECT_EQ(links.count, GetParam().count);
    EXPECT_FLOAT_EQ(links.firstX, GetParam().firstX);
}

// A length of zero or less gives no links, and a link width of zero must be caught before it is
// divided by.
INSTANTIATE_TEST_SUITE_P(Cases, ChainCutTest,
                         ::testing::Values(ChainCut{250, 40, 7, -2}, ChainCut{240, 40, 6, 0}, ChainCut{41, 40, 2, 0},
                                           ChainCut{0, 40, 0, 0}, ChainCut{-80, 40, 0, 0},
                                           // A link frame under a pixel wide draws no chain.
                                           ChainCut{250, 0, 0, 0},
                                           // However long, the chain is cut at its cap.
                                           ChainCut{1000000, 1, TrapChain::kMaxLinks, 0}));

TEST_F(ChainTrapTest, TheChainIsDrawnOnTheMapWhereTheSawStartsAndStaysWhileItSlides) {
    ASSERT_TRUE(load(floorMap(300).object(CircleSawWithChain::kType, 5, 600, 300, 250, 40, {{"radius", "50"}, {"speed", "100"}})));
    auto* saw = trap<CircleSawWithChain>(5);
    engine::Node* chain = saw->getChain();
    ASSERT_NE(chain, nullptr);
    // The chain belongs to the map and not to the saw, so the sliding saw does not drag it along.
    EXPECT_EQ(chain->getParent(), stage.mapNode());
    EXPECT_EQ(chain->getPosition(), engine::Vec2(600, 300));
    ASSERT_EQ(chain->getChildrenCount(), 7u);
    EXPECT_FLOAT_EQ(chain->getChildren()[0]->getPositionX(), -2.0f);
    // The seventh link starts at 238 and covers the last 12 px of the 250.
    EXPECT_FLOAT_EQ(chain->getChildren()[6]->getPositionX(), -2.0f + 6 * 40);
    stage.advance(1.0f);
    EXPECT_EQ(chain->getPosition(), engine::Vec2(600, 300));
}

struct SlideCase {
    const char* name;
    float width, height;
    engine::Vec2 start;       // node after building
    engine::Vec2 afterOne;    // after 1 s
    engine::Vec2 afterFour;   // after 4 s, on the way back
    int rotation;
};

// ChainTrapTest already is a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ChainSlideTest : public ChainTrapTest, public ::testing::WithParamInterface<SlideCase> {};

// The travel is the chain's length less the radius of 50. In the wide case that is 400 - 50 = 350
// px, so after 4 s at 100 px/s the saw has gone 350 out and 50 back, to 900. "chain_length" is
// given in all cases but counts only in the square one, where neither side is the longer.
TEST_P(ChainSlideTest, ASawSlidesAlongItsChainAndTurnsAtTheEnds) {
    const SlideCase& c = GetParam();
    ASSERT_TRUE(load(floorMap(300).object(CircleSawWithChain::kType, 5, 600, 300, c.width, c.height,
                                          {{"radius", "50"}, {"speed", "100"}, {"chain_length", "200"}})));
    auto* saw = trap<CircleSawWithChain>(5);
    EXPECT_EQ(saw->getChainRotation(), c.rotation);
    EXPECT_EQ(saw->getOwner()->getPosition(), c.start);
    stage.advance(1.0f);
    EXPECT_NEAR(saw->getOwner()->getPositionX(), c.afterOne.x, 4);
    EXPECT_NEAR(saw->getOwner()->getPositionY(), c.afterOne.y, 4);
    // Three more seconds, four in all since the load.
    stage.advance(3.0f);
    EXPECT_NEAR(saw->getOwner()->getPositionX(), c.afterFour.x, 4);
    EXPECT_NEAR(saw->getOwner()->getPositionY(), c.afterFour.y, 4);
    // The circle goes with the node.
    EXPECT_NEAR(saw->getPosition().x, saw->getOwner()->getPositionX(), 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainSlideTest,
    ::testing::Values(
        // 350 px of travel: out by 3.5 s, 50 px back at 4 s.
        SlideCase{"wide", 400, 40, {600, 300}, {700, 300}, {900, 300}, 0},
        // Turned a quarter, from the top-right corner downwards.
        SlideCase{"tall", 40, 400, {640, 700}, {640, 600}, {640, 400}, 90},
        // 150 px of travel along "chain_length": out by 1.5 s, back by 3 s, 100 px out again at 4 s.
        SlideCase{"square", 40, 40, {600, 300}, {700, 300}, {700, 300}, 0}),
    [](const ::testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

TEST_F(ChainTrapTest, TheGearSoundWaitsHalfASecondAndPlaysOnlyOnScreen) {
    ASSERT_TRUE(load(floorMap(300)
                         .object(CircleSawWithChain::kType, 5, 600, 300, 200, 40, {{"radius", "30"}, {"speed", "50"}})
                         .object(CircleSawWithChain::kType, 6, 1500, 300, 200, 40, {{"radius", "30"}, {"speed", "50"}})));
    lookAt(0);
    // The two waits add up to 0.45 s and 0.6 s, one on each side of the half second.
    stage.advance(0.45f);
    EXPECT_FALSE(stage.played("sfx_gearroll"));
    stage.advance(0.15f);
    auto* onScreen = stage.object(5)->getComponent<SoundComponent>(SoundComponent::kName);
    auto* offScreen = stage.object(6)->getComponent<SoundComponent>(SoundComponent::kName);
    EXPECT_TRUE(onScreen->isPlayingLoop("sfx_gearroll"));
    EXPECT_FALSE(offScreen->isPlayingLoop("sfx_gearroll")) << "in the area, but beyond the window";
    // Moving the view swaps the two loops within one tick: the half second is not waited for
    // again.
    lookAt(1200);
    stage.tick();
    EXPECT_TRUE(offScreen->isPlayingLoop("sfx_gearroll"));
    EXPECT_FALSE(onScreen->isPlayingLoop("sfx_gearroll"));
}

TEST_F(ChainTrapTest, ASpikeBlockSlidesItsChainLessItsWidthFromWhereItStarts) {
    ASSERT_TRUE(load(floorMap(300)
                         .object(SpikeTrapWithChain::kType, 5, 600, 300, 100, 25, {{"chain_length", "300"}, {"speed", "100"}})
                         .object(SpikeTrapWithChain::kType, 6, 600, 400, 100, 25,
                                 {{"chain_length", "300"}, {"start_at", "500"}})));
    auto* block = trap<SpikeTrapWithChain>(5);
    // The chain's 300 px less the block's own 100.
    EXPECT_FLOAT_EQ(block->getTravel(), 200.0f);
    stage.advance(2.5f);
    EXPECT_NEAR(block->getOwner()->getPositionX(), 750, 2) << "out at 2 s, then 50 px back";
    // The node marks the block's left edge, not its middle.
    EXPECT_NEAR(bounds(block).getMinX(), block->getOwner()->getPositionX(), 0.5);
    // Started beyond its chain, a block stands at the far end.
    EXPECT_FLOAT_EQ(trap<SpikeTrapWithChain>(6)->getOwner()->getPositionX(), 800.0f);
}

TEST_F(ChainTrapTest, ChainTrapsKillAtTheTouchOnlyAndRingMetallicUnderAWeapon) {
    ASSERT_TRUE(load(floorMap(300)
                         .object(CircleSawWithChain::kType, 5, 280, 110, 200, 40, {{"radius", "40"}})
                         .object(SpikeTrapWithChain::kType, 6, 700, 120, 60, 25, {{"chain_length", "100"}})));
    // Lets the hero touch the saw and live. The buffs are then removed while the two still touch,
    // which shows that only the start of a touch kills.
    makeHeroImmune();
    stage.advance(0.3f);
    EXPECT_TRUE(trap<CircleSawWithChain>(5)->isPlayerTouching());
    hero()->removeAllBuffs();
    stage.advance(0.3f);
    EXPECT_FALSE(heroDead()) << "no hit in the updates after the touch";
    // Forgets the sounds made so far, so that the one ring counted below is the weapon's.
    stage.clearRecord();
    throwWeapon(engine::Vec2(600, 120), engine::Vec2(900, 0));
    stage.advance(0.2f);
    EXPECT_EQ(playCount("sfx_impact_metal_shuriken"), 1);

    // Out of the saw's reach first, with time for the old touch to end; without that the way back
    // would not count as a new one.
    hero()->setBodyTransform(engine::Vec2(300, 200), 0.0f);
    stage.advance(0.1f);
    hero()->setBodyTransform(engine::Vec2(290, 100), 0.0f);
    stage.advance(0.1f);
    EXPECT_TRUE(heroDead()) << "a new touch kills";
}

}  // namespace
}  // namespace objects_tests
