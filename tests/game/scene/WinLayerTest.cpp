// The win screen over a stage: the results it shows, the win it records, the gold offer, and the
// ways out through the rate prompt, the offline notice and the loading screen.

#include "src/scene/WinLayer.h"

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "spine/SkeletonAnimation.h"
#include "src/core/SaveManager.h"
#include "src/core/SpineManager.h"
#include "src/scene/RetryPopup.h"
#include "src/screens/RateLayer.h"
#include "src/shop/WeaponLayer.h"
#include "tests/game/scene/RunEndFixture.h"

namespace run_end_tests {
namespace {

// The counters a run ends with, in the order WinLayer::create takes them. The defaults give all
// four pick-up lines at least one and include one death, so a test overrides just the counters it
// is about.
struct RunCounters {
    int tokens = 2;
    int kills = 4;
    int gold = 120;
    int deaths = 1;
    int gems = 3;
    int immortals = 1;
    int checkPoints = 1;
    bool hardMode = false;
};

// Starts a stage and lays the win screen over it. A test picks the stage and counters through
// win() or winWithResults(), presses the screen's buttons, then reads the stack, the wallet and
// StageManager. The remote switches and the network flag outlive a test, so the destructor puts
// them back.
class WinLayerTest : public RunEndTest {
protected:
    WinLayerTest() {
        loadAndSettle(floorMap());
        // Rated already: no prompt before the ways out unless a test asks for one.
        settings().setIntegerForKey("rate_me", 5);
    }
    ~WinLayerTest() override {
        cloud::resetForTesting();
        FireUtils::resetForTesting();
        engine::Application::setNetworkConnected(true);
    }

