/*
 * Checks the confirmation balloon built by PopupConfirm::createPopupShop, in its two-button form
 * and in its one-offer form. Each test hangs a balloon on the fixture's screen, finds its parts by
 * the child names msg, btn1 and btn2, and then either measures the layout or taps a button and
 * advances the test clock. The tap tests share one rule: the pressed button switches the other one
 * off, and it comes back only after a callback has run on a balloon that is still there.
 */
#include "src/scene/PopupConfirm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "src/ui/BaseButton.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

// The balloon on the sample content pack, hung on a plain screen as a supporter hangs it on its
// node.
class PopupConfirmTest : public screen_tests::ContentPackTest {
protected:
    PopupConfirmTest() {
        // Done before any test body builds a balloon, because the expected positions are worked
        // out from the size the balloon takes from its frame.
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("supporters.plist");
        screen = showBaseScreen("Game");
    }

    // Returns the pointer it was given, so that creating and hanging fit in one expression. The
    // tests keep it as a raw pointer, so it must not be used once the balloon has left the screen.
    engine::Node* hang(engine::Node* balloon, const engine::Vec2& at = {900, 200}) {
        EXPECT_NE(balloon, nullptr);
        balloon->setPosition(at);
        screen->addChild(balloon);
        return balloon;
    }
    static BaseButton* button(engine::Node* balloon, const char* name) {
        return balloon->getChildByName<BaseButton>(name);
    }
    // A tap on the button, then the click lock (and the first button's delay) run out.
    void tapButton(engine::Node* balloon, const char* name) {
        tapNode(button(balloon, name));
        // 0.3 s is longer than the first button's 0.25 s delay, so the click of either button has
        // been handled when this returns.
        engine.advance(0.3f);
    }
    // Counts the direct children that are textured sprites at local z-order -1. That order is what
    // tells a square from other sprites a button may hold.
    static int squaresOn(BaseButton* button) {
        int squares = 0;
        for (engine::Node* child : button->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->getTexture() && sprite->getLocalZOrder() == -1) ++squares;
        }
        return squares;
    }

    screen_tests::TestScreen* screen = nullptr;
};

TEST_F(PopupConfirmTest, BuildsTheMessageAndTwoTitledButtonsOverTheBalloonsFrame) {
    engine::Node* balloon = hang(PopupConfirm::createPopupShop("Take it?", "No", "Yes", {}, {}, true));
    const engine::Size size = balloon->getContentSize();
    ASSERT_GT(size.width, 0.0f) << "the balloon shows the frame bar_balloon";

    auto* message = balloon->getChildByName<engine::Label>("msg");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "Take it?");
    EXPECT_EQ(message->getPosition(), engine::Vec2(size.width / 2, size.height / 2 + 90));
    EXPECT_EQ(message->getTextColor(), engine::Color4B(0x2f, 0x1c, 0x15, 255));

    BaseButton* first = button(balloon, "btn1");
    BaseButton* second = button(balloon, "btn2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The buttons stand on the quarter points, each moved 10 towards the middle: a balloon 400
    // wide would have them at x 110 and x 290.
    EXPECT_EQ(first->getPosition(), engine::Vec2(size.width * 0.25f + 10, 90));
    EXPECT_EQ(second->getPosition(), engine::Vec2(size.width * 0.75f - 10, 90));
    for (BaseButton* each : {first, second}) {
        EXPECT_EQ(each->getContentSize(), engine::Size(189, 73));
        EXPECT_EQ(each->getTitleFontSize(), 20.0f);
        EXPECT_EQ(each->getTitleColor(), engine::Color3B(0xfe, 0xf3, 0x9a));
        EXPECT_EQ(each->getTitleFontName(), "arial-bold.ttf");
    }
    EXPECT_EQ(first->getTitleText(), "No");
    EXPECT_EQ(second->getTitleText(), "Yes");
    // Only the first button waits before its click. The timing in the tap tests rests on these two
    // values.
    EXPECT_EQ(first->delayTime, 0.25f);
    EXPECT_EQ(second->delayTime, 0.0f);

    // Message, second button, first button.
    std::vector<std::string> order;
    for (engine::Node* child : balloon->getChildren()) order.push_back(child->getName());
    // Comparing whole vectors also fixes the number of children: a fourth child, or one with
    // another name, fails here.
    EXPECT_EQ(order, (std::vector<std::string>{"msg", "btn2", "btn1"}));
}

TEST_F(PopupConfirmTest, TheAnchorIsTheBottomRightCornerAndSquaresOnlyWhenNotPlain) {
    for (bool plain : {true, false}) {
        SCOPED_TRACE(plain);
        engine::Node* balloon =
            hang(PopupConfirm::createPopupShop("", "a", "b", {}, {}, plain), engine::Vec2(900, 200));
        const engine::Rect box = balloon->getBoundingBox();
        // With the bottom right corner as anchor, a balloon of width w hung at x 900 covers 900 -
        // w to 900, and its lower edge lies on y 200.
        EXPECT_FLOAT_EQ(box.getMaxX(), 900.0f) << "to the left of the point";
        EXPECT_FLOAT_EQ(box.getMinY(), 200.0f) << "and above it";

        for (const char* name : {"btn1", "btn2"}) {
            BaseButton* each = button(balloon, name);
            EXPECT_EQ(squaresOn(each), plain ? 0 : 1) << name;
            if (plain) continue;
            for (engine::Node* child : each->getChildren()) {
                if (child->getLocalZOrder() != -1) continue;
                // The position is in the button's own space: x 94.5 is the middle of its 189
                // width, and y 90 lies above its 73 height, so the square is centred over the
                // button's top edge.
                EXPECT_EQ(child->getPosition(), engine::Vec2(189 * 0.5f, 90));
                EXPECT_FLOAT_EQ(child->getScale(), 0.8f);
            }
        }
        // Taken down so that the next pass measures a balloon hung alone.
        balloon->removeFromParent();
    }
}

