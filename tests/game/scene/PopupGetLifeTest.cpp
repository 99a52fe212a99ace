/*
 * Checks how the extra-life popup reports its two outcomes to the callbacks it was created with.
 * OK runs its action after a delay and leaves the popup open, while the close button and the back
 * key pop it first and then run the close action. The fixture counts both callbacks and notes
 * which screen was on top when the close action ran, which shows the order.
 */
#include "src/scene/PopupGetLife.h"

#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "src/ui/BaseButton.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using screen_tests::TestScreen;

class PopupGetLifeTest : public screen_tests::ContentPackTest {
protected:
    PopupGetLife* open() {
        // The base screen is pushed only onto an empty stack, so a second open() in the same test
        // reuses the one already there.
        if (!top()) showBaseScreen("Game");
        PopupGetLife* popup = PopupGetLife::create([this] { ++oks; }, [this] {
            ++closes;
            closedOnTop = topName();
        });
        EXPECT_NE(popup, nullptr);
        stack->pushLayer(popup, true);
        return popup;
    }
    int oks = 0;
    int closes = 0;
    std::string closedOnTop;
};

TEST_F(PopupGetLifeTest, OkRunsTheOffersActionAQuarterSecondLaterAndLeavesTheClosingToIt) {
    PopupGetLife* popup = open();
    BaseButton* ok = popup->getOkButton();
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isIgnoreContentAdaptWithSize());
    EXPECT_FLOAT_EQ(ok->getContentSize().width, 181.7f);
    EXPECT_FLOAT_EQ(ok->getContentSize().height, 72.5f);
    // The "x2" badge over the button.
    bool badge = false;
    for (engine::Node* child : ok->getParent()->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        // The badge is a sibling of the button, not its child, and is recognised only by its place
        // exactly 85 above it.
        if (sprite && sprite->getPosition() == ok->getPosition() + engine::Vec2(0.0f, 85.0f)) badge = true;
    }
    EXPECT_TRUE(badge);

    ok->releaseUpEvent();
    // The checks at 0.2 s and 0.3 s enclose the quarter-second delay.
    engine.advance(0.2f);
    EXPECT_EQ(oks, 0) << "the release is delayed";
    engine.advance(0.1f);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(topName(), PopupGetLife::kSceneName) << "it does not close itself";
}

TEST_F(PopupGetLifeTest, TheCloseButtonAndTheBackKeyPopItThenRunTheCloseAction) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        // Only this counter is reset between passes; oks must stay 0 throughout.
        closes = 0;
        PopupGetLife* popup = open();
        if (backKey) {
            engine.pressBack();
        } else {
            tapNode(popup->getCloseButton());
        }
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(closedOnTop, "Game") << "popped first";
        EXPECT_EQ(oks, 0);
        waitOutClickLock();
    }
}

TEST_F(PopupGetLifeTest, ACloseUnderAnotherScreenClosesNothing) {
    PopupGetLife* popup = open();
    engine::RefPtr<PopupGetLife> held(popup);
    stack->pushLayer(TestScreen::popup("Cover"), false);
    // The event is raised directly on the button because the popup lies under another screen.
    popup->getCloseButton()->releaseUpEvent();
    EXPECT_EQ(topName(), "Cover");
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(stack->contains(popup));
}

}  // namespace