    // The win screen of the stage (zone, stage) over the running stage.
    WinLayer* win(int zone, int stageIndex, const RunCounters& run = {}) {
        // The stage has to be set here, before the screen is built: create() receives the run's
        // counters but neither zone nor stage.
        playStage(zone, stageIndex);
        WinLayer* screen = WinLayer::create(run.tokens, run.kills, run.gold, run.deaths, run.gems, run.immortals,
                                            run.checkPoints, run.hardMode);
        // A plain EXPECT, since gtest's ASSERT macros return without a value and can't be used in
        // a helper that returns the screen.
        EXPECT_NE(screen, nullptr);
        stack->pushLayer(screen, true);
        return screen;
    }
    // The victory played out, the results showing.
    WinLayer* winWithResults(int zone, int stageIndex, const RunCounters& run = {}) {
        WinLayer* screen = win(zone, stageIndex, run);
        // Long enough for the victory animation. Without the gold offer the results follow by
        // themselves; with it the same wait ends at the offer's buttons, so those tests call win()
        // instead.
        frames(1.6f);
        EXPECT_TRUE(screen->showsResults());
        return screen;
    }
    // Stage 1-4, next after 1-3, offers a weapon over itself a moment after it appears: the new
    // stage is the only screen under that offer.
    void expectStageFourAlone() const {
        EXPECT_EQ(StageManager::getInstance()->_stage, 4);
        EXPECT_EQ(screenNames(), (std::vector<std::string>{GameLayer::kSceneName, WeaponLayer::kSceneName}));
    }
    static std::string value(engine::Node* line) { return WidgetText::getString(line->getChildByName("textValue")); }
    // The remote switch of the gold offer, as fetched at launch.
    void offerGold() {
        // Both services are reset before the config is written and initialised after it, so a
        // switch set earlier can't linger and the new one is there to be read.
        cloud::resetForTesting();
        FireUtils::resetForTesting();
        writeRemoteConfig(R"({"enable_win_x_gold": true})");
        FireUtils::init();
        Analytics::init();
    }
    void goOffline() {
        cloud::resetForTesting();
        FireUtils::resetForTesting();
        writeRemoteConfig(R"({"enable_network_dialog": true})");
        FireUtils::init();
        Analytics::init();
        engine::Application::setNetworkConnected(false);
    }
    // The first stage takes what the zones up to `lastZone` lack of `total` tokens.
    static void raiseTokensTo(int lastZone, int total) {
        // Sums the normal-mode tokens of zones 0 to lastZone and adds the difference to stage 0 of
        // zone 0, whose count may go far beyond three. With a sum of 65 and a total of 66 it adds
        // 1. A sum already above the total fails the assertion, as nothing here lowers it.
        StageManager* stages = StageManager::getInstance();
        int sum = 0;
        for (int zone = 0; zone <= lastZone; ++zone) {
            for (int stage = 0; stage < StageManager::kStageCount; ++stage) sum += stages->getRawStageData(zone, stage).token;
        }
        ASSERT_LE(sum, total);
        StageData first = stages->getRawStageData(0, 0);
        first.token += total - sum;
        stages->setStageData(0, 0, first, false);
    }
    static void setTokens(int zone, int tokensEach, int lastStageTokens) {
        for (int stage = 0; stage < StageManager::kStageCount; ++stage) {
            // With 3 and 3 a zone of 8 stages comes to 24 tokens, so zones 0 to 2 hold 72, enough
            // for the gate of 66 that follows stage 7 of zone 2.
            StageData data;
            data.token = stage == StageManager::kStageCount - 1 ? lastStageTokens : tokensEach;
            data.isUnlocked = data.isFinished = true;
            StageManager::getInstance()->setStageData(zone, stage, data, false);
        }
    }
};

TEST_F(WinLayerTest, TokenIconsShowTheTokensTakenUpToThree) {
    // 0 and 4 are the edges: no icon at all, and still three icons for a count above three. Icon i
    // needs i + 1 tokens, so with 2 tokens icons 0 and 1 show and icon 2 stays hidden.
    for (int tokens : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(tokens);
        RunCounters run;
        run.tokens = tokens;
        WinLayer* screen = win(0, 1, run);
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(screen->_tokenIcons[i], nullptr);
            EXPECT_EQ(screen->_tokenIcons[i]->isVisible(), tokens >= i + 1) << i;
        }
        stack->popLayer();
    }
}

TEST_F(WinLayerTest, TheIconLinesOfThePickUpsTakenShareOneRowCentredOn820) {
    struct Case {
        int gold, gems, immortals, checkPoints;
        std::vector<float> xs;  // of the visible lines, in the order gold, gems, immortals, checkpoints
    };
    // Neighbouring lines stand 180 apart, so n visible lines start at 820 - 90 * (n - 1): two at
    // 730 and 910, four from 550 to 1090. Hidden lines leave no gap, which is why the checkpoint
    // line alone stands at 820.
    const Case cases[] = {
        {0, 0, 0, 0, {}},
        {5, 0, 0, 0, {820.0f}},
        {0, 0, 0, 2, {820.0f}},
        {5, 0, 0, 2, {730.0f, 910.0f}},
        {5, 1, 1, 2, {550.0f, 730.0f, 910.0f, 1090.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.xs));
        RunCounters run;
        run.gold = c.gold;
        run.gems = c.gems;
        run.immortals = c.immortals;
        run.checkPoints = c.checkPoints;
        WinLayer* screen = win(0, 1, run);
        std::vector<float> xs;
        // Same order as _iconLines. The text is compared for hidden lines too: a count of 0 is
        // still written as "0".
        const int counts[] = {c.gold, c.gems, c.immortals, c.checkPoints};
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(screen->_iconLines[i], nullptr);
            EXPECT_EQ(screen->_iconLines[i]->isVisible(), counts[i] >= 1);
            EXPECT_EQ(value(screen->_iconLines[i]), std::to_string(counts[i]));
            if (screen->_iconLines[i]->isVisible()) xs.push_back(screen->_iconLines[i]->getPositionX());
        }
        EXPECT_EQ(xs, c.xs);
        stack->popLayer();
    }
}

