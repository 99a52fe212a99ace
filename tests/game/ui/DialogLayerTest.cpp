/*
 * Checks the message box in its one-button and two-button forms: which callback runs, when it
 * closes and what the back key does. Boxes are pushed over a paused base screen, then closed by
 * tap or key, and the callback counters and the top of the stack tell what happened. Several tests
 * hold a counted reference to the box, because closing it drops the stack's one and its buttons
 * are still examined afterwards.
 */
#include "src/ui/DialogLayer.h"

#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"
#include "src/services/Admob.h"
#include "src/ui/BaseButton.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using screen_tests::TestScreen;

class DialogLayerTest : public screen_tests::ContentPackTest {
protected:
    // A box pushed over a plain screen, as every caller shows it.
    DialogLayer* showBox(bool twoButtons) {
        base = showBaseScreen();
        // Both callbacks count into the fixture, which outlives the box, so capturing this is
        // sound for the whole test.
        DialogLayer* box = DialogLayer::create(
            "Spend 100 gold?", [this] { ++yesRuns; }, [this] { ++noRuns; }, twoButtons, false, true);
        if (box) stack->pushLayer(box, true);
        return box;
    }
    static engine::Node* part(DialogLayer* box, const char* name) {
        // The widgets sit under "parentNode", not directly under the box. Without that node the
        // result is null, so callers can look up a part of an empty description.
        engine::Node* parent = box->getChildByName("parentNode");
        return parent ? parent->getChildByName(name) : nullptr;
    }

    TestScreen* base = nullptr;
    int yesRuns = 0;
    int noRuns = 0;
};

TEST_F(DialogLayerTest, OneButtonBoxShowsTheTextAndClosesOnceOnOk) {
    engine::RefPtr<DialogLayer> box = showBox(false);
    ASSERT_TRUE(box);
    ASSERT_NE(box->btnOk, nullptr);
    EXPECT_EQ(textOf(part(box, "textMessage")), "Spend 100 gold?");
    EXPECT_EQ(textOf(part(box, "textTitle")), "SORVATH");
    EXPECT_FALSE(part(box, "textMessage2")->isVisible());
    EXPECT_FALSE(box->btnYes->isVisible());
    EXPECT_FALSE(box->btnNo->isVisible());
    EXPECT_TRUE(base->isExited()) << "pushed with the pause flag";

    tapNode(box->btnOk);
    EXPECT_EQ(yesRuns, 1);
    EXPECT_EQ(noRuns, 0);
    EXPECT_EQ(top(), base);
    EXPECT_FALSE(base->isExited());
    EXPECT_FALSE(box->btnOk->isEnabled());
    // Disabled and bright are separate: the button refuses clicks without being drawn greyed out.
    EXPECT_TRUE(box->btnOk->isBright()) << "a used OK keeps its colour";
    EXPECT_EQ(playCount("btn_click.mp3"), 1);

    // With the lock waited out, the disabled button is what must stop the second release.
    // Otherwise the lock alone could hide a callback that runs twice.
    waitOutClickLock();
    box->btnOk->releaseUpEvent();
    EXPECT_EQ(yesRuns, 1);
}

TEST_F(DialogLayerTest, TwoButtonBoxNoRunsNoAndBackClosesWithoutEither) {
    struct Case {
        const char* what;
        bool pressNo;
        int expectedNo;
    };
    for (const Case& c : {Case{"no button", true, 1}, Case{"back key", false, 0}}) {
        SCOPED_TRACE(c.what);
        yesRuns = noRuns = 0;
        engine::RefPtr<DialogLayer> box = showBox(true);
        ASSERT_TRUE(box);
        EXPECT_FALSE(box->btnOk->isVisible());
        // Sounds add up over both cases, so the count is compared with its value just before the
        // press.
        const int clicksBefore = playCount("btn_click.mp3");
        if (c.pressNo) {
            tapNode(box->btnNo);
        } else {
            engine.pressBack();
        }
        EXPECT_EQ(top(), base);
        EXPECT_EQ(yesRuns, 0);
        EXPECT_EQ(noRuns, c.expectedNo);
        EXPECT_EQ(playCount("btn_click.mp3"), clicksBefore + 1);
        waitOutClickLock();
    }
}

TEST_F(DialogLayerTest, BackKeyOnTheOneButtonBoxPressesOk) {
    engine::RefPtr<DialogLayer> box = showBox(false);
    ASSERT_TRUE(box);
    // On this form the back key runs the Yes callback, unlike on the two-button box.
    engine.pressBack();
    EXPECT_EQ(yesRuns, 1);
    EXPECT_EQ(top(), base);
    EXPECT_FALSE(box->btnOk->isEnabled());
}

