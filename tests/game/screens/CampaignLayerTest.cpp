/*
 * Drives the stage select through taps and checks what its pages show and which stage it starts. A
 * test writes progress into StageManager and, where the page matters, the highest level into
 * SaveManager before it calls open(), since the screen picks its page while opening. Taps on a
 * stage or boss button then lead to the loading screen or, offline, to a notice whose answers
 * start the stage. Progress is shared state, so loops over cases with different progress call
 * forgetProgress() first.
 */
#include "src/screens/CampaignLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/UserDefault.h"
#include "src/core/SaveManager.h"
#include "src/progression/StageManager.h"
#include "src/scene/GameLayer.h"
#include "src/scene/RetryPopup.h"
#include "src/screens/ButtonStage.h"
#include "src/screens/LoadingLayer.h"
#include "src/services/Admob.h"
#include "src/ui/BaseButton.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using screen_tests::TestScreen;

class CampaignLayerTest : public screen_tests::ContentPackTest {
protected:
    // The manager is a singleton; dropping it before and after a test keeps the progress it holds
    // from reaching another test.
    CampaignLayerTest() { StageManager::destroyInstance(); }
    ~CampaignLayerTest() override {
        corvane::admob::setNoAds(false);
        StageManager::destroyInstance();
    }

    static StageManager* stages() { return StageManager::getInstance(); }
    static engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }
    // A normal-mode win with its tokens, as the win screen records it.
    static void win(int zone, int stage, int tokens = 3) {
        // Starts from the stored record, so its hard-mode half is kept; winHard() does the same
        // the other way round.
        StageData data = stages()->getStageData(zone, stage);
        data.token = tokens;
        data.isUnlocked = data.isFinished = true;
        stages()->setStageData(zone, stage, data, false);
    }
    static void winHard(int zone, int stage, int tokens) {
        StageData data = stages()->getStageData(zone, stage);
        data.tokenHardCore = tokens;
        data.isUnlockedHardCore = data.isFinishedHardCore = true;
        stages()->setStageData(zone, stage, data, true);
    }
    static void winZone(int zone, int tokens = 3) {
        for (int stage = 0; stage < StageManager::kStageCount; ++stage) win(zone, stage, tokens);
    }
    // Wins stages of the zones in order, three tokens a stage, until the tokens are given out.
    static void earnTokens(int tokens, const std::vector<int>& zones) {
        // 65 tokens over zones 0, 1 and 2 become 21 stages with 3 and one with 2. The inner loop
        // stops as soon as nothing is left. A zone gives 24 at most, so a list too short for the
        // amount fails the assertion at the end.
        for (int zone : zones) {
            for (int stage = 0; stage < StageManager::kStageCount && tokens > 0; ++stage) {
                const int earned = std::min(3, tokens);
                win(zone, stage, earned);
                tokens -= earned;
            }
        }
        ASSERT_EQ(tokens, 0);
    }
    // A fresh install's campaign, over the same store.
    static void forgetProgress() {
        for (int zone = 0; zone < StageManager::kZoneCount; ++zone) {
            for (int stage = 0; stage < StageManager::kStageCount; ++stage)
                SaveManager::getInstance()->setString(StageManager::getSaveIndex(zone, stage), "");
        }
        // The manager goes last, so that the next one is built over the cleared records. The
        // highest level and the settings aren't touched here.
        StageManager::destroyInstance();
    }
    static void setHighestLevel(int level) { SaveManager::getInstance()->setInt(SaveKey::HIGHEST_LEVEL, level); }

    // The stage select pushed over a main menu, as its campaign button does it.
    CampaignLayer* open() {
        // Kept in the fixture so that a test can check that closing the stage select leads back to
        // this very screen.
        menu = showBaseScreen("Main");
        // A stage's loading before this one left the stage's sheets, as the way back loads the menu's.
        loadMenuSheets();
        CampaignLayer* campaign = CampaignLayer::create();
        EXPECT_NE(campaign, nullptr);
        stack->pushLayer(campaign, true);
        engine.advance(0.5f);
        return campaign;
    }
    static ButtonStage* button(CampaignLayer* campaign, int stage) { return campaign->getStageButtons()[stage]; }
    static engine::Node* body(CampaignLayer* campaign, const char* name) {
        engine::Node* node = campaign->getChildByName("bodyNode");
        return node ? node->getChildByName(name) : nullptr;
    }
    static engine::Node* onPage(CampaignLayer* campaign, int page, const std::string& name) {
        // A missing page or child comes back as null, which shown() and pulsing() treat as false.
        // A check that something isn't shown therefore also holds where the node doesn't exist.
        engine::Node* widget = campaign->getPage(page);
        return widget ? widget->getChildByName(name) : nullptr;
    }
    static bool shown(const engine::Node* node) { return node && node->isVisible(); }
    static bool pulsing(const engine::Node* node) {
        return node && node->getActionByTag(CampaignLayer::kPulseTag) != nullptr;
    }
    static bool markerShown(CampaignLayer* campaign, int stage) {
        // Asks for the front z order and a running blink rather than isVisible(), since a blinking
        // marker may be dark at the moment of the check.
        const engine::Node* marker = campaign->getMarker(stage);
        return marker && marker->getLocalZOrder() == CampaignLayer::kMarkerInFrontZ &&
               marker->getActionByTag(CampaignLayer::kMarkerBlinkTag) != nullptr;
    }
    // The stage whose offline marker shows; -1 for none, -2 for more than one.
    static int markedStage(CampaignLayer* campaign) {
        int marked = -1;
        for (int stage = 0; stage < CampaignLayer::kButtonCount; ++stage) {
            if (!markerShown(campaign, stage)) {
                // A marker that doesn't show must be both invisible and behind; one left halfway
                // is reported here, whatever stage is returned.
                const engine::Node* marker = campaign->getMarker(stage);
                EXPECT_TRUE(marker && !marker->isVisible() && marker->getLocalZOrder() == CampaignLayer::kMarkerBehindZ)
                    << stage;
                continue;
            }
            // The first marker found gives its stage; a second turns the result into -2, where it
            // stays for further ones.
            marked = marked == -1 ? stage : -2;
        }
        return marked;
    }
    void tapButton(engine::Node* node) {
        ASSERT_TRUE(shown(node));
        tapNode(node);
        // Waits so that a tap following this one isn't lost to the click lock. Tests call
        // tapNode() directly where they need to look at the result at once.
        waitOutClickLock();
    }
    // The loading screen into a stage is the only screen, for that stage.
    void expectStarted(int zone, int stage) {
        // The loading screen replaces the whole stack, menu included, so a single layer is left.
        ASSERT_EQ(stack->getLayerCount(), 1u);
        auto* loading = dynamic_cast<LoadingLayer*>(top());
        ASSERT_NE(loading, nullptr) << topName();
        EXPECT_EQ(loading->getLoading()->getType(), LoadingType::STAGE);
        EXPECT_EQ(stages()->_zone, zone);
        EXPECT_EQ(stages()->_stage, stage);
    }

    TestScreen* menu = nullptr;
};

