/*
 * Runs screens on a real layer stack and checks how they swallow touches, close, handle the back
 * key, count online play time and react to a new day. The three fixtures build on each other, and
 * their constructors run in that order: the first stores today's date, the second adds an online
 * quest of 600 s, and the third overwrites the stored day with yesterday's. Simulated taps, key
 * presses and frames drive the screens, and the results are read from the stack, the stored
 * settings and the quest book.
 */
#include "src/ui/BaseLayer.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "src/core/SaveManager.h"
#include "src/core/Utils.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/ui/BaseButton.h"
#include "src/ui/DayRollover.h"
#include "tests/game/ui/ScreenFixture.h"

namespace {

using ui_tests::ScreenTest;
using ui_tests::TestScreen;

// A screen with a close button in the middle of the window and a way to see clicks below.
constexpr const char* kScenes = R"([
    {"name": "WithClose", "elements": [{"type": 1, "name": "btnClose", "pos": [600, 320]}]},
    {"name": "Nested", "elements": [
        {"type": 0, "name": "panel", "fileName": "btnClose", "pos": [100, 100]},
        {"type": 1, "name": "btnClose", "parentName": "panel", "pos": [600, 320]}]},
    {"name": "Below", "elements": [{"type": 1, "name": "btnBelow", "pos": [600, 320]}]}
])";

// The scene "Main" and others used below are absent from kScenes on purpose: such a screen still
// works and gets its name, but has no widgets and so no close button.
class BaseLayerTest : public ScreenTest {
protected:
    BaseLayerTest() {
        writeImage("btnClose", 80, 80);
        writeImage("btnBelow", 80, 80);
        engine.writeResource("btn_click.mp3", "audio");
        // The descriptions are loaded before any test creates a screen, because a screen looks for
        // its widgets while it is being built.
        loadScenes(kScenes);
        // Today's day is stored, so no test meets a new day unless it asks for one.
        settings().setIntegerForKey(DayRollover::kDaySetting, Utils::getDayPlay());
        settings().setIntegerForKey(DayRollover::kYearSetting, Utils::getYearPlay());
    }
    static engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }
    static TestScreen* screen(const std::string& name, bool popup = false) {
        TestScreen::Options options;
        options.name = name;
        options.popup = popup;
        return TestScreen::create(options);
    }
    // The point in the middle of the close button of "WithClose".
    static engine::Vec2 buttonCentre() { return {640.0f, 360.0f}; }
    // Names run from the bottom of the stack to the top, so the last entry is the screen the
    // player sees in front.
    std::vector<std::string> stackNames() const {
        std::vector<std::string> names;
        for (const auto& layer : stack->getLayers()) names.push_back(layer->getName());
        return names;
    }
};

