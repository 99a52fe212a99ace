/*
 * Follows the start screen from loading to its ready state and on to the main menu. Tests put the
 * screen up with showStart(), drive its background loading with finishLoading(), then advance the
 * clock around the moment it should become ready. The ad state set before showStart() decides how
 * long that takes: offline or with an ad loaded it is half a second after loading, otherwise up to
 * five. The menu is reached by a tap, by a click on the native ad or by calling goToMain()
 * directly.
 */
#include "src/screens/StartLayer.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/base/RefPtr.h"
#include "spine/SkeletonAnimation.h"
#include "src/core/Loading.h"
#include "src/screens/MainLayer.h"
#include "src/services/NativeAdManager.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using screen_tests::TestScreen;

class StartLayerTest : public screen_tests::ContentPackTest {
protected:
    StartLayer* showStart() {
        StartLayer* start = StartLayer::create();
        stack->setLayer(start);
        return start;
    }
    // Frames, with the worker's tasks run between them, until the menu's resources are loaded.
    void finishLoading(StartLayer* start) {
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_NE(start->getLoading(), nullptr);
        // The limit of 600 rounds turns a load that never completes into a failed check instead of
        // an endless loop.
        for (int i = 0; i < 600 && start->getLoading()->percent < 1.0f; ++i) engine.runBackgroundTasks();
        ASSERT_FLOAT_EQ(start->getLoading()->percent, 1.0f);
    }
    static bool isReady(StartLayer* start) { return start->findChildByName("startNode")->isVisible(); }
    static spine::SkeletonAnimation* backdrop(StartLayer* start) {
        // The skeleton is found by its type, not by a name. Null means the screen has none, which
        // the test with the broken skeleton file relies on.
        for (engine::Node* child : start->getChildren()) {
            if (auto* skeleton = dynamic_cast<spine::SkeletonAnimation*>(child)) return skeleton;
        }
        return nullptr;
    }
};

TEST_F(StartLayerTest, OfflineLaunchShowsTapToStartHalfASecondAfterLoading) {
    goOffline();
    StartLayer* start = showStart();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->findChildByName("loadingNode")->isVisible());
    EXPECT_FALSE(isReady(start));
    EXPECT_EQ(start->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(start->getOpacity(), 255);

    // A tap while loading does nothing: the start button is not shown yet.
    engine.tap(engine::Vec2(640.0f, 360.0f));
    engine.tick();
    EXPECT_EQ(top(), start);

    finishLoading(start);
    // The steps of 0.4 s and 0.15 s add up to 0.55 s, so the change must fall between 0.4 and 0.55
    // s after loading.
    engine.advance(0.4f);
    EXPECT_FALSE(isReady(start));
    engine.advance(0.15f);
    ASSERT_TRUE(isReady(start));
    EXPECT_FALSE(start->findChildByName("loadingNode")->isVisible());
    EXPECT_EQ(start->getColor(), engine::Color3B::BLACK);
    spine::SkeletonAnimation* animation = backdrop(start);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getPosition(), engine::Vec2(640.0f, 0.0f));
    // Both factors come to 0.8, so the backdrop fills 1280 by 720 without distortion.
    EXPECT_FLOAT_EQ(animation->getScaleX(), 1280.0f / 1600.0f);
    EXPECT_FLOAT_EQ(animation->getScaleY(), 720.0f / 900.0f);
    ASSERT_NE(animation->getCurrent(0), nullptr);
    EXPECT_GT(start->findChildByName("txtStart")->getNumberOfRunningActions(), 0u) << "blinking";
    EXPECT_GT(start->findChildByName("startNode")->getLocalZOrder(),
              start->findChildByName("loadingNode")->getLocalZOrder());
}

TEST_F(StartLayerTest, OnlineTheScreenWaitsForTheNativeAdAtMostFiveSeconds) {
    struct Case {
        const char* what;
        bool adLoaded;
        float wait;
    };
    for (const Case& c : {Case{"ad loaded first", true, 0.5f}, Case{"ad never loads", false, 5.0f}}) {
        SCOPED_TRACE(c.what);
        // Clears the ad state of the previous pass. Otherwise the ad loaded in the first case
        // could make the second one ready early.
        corvane::admob::resetForTesting();
        if (c.adLoaded) startAds();
        StartLayer* start = showStart();
        ASSERT_NE(start, nullptr);
        finishLoading(start);
        // Checks from 0.1 s before the expected moment to 0.05 s after it: 0.4 and 0.55 s with an
        // ad, 4.9 and 5.05 s without.
        engine.advance(c.wait - 0.1f);
        EXPECT_FALSE(isReady(start));
        engine.advance(0.15f);
        EXPECT_TRUE(isReady(start));
    }
}

TEST_F(StartLayerTest, TapOnTheReadyScreenOpensTheMainMenuAlone) {
    goOffline();
    StartLayer* start = showStart();
    finishLoading(start);
    engine.advance(0.6f);
    ASSERT_TRUE(isReady(start));
    engine.tap(engine::Vec2(100.0f, 650.0f));  // anywhere
    EXPECT_EQ(topName(), "Main");
    EXPECT_EQ(stack->getLayerCount(), 1u);
}

TEST_F(StartLayerTest, NativeAdClickOpensOneMainMenuHoweverLateOrOftenItComes) {
    startAds();
    StartLayer* start = showStart();
    ASSERT_NE(start, nullptr);
    // A copy of the callback is kept so that it can still be called once the start screen is gone.
    std::function<void()> click = NativeAdManager::getInstance()->clickCallbacks[StartLayer::kNativeSlot];
    ASSERT_TRUE(click);
    engine.advance(1.1f);  // the placement polls for the ad once a second

    // The ad works while the screen is still loading.
    ASSERT_TRUE(simulation().clickNative(StartLayer::kNativeSlot));
    settle();
    ASSERT_EQ(topName(), "Main");
    BaseLayer* menu = top();
    EXPECT_EQ(stack->getLayerCount(), 1u);

    // A repeated or late click, after the start screen is gone, changes nothing.
    engine.advance(0.5f);
    click();
    EXPECT_EQ(top(), menu);
    EXPECT_EQ(stack->getLayerCount(), 1u);
}

TEST_F(StartLayerTest, ClickWhileAnotherScreenIsOnTopDoesNothing) {
    ASSERT_NE(showStart(), nullptr);
    TestScreen* cover = TestScreen::popup("Cover");
    stack->pushLayer(cover, true);
    // goToMain() is static and takes no screen, so it has to go by what is on top: under the cover
    // it does nothing, and after the pop the same call opens the menu.
    StartLayer::goToMain();
    EXPECT_EQ(top(), cover);
    EXPECT_EQ(stack->getLayerCount(), 2u);
    stack->popLayer();
    StartLayer::goToMain();
    EXPECT_EQ(topName(), "Main");
}

TEST_F(StartLayerTest, MissingSkeletonAndWidgetsAreSkipped) {
    goOffline();
    // The scene entry has a name but no widgets, and the skeleton file is cut off after its first
    // brace. Both are written before the services are reset, so that the screen is built from
    // them.
    engine.writeResource("configs/scenes.json", R"([{"name": "Start"}])");
    engine.writeResource("anims/loading.json", "{");
    resetScreenServices();
    StartLayer* start = showStart();
    ASSERT_NE(start, nullptr);
    finishLoading(start);
    engine.advance(0.6f);
    EXPECT_EQ(backdrop(start), nullptr);
    EXPECT_EQ(start->getColor(), engine::Color3B::BLACK) << "ready, without the animation";
}

}  // namespace