TEST_F(CampaignLayerTest, OpensOnTheZoneOfTheHighestLevelInNormalMode) {
    struct Case {
        int highest;
        int page;
    };
    // Stored values outside the campaign open the nearest page.
    const Case cases[] = {{0, 0}, {20, 2}, {40, 5}, {55, 6}, {56, 6}, {63, 6}, {64, 6}, {70, 6}, {-3, 0}, {-20, 0}};
    // The page is the level divided by 8, held between 0 and 6: 20 gives 2 and 55 gives 6, while
    // 56 and 70 would give 7 and 8 but stay on 6. Negative levels end on page 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highest);
        setHighestLevel(c.highest);
        // Hard mode is switched on beforehand, and the later read defaults to true, so the check
        // passes only if opening the screen wrote false.
        settings().setBoolForKey(Commons::kHardModeSetting, true);
        CampaignLayer* campaign = open();
        ASSERT_NE(campaign, nullptr);
        EXPECT_EQ(campaign->getName(), "Campaign");
        EXPECT_TRUE(campaign->isPopup());
        EXPECT_EQ(campaign->getCurrentPage(), c.page);
        EXPECT_EQ(campaign->getPageView()->getCurrentPageIndex(), c.page);
        EXPECT_EQ(textOf(body(campaign, "textZone")), "Zone " + std::to_string(c.page + 1));
        EXPECT_EQ(stages()->_zone, c.page);
        EXPECT_EQ(shown(campaign->getNormalButton()), c.page == 0);
        EXPECT_EQ(shown(campaign->getHardButton()), c.page == 0);
        EXPECT_EQ(shown(body(campaign, "btnPrevious")), c.page != 0);
        EXPECT_EQ(shown(body(campaign, "btnNext")), c.page != 6);
        EXPECT_FALSE(campaign->isHardMode());
        EXPECT_FALSE(settings().getBoolForKey(Commons::kHardModeSetting, true)) << "it always opens in normal mode";
        EXPECT_EQ(settings().getBoolForKey(CampaignLayer::kSnowSetting, false), c.page == 2);
    }
}