TEST_F(BaseLayerTest, PopupsAreDarkAndSwallowTouchesUnlessTheyLetThemThrough) {
    struct Case {
        const char* what;
        bool popup, disableSwallow, confirmAds;
        bool belowClicked;
    };
    const Case cases[] = {
        {"plain screen", false, false, false, true},
        {"popup", true, false, false, false},
        {"popup that lets touches through", true, true, false, true},
        {"ads confirmation popup", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestScreen* below = screen("Below");
        stack->setLayer(below);
        int clicks = 0;
        auto* button = below->findChildByName<engine::ui::Button>("btnBelow");
        ASSERT_NE(button, nullptr);
        button->addClickEventListener([&](engine::Ref*) { ++clicks; });

        TestScreen::Options options;
        options.name = "Over";
        options.popup = c.popup;
        options.disableSwallowTouch = c.disableSwallow;
        options.confirmAds = c.confirmAds;
        TestScreen* over = TestScreen::create(options, 200.9f);
        // Pushed without the pause flag, so the screen below keeps running. With the flag it would
        // be exited, and a missing click would no longer prove that the popup swallowed the touch.
        stack->pushLayer(over, false);
        // btnBelow stands at (600, 320) with an 80 x 80 image, so its middle is (640, 360), the
        // same point as for the close button. The tap reaches it unless the screen on top swallows
        // the touch.
        engine.tap(buttonCentre());
        EXPECT_EQ(clicks, c.belowClicked ? 1 : 0);
        if (c.popup) {
            EXPECT_EQ(over->getColor(), engine::Color3B(0, 0, 0));
            // 200.9 becomes 200; rounding would give 201.
            EXPECT_EQ(over->getOpacity(), 200) << "the opacity is truncated";
        } else {
            EXPECT_EQ(over->getOpacity(), 0) << "a plain screen is transparent";
        }
        engine.advance(0.5f);  // past the click lock
    }
}

TEST_F(BaseLayerTest, TheScreenIsNamedAfterItsSceneAndFindsANestedCloseButton) {
    TestScreen* nested = screen("Nested", true);
    EXPECT_EQ(nested->getName(), "Nested");
    ASSERT_NE(nested->getCloseButton(), nullptr);
    // The button sits one level down, under "panel", so a search among the screen's direct
    // children would miss it.
    EXPECT_EQ(nested->getCloseButton()->getParent()->getName(), "panel");
    EXPECT_NE(dynamic_cast<BaseButton*>(nested->getCloseButton()), nullptr);
    EXPECT_EQ(screen("Unknown")->getCloseButton(), nullptr) << "a scene without a description builds nothing";
}

TEST_F(BaseLayerTest, CloseButtonBringsBackTheBackScreenOrPopsTheTop) {
    struct Case {
        const char* what;
        bool withBackLayer;
        bool underneath;  // a second screen below the one with the button
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"alone, no back screen: nothing", false, false, {"WithClose"}},
        {"over another, no back screen: pop", false, true, {"Main"}},
        {"alone, with a back screen: set", true, false, {"Back"}},
        {"over another, with a back screen: replace the top", true, true, {"Main", "Back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh stack that holds just "Main", whatever the case before
        // left behind.
        stack->setLayer(screen("Main"));
        TestScreen* withClose = screen("WithClose", true);
        // backLayer is a function that makes the screen, not a ready screen, so "Back" is created
        // when the close button asks for it.
        if (c.withBackLayer) withClose->backLayer = [] { return TestScreen::create("Back"); };
        if (c.underneath) {
            stack->pushLayer(withClose, true);
        } else {
            // setLayer replaces "Main", which leaves the screen with the button alone on the
            // stack. With a back screen the result is {"Back"}; after pushLayer above it is
            // {"Main", "Back"}.
            stack->setLayer(withClose);
        }
        engine.tap(buttonCentre());
        EXPECT_EQ(stackNames(), c.after);
        // The tap took the click lock. Without the wait the next case's tap would do nothing.
        engine.advance(0.5f);
    }
}

TEST_F(BaseLayerTest, CloseActionWorksOnTheTopOfTheStack) {
    TestScreen* withClose = screen("WithClose");
    stack->setLayer(withClose);
    stack->pushLayer(screen("Info", true), false);
    // closeAction() is called on the lower screen while "Info" covers it. It pops whatever is on
    // top rather than looking for its own screen, so a caller must be on top if it means to close
    // itself.
    withClose->closeAction();
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"WithClose"}))
        << "the popup on top went, not the owner";
}

TEST_F(BaseLayerTest, BackKeyGoesToTheTopScreenAndOnlyFallsThroughWhenNotConsumed) {
    TestScreen* below = screen("Main");
    stack->setLayer(below);
    TestScreen* withoutClose = screen("Info", true);
    stack->pushLayer(withoutClose, false);
    // Neither screen has a close button, so the top one is asked first and then the one below it,
    // and both counters go up by one.
    engine.pressBack();
    EXPECT_EQ(withoutClose->backPresses, 1);
    EXPECT_EQ(below->backPresses, 1) << "a screen without a close button lets the key through";

    TestScreen* withClose = screen("WithClose", true);
    stack->pushLayer(withClose, false);
    engine.writeResource("btn_click.mp3", "audio");
    engine.pressBack();
    EXPECT_EQ(withClose->backPresses, 1);
    EXPECT_EQ(withoutClose->backPresses, 1) << "a consumed key stops at the top screen";
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"Main", "Info"}));
    EXPECT_EQ(playCount("btn_click.mp3"), 1) << "the back key presses the game button like a tap";
    // The back key goes through the button's own click path, so it takes the shared lock just as a
    // tap does.
    EXPECT_FALSE(Commons::getEnableButton());
}

