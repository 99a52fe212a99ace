/*
 * Exercises the overlay that covers the game while it waits, in its two modes. Plain mode swallows
 * touches until its time is up and never runs the completion; retry mode leaves as soon as the
 * device is connected and runs it once, or times out without it. The completion only raises
 * doneRuns, so the tests can count its runs.
 */
#include "src/screens/WaitingLayer.h"

#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "src/ui/BaseButton.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using screen_tests::TestScreen;

class WaitingLayerTest : public screen_tests::ContentPackTest {
protected:
    WaitingLayer* showOverlay(float seconds, bool retry) {
        base = showBaseScreen();
        WaitingLayer* overlay = WaitingLayer::create(seconds, retry, [this] { ++doneRuns; });
        stack->pushLayer(overlay, true);
        return overlay;
    }
    // Matches part of the resource name, so the folder does not matter. Null is a useful answer as
    // well: it shows that the other mode's picture is absent.
    static engine::Sprite* spriteOf(engine::Node* overlay, const std::string& image) {
        for (engine::Node* child : overlay->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->getResourceName().find(image) != std::string::npos) return sprite;
        }
        return nullptr;
    }

    TestScreen* base = nullptr;
    int doneRuns = 0;
};

TEST_F(WaitingLayerTest, PlainModeBlocksTouchesForItsTimeThenLeavesWithoutTheCompletion) {
    base = showBaseScreen();
    BaseButton* button = BaseButton::create("btn_green.png", "", "");
    ASSERT_NE(button, nullptr);
    button->setPosition(engine::Vec2(200.0f, 200.0f));
    int clicks = 0;
    // The button lies on the base screen under the overlay, so its counter shows whether a touch
    // got through.
    button->addClickEventListener([&](engine::Ref*) { ++clicks; });
    base->addChild(button);

    WaitingLayer* overlay = WaitingLayer::create(5.0f, false, [this] { ++doneRuns; });
    ASSERT_NE(overlay, nullptr);
    stack->pushLayer(overlay, true);
    engine::Sprite* spinner = spriteOf(overlay, "waiting.png");
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getPosition(), engine::Vec2(640.0f, 360.0f));
    EXPECT_EQ(overlay->getOpacity(), 200);

    engine.advance(0.5f);
    // A full turn a second gives 0.5 × 360 = 180 degrees.
    EXPECT_NEAR(spinner->getRotation(), 180.0f, 1.0f) << "a turn a second";
    tapNode(button);
    // Brings the time to 4.9 s of the 5 s. The later 0.2 s passes the limit, and the same button
    // then works again.
    engine.advance(4.4f);
    tapNode(button);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(topName(), "Waiting");

    engine.advance(0.2f);
    EXPECT_EQ(top(), base);
    tapNode(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doneRuns, 0);
}

TEST_F(WaitingLayerTest, RetryModeClosesOnTheFirstConnectedFrameAndRunsTheCompletionOnce) {
    // The remote switch is off by default: the game then counts the device as connected.
    WaitingLayer* overlay = showOverlay(2.0f, true);
    ASSERT_NE(overlay, nullptr);
    EXPECT_NE(spriteOf(overlay, "loading_retry.png"), nullptr);
    EXPECT_NE(spriteOf(overlay, "loading_text.png"), nullptr);
    EXPECT_EQ(spriteOf(overlay, "waiting.png"), nullptr);
    engine.tick();
    EXPECT_EQ(top(), base);
    EXPECT_EQ(doneRuns, 1);
    // Runs past the 2 s limit, so a timeout still pending after the early close would show up as a
    // second run or a failure.
    engine.advance(2.5f);
    EXPECT_EQ(doneRuns, 1);
}

TEST_F(WaitingLayerTest, RetryModeOfflineTimesOutWithoutTheCompletion) {
    goOffline();
    WaitingLayer* overlay = showOverlay(2.0f, true);
    ASSERT_NE(overlay, nullptr);
    engine::Sprite* spinner = spriteOf(overlay, "loading_retry.png");
    ASSERT_NE(spinner, nullptr);
    engine.advance(1.0f);
    EXPECT_NEAR(spinner->getRotation(), 180.0f, 1.0f) << "half a turn a second";
    EXPECT_EQ(topName(), "Waiting");
    engine.advance(1.1f);
    EXPECT_EQ(top(), base);
    EXPECT_EQ(doneRuns, 0);
}

TEST_F(WaitingLayerTest, CoveredOverlayPopsNothingUntilItIsOnTopAgain) {
    struct Case {
        const char* what;
        bool retry;
        float seconds;
        int expectedDone;
    };
    // Plain: its time runs out while covered. Retry: the network comes back while covered.
    for (const Case& c : {Case{"plain", false, 1.0f, 0}, Case{"retry", true, 5.0f, 1}}) {
        SCOPED_TRACE(c.what);
        // The previous pass ended connected and may have counted a run, so both the network and
        // the counter are set back.
        goOffline();
        doneRuns = 0;
        ASSERT_NE(showOverlay(c.seconds, c.retry), nullptr);
        // Pushed without pausing, so the overlay keeps running below it.
        TestScreen* cover = TestScreen::popup("Cover");
        stack->pushLayer(cover, false);
        engine::Application::setNetworkConnected(true);
        // 1.5 s exceeds the plain overlay's 1 s but not the retry overlay's 5 s, so the second
        // case can leave only because of the connection.
        engine.advance(1.5f);
        EXPECT_EQ(top(), cover);
        EXPECT_EQ(stack->getLayerCount(), 3u);
        EXPECT_EQ(doneRuns, 0);

        stack->popLayer();
        // A single frame is enough: the overlay acts on the condition met while it was covered,
        // without starting its wait again.
        engine.tick();
        EXPECT_EQ(top(), base) << "back on top, it leaves at once";
        EXPECT_EQ(doneRuns, c.expectedDone);
    }
}

}  // namespace
