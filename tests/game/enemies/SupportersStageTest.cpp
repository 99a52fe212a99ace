// The supporters' sample stage, 2-1, built by the stage scene as a player meets it.

#include <gtest/gtest.h>

#include "src/enemies/EnemyGeisha.h"
#include "src/enemies/EnemyGhost.h"
#include "src/enemies/EnemyShinu.h"
#include "tests/game/enemies/SupporterFixture.h"

namespace supporter_tests {
namespace {

class SupportersStageTest : public SupporterTest {
protected:
    void SetUp() override {
        // Both numbers count from zero, so (1, 0) is stage 2-1, whose map is loaded next.
        playStage(1, 0);
        // A failed assertion in SetUp keeps the test body from running, so the test can take the
        // stage and the hero as given.
        ASSERT_TRUE(stage().loadMap(testing_support::TestEngine::sourcePath("assets/maps/2_1.tmx")));
        ASSERT_NE(hero(), nullptr);
        // Gives the supporters some updates, in which the one beside the hero opens its balloon.
        stage().advance(0.3f);
    }
};

TEST_F(SupportersStageTest, EverySupporterStandsWhereTheMapPutsItAndTheSalvationGeishaGreetsTheHero) {
    EnemyGeisha* salvation = supporter<EnemyGeisha>(10);
    ASSERT_NE(salvation, nullptr);
    EXPECT_FALSE(salvation->isInspirit());
    EXPECT_NE(salvation->getPopup(), nullptr) << "the hero spawns on her: the balloon opens at once";
    EXPECT_TRUE(salvation->getPopup()->isVisible());
    EXPECT_TRUE(supporter<EnemyGeisha>(15)->isInspirit());
    EXPECT_NE(supporter<EnemyShinu>(11), nullptr);
    EXPECT_NEAR(stage().object(11)->getPositionX(), 480.0f, 1.0f);

    EnemyGhost* checkpoint = supporter<EnemyGhost>(12);
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_TRUE(checkpoint->isCheckpointKind()) << "by its name alone";
    EXPECT_EQ(stage().object(12)->getName(), "ghost_ads_check_point");
    EXPECT_FALSE(stage().object(12)->isVisible()) << "until two tokens";
    EXPECT_TRUE(supporter<EnemyGhost>(13)->isImmortalKind());
    // Neither of the two special kinds, so a ghost that matches nothing must not fall into one of
    // them.
    EXPECT_FALSE(supporter<EnemyGhost>(14)->isCheckpointKind());
    EXPECT_FALSE(supporter<EnemyGhost>(14)->isImmortalKind());
    // The default is true, so only a stored false passes; a setting that was never written would
    // fail.
    EXPECT_FALSE(settings().getBoolForKey("disable_enemy", true)) << "a stage with supporters";
}

}  // namespace
}  // namespace supporter_tests