TEST_F(DialogLayerTest, CoveredBoxNeitherClosesNorRunsAndItsOkStaysUsable) {
    engine::RefPtr<DialogLayer> box = showBox(false);
    ASSERT_TRUE(box);
    TestScreen* cover = TestScreen::popup("Cover");
    stack->pushLayer(cover, false);

    // The release is sent straight to the button, since a tap would land on the covering popup.
    box->btnOk->releaseUpEvent();
    EXPECT_EQ(top(), cover);
    EXPECT_EQ(yesRuns, 0);
    EXPECT_TRUE(box->btnOk->isEnabled()) << "a click that closed nothing must not kill OK";

    stack->popLayer();
    // The click that closed nothing may still have taken the lock, so it is waited out before the
    // real tap.
    waitOutClickLock();
    tapNode(box->btnOk);
    EXPECT_EQ(yesRuns, 1);
    EXPECT_EQ(top(), base);
}

TEST_F(DialogLayerTest, InstanceIsTheNewestBoxAndClearedByAnyBoxGoing) {
    showBaseScreen();
    engine::RefPtr<DialogLayer> first = DialogLayer::create("first", {}, {}, false);
    stack->pushLayer(first, true);
    EXPECT_EQ(DialogLayer::_instance, first.get());
    {
        engine::RefPtr<DialogLayer> second = DialogLayer::create("second", {}, {}, false);
        EXPECT_EQ(DialogLayer::_instance, second.get());
    }
    engine.tick();  // the second box, never shown, is freed with the frame
    // The first box is still open on top, yet the pointer is null, because the second box cleared
    // it on its way out. A null _instance therefore does not mean that no box is shown.
    EXPECT_EQ(DialogLayer::_instance, nullptr);
    EXPECT_EQ(top(), first.get());
}

TEST_F(DialogLayerTest, EmptyYesCallbackJustCloses) {
    TestScreen* screen = showBaseScreen();
    DialogLayer* box = DialogLayer::create("Saved.", {}, {}, false);
    ASSERT_NE(box, nullptr);
    stack->pushLayer(box, true);
    // The callback is empty here, and calling an empty std::function would throw, so the box has
    // to check it before the call.
    tapNode(box->btnOk);
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(stack->getLayerCount(), 1u);
}

TEST_F(DialogLayerTest, ADescriptionWithoutItsWidgetsStillShowsAndCloses) {
    engine.writeResource("configs/scenes.json", R"([{"name": "Dialog", "elements": []}])");
    resetScreenServices();
    for (bool twoButtons : {false, true}) {
        SCOPED_TRACE(twoButtons ? "two buttons" : "one button");
        yesRuns = noRuns = 0;
        engine::RefPtr<DialogLayer> box = showBox(twoButtons);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->btnOk, nullptr);
        engine.pressBack();
        EXPECT_EQ(top(), base) << "the back key is the way out";
        // The back key keeps its meaning without any widgets: it confirms a one-button box and
        // runs neither callback on a two-button one.
        EXPECT_EQ(yesRuns, twoButtons ? 0 : 1);
        EXPECT_EQ(noRuns, 0);
    }
}

TEST_F(DialogLayerTest, NoRewardNoticeIsAOneButtonBoxOverTheCurrentScreen) {
    TestScreen* screen = showBaseScreen();
    int results = 0;
    bool paid = true;
    corvane::admob::showRewarded(0, [&](bool result) {
        ++results;
        paid = result;
    });
    // With no reward ad to show, the callback has already run by the time the call returns, once
    // and with false.
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(paid);
    ASSERT_EQ(topName(), "Dialog");
    // The name is asserted just above, so the static_cast is reached only for a screen called
    // "Dialog".
    auto* box = static_cast<DialogLayer*>(top());
    EXPECT_FALSE(box->isTwoButtons());
    EXPECT_EQ(textOf(part(box, "textMessage")), LanguageManager::getInstance()->getString("no_reward_ad"));
    // A text equal to its own key would mean that the language pack lacks it, which the comparison
    // above could not tell.
    EXPECT_NE(textOf(part(box, "textMessage")), "no_reward_ad") << "the pack has the text";
    EXPECT_TRUE(screen->isExited());

    tapNode(box->btnOk);
    EXPECT_EQ(top(), screen);
    // Closing the notice must not report the result a second time.
    EXPECT_EQ(results, 1);
}

}  // namespace