TEST_F(CampaignLayerTest, OfflineWithAdsOnlyAStageNeverWonAsksFirstAndItsButtonCarriesTheMarker) {
    struct Case {
        const char* what;
        int wonStages;  // of zone 1, in normal mode; 8 opens its hard mode
        bool noAds;
        bool online;
        bool hardMode;
        int stage;
        bool asks;
        int marked;
    };
    // Stages count from 0, so after 2 wins the stage to play is 2. The marker stands there
    // whichever stage is tapped, which is why the finished stage 1 still expects 2. The very first
    // stage in normal mode is exempt from both question and marker; the same stage in hard mode
    // isn't.
    const Case cases[] = {
        {"the very first stage", 0, false, false, false, 0, false, -1},
        {"the very first stage, unfinished in hard mode", 8, false, false, true, 0, true, 0},
        {"a finished stage", 2, false, false, false, 1, false, 2},
        {"an unfinished stage", 2, false, false, false, 2, true, 2},
        {"ads removed", 2, true, false, false, 2, false, -1},
        {"online", 2, false, true, false, 2, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forgetProgress();
        for (int stage = 0; stage < c.wonStages; ++stage) win(0, stage);
        corvane::admob::setNoAds(c.noAds);
        goOffline();
        // goOffline() has just cut the network. The online row connects it again and keeps the
        // rest of that setup, so the network alone makes the difference.
        engine::Application::setNetworkConnected(c.online);
        CampaignLayer* campaign = open();
        ASSERT_NE(campaign, nullptr);
        if (c.hardMode) {
            tapButton(campaign->getHardButton());
            ASSERT_TRUE(campaign->isHardMode());
        }
        // The markers are read after a frame has run, not straight after opening the screen or
        // switching the mode.
        engine.tick();
        EXPECT_EQ(markedStage(campaign), c.marked);

        const int clicksBefore = playCount("btn_click.mp3");
        const int startsBefore = playCount("sfx_start.mp3");
        tapNode(button(campaign, c.stage));
        EXPECT_EQ(playCount("btn_click.mp3"), clicksBefore + 1);
        if (c.asks) {
            EXPECT_EQ(topName(), "RetryPopup");
            // The menu, the stage select and the notice above them: nothing is replaced while the
            // question is open.
            EXPECT_EQ(stack->getLayerCount(), 3u);
            // The click sounds at once, but the start sound has to wait until the notice is
            // answered.
            EXPECT_EQ(playCount("sfx_start.mp3"), startsBefore);
        } else {
            expectStarted(0, c.stage);
            EXPECT_EQ(playCount("sfx_start.mp3"), startsBefore + 1);
        }
    }
}

TEST_F(CampaignLayerTest, EveryWayOutOfTheOfflineNoticeStartsTheStageOnce) {
    win(0, 0);
    win(0, 1);
    goOffline();
    using Way = std::function<void(RetryPopup*)>;
    const std::pair<const char*, Way> ways[] = {
        {"close", [this](RetryPopup* notice) { tapNode(notice->getCloseButton()); }},
        {"back key", [this](RetryPopup*) { engine.pressBack(); }},
        {"green OK once the network is back",
         [this](RetryPopup* notice) {
             engine::Application::setNetworkConnected(true);
             engine.tick();
             tapNode(notice->getChildByName("parentNode")->getChildByName("btnGreenOk"));
         }},
        // The spinner's completion starts the stage from the notice, whose screen below is then gone.
        {"red OK, then the network",
         [this](RetryPopup* notice) {
             tapNode(notice->getChildByName("parentNode")->getChildByName("btnRedOk"));
             ASSERT_EQ(topName(), "Waiting");
             // Leaves the spinner waiting offline for a second before the network returns, so the
             // start comes from its completion and not from the tap.
             engine.advance(1.0f);
             engine::Application::setNetworkConnected(true);
             engine.tick();
         }},
    };
    for (const auto& [what, way] : ways) {
        SCOPED_TRACE(what);
        // Two of the ways bring the network back, so it has to be cut again before the next one is
        // tried.
        engine::Application::setNetworkConnected(false);
        CampaignLayer* campaign = open();
        tapNode(button(campaign, 2));
        auto* notice = dynamic_cast<RetryPopup*>(top());
        ASSERT_NE(notice, nullptr);
        // Starting the stage clears the stack, so these references keep the notice and the stage
        // select alive for the late calls further down.
        engine::RefPtr<RetryPopup> heldNotice(notice);
        engine::RefPtr<CampaignLayer> heldCampaign(campaign);
        waitOutClickLock();
        const int startsBefore = playCount("sfx_start.mp3");
        way(notice);
        expectStarted(0, 2);
        EXPECT_EQ(playCount("sfx_start.mp3"), startsBefore + 1);

        // A second start, once the stack holds no stage select, does nothing.
        BaseLayer* loading = top();
        EXPECT_FALSE(CampaignLayer::startSelectedStage());
        // Both objects are off the stack by now but still held, so a late close and a late answer
        // can be played through. Neither may replace the loading screen or sound the start again.
        notice->getCloseButton()->releaseUpEvent();
        heldCampaign->callBackButton(false, 2);
        EXPECT_EQ(top(), loading);
        EXPECT_EQ(stack->getLayerCount(), 1u);
        EXPECT_EQ(playCount("sfx_start.mp3"), startsBefore + 1);

        // Loaded, the stage scene of the chosen stage is the only screen.
        for (int i = 0; i < 600 && top() == loading; ++i) engine.runBackgroundTasks();
        // The loop before this gives the loading up to 600 rounds and ends as soon as another
        // layer is on top, so a load that doesn't finish fails here instead of hanging the test.
        EXPECT_NE(dynamic_cast<GameLayer*>(top()), nullptr) << topName();
        EXPECT_EQ(topName(), "Game");
        EXPECT_EQ(stack->getLayerCount(), 1u);
        EXPECT_EQ(GameLayer::getStageCode(), 2);
    }
}

TEST_F(CampaignLayerTest, TappingAStageSelectsIt) {
    win(0, 0);
    win(0, 1);
    CampaignLayer* campaign = open();
    // The last tap starts a stage, which takes the screen off the stack, while the checks after it
    // still read the screen and its buttons.
    engine::RefPtr<CampaignLayer> held(campaign);
    // The next stage to play is highlighted; a locked one takes no touches.
    EXPECT_EQ(campaign->getSelectedButton(), button(campaign, 2));
    EXPECT_TRUE(button(campaign, 2)->isSelected());
    // With stages 0 and 1 won, 2 is open and 3 is still locked, so this tap must leave the stage
    // select on top.
    tapNode(button(campaign, 3));
    EXPECT_EQ(top(), campaign);

    tapNode(button(campaign, 0));
    EXPECT_EQ(campaign->getSelectedButton(), button(campaign, 0));
    EXPECT_TRUE(button(campaign, 0)->isSelected());
    EXPECT_FALSE(button(campaign, 2)->isSelected());
    expectStarted(0, 0);
}

TEST_F(CampaignLayerTest, TheZone4BossOpensWith66ScrollsAndItsRequirementGoesOnceItFalls) {
    struct Case {
        int tokens;
        bool bossWon;
        const char* requirement;
    };
    // 65 is one short of the gate and 66 just meets it. With 72 the text still stops at 66/66
    // although getTokensToZone4() returns the full 72. In that row the boss is beaten too, which
    // hides the requirement altogether.
    for (const Case& c : {Case{65, false, "65/66"}, Case{66, false, "66/66"}, Case{72, true, "66/66"}}) {
        SCOPED_TRACE(c.tokens);
        forgetProgress();
        earnTokens(c.tokens, {0, 1, 2});
        // This win stores 3 tokens in zone 3 itself, yet the count checked below stays at 72: it
        // covers just the zones before the boss.
        if (c.bossWon) win(3, 0);
        // 24 is 3 * 8, the first level of zone 3, so the stage select opens on the boss page.
        setHighestLevel(24);
        CampaignLayer* campaign = open();
        ASSERT_EQ(campaign->getCurrentPage(), 3);
        // From here on this local hides the fixture's open(), which has already been called above.
        const bool open = c.tokens >= 66;
        EXPECT_EQ(campaign->getTokensToZone4(), c.tokens);

        EXPECT_EQ(textOf(onPage(campaign, 3, "txtRequired")), c.requirement);
        EXPECT_EQ(shown(onPage(campaign, 3, "txtRequired")), !c.bossWon);
        EXPECT_EQ(shown(onPage(campaign, 3, "txtRequired1")), !c.bossWon);
        EXPECT_EQ(shown(onPage(campaign, 3, "img2_boss3")), !c.bossWon);
        EXPECT_EQ(pulsing(onPage(campaign, 3, "img2_boss3")), !open);
        auto* picture = dynamic_cast<engine::ui::Button*>(onPage(campaign, 3, "campaign_zone_4"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->isBright(), open) << "grey while out of reach";
        EXPECT_EQ(textOf(onPage(campaign, 3, "txtReward")), c.bossWon ? "Reward" : "First-time reward");

        // A boss page has its own button, so the row of stage buttons has to be out of the way.
        for (ButtonStage* stageButton : campaign->getStageButtons()) EXPECT_FALSE(shown(stageButton));
        engine::ui::Button* boss = campaign->getBossButton();
        ASSERT_NE(boss, nullptr);
        EXPECT_TRUE(boss->isVisible());
        EXPECT_EQ(boss->getNormalFileName(), "btn_zone_boss.png");
        EXPECT_EQ(boss->getContentSize(), engine::Size(541.0f, 104.0f));
        EXPECT_EQ(boss->isTouchEnabled(), open);
        EXPECT_EQ(shown(boss->getChildByName("anim_boss3")), open);

        // One tap covers both sides: past the gate it starts the boss stage, and before it the
        // button takes no touches and the screen stays.
        tapNode(boss);
        if (open) {
            expectStarted(3, 0);
        } else {
            EXPECT_EQ(top(), campaign);
        }
    }
}

TEST_F(CampaignLayerTest, TheZone6BossOpensWith90ScrollsOfTheFirstFiveZones) {
    for (int tokens : {89, 90}) {
        SCOPED_TRACE(tokens);
        forgetProgress();
        // Zone 3 is left out because it has just its boss stage. Zones 0 to 2 give 72 tokens and
        // zone 4 the rest: 89 needs five stages with 3 and one with 2, 90 needs six with 3.
        earnTokens(tokens, {0, 1, 2, 4});
        setHighestLevel(40);
        CampaignLayer* campaign = open();
        ASSERT_EQ(campaign->getCurrentPage(), 5);
        const bool open = tokens >= 90;
        EXPECT_EQ(campaign->getTokensToZone5(), tokens);

        engine::ui::Text* requirement = campaign->getZone6RequirementText();
        ASSERT_NE(requirement, nullptr);
        EXPECT_EQ(requirement->getString(), std::to_string(tokens) + "/90");
        EXPECT_EQ(requirement->isVisible(), !open);
        EXPECT_EQ(shown(campaign->getZone6RequirementIcon()), !open);
        if (!open) {
            EXPECT_TRUE(pulsing(campaign->getZone6RequirementIcon()));
            const float width = requirement->getContentSize().width;
            // Text and icon are placed as a pair around x = 640, with the icon 27 beyond the
            // text's width. A text 100 wide stands at 640 - 50 - 27 = 563 and its icon at 563 +
            // 100 + 27 = 690. The width depends on the digits, so it is measured and not fixed.
            EXPECT_FLOAT_EQ(requirement->getPositionX(), 640.0f - width / 2.0f - 27.0f);
            EXPECT_FLOAT_EQ(campaign->getZone6RequirementIcon()->getPositionX(),
                            requirement->getPositionX() + width + 27.0f);
        }
        auto* picture = dynamic_cast<engine::ui::Button*>(onPage(campaign, 5, "campaign_zone_6"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->isBright(), open);

        engine::ui::Button* boss = campaign->getBossButton();
        ASSERT_NE(boss, nullptr);
        // Unlike the zone 4 boss button, which keeps one picture, this one changes its picture
        // with the gate and has a title just while it is open.
        EXPECT_EQ(boss->getNormalFileName(), open ? "btn_unlock_boss4.png" : "btn_lock_boss4.png");
        EXPECT_EQ(boss->getContentSize(), engine::Size(306.0f, 122.0f));
        EXPECT_EQ(boss->isTouchEnabled(), open);
        EXPECT_EQ(boss->getTitleText(), open ? "PLAY" : "");
        EXPECT_EQ(shown(boss->getChildByName("anim_boss4")), open);

        // Leaving the page takes the bottom line with it.
        tapButton(body(campaign, "btnPrevious"));
        EXPECT_EQ(campaign->getCurrentPage(), 4);
        EXPECT_FALSE(requirement->isVisible());
        EXPECT_FALSE(shown(campaign->getZone6RequirementIcon()));
        EXPECT_FALSE(boss->isVisible());
        // The stage buttons give way on a boss page and have to come back on the normal page
        // before it.
        EXPECT_TRUE(shown(button(campaign, 0)));
    }
}

TEST_F(CampaignLayerTest, PagesCountTheirScrollsAndEndInABossOrANormalStage) {
    // Zone 1 with its boss stage, which earns nothing; 2 stages of zone 2; all of zone 3.
    for (int stage = 0; stage < 7; ++stage) win(0, stage);
    // A win without tokens: the boss stage at the end of zone 0 adds nothing, so the bar's maximum
    // is 7 * 3 = 21. Zones 2 and 4 end in a normal stage and count up to 8 * 3 = 24.
    win(0, 7, 0);
    win(1, 0);
    win(1, 1);
    winZone(2);
    struct Page {
        int page;
        const char* bar;  // null: a boss page without a bar
        bool full;
        bool lastIsBoss;
        bool lastLocked;
    };
    // The boss of zone 3 stays locked, as the tokens come to 21 + 6 + 24 = 51, below the 66 it
    // needs. The rows have to follow page order, since the loop moves on by one press of btnNext
    // per row.
    const Page pages[] = {{0, "21/21", true, true, false}, {1, "6/21", false, true, true},
                          {2, "24/24", true, false, false}, {3, nullptr, false, true, true},
                          {4, "0/24", false, false, true}};
    CampaignLayer* campaign = open();
    for (const Page& p : pages) {
        SCOPED_TRACE(p.page);
        if (p.page > 0) tapButton(body(campaign, "btnNext"));
        ASSERT_EQ(campaign->getCurrentPage(), p.page);
        EXPECT_EQ(shown(campaign->getNormalButton()), p.page == 0);
        EXPECT_EQ(settings().getBoolForKey(CampaignLayer::kSnowSetting, false), p.page == 2);
        if (p.bar) {
            EXPECT_EQ(textOf(onPage(campaign, p.page, "txtToken")), p.bar);
            // The picture pulses as long as scrolls are missing and rests once the bar is full.
            EXPECT_EQ(pulsing(onPage(campaign, p.page, "img2")), !p.full);
        } else {
            EXPECT_EQ(onPage(campaign, p.page, "txtToken"), nullptr);
        }
        // The last button changes its role from page to page. Pages 2 and 4 each follow a boss
        // page, so a boss picture left over from there would fail the lock and number checks
        // below.
        ButtonStage* last = button(campaign, 7);
        EXPECT_EQ(last->isBossStage(), p.lastIsBoss);
        EXPECT_EQ(last->isUnlocked(), !p.lastLocked);
        if (!p.lastIsBoss && p.lastLocked) {
            EXPECT_TRUE(last->getIcon()->isVisible());
            EXPECT_EQ(last->getIcon()->getImageFileName(), "ic_lock");
        }
        if (!p.lastIsBoss && !p.lastLocked) {
            EXPECT_FALSE(last->getIcon()->isVisible());
            EXPECT_TRUE(last->getNumber()->isVisible());
        }
    }
    // Back to the first page: the mode buttons return; the close button goes back to the menu.
    for (int page = 3; page >= 0; --page) tapButton(body(campaign, "btnPrevious"));
    EXPECT_EQ(campaign->getCurrentPage(), 0);
    EXPECT_TRUE(shown(campaign->getNormalButton()));
    EXPECT_TRUE(shown(campaign->getHardButton()));
    tapNode(campaign->getCloseButton());
    EXPECT_EQ(top(), menu);
}

TEST_F(CampaignLayerTest, HardModeShowsZone1ByItsHardProgressGreyUntilItsNormalBossFalls) {
    struct Case {
        const char* what;
        bool bossFallen;
    };
    for (const Case& c : {Case{"before the boss", false}, Case{"after the boss", true}}) {
        SCOPED_TRACE(c.what);
        forgetProgress();
        if (c.bossFallen) {
            for (int stage = 0; stage < 7; ++stage) win(0, stage);
            win(0, 7, 0);
            // Hard mode opens with the normal win of stage 7, not with hard-mode progress. This
            // first hard win with 2 tokens then makes the bar 2/21 and stage 1 the next to play.
            winHard(0, 0, 2);
        } else {
            win(0, 0);
        }
        CampaignLayer* campaign = open();
        tapButton(campaign->getHardButton());
        EXPECT_TRUE(campaign->isHardMode());
        EXPECT_TRUE(settings().getBoolForKey(Commons::kHardModeSetting, false));
        EXPECT_FALSE(shown(onPage(campaign, 0, "campaign_zone_1")));
        auto* grey = dynamic_cast<engine::ui::Button*>(onPage(campaign, 0, "campaign_zone_hardcore_1"));
        ASSERT_NE(grey, nullptr);
        // This picture is dim in both cases; what changes is whether it shows or the animated one
        // takes its place.
        EXPECT_FALSE(grey->isBright());
        EXPECT_EQ(grey->isVisible(), !c.bossFallen);
        EXPECT_EQ(shown(onPage(campaign, 0, "campaign_zone_harcore_animation_1")), c.bossFallen);
        EXPECT_EQ(shown(campaign->getHardLockPicture()), !c.bossFallen);
        EXPECT_EQ(shown(campaign->getHardLockText()), !c.bossFallen);
        EXPECT_EQ(textOf(campaign->getHardLockText()), "Defeat the boss of zone 1 to unlock hard mode");
        EXPECT_FALSE(shown(body(campaign, "btnNext"))) << "hard mode keeps to the first zone";
        EXPECT_EQ(campaign->getHardButton()->getNormalFileName(), "btn_select_core_active.png");
        EXPECT_EQ(campaign->getNormalButton()->getNormalFileName(), "btn_select_core.png");
        // The buttons show hard-mode progress.
        EXPECT_EQ(button(campaign, 0)->isUnlocked(), c.bossFallen);
        EXPECT_EQ(button(campaign, 1)->isUnlocked(), c.bossFallen);
        EXPECT_EQ(textOf(onPage(campaign, 0, "txtToken")), c.bossFallen ? "2/21" : "0/21");
        EXPECT_EQ(campaign->getSelectedButton(), button(campaign, c.bossFallen ? 1 : 0));
        // Asked only after the boss has fallen. Before that button 0 is the chosen one but locked,
        // and a locked button ignores setSelected().
        EXPECT_TRUE(!c.bossFallen || button(campaign, 1)->isSelected());

        tapButton(campaign->getNormalButton());
        EXPECT_FALSE(campaign->isHardMode());
        EXPECT_FALSE(settings().getBoolForKey(Commons::kHardModeSetting, true));
        EXPECT_TRUE(shown(onPage(campaign, 0, "campaign_zone_1")));
        // The same node was visible in the case before the boss, so the switch back has to hide it
        // as well as bring the normal picture in.
        EXPECT_FALSE(grey->isVisible());
        EXPECT_FALSE(shown(onPage(campaign, 0, "campaign_zone_harcore_animation_1")));
        EXPECT_FALSE(shown(campaign->getHardLockPicture()));
        EXPECT_TRUE(shown(body(campaign, "btnNext")));
        EXPECT_EQ(campaign->getNormalButton()->getNormalFileName(), "btn_select_core_active.png");
        EXPECT_EQ(campaign->getHardButton()->getNormalFileName(), "btn_select_core.png");
        EXPECT_TRUE(button(campaign, 0)->isUnlocked());
        // The bar counts normal wins again: seven stages with 3 tokens and a boss with none make
        // 21, the single win of the first case makes 3. The hard win's 2 tokens must not show up
        // here.
        EXPECT_EQ(textOf(onPage(campaign, 0, "txtToken")), c.bossFallen ? "21/21" : "3/21");
    }
}

}  // namespace