TEST_F(WinLayerTest, BuildingTheScreenRecordsTheWinAndItsQuests) {
    engine.writeResource(QuestManager::kConfigFile, R"({"chapter_quest": [
        {"type": 1, "quantity": 100, "gold": 1}, {"type": 2, "quantity": 100, "gold": 1},
        {"type": 10, "target": 1, "gold": 1}], "daily_quest": [], "online_quest": []})");
    // The parsed copy of the file and the old manager both have to go before init(), or the quests
    // written above would not be the ones counted.
    JSONParser::clearFileCache();
    QuestManager::destroyInstance();
    QuestManager::getInstance()->init();
    struct Case {
        int deaths;
        bool noDeathQuest;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.deaths);
        RunCounters run;
        run.deaths = c.deaths;
        run.tokens = 2;
        run.kills = 4;
        // Progress carries over from one case to the next, so the test compares the growth through
        // a single win instead of totals.
        const int finished = questProgress(QuestTargetType::FINISH_STAGE);
        const int withoutDying = questProgress(QuestTargetType::FINISH_STAGE_NO_DEATH);
        win(0, 3, run);
        EXPECT_EQ(questProgress(QuestTargetType::FINISH_STAGE), finished + 1);
        EXPECT_EQ(questProgress(QuestTargetType::FINISH_STAGE_NO_DEATH), withoutDying + (c.noDeathQuest ? 1 : 0));
        stack->popLayer();
    }
    // The stage's kills are kept, and the zone's kill quest counts them.
    EXPECT_GE(questProgress(QuestTargetType::KILL_ZONE_ENEMIES), 4);
    const StageData record = StageManager::getInstance()->getStageData(0, 3);
    EXPECT_TRUE(record.isFinished);
    EXPECT_EQ(record.token, 2);
    EXPECT_TRUE(StageManager::getInstance()->getStageData(0, 4).isUnlocked);

    // In hard mode the hard-mode fields take the win.
    RunCounters hard;
    hard.hardMode = true;
    hard.tokens = 3;
    win(0, 5, hard);
    const StageData hardRecord = StageManager::getInstance()->getStageData(0, 5);
    EXPECT_TRUE(hardRecord.isFinishedHardCore);
    EXPECT_EQ(hardRecord.tokenHardCore, 3);
    // Stage 5 has no normal-mode win in this test, so a hard-mode win that leaked into the normal
    // fields would show up here.
    EXPECT_FALSE(hardRecord.isFinished);
}

TEST_F(WinLayerTest, TheFirstWinOfTheHighestStageRaisesItPastTheSingleBossZones) {
    struct Case {
        int zone, stage, saved, expected;
    };
    // A level is zone * 8 + stage, and a win at the saved level moves it to the next playable one:
    // 5 becomes 6, and 7 becomes 8. Zones 3 and 5 hold a single boss stage, so 24 jumps to 32 and
    // 40 to 48. With 9 saved, winning level 5 changes nothing.
    const Case cases[] = {{0, 5, 5, 6}, {0, 5, 9, 9}, {0, 7, 7, 8}, {3, 0, 24, 32}, {5, 0, 40, 48}, {2, 7, 23, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << "-" << c.stage << " saved " << c.saved);
        SaveManager::getInstance()->setInt(SaveKey::HIGHEST_LEVEL, c.saved);
        win(c.zone, c.stage);
        EXPECT_EQ(SaveManager::getInstance()->getInt(SaveKey::HIGHEST_LEVEL, 0), c.expected);
        if (c.expected != c.saved) {
            EXPECT_EQ(Analytics::Property::getHighestLevel(), Commons::convertToAnalyticLevel(c.expected));
        }
        stack->popLayer();
    }
}