TEST_F(BaseLayerTest, BackKeyIgnoresAnUnusableCloseButtonAndIsSwallowedWhileCovered) {
    TestScreen* withClose = screen("WithClose");
    stack->setLayer(withClose);
    withClose->getCloseButton()->setVisible(false);
    // The return value says whether the key was consumed. False lets the key go on to the next
    // screen, so a hidden or disabled close button counts the same as none.
    EXPECT_FALSE(withClose->onBackPressed());
    withClose->getCloseButton()->setVisible(true);
    withClose->getCloseButton()->setEnabled(false);
    EXPECT_FALSE(withClose->onBackPressed());
    withClose->getCloseButton()->setEnabled(true);

    stack->pushLayer(screen("Info", true), true);
    // The close button is usable again here, so being covered is what stops the action. Two
    // screens left on the stack confirm that nothing was popped.
    EXPECT_TRUE(withClose->onBackPressed()) << "consumed without action while covered";
    EXPECT_EQ(stack->getLayerCount(), 2u);
}

TEST_F(BaseLayerTest, AScreenOutlivesTheBackKeyThatClosesIt) {
    stack->setLayer(screen("Main"));
    TestScreen* withClose = screen("WithClose", true);
    // Declared before the screen is closed and read after the key press, so the pointer held by
    // the screen stays valid through its destruction.
    bool freed = false;
    withClose->destroyed = &freed;
    // A frame's end inside the handler: the screen's only other references are gone by then.
    withClose->afterBack = [] { engine::AutoreleasePool::getInstance().clear(); };
    stack->pushLayer(withClose, true);
    engine.pressBack();
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"Main"}));
    EXPECT_TRUE(freed) << "freed once its own handler returned";
}

TEST_F(BaseLayerTest, RemoteSwitchMovesTheCloseButtonToTheTopRightCorner) {
    writeRemoteConfig(R"({"move_x_to_top_right": true})");
    // The switch has to be written before init() and both have to come before the screen is
    // created, since the button is moved while the screen is built.
    FireUtils::init();
    engine.setFrameSize(1560, 720);
    TestScreen* nested = screen("Nested", true);
    engine::ui::Widget* button = nested->getCloseButton();
    ASSERT_NE(button, nullptr);
    // The button leaves "panel" and becomes a direct child of the screen, so the panel's own
    // position no longer shifts it.
    EXPECT_EQ(button->getParent(), nested);
    EXPECT_EQ(button->getAnchorPoint(), engine::Vec2(1.0f, 1.0f));
    // With the anchor in the top right corner, the button ends 10 units from each edge: 1560 - 10
    // = 1550 and 720 - 10 = 710.
    EXPECT_EQ(button->getPosition(), engine::Vec2(1550.0f, 710.0f));
    EXPECT_EQ(button->getColor(), engine::Color3B(166, 166, 166));
    EXPECT_EQ(nested->getChildByName("panel")->getChildByName("btnClose"), nullptr);
}

// ---- online play time

class OnlineTimeTest : public BaseLayerTest {
protected:
    // The quest starts with all of its 600 s left, so countedSeconds() begins at 0 and grows by
    // one for each second taken off.
    OnlineTimeTest() {
        QuestInfo quest;
        quest.time = 600;
        quest.remainingTime = 600.0f;
        QuestManager::getInstance()->onlineQuests = {quest};
    }
    // The default of -1 tells a missing entry apart from a stored 0.
    static float storedTime() { return settings().getFloatForKey(DayRollover::kOnlineTimeSetting, -1.0f); }
    // Seconds the quest book's online chain was counted down by.
    static float countedSeconds() {
        return 600.0f - QuestManager::getInstance()->onlineQuests.front().remainingTime;
    }
};