TEST_F(PopupConfirmTest, EachButtonHoldsTheOtherOffWhileItsCallbackRuns) {
    int firstCalls = 0, secondCalls = 0;
    // Declared ahead of the call because both callbacks capture it by reference. They run only on
    // a tap, when the assignment below has long been made.
    engine::Node* balloon = nullptr;
    balloon = hang(PopupConfirm::createPopupShop(
        "m", "a", "b",
        [&] {
            ++firstCalls;
            EXPECT_FALSE(button(balloon, "btn2")->isEnabled()) << "off while the first runs";
            EXPECT_TRUE(button(balloon, "btn2")->isBright()) << "with its bright look";
        },
        [&] {
            ++secondCalls;
            EXPECT_FALSE(button(balloon, "btn1")->isEnabled());
        },
        true));

    tapNode(button(balloon, "btn1"));
    // This advances 0.213 s, short of the 0.25 s delay, and the next step brings the total to
    // 0.313 s, past it. The click must fall between the two.
    engine.advance(0.25f - 0.017f - 0.02f);
    EXPECT_EQ(firstCalls, 0) << "the first button's click waits";
    engine.advance(0.1f);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_TRUE(button(balloon, "btn2")->isEnabled()) << "given back after the callback";

    // The click lock of the first tap has to run out, or the tap on the second button would not
    // count.
    engine.advance(0.3f);
    tapButton(balloon, "btn2");
    EXPECT_EQ(secondCalls, 1);
    EXPECT_TRUE(button(balloon, "btn1")->isEnabled());
}

TEST_F(PopupConfirmTest, AButtonWithoutCallbackLeavesTheOtherOneOff) {
    int secondCalls = 0;
    // The first callback is empty. Pressing btn1 still switches btn2 off, but with no callback to
    // run nothing switches it on again.
    engine::Node* balloon = hang(PopupConfirm::createPopupShop("m", "a", "b", {}, [&] { ++secondCalls; }, true));
    tapButton(balloon, "btn1");
    EXPECT_FALSE(button(balloon, "btn2")->isEnabled());
    tapButton(balloon, "btn2");
    EXPECT_EQ(secondCalls, 0) << "a disabled button does not click";
}

TEST_F(PopupConfirmTest, ACallbackThatRemovesTheBalloonEndsTheClickSafely) {
    bool removed = false;
    engine::Node* balloon = nullptr;
    engine::RefPtr<BaseButton> first;
    balloon = hang(PopupConfirm::createPopupShop("m", "a", "b", {},
                                                 [&] {
                                                     // The button is taken while the balloon still holds
                                                     // it. The RefPtr then keeps it alive after the
                                                     // removal, so its state can be read at the end of
                                                     // the test.
                                                     first = button(balloon, "btn1");
                                                     balloon->removeFromParent();
                                                     removed = true;
                                                 },
                                                 true));
    tapButton(balloon, "btn2");
    ASSERT_TRUE(removed);
    EXPECT_EQ(screen->getChildByName("msg"), nullptr);
    ASSERT_NE(first, nullptr);
    // btn1 was switched off when btn2 was pressed, and the step that would give it back is skipped
    // for a balloon that is gone.
    EXPECT_FALSE(first->isEnabled()) << "a removed balloon's button is left as it was";
}

TEST_F(PopupConfirmTest, TheOneOfferFormShowsOnlyTheSecondButton) {
    int calls = 0;
    // This overload takes one title and one callback. The final false asks for the squares, hence
    // the count of 1 on btn2 below.
    engine::Node* balloon = hang(PopupConfirm::createPopupShop("Buy?", "5,000", [&] { ++calls; }, false));
    EXPECT_EQ(balloon->getChildByName<engine::Label>("msg")->getString(), "Buy?");
    BaseButton* first = button(balloon, "btn1");
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(first->getTitleText(), "");
    EXPECT_EQ(button(balloon, "btn2")->getTitleText(), "5,000");
    EXPECT_EQ(squaresOn(button(balloon, "btn2")), 1);

    first->releaseUpEvent();  // even pressed from code, a dead button does nothing
    // Longer than the 0.25 s delay, so a click accepted from the hidden button would have taken
    // effect by now and left btn2 switched off.
    engine.advance(0.3f);
    EXPECT_TRUE(button(balloon, "btn2")->isEnabled());
    for (int purchase = 1; purchase <= 2; ++purchase) {
        // The second round only counts if the first one neither removed the balloon nor left btn2
        // disabled.
        tapButton(balloon, "btn2");
        EXPECT_EQ(calls, purchase) << "the offer stays open for another purchase";
    }
}

}  // namespace
