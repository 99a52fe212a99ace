/*
 * Checks the loading screen: how its bar follows the preloader's progress, when the finishing
 * callback runs, and how the spinner turns. Loading moves on only as the tests run background
 * tasks, while ticks bring the bar and spinner up to date.
 */
#include "src/screens/LoadingLayer.h"

#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "src/progression/StageManager.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using screen_tests::TestScreen;

class LoadingLayerTest : public screen_tests::ContentPackTest {
protected:
    // The stage manager is dropped before and after each test, so that no loaded state passes from
    // one test to another.
    LoadingLayerTest() { StageManager::destroyInstance(); }
    ~LoadingLayerTest() override { StageManager::destroyInstance(); }

    LoadingLayer* showLoading(LoadingType type, std::function<void()> done) {
        LoadingLayer* screen = LoadingLayer::create(type, std::move(done));
        stack->setLayer(screen);
        return screen;
    }
    // Stops after 600 rounds, so stalled loading fails instead of hanging. Use it only when the
    // callback does not replace the screen, as the pointer is read after every round.
    void finishLoading(LoadingLayer* screen) {
        for (int i = 0; i < 600 && screen->getLoading()->percent < 1.0f; ++i) engine.runBackgroundTasks();
        ASSERT_FLOAT_EQ(screen->getLoading()->percent, 1.0f);
    }
};

TEST_F(LoadingLayerTest, BarShowsTheLeftPartOfItsImageInProportion) {
    LoadingLayer* screen = showLoading(LoadingType::MENU, {});
    ASSERT_NE(screen, nullptr);
    engine::Sprite* bar = screen->getBar();
    ASSERT_NE(bar, nullptr);
    engine::Node* background = screen->findChildByName("hp_bg");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(bar->getTextureRect(), engine::Rect(0.0f, 0.0f, 0.0f, 24.0f)) << "nothing shows at first";
    EXPECT_EQ(bar->getAnchorPoint(), engine::Vec2(0.0f, 0.5f));
    // The full bar is 600 wide and anchored at its left edge, so starting 300 left of the
    // background's position centres it there and lets it grow to the right.
    EXPECT_EQ(bar->getPosition(),
              engine::Vec2(background->getPositionX() - 300.0f, background->getPositionY()));

    // Once loading is done the preloader is inert, so its progress can be set by hand.
    finishLoading(screen);
    engine.tick();
    EXPECT_EQ(bar->getTextureRect(), engine::Rect(0.0f, 0.0f, 600.0f, 24.0f));
    // Half of 600 gives a width of 300 after the next tick.
    screen->getLoading()->percent = 0.5f;
    engine.tick();
    EXPECT_EQ(bar->getTextureRect(), engine::Rect(0.0f, 0.0f, 300.0f, 24.0f));
}

TEST_F(LoadingLayerTest, DoneRunsOnceAndReplacesTheScreens) {
    int doneRuns = 0;
    LoadingLayer* screen = showLoading(LoadingType::STAGE, [&] {
        ++doneRuns;
        stack->setLayer(TestScreen::create("Game"));
    });
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getLoading()->getType(), LoadingType::STAGE);
    EXPECT_FALSE(screen->isBannerEnabled());
    // Watches the counter rather than the progress, because the callback replaces the screen.
    for (int i = 0; i < 600 && doneRuns == 0; ++i) engine.runBackgroundTasks();
    EXPECT_EQ(doneRuns, 1);
    EXPECT_EQ(topName(), "Game");
    // A further second gives a repeated call the chance to show up.
    engine.advance(1.0f);
    EXPECT_EQ(doneRuns, 1);
}

TEST_F(LoadingLayerTest, WithoutACallbackTheScreenStaysFullWithItsSpinnerTurning) {
    LoadingLayer* screen = showLoading(LoadingType::MENU, {});
    ASSERT_NE(screen, nullptr);
    engine::Sprite* spinner = nullptr;
    for (engine::Node* child : screen->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getResourceName().find("loading_suriken") != std::string::npos)
            spinner = sprite;
    }
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getPosition(), engine::Vec2(640.0f, 360.0f));
    finishLoading(screen);
    const float before = spinner->getRotation();
    engine.advance(1.0f);
    EXPECT_NEAR(spinner->getRotation() - before, 100.0f, 1.0f) << "100 degrees a second, clockwise";
    EXPECT_EQ(top(), screen);
    EXPECT_FLOAT_EQ(screen->getBar()->getTextureRect().size.width, 600.0f);
}

TEST_F(LoadingLayerTest, WithoutTheBarBackgroundThereIsNoBar) {
    // The scene has no nodes, so "hp_bg" is not found.
    engine.writeResource("configs/scenes.json", R"([{"name": "Loading"}])");
    resetScreenServices();
    LoadingLayer* screen = showLoading(LoadingType::MENU, {});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getBar(), nullptr);
    // Loading must still reach the end with no bar to update.
    finishLoading(screen);
}

}  // namespace