TEST_F(OnlineTimeTest, ASecondIsCountedWhenTheCounterReachesOneAndTheRestIsDropped) {
    settings().setFloatForKey(DayRollover::kOnlineTimeSetting, 10.0f);
    stack->setLayer(screen("Main"));
    // Frames are at most a quarter of a second long.
    auto play = [&](std::initializer_list<float> frames) {
        for (float dt : frames) engine.tick(dt);
    };
    // Three quarters plus an eighth make 0.875, just short of a second. These lengths are exact in
    // binary, so no rounding can tip the sum over 1.
    play({0.25f, 0.25f, 0.25f, 0.125f});
    EXPECT_FLOAT_EQ(countedSeconds(), 0.0f);
    play({0.25f});  // 1.125: one second, and the counter starts again from 0
    EXPECT_FLOAT_EQ(countedSeconds(), 1.0f);
    EXPECT_FLOAT_EQ(storedTime(), 9.0f);
    // The same 0.875 again. Had the earlier 0.125 been kept, the counter would stand at exactly 1
    // and a second would be counted here.
    play({0.25f, 0.25f, 0.25f, 0.125f});
    EXPECT_FLOAT_EQ(countedSeconds(), 1.0f) << "the 0.125 above the second was not carried over";
    // 0.875 + 0.125 is exactly 1, and reaching 1 is enough: the second is counted without having
    // to exceed it.
    play({0.125f});
    EXPECT_FLOAT_EQ(countedSeconds(), 2.0f);
    EXPECT_FLOAT_EQ(storedTime(), 8.0f);
}

TEST_F(OnlineTimeTest, TheLastFractionOfASecondEndsAtZeroAndNothingRunsAfter) {
    settings().setFloatForKey(DayRollover::kOnlineTimeSetting, 0.5f);
    stack->setLayer(screen("Main"));
    // The first full second takes 1 from a stored 0.5, and the result is held at 0 instead of
    // going to -0.5. The remaining two seconds find no time left and count nothing.
    engine.advance(3.0f, 0.25f);
    EXPECT_FLOAT_EQ(countedSeconds(), 1.0f) << "the quest book counts a whole second";
    EXPECT_FLOAT_EQ(storedTime(), 0.0f);

    // Without the entry there is no quest time to run down. A counter that read the default and
    // wrote it back would bring the entry into being again.
    settings().deleteValueForKey(DayRollover::kOnlineTimeSetting);
    engine.advance(2.0f, 0.25f);
    EXPECT_FLOAT_EQ(countedSeconds(), 1.0f);
    EXPECT_FALSE(settings().hasKey(DayRollover::kOnlineTimeSetting))
        << "no quest running: nothing is written";
}

TEST_F(OnlineTimeTest, ScreensRunningTogetherCountEachSecondOnce) {
    settings().setFloatForKey(DayRollover::kOnlineTimeSetting, 100.0f);
    TestScreen* main = screen("Main");
    stack->setLayer(main);
    // A popup over a running screen, and an overlay inside it that is a screen but not stacked.
    TestScreen* popup = screen("Overlay", true);
    stack->pushLayer(popup, false);
    popup->addChild(screen("ClaimEffectLayer", true));
    // Three screens are running at once. If each counted for itself, 3 s would take 9 from the
    // quest instead of 3.
    engine.advance(3.0f, 0.25f);
    // 3 s in frames of 0.25 s makes 12 updates.
    EXPECT_EQ(main->updates, 12) << "the covered screen keeps running";
    EXPECT_FLOAT_EQ(countedSeconds(), 3.0f);
    EXPECT_FLOAT_EQ(storedTime(), 97.0f);
}

// ---- new day