TEST_F(WinLayerTest, NextIsOffAfterTheLastStagesAndBehindTheTokenGates) {
    struct Case {
        int zone, stage;
        bool hardMode;
        int tokens;  // of the normal mode in the zones up to this one; 0: as they are
        bool nextEnabled;
    };
    // Token counts only grow, so the cases raise them in turn.
    const Case cases[] = {
        {6, 7, false, 0, false},  {0, 7, true, 0, false},   {0, 7, false, 0, true},  {2, 7, false, 65, false},
        {2, 7, false, 66, true},  {4, 7, false, 89, false}, {4, 7, false, 90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << "-" << c.stage << " tokens " << c.tokens);
        // The tokens are raised before the win and the run itself brings 0, so the sum at the gate
        // is the one in the table: 65 keeps Next off after zone 2 and 66 opens it; 89 and 90 do
        // the same after zone 4.
        if (c.tokens > 0) raiseTokensTo(c.zone, c.tokens);
        RunCounters run;
        run.tokens = 0;
        run.hardMode = c.hardMode;
        WinLayer* screen = win(c.zone, c.stage, run);
        EXPECT_EQ(screen->_btnNext->isEnabled(), c.nextEnabled);
        stack->popLayer();
    }
}

TEST_F(WinLayerTest, TheGoldOfferPaysHalfTheRunsGoldRoundedUpOnce) {
    offerGold();
    // The second argument keeps the video open until closeVideo(), which leaves room for a second
    // press while it runs.
    startAds(true, false);
    RunCounters run;
    run.gold = 7;
    WinLayer* screen = win(0, 1, run);
    frames(1.6f);
    EXPECT_FALSE(screen->showsResults());
    ASSERT_TRUE(screen->_btnWatchAds->isVisible());
    EXPECT_TRUE(screen->_btnNoThanks->isVisible());
    EXPECT_EQ(screen->_victorySkeleton->getCurrent(0)->getAnimation()->getName(), "victory_loop");
    // Set after the screen is built, so the check below sees the bonus and no other gold.
    setWallet(100, 0);
    const int videos = videosShown();
    press(screen->_btnWatchAds);
    press(screen->_btnWatchAds);
    EXPECT_EQ(videosShown(), videos + 1) << "one video at a time";
    closeVideo();
    // Half of 7 is 3.5, rounded up to 4: the gold line goes from 7 to 11 and the wallet from 100
    // to 104.
    EXPECT_EQ(value(screen->_iconLines[0]), "11");
    EXPECT_EQ(Commons::getCurrentGold(), 104);
    EXPECT_TRUE(screen->showsResults());
    EXPECT_FALSE(screen->_btnWatchAds->isVisible());
    // The loop completing again and again brings nothing back.
    frames(3.0f);
    EXPECT_TRUE(screen->showsResults());
    EXPECT_FALSE(screen->_btnNoThanks->isVisible());
}

TEST_F(WinLayerTest, ARunWithoutGoldGetsNoBonusButTheReportGoesOut) {
    offerGold();
    startAds(true);
    RunCounters run;
    run.gold = 0;
    run.gems = 1;
    WinLayer* screen = win(0, 1, run);
    frames(1.6f);
    setWallet(50, 0);
    const int watched = Analytics::_watchVideoFromOpen;
    press(screen->_btnWatchAds);
    EXPECT_EQ(value(screen->_iconLines[0]), "0");
    EXPECT_EQ(Commons::getCurrentGold(), 50);
    EXPECT_TRUE(screen->showsResults());
    EXPECT_EQ(Analytics::_watchVideoFromOpen, watched + 1) << "the video is reported all the same";
}

TEST_F(WinLayerTest, AVideoClosedEarlyKeepsTheOfferAndNoThanksShowsTheResults) {
    offerGold();
    startAds(false);
    WinLayer* screen = win(0, 1);
    frames(1.6f);
    press(screen->_btnWatchAds);
    EXPECT_FALSE(screen->showsResults());
    EXPECT_TRUE(screen->_btnWatchAds->isVisible());
    // A video that pays nothing must not leave the button locked, or the player could not try
    // another one.
    EXPECT_TRUE(screen->_btnWatchAds->isEnabled());
    EXPECT_TRUE(screen->_btnNoThanks->isVisible());
    press(screen->_btnNoThanks);
    EXPECT_TRUE(screen->showsResults());
    EXPECT_FALSE(screen->_victoryLabel->isVisible());
}

