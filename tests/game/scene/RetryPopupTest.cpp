/*
 * Checks the connection notice, which shows an offline or a connected look and switches between
 * them as the network changes. The fixture sets the simulated network, opens the notice over a
 * base screen, and reads its widgets, its analytics reports and the order of its callbacks. Green
 * OK and close pop the notice and then run their callback. Red OK instead puts a waiting spinner
 * on top, which runs ok once the network returns or gives up after two seconds. Form 3 is the menu
 * variant, and form 1 the one with an extra explanation line.
 */
#include "src/scene/RetryPopup.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "src/services/Analytics.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using screen_tests::TestScreen;

class RetryPopupTest : public screen_tests::ContentPackTest {
protected:
    RetryPopupTest() {
        // The connection is asked of the device only while the remote switch is on.
        goOffline();
        // Each report has to carry this level; reports() compares it with 9.
        Analytics::Property::setCurrentLevel(9);
    }

    // The network state is set before the notice is created, because the notice takes its first
    // look from it. Without callbacks, two empty ones are passed in.
    RetryPopup* show(int form, bool online, bool withCallbacks = true) {
        engine::Application::setNetworkConnected(online);
        below = showBaseScreen("Campaign");
        RetryPopup::Callback ok, close;
        if (withCallbacks) {
            ok = [this] {
                ++okRuns;
                // Recorded inside the callback, so a test can tell whether the notice had already
                // been popped by then.
                topAtCallback = topName();
            };
            close = [this] {
                ++closeRuns;
                topAtCallback = topName();
            };
        }
        RetryPopup* notice = RetryPopup::create(1, 5000, form, ok, close);
        EXPECT_NE(notice, nullptr);
        stack->pushLayer(notice, true);
        return notice;
    }
    static engine::Node* widget(RetryPopup* notice, const char* name) {
        // The widgets are not direct children of the notice but sit under parentNode, so the
        // lookup takes two steps and gives null if either fails.
        engine::Node* parent = notice->getChildByName("parentNode");
        return parent ? parent->getChildByName(name) : nullptr;
    }
    // False for a hidden widget and also for one that does not exist.
    static bool shown(RetryPopup* notice, const char* name) {
        engine::Node* node = widget(notice, name);
        return node && node->isVisible();
    }
    // "popup_retry_is_connected" of every report, in order; each carries the current level.
    static std::vector<std::int64_t> reports() {
        std::vector<std::int64_t> connected;
        for (const auto& event : cloud::analytics::loggedEvents()) {
            // The log also holds other events, and it keeps growing as a test goes on. Callers
            // therefore compare counts before and after, or look at the last entry.
            if (event.name != RetryPopup::kEventName) continue;
            EXPECT_EQ(event.parameter(RetryPopup::kLevelParameter).int64Value(), 9);
            connected.push_back(event.parameter(RetryPopup::kConnectedParameter).int64Value());
        }
        return connected;
    }
    static engine::Color4B statusColour(RetryPopup* notice) {
        auto* text = dynamic_cast<engine::ui::Text*>(widget(notice, "textMessage"));
        return text ? text->getTextColor() : engine::Color4B();
    }
    // A failed ASSERT leaves only this helper: the test itself goes on, without the tap.
    void tapWidget(RetryPopup* notice, const char* name) {
        engine::Node* node = widget(notice, name);
        ASSERT_NE(node, nullptr) << name;
        ASSERT_TRUE(node->isVisible()) << name;
        tapNode(node);
    }

    TestScreen* below = nullptr;
    int okRuns = 0;
    int closeRuns = 0;
    std::string topAtCallback;
};

const engine::Color4B kGreen(0x0e, 0x7a, 0x47, 255);
const engine::Color4B kRed(0xa2, 0x02, 0x03, 255);