class NewDayTest : public OnlineTimeTest {
protected:
    NewDayTest() {
        // Yesterday's quests: the online chain half played, no daily draw left.
        engine.writeResource(QuestManager::kConfigFile, R"({"online_quest": [{"type": 0, "time": 900}]})");
        // The new day draws its quests from this pool. One entry in it gives exactly one daily
        // quest after the rollover.
        QuestInfo daily;
        daily.type = int(QuestTargetType::KILL);
        daily.quantity = 5;
        QuestManager::getInstance()->dailyPool = {daily};
        // Yesterday's state.
        settings().setIntegerForKey(DayRollover::kDaySetting, Utils::getDayPlay() - 1);
        settings().setIntegerForKey(DayRollover::kImmortalTakenSetting, 2);
        settings().setFloatForKey(DayRollover::kOnlineTimeSetting, 30.0f);
        SaveManager::getInstance()->setString(SaveKey::WATCH_ADS_REWARDS, "[1]");
        SaveManager::getInstance()->setString(SaveKey::ONLINE_TIME_QUEST, "[2]");
    }
};

TEST_F(NewDayTest, TheFirstScreenToSeeANewDayClearsTheDaysStateOnce) {
    TestScreen* main = screen("Main");
    stack->setLayer(main);
    // Pushed without the pause flag, so both screens run in the frame that meets the new day and
    // either could start the rollover.
    stack->pushLayer(screen("Overlay", true), false);
    engine.tick();

    EXPECT_EQ(settings().getIntegerForKey(DayRollover::kDaySetting, -1), Utils::getDayPlay());
    EXPECT_EQ(settings().getIntegerForKey(DayRollover::kYearSetting, -1), Utils::getYearPlay());
    // The default of -1 matters: with a default of 0, a deleted or missing entry would look the
    // same as one that was reset.
    EXPECT_EQ(settings().getIntegerForKey(DayRollover::kImmortalTakenSetting, -1), 0);
    EXPECT_EQ(SaveManager::getInstance()->getString(SaveKey::WATCH_ADS_REWARDS, "x"), "");
    EXPECT_NE(SaveManager::getInstance()->getString(SaveKey::ONLINE_TIME_QUEST, "x"), "[2]")
        << "yesterday's online progress is gone";
    EXPECT_FLOAT_EQ(storedTime(), 0.0f);
    QuestManager* quests = QuestManager::getInstance();
    ASSERT_EQ(quests->onlineQuests.size(), 1u) << "the online chain read again";
    // 900 comes from the config file, while the fixture began with a quest of 600, so the chain
    // was really read again and not merely refilled.
    EXPECT_FLOAT_EQ(quests->onlineQuests[0].remainingTime, 900.0f);
    EXPECT_EQ(quests->dailyQuests.size(), 1u) << "the day's quests drawn";

    // Emptied by hand so that a second rollover would show: it would draw from the pool again and
    // fill the list.
    quests->dailyQuests.clear();
    engine.tick();
    EXPECT_TRUE(quests->dailyQuests.empty()) << "once, whatever the screens";
    EXPECT_EQ(stack->getLayerByName("Waiting"), nullptr) << "these screens do not ask for the overlay";
}

TEST_F(NewDayTest, AScreenThatAsksForItIsCoveredByTheWaitingOverlay) {
    TestScreen::Options options;
    options.name = "Shop";
    options.waitingLayer = true;
    TestScreen* shop = TestScreen::create(options);
    stack->setLayer(shop);
    // The day is checked while the screen runs, not when it is created, so the overlay appears
    // after this frame.
    engine.tick();
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"Shop", "Waiting"}));
    EXPECT_TRUE(shop->isExited()) << "pushed with the pause flag";
    engine.advance(4.9f);
    EXPECT_EQ(stack->getLayerCount(), 2u);
    // 4.9 + 0.2 = 5.1 s, just past the overlay's 5 s. Its removal also resumes the paused shop.
    engine.advance(0.2f);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"Shop"})) << "the overlay shows for 5 s";
    EXPECT_FALSE(shop->isExited());
}

}  // namespace