TEST_F(WinLayerTest, AGoldVideoThatPaysAfterTheScreenLeftPaysNothing) {
    offerGold();
    startAds(true, false);
    RunCounters run;
    run.gold = 7;
    WinLayer* screen = win(0, 1, run);
    frames(1.6f);
    setWallet(100, 0);
    press(screen->_btnWatchAds);
    // Replaces the stack while the video is still open, so its reward arrives after the win screen
    // has left. The counter is read after this swap, so a difference could come from the late
    // reward alone.
    stack->setLayer(GameLayer::create());
    const int watched = Analytics::_watchVideoFromOpen;
    closeVideo();
    frames(0.2f);
    EXPECT_EQ(Commons::getCurrentGold(), 100);
    EXPECT_EQ(Analytics::_watchVideoFromOpen, watched);
}

TEST_F(WinLayerTest, WithoutTheVictoryAnimationTheResultsShowAtOnce) {
    // The first skeleton parses but has no animations, the second isn't JSON at all. Both have to
    // end in the results without a frame being run, since no animation end would come to show
    // them.
    for (const char* skeleton : {R"({"skeleton": {}, "bones": [{"name": "root"}], "animations": {}})", "not a skeleton"}) {
        SCOPED_TRACE(skeleton);
        engine.writeResource("anims/ui_end_game.json", skeleton);
        // Without this, a skeleton cached by an earlier win could be used and the file just
        // written would go unread.
        SpineManager::getInstance()->purgeCache();
        WinLayer* screen = win(0, 1);
        EXPECT_TRUE(screen->showsResults());
        stack->popLayer();
    }
}

TEST_F(WinLayerTest, TheRatePromptComesOnlyBeforeTheFirstWinOfItsStages) {
    struct Case {
        int zone, stage;
        bool finishedBefore;
        int rated;
        bool prompt;
    };
    // The prompt goes with stage 2 of zone 0 and with the single stages of zones 3 and 5, provided
    // the stage was unfinished and rate_me allows it: here -1, 1 and 2 do, 5 does not.
    const Case cases[] = {{0, 2, false, -1, true}, {0, 2, true, -1, false}, {0, 2, false, 5, false},
                          {0, 3, false, -1, false}, {3, 0, false, 2, true}, {5, 0, false, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << "-" << c.stage << " finished " << c.finishedBefore);
        settings().setIntegerForKey("rate_me", c.rated);
        StageData data;
        data.isUnlocked = true;
        data.isFinished = c.finishedBefore;
        // Written before the win: building the screen marks the stage finished, yet
        // checkPopupRate() still has to answer from the state before that.
        StageManager::getInstance()->setStageData(c.zone, c.stage, data, false);
        WinLayer* screen = win(c.zone, c.stage);
        EXPECT_EQ(screen->checkPopupRate(), c.prompt);
        stack->popLayer();
        // Unfinished again for the next case of the same stage.
        StageManager::destroyInstance();
    }
}

TEST_F(WinLayerTest, HomeGoesThroughTheDueRatePromptToTheMenu) {
    // Replaces the constructor's 5, which would suppress the prompt.
    settings().setIntegerForKey("rate_me", -1);
    WinLayer* screen = winWithResults(0, 2);
    press(screen->_btnHome);
    ASSERT_EQ(topName(), RateLayer::kSceneName);
    press(top<RateLayer>()->findChildByName<BaseButton>("btnNo"));
    EXPECT_NE(screenNames().front(), GameLayer::kSceneName);
    EXPECT_FALSE(stack->getLayerByName("Win"));
}

