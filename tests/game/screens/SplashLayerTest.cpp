/*
 * Checks that the splash screen stays white, opaque and without a banner for about two seconds,
 * then gives way to the start screen as the only layer.
 */
#include "src/screens/SplashLayer.h"

#include <gtest/gtest.h>

#include "engine/nodes/Creation.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using screen_tests::TestScreen;

using SplashLayerTest = screen_tests::ContentPackTest;

TEST_F(SplashLayerTest, WhiteForTwoSecondsThenTheStartScreenAlone) {
    // The launch constructs the splash screen, initialises it and makes it the only screen.
    SplashLayer* splash = engine::createAutoreleased<SplashLayer>();
    ASSERT_NE(splash, nullptr);
    stack->setLayer(splash);
    EXPECT_EQ(topName(), "Splash");
    EXPECT_EQ(splash->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(splash->getOpacity(), 255);
    EXPECT_FALSE(splash->isBannerEnabled());

    engine.advance(1.9f);
    EXPECT_EQ(topName(), "Splash");
    engine.advance(0.2f);
    EXPECT_EQ(topName(), "Start");
    EXPECT_EQ(stack->getLayerCount(), 1u);
    // Longer than the splash delay, so a timer that had outlived its screen would have fired again
    // by now.
    engine.advance(2.1f);
    EXPECT_EQ(stack->getLayerCount(), 1u) << "the splash timer went with its screen";
}

}  // namespace