TEST_F(RetryPopupTest, EachFormShowsTheLookOfTheConnectionItIsBuiltWith) {
    struct Case {
        int form;
        bool online;
        bool lastExplanation;
    };
    // The last column is textMessage3, the extra explanation, which appears in just one case: form
    // 1 while offline.
    const Case cases[] = {{1, false, true}, {1, true, false}, {3, false, false}, {3, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.form) + (c.online ? " online" : " offline"));
        const std::size_t reportsBefore = reports().size();
        RetryPopup* notice = show(c.form, c.online);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->getName(), "RetryPopup");
        EXPECT_EQ(notice->getOpacity(), 200);
        EXPECT_EQ(notice->isMenuForm(), c.form == 3);
        EXPECT_EQ(notice->isConnected(), c.online);
        // Building a notice logs one report, even when the network has not changed since the last
        // notice.
        ASSERT_EQ(reports().size(), reportsBefore + 1);
        EXPECT_EQ(reports().back(), c.online ? 1 : 0);

        EXPECT_EQ(textOf(widget(notice, "textMessage")), c.online ? "Connected" : "No internet connection");
        EXPECT_EQ(statusColour(notice), c.online ? kGreen : kRed);
        EXPECT_EQ(textOf(widget(notice, "textMessage2")), "Check your connection and try again.");
        EXPECT_EQ(shown(notice, "textMessage2"), !c.online);
        EXPECT_EQ(shown(notice, "textMessage3"), c.lastExplanation);
        EXPECT_EQ(shown(notice, "ic_conected"), c.online);
        EXPECT_EQ(shown(notice, "btnRedOk"), !c.online);
        EXPECT_EQ(shown(notice, "btnGreenOk"), c.online);
        engine::Node* offlineIcon = widget(notice, "ic_disconected");
        ASSERT_NE(offlineIcon, nullptr);
        // The blink is found by its tag, and it must be absent when the notice is built online.
        EXPECT_EQ(offlineIcon->getActionByTag(RetryPopup::kBlinkTag) != nullptr, !c.online) << "blinks offline";
        if (!c.online) {
            EXPECT_TRUE(offlineIcon->isVisible());
        }

        // The status line stands over the icon of its look; the menu form's offline icon is 20 up.
        const engine::Node* connectedIcon = widget(notice, "ic_conected");
        const float descriptionIconY = -340.0f;
        // The offline icon is at y -340 in form 1 and at -320 in form 3. The offline status line
        // is at -340 + 170 = -170 in both, so it does not move up with the menu form's icon.
        EXPECT_FLOAT_EQ(offlineIcon->getPositionY(), descriptionIconY + (c.form == 3 ? 20.0f : 0.0f));
        EXPECT_FLOAT_EQ(widget(notice, "textMessage")->getPositionY(),
                        c.online ? connectedIcon->getPositionY() + 150.0f : descriptionIconY + 170.0f);
        stack->popLayer();
    }
}