TEST_F(WinLayerTest, RetryBuildsTheSameStageAgainAfterTheInterstitial) {
    startAds();
    WinLayer* screen = winWithResults(0, 1);
    const int interstitials = interstitialsShown();
    press(screen->_btnRetry);
    EXPECT_EQ(interstitialsShown(), interstitials + 1);
    ASSERT_EQ(stack->getLayerCount(), 1u);
    auto* again = top<GameLayer>();
    ASSERT_NE(again, nullptr);
    // A retry that merely uncovered the stage already running would pass the other checks, so the
    // new layer must be a different object.
    EXPECT_NE(again, scene());
    EXPECT_EQ(StageManager::getInstance()->_stage, 1);
}

TEST_F(WinLayerTest, NextBuildsTheNextStageAtOnceOrThroughTheLoadingScreenIntoANewZone) {
    struct Case {
        int zone, stage;
        int nextZone, nextStage;
        bool loading;
        bool snow;
    };
    // A new zone goes through the loading screen, a stage in the same zone doesn't. Zone 3 has one
    // stage, so its stage 0 leads on to zone 4. Of these destinations zone 2 is the one with snow.
    const Case cases[] = {{1, 3, 1, 4, false, false}, {1, 7, 2, 0, true, true}, {3, 0, 4, 0, true, false},
                          {2, 7, 3, 0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << "-" << c.stage);
        freshStage();
        loadAndSettle(floorMap());
        setTokens(0, 3, 3);
        setTokens(1, 3, 3);
        setTokens(2, 3, 3);
        // Starts from the opposite value, so the check after loading passes only if the setting
        // was written on the way.
        settings().setBoolForKey("show_snow", !c.snow);
        WinLayer* screen = winWithResults(c.zone, c.stage);
        ASSERT_TRUE(screen->_btnNext->isEnabled());
        press(screen->_btnNext);
        EXPECT_EQ(StageManager::getInstance()->_zone, c.nextZone);
        EXPECT_EQ(StageManager::getInstance()->_stage, c.nextStage);
        if (c.loading) {
            EXPECT_EQ(screenNames(), std::vector<std::string>{"Loading"});
        } else {
            expectStageFourAlone();
        }
        if (c.loading) {
            EXPECT_EQ(settings().getBoolForKey("show_snow", false), c.snow);
        }
    }
}

TEST_F(WinLayerTest, OfflineNextGoesThroughTheNoticeWhoseAnswersContinueOnce) {
    goOffline();
    WinLayer* screen = winWithResults(1, 3);
    press(screen->_btnNext);
    ASSERT_EQ(topName(), RetryPopup::kSceneName);
    EXPECT_EQ(StageManager::getInstance()->_stage, 3) << "nothing moves before the answer";
    // Closing the notice counts as an answer too, and goes on to the next stage.
    press(stack->getTopLayer()->getCloseButton());
    expectStageFourAlone();
}

TEST_F(WinLayerTest, OnlyTheFirstWayOutPressedActsAndTheBackKeyDoesNothing) {
    WinLayer* screen = winWithResults(1, 3);
    engine.pressBack();
    frames(0.3f);
    EXPECT_EQ(stack->getTopLayer(), screen);
    // The first press replaces the stack and the win screen with it, so these references keep the
    // three buttons alive for the later releases.
    engine::RefPtr<BaseButton> next(screen->_btnNext), retry(screen->_btnRetry), home(screen->_btnHome);
    next->releaseUpEvent();
    frames(0.3f);
    // The event is sent directly because the button has left the stack and can't be tapped any
    // more. If this second Next acted, the stage would be 5 rather than 4.
    next->releaseUpEvent();
    retry->releaseUpEvent();
    home->releaseUpEvent();
    frames(0.6f);
    settle();
    // One stage on, not two.
    expectStageFourAlone();
}

}  // namespace
}  // namespace run_end_tests
