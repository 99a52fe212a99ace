/*
 * Drives the rating prompt through real taps and back presses on a stack of two plain screens,
 * then checks what an answer leaves behind: the stored "rate_me" state, the analytics report, the
 * opened links, the completion call and the screen on top. The fixture builds the stack, open()
 * puts the prompt over it, and the completion callback records its findings in fixture fields.
 * Taps must wait for the click lock to run out, and the rate answer needs a further wait before
 * its effects show.
 */
#include "src/screens/RateLayer.h"

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/platform/UserDefault.h"
#include "src/services/PlatformSettings.h"
#include "src/ui/BaseButton.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using screen_tests::TestScreen;

class RateLayerTest : public screen_tests::ContentPackTest {
protected:
    // The two screens under the prompt have different names, so a second pop would show up as
    // "Main" on top instead of "Win".
    RateLayerTest() {
        // The report is sent only while its remote switch is on; it is off by default.
        FireUtils::init();
        Analytics::init();
        Analytics::_remoteConfigs["show_rate_ev"] = true;
        menu = showBaseScreen("Main");
        below = TestScreen::create("Win");
        stack->pushLayer(below, true);
    }
    // Zero writes nothing, so the prompt meets a missing key rather than a stored 0. The callback
    // notes the top screen at the moment it runs, which lets a test tell whether the prompt was
    // popped before or after it.
    RateLayer* open(int stateAtOpen) {
        if (stateAtOpen != 0) settings().setIntegerForKey("rate_me", stateAtOpen);
        RateLayer* prompt = RateLayer::create([this] {
            ++completions;
            topAtCompletion = topName();
        });
        // An ASSERT macro needs a function returning void, so a null prompt is only recorded as a
        // failure here and the code goes on.
        EXPECT_NE(prompt, nullptr);
        stack->pushLayer(prompt, true);
        return prompt;
    }
    // The cast is unchecked: the name must belong to a BaseButton directly under "parentNode".
    static BaseButton* button(RateLayer* prompt, const char* name) {
        return static_cast<BaseButton*>(prompt->getChildByName("parentNode")->getChildByName(name));
    }
    static engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }
    // The default of -100 is a value no test stores, so it means that the key is absent.
    static int rateState() { return settings().getIntegerForKey("rate_me", -100); }
    // The action of every rate report, in order.
    static std::vector<std::int64_t> reportedActions() {
        std::vector<std::int64_t> actions;
        for (const auto& event : cloud::analytics::loggedEvents()) {
            if (event.name != "show_rate_ev") continue;
            EXPECT_EQ(event.parameter("show_rate_ev_where").int64Value(), 0);
            actions.push_back(event.parameter("show_rate_ev_action").int64Value());
        }
        return actions;
    }
    std::vector<std::string> storeLinks() const {
        return {PlatformSettings::storeAppLink(PlatformSettings::gameStoreId())};
    }

    TestScreen* menu = nullptr;
    TestScreen* below = nullptr;
    int completions = 0;
    std::string topAtCompletion;
};