TEST_F(RetryPopupTest, TheNetworkComingBackSwitchesToTheConnectedLookOnTheNextFrame) {
    for (int form : {1, 3}) {
        SCOPED_TRACE(form);
        RetryPopup* notice = show(form, false);
        ASSERT_NE(notice, nullptr);
        engine::Node* offlineIcon = widget(notice, "ic_disconected");
        const float textY = widget(notice, "textMessage")->getPositionY();
        // Half a second offline adds time but no change, and the count is taken after it, so the
        // next report can only come from the switch.
        engine.advance(0.5f);
        const std::size_t reportsBefore = reports().size();

        engine::Application::setNetworkConnected(true);
        // One frame is enough: the notice sees the new state by itself, with no call from the
        // test.
        engine.tick();
        EXPECT_TRUE(notice->isConnected());
        ASSERT_EQ(reports().size(), reportsBefore + 1);
        EXPECT_EQ(reports().back(), 1);
        EXPECT_EQ(textOf(widget(notice, "textMessage")), "Connected");
        EXPECT_EQ(statusColour(notice), kGreen);
        EXPECT_TRUE(shown(notice, "ic_conected"));
        EXPECT_FALSE(offlineIcon->isVisible());
        // Hiding the icon is not enough; its blink has to end with the offline look.
        EXPECT_EQ(offlineIcon->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(shown(notice, "btnGreenOk"));
        EXPECT_FALSE(shown(notice, "btnRedOk"));
        EXPECT_FALSE(shown(notice, "textMessage2"));
        EXPECT_FALSE(shown(notice, "textMessage3"));
        engine.advance(0.5f);
        // The network state is followed from frame to frame, but only a change is reported, not
        // each frame spent connected.
        EXPECT_EQ(reports().size(), reportsBefore + 1) << "each change is logged once";

        // And back: the offline look in the same place as it was built.
        engine::Application::setNetworkConnected(false);
        engine.tick();
        EXPECT_FALSE(notice->isConnected());
        EXPECT_EQ(reports().back(), 0);
        // The connected look puts the status line somewhere else, so going back has to restore the
        // height it had when the notice was built.
        EXPECT_FLOAT_EQ(widget(notice, "textMessage")->getPositionY(), textY);
        EXPECT_NE(offlineIcon->getActionByTag(RetryPopup::kBlinkTag), nullptr);
        EXPECT_EQ(shown(notice, "textMessage3"), form != 3);
        stack->popLayer();
    }
}

TEST_F(RetryPopupTest, GreenOkAndCloseEachPopTheNoticeThenRunTheirCallbackOnce) {
    RetryPopup* notice = show(1, true);
    // The notice is popped by the tap, yet its buttons are pressed again below, so the test has to
    // hold a reference.
    engine::RefPtr<RetryPopup> held(notice);
    tapWidget(notice, "btnGreenOk");
    EXPECT_EQ(top(), below);
    EXPECT_EQ(okRuns, 1);
    EXPECT_EQ(closeRuns, 0);
    EXPECT_EQ(topAtCallback, "Campaign") << "the notice is gone before ok runs";
    // A late press of the notice that has left does nothing.
    notice->getCloseButton()->releaseUpEvent();
    // Raised directly on the buttons, since a notice that is off the stack cannot be tapped on
    // screen.
    static_cast<engine::ui::Widget*>(widget(notice, "btnGreenOk"))->releaseUpEvent();
    EXPECT_EQ(top(), below);
    EXPECT_EQ(okRuns, 1);
    EXPECT_EQ(closeRuns, 0);

    waitOutClickLock();
    notice = show(1, false);
    ASSERT_NE(notice->getCloseButton(), nullptr);
    tapNode(notice->getCloseButton());
    EXPECT_EQ(top(), below);
    // The counters are not reset between the notices of this test: okRuns is still 1 from the
    // first, and closeRuns grows by one with each close.
    EXPECT_EQ(closeRuns, 1);
    EXPECT_EQ(okRuns, 1);

    // The back key is the close button.
    waitOutClickLock();
    notice = show(1, false);
    engine.pressBack();
    EXPECT_EQ(top(), below);
    EXPECT_EQ(closeRuns, 2);
}

TEST_F(RetryPopupTest, RedOkWaitsForTheNetworkUnderTheSpinner) {
    // The network back after a second: the spinner closes and ok runs, once.
    RetryPopup* notice = show(1, false);
    // Red OK does not pop the notice. It puts the spinner on top and leaves the notice on the
    // stack below it.
    tapWidget(notice, "btnRedOk");
    EXPECT_EQ(topName(), "Waiting");
    // One second is inside the spinner's two-second limit, so it is still waiting and nothing has
    // run.
    engine.advance(1.0f);
    EXPECT_EQ(okRuns, 0);
    engine::Application::setNetworkConnected(true);
    engine.tick();
    EXPECT_EQ(okRuns, 1);
    EXPECT_EQ(top(), notice) << "ok chose to stay: the notice is back, and connected from the next frame";
    engine.tick();
    EXPECT_TRUE(shown(notice, "btnGreenOk"));
    // Its green OK still closes it, but ok has run already.
    waitOutClickLock();
    tapWidget(notice, "btnGreenOk");
    EXPECT_EQ(top(), below);
    // ok runs at most once for each notice. The spinner has used it up, so green OK now only pops.
    EXPECT_EQ(okRuns, 1);

    // No network for two seconds: the spinner closes and the offline notice remains.
    engine::Application::setNetworkConnected(false);
    waitOutClickLock();
    notice = show(1, false);
    tapWidget(notice, "btnRedOk");
    // Just past the two-second limit. The spinner gives up without running ok, and the player can
    // press red OK again.
    engine.advance(2.1f);
    EXPECT_EQ(top(), notice);
    EXPECT_EQ(okRuns, 1);
    EXPECT_FALSE(notice->isConnected());
    EXPECT_TRUE(shown(notice, "btnRedOk"));
}

TEST_F(RetryPopupTest, TheSpinnerRunsNothingForANoticeThatHasLeftTheStack) {
    RetryPopup* notice = show(1, false);
    engine::RefPtr<RetryPopup> held(notice);
    tapWidget(notice, "btnRedOk");
    BaseLayer* spinner = top();
    ASSERT_EQ(spinner->getName(), "Waiting");
    // Something else rebuilds the stack around the spinner, without the notice.
    stack->setLayer(spinner);
    ASSERT_FALSE(stack->contains(notice));
    engine::Application::setNetworkConnected(true);
    // The returning network would normally make the spinner run ok. It must first find the notice
    // on the stack, and here it does not.
    engine.advance(0.5f);
    EXPECT_EQ(okRuns, 0);
    EXPECT_EQ(closeRuns, 0);
}

TEST_F(RetryPopupTest, TheMenuFormWithoutCallbacksOnlyPops) {
    // Form 3, offline, with both callbacks empty. The paths below must skip an empty callback and
    // still do their popping.
    RetryPopup* notice = show(3, false, false);
    EXPECT_FALSE(shown(notice, "textMessage3"));
    tapWidget(notice, "btnRedOk");
    engine::Application::setNetworkConnected(true);
    engine.tick();
    EXPECT_EQ(top(), notice) << "the red-OK path leaves the menu's notice in place";
    engine.tick();
    // The menu form keeps this line hidden in both looks, so the change of look must not reveal
    // it.
    EXPECT_FALSE(shown(notice, "textMessage3"));
    waitOutClickLock();
    tapWidget(notice, "btnGreenOk");
    EXPECT_EQ(top(), below);

    waitOutClickLock();
    notice = show(3, true, false);
    // The back key takes the close path, here with no close callback to run.
    engine.pressBack();
    EXPECT_EQ(top(), below);
}

}  // namespace