TEST_F(RateLayerTest, EachAnswerStoresAStateThatOnlyGrowsReportsClosesThenCompletesOnce) {
    struct Case {
        int stateAtOpen;  // 0: never stored
        const char* answer;
        int stored;
        int action;
    };
    // The stored state is the higher of the old one and the answer's own: "btnDislike" from 5
    // keeps 5 instead of dropping to 2, yet its report still carries action 1.
    const Case cases[] = {
        {0, "btnNo", 1, 2},      {1, "btnNo", 1, 2},      {2, "btnNo", 2, 2},        {5, "btnNo", 5, 2},
        {0, "btnDislike", 2, 1}, {1, "btnDislike", 2, 1}, {5, "btnDislike", 5, 1},   {0, "btnRate", 5, 3},
        {2, "btnRate", 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " from " + std::to_string(c.stateAtOpen));
        // The cases share one fixture, so the state left by the previous case must go, or a case
        // starting from 0 would not open as never stored.
        settings().deleteValueForKey("rate_me");
        engine::Application::resetDeviceState();
        // Reports pile up over the cases, so each case checks for growth by one.
        const std::size_t reportsBefore = reportedActions().size();
        completions = 0;
        RateLayer* prompt = open(c.stateAtOpen);
        EXPECT_EQ(prompt->getRateStateAtOpen(), c.stateAtOpen == 0 ? -1 : c.stateAtOpen);
        waitOutClickLock();
        tapNode(button(prompt, c.answer));
        engine.advance(0.3f);  // the rate answer waits out its delay
        EXPECT_EQ(rateState(), c.stored);
        // This has to stop the test on a mismatch, because back() on an empty vector is undefined.
        ASSERT_EQ(reportedActions().size(), reportsBefore + 1);
        EXPECT_EQ(reportedActions().back(), c.action);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(topAtCompletion, "Win") << "the prompt is gone before the completion runs";
        EXPECT_EQ(top(), below);
        const bool rated = std::string(c.answer) == "btnRate";
        EXPECT_EQ(engine::Application::getOpenedUrls(), rated ? storeLinks() : std::vector<std::string>{});
        // The extra second would expose a late, repeated completion.
        engine.advance(1.0f);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(RateLayerTest, TheStoresWebPageOpensWhenTheAppLinkFails) {
    const std::string appLink = PlatformSettings::storeAppLink(PlatformSettings::gameStoreId());
    // Refuses just the app link, which forces the fallback; the list below then holds both
    // attempts in order.
    engine::Application::setOpenUrlHandler([appLink](const std::string& url) { return url != appLink; });
    RateLayer::rate();
    EXPECT_EQ(engine::Application::getOpenedUrls(),
              (std::vector<std::string>{appLink, PlatformSettings::storeWebLink(PlatformSettings::gameStoreId())}));
}

TEST_F(RateLayerTest, TheBackKeyIsTheNoAnswerAfterTheClickLockAndNothingDuringIt) {
    RateLayer* prompt = open(0);
    Commons::setEnableButton(false);
    engine.pressBack();
    EXPECT_EQ(top(), prompt);
    EXPECT_EQ(rateState(), -100);

    Commons::setEnableButton(true);
    const int clicks = playCount("btn_click.mp3");
    engine.pressBack();
    EXPECT_EQ(rateState(), 1);
    EXPECT_EQ(playCount("btn_click.mp3"), clicks + 1) << "pressed as the no button";
    EXPECT_EQ(top(), below);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(textOf(button(prompt, "btnNo")->getTitleRenderer()), "Not now!");
}

TEST_F(RateLayerTest, NothingAnswersAgainWhileTheRateAnswerWaitsOutItsDelay) {
    RateLayer* prompt = open(1);
    waitOutClickLock();
    tapNode(button(prompt, "btnRate"));
    EXPECT_EQ(top(), prompt) << "the answer comes a moment after the touch";
    // Even with the click lock gone (another button's unlock), the other answers and the back
    // key do nothing now.
    Commons::setEnableButton(true);
    engine.pressBack();
    // Unlocked again before each try, so that a refused answer is down to the pending one and not
    // to the lock.
    Commons::setEnableButton(true);
    tapNode(button(prompt, "btnNo"));
    Commons::setEnableButton(true);
    tapNode(button(prompt, "btnDislike"));
    EXPECT_EQ(rateState(), 1);

    engine.advance(0.3f);
    EXPECT_EQ(rateState(), 5);
    // The state alone can't rule out "btnNo", which would also leave 1 stored; a single report
    // with action 3 does.
    EXPECT_EQ(reportedActions(), std::vector<std::int64_t>{3});
    EXPECT_EQ(engine::Application::getOpenedUrls(), storeLinks());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(top(), below) << "one pop: the screen below stays";
    EXPECT_EQ(stack->getLayerCount(), 2u);
    engine.pressBack();
    EXPECT_EQ(completions, 1);
}

TEST_F(RateLayerTest, WithoutACompletionAnAnswerOnlyCloses) {
    RateLayer* prompt = RateLayer::create({});
    ASSERT_NE(prompt, nullptr);
    stack->pushLayer(prompt, true);
    waitOutClickLock();
    tapNode(button(prompt, "btnDislike"));
    EXPECT_EQ(top(), below);
    EXPECT_EQ(rateState(), 2);
}

}  // namespace
