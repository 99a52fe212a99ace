/*
 * Runs the rewarded-video popup from a configuration file through to wallet, saved progress and
 * analytics, and then checks the offer record on its own. A test writes the offers, opens the
 * popup, loads a simulated ad, taps a row and dismisses the message. Time is moved by hand on the
 * engine clock, and the popup shows the change after the next tick. Progress goes through the save
 * manager, so closing and opening the popup shows what was really stored.
 */
#include "src/shop/PopupShowAds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Clock.h"
#include "src/core/SaveManager.h"
#include "src/shop/AdsItem.h"
#include "src/ui/BaseButton.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using cloud::analytics::LoggedEvent;

// A gold offer that grows, a gem offer, an item milestone of 5 and a gold milestone of 3.
const char* kOffers = R"([
  [{"name": "ads_gold", "quantity": 1, "gold": 100, "gold_add": 50, "limited": 3, "time": 300},
   {"name": "ads_gem", "quantity": 1, "gem": 5}],
  [{"name": "milestone_item_5", "quantity": 5, "immortal": 2, "checkpoint": 1, "text": "ads_milestone_5"},
   {"name": "milestone_gold_3", "quantity": 3, "gold": 300, "text": "ads_milestone_3"}]
])";

// Rows are numbered through the groups of the configuration in order: with the default offers, 0
// is gold, 1 is gems, 2 is the milestone of 5 and 3 the milestone of 3.
class PopupShowAdsTest : public screen_tests::ContentPackTest {
protected:
    PopupShowAdsTest() {
        FireUtils::init();
        sdk::java::SimulationConfig config;
        startAds(config);
        useOffers(kOffers);
    }
    // The file is rewritten under the same name, so the parser's cache has to be cleared or the
    // popup could still get the earlier offers. Call it before opening the popup.
    void useOffers(const std::string& json) {
        engine.writeResource(PopupShowAds::kConfigFile, json);
        JSONParser::clearFileCache();
    }
    // The amount is set before the ad is loaded. The current configuration is copied first, so the
    // other settings stay as they were. An amount of 0 stands for an ad closed without a reward.
    void rewardedReady(int rewardAmount = 1) {
        sdk::java::SimulationConfig config = simulation().getConfig();
        config.rewarded.rewardAmount = rewardAmount;
        simulation().setConfig(config);
        corvane::admob::loadRewarded(0);
        settle();
    }
    // The base screen is built only when none is on the stack, so a test can open the popup again
    // after popping it or after leaving for another screen.
    PopupShowAds* open() {
        if (!stack->getLayerByName("Main")) showBaseScreen("Main");
        PopupShowAds* popup = PopupShowAds::create();
        EXPECT_NE(popup, nullptr);
        stack->pushLayer(popup, true);
        engine.tick();
        return popup;
    }
    static engine::ui::Widget* row(PopupShowAds* popup, int i) { return popup->getListView()->getItem(i); }
    // Gives null both for a missing row and for a row without a watch button.
    static BaseButton* button(PopupShowAds* popup, int i) {
        engine::ui::Widget* item = row(popup, i);
        return item ? item->getChildByName<BaseButton>(PopupShowAds::kWatchButtonName) : nullptr;
    }
    // The texts of a row, in child order.
    static std::vector<std::string> texts(PopupShowAds* popup, int i) {
        std::vector<std::string> found;
        if (engine::ui::Widget* item = row(popup, i)) {
            for (engine::Node* child : item->getChildren()) {
                if (auto* text = dynamic_cast<engine::ui::Text*>(child)) found.push_back(text->getString());
            }
        }
        return found;
    }
    static bool hasText(PopupShowAds* popup, int i, const std::string& wanted) {
        for (const std::string& text : texts(popup, i)) {
            if (text == wanted) return true;
        }
        return false;
    }
    // The lock of the previous tap is waited out first. The row acts only after the click delay,
    // so the engine is moved 0.05 s past it, and settling then brings the ad's result back to the
    // engine thread.
    void tapRow(PopupShowAds* popup, int i) {
        BaseButton* target = button(popup, i);
        ASSERT_NE(target, nullptr);
        waitOutClickLock();
        target->releaseUpEvent();
        engine.advance(PopupShowAds::kClickDelay + 0.05f);
        settle();
    }
    // Watches the row's ad and dismisses the message.
    void watch(PopupShowAds* popup, int i) {
        // Each watch needs a newly loaded ad. The message is dismissed as well, so the popup is on
        // top again for the next tap.
        rewardedReady();
        tapRow(popup, i);
        pressOk();
    }
    void pressOk() {
        auto* box = dynamic_cast<DialogLayer*>(top());
        ASSERT_NE(box, nullptr) << "a message";
        waitOutClickLock();
        box->btnOk->releaseUpEvent();
        engine.tick();
    }
    // An empty result means that no message box is on top.
    std::string messageShown() const {
        auto* box = dynamic_cast<DialogLayer*>(top());
        return box ? textOf(box->findChildByName("textMessage")) : std::string();
    }
    static std::string saved() {
        return SaveManager::getInstance()->getString(SaveKey::WATCH_ADS_REWARDS, "");
    }
    // Moves the clock without running a frame, so a countdown on screen changes only after the
    // next tick.
    static void passSeconds(double seconds) { engine::Clock::getInstance().advance(seconds); }
    // Keeps the order of logging, so a test checks both which rows paid and in what sequence.
    static std::vector<std::string> rewardButtons() {
        std::vector<std::string> names;
        for (const LoggedEvent& event : cloud::analytics::loggedEvents()) {
            if (event.name == PopupShowAds::kRewardEvent) {
                names.push_back(event.parameter("watch_video_reward_ev_button").stringValue());
            }
        }
        return names;
    }
};

TEST_F(PopupShowAdsTest, AGrowingGoldOfferWithACoolDownAndADailyLimit) {
    PopupShowAds* popup = open();
    // The offer pays 100 and grows by 50 with each watch: 100, 150, 200, which makes 450 gold in
    // total.
    const int paid[] = {100, 150, 200};
    int total = 0;
    for (int watchNumber = 0; watchNumber < 3; ++watchNumber) {
        SCOPED_TRACE(watchNumber);
        EXPECT_TRUE(hasText(popup, 0, "X   " + std::to_string(paid[watchNumber])));
        ASSERT_TRUE(button(popup, 0)->isEnabled());
        rewardedReady();
        tapRow(popup, 0);
        EXPECT_EQ(messageShown(), "You received " + std::to_string(paid[watchNumber]) + " gold");
        total += paid[watchNumber];
        EXPECT_EQ(Commons::getCurrentGold(), total);
        pressOk();
        EXPECT_FALSE(button(popup, 0)->isEnabled()) << "cooling down";
        ASSERT_NE(popup->getCountdownText(0), nullptr);
        EXPECT_TRUE(popup->getCountdownText(0)->isVisible());
        // 100 of the 300 seconds have passed, so 200 are left, shown as 03:20. The next 201 take
        // it to 301, just past the end of the cool-down.
        passSeconds(100);
        engine.tick();
        EXPECT_EQ(popup->getCountdownText(0)->getString(), "03:20");
        passSeconds(201);
        engine.tick();
        // The limit is 3, so the row comes back after the first and second watch, but stays
        // disabled after the third although its time is up.
        EXPECT_EQ(button(popup, 0)->isEnabled(), watchNumber < 2) << "back after 300 s, until the third";
    }
    EXPECT_EQ(playCount(PopupShowAds::kClaimSound), 3);

    // The next day it starts again from 100.
    passSeconds(24 * 3600);
    engine.tick();
    engine.tick();
    // The popup is looked up by name again instead of keeping the earlier pointer, so the test
    // also holds if the new day brings a new popup.
    popup = dynamic_cast<PopupShowAds*>(stack->getLayerByName(PopupShowAds::kSceneName));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(hasText(popup, 0, "X   100"));
    EXPECT_TRUE(button(popup, 0)->isEnabled());
    EXPECT_EQ(popup->getItems()[0].uses, 0);
}

TEST_F(PopupShowAdsTest, AMilestoneFillsWithEveryWatchAndStartsAgainOnceCollected) {
    PopupShowAds* popup = open();
    EXPECT_TRUE(hasText(popup, 2, "0/5"));
    EXPECT_TRUE(hasText(popup, 2, "Watch 5 videos today"));
    EXPECT_FALSE(button(popup, 2)->isEnabled());
    // Six watches pay 6 x 5 = 30 gems. Each also counts for both milestones, which stop at 5 and
    // 3.
    for (int i = 0; i < 6; ++i) watch(popup, 1);  // the gem offer has no cool-down
    EXPECT_TRUE(hasText(popup, 2, "5/5")) << "never past the quantity";
    EXPECT_TRUE(hasText(popup, 3, "3/3"));
    EXPECT_TRUE(button(popup, 2)->isEnabled());
    EXPECT_EQ(Commons::getCurrentGem(), 30);
    auto* fill = row(popup, 2)->getChildByName<engine::Sprite>(PopupShowAds::kFillName);
    ASSERT_NE(fill, nullptr);
    // A full bar shows as much of its texture as the sprite is wide.
    EXPECT_FLOAT_EQ(fill->getTextureRect().size.width, fill->getContentSize().width);

    // Collecting a milestone plays no ad, so none is loaded here. The sixth watch is not carried
    // over: the row goes back to 0/5, not 1/5.
    tapRow(popup, 2);
    EXPECT_EQ(messageShown(), "You received 2 Immortal 1 CheckPoint");
    EXPECT_EQ(Commons::getImmortal(), 2);
    EXPECT_EQ(Commons::getCheckPoint(), 1);
    pressOk();
    EXPECT_TRUE(hasText(popup, 2, "0/5"));
    EXPECT_FALSE(button(popup, 2)->isEnabled());

    tapRow(popup, 3);
    EXPECT_EQ(messageShown(), "You received 300 gold");
    EXPECT_EQ(Commons::getCurrentGold(), 300);
    pressOk();
    // A watched offer is logged under its configured name, a milestone under a name made with its
    // quantity, such as watch_5_video for 5.
    EXPECT_EQ(rewardButtons(),
              (std::vector<std::string>{"ads_gem", "ads_gem", "ads_gem", "ads_gem", "ads_gem", "ads_gem",
                                        "watch_5_video", "watch_3_video"}));
}

TEST_F(PopupShowAdsTest, EveryRowNamesItsOwnButtonInTheRewardAnalytics) {
    // A gold offer without a cool-down, a gem offer, and milestones of 8 and 3.
    useOffers(R"([
  [{"name": "ads_gold", "quantity": 1, "gold": 100}, {"name": "ads_gem", "quantity": 1, "gem": 5}],
  [{"name": "milestone_item_8", "quantity": 8, "immortal": 1, "checkpoint": 1, "text": "ads_milestone_8"},
   {"name": "milestone_gold_3", "quantity": 3, "gold": 300, "text": "ads_milestone_3"}]
])");
    PopupShowAds* popup = open();
    // One gold watch and seven gem watches make 8, so watches of different offers add up in the
    // same milestone.
    watch(popup, 0);
    for (int i = 0; i < 7; ++i) watch(popup, 1);
    ASSERT_TRUE(hasText(popup, 2, "8/8"));
    ASSERT_TRUE(button(popup, 2)->isEnabled());
    // The milestone of 8 is collected before the one of 3, and the expected list ends in that
    // order.
    tapRow(popup, 2);
    EXPECT_EQ(messageShown(), "You received 1 Immortal 1 CheckPoint");
    pressOk();
    tapRow(popup, 3);
    pressOk();
    EXPECT_EQ(rewardButtons(),
              (std::vector<std::string>{"ads_gold", "ads_gem", "ads_gem", "ads_gem", "ads_gem", "ads_gem", "ads_gem",
                                        "ads_gem", "watch_8_video", "watch_3_video"}));
}

TEST_F(PopupShowAdsTest, AWatchCountsTheMomentTheAdPaysAndNotBefore) {
    PopupShowAds* popup = open();
    // One record per row, in row order. The gold field holds what the next watch will pay, and
    // limited holds the uses so far, not the maximum as in the offers.
    EXPECT_EQ(saved(),
              R"([{"gold":100,"limited":0,"time":0,"value":0},{"gold":0,"limited":0,"time":0,"value":0},)"
              R"({"gold":0,"limited":0,"time":0,"value":0},{"gold":0,"limited":0,"time":0,"value":0}])")
        << "fresh progress is written at the first opening";

    // An ad closed before its reward changes nothing.
    rewardedReady(0);
    // No message appears, so the popup itself is still on top and there is nothing to dismiss.
    tapRow(popup, 0);
    EXPECT_EQ(topName(), PopupShowAds::kSceneName);
    EXPECT_EQ(Commons::getCurrentGold(), 0);
    EXPECT_TRUE(button(popup, 0)->isEnabled());
    EXPECT_EQ(popup->getItems()[2].value, 0);

    // A paid ad is recorded at once: the game may end before OK.
    rewardedReady();
    tapRow(popup, 0);
    // The simulated clock stands at noon, 43200 seconds into the day, so the cool-down is saved
    // with its end at 43500. The saved gold is already 150, the next payment, while the wallet has
    // received 100.
    const int noon = 12 * 3600;
    EXPECT_EQ(saved(),
              R"([{"gold":150,"limited":1,"time":)" + std::to_string(noon + 300) +
                  R"(,"value":0},{"gold":0,"limited":0,"time":0,"value":0},)"
                  R"({"gold":0,"limited":0,"time":0,"value":1},{"gold":0,"limited":0,"time":0,"value":1}])");
    EXPECT_EQ(Commons::getCurrentGold(), 100);
    // Replaces the whole stack while the message is still open, so whatever the popup shows later
    // can only come from the save.
    stack->setLayer(screen_tests::TestScreen::create("Game"));  // the player leaves without OK
    engine.tick();

    popup = open();
    EXPECT_TRUE(hasText(popup, 0, "X   150"));
    EXPECT_FALSE(button(popup, 0)->isEnabled()) << "the cool-down survived";
    ASSERT_NE(popup->getCountdownText(0), nullptr);
    EXPECT_TRUE(popup->getCountdownText(0)->isVisible());
    // The frames run since the watch did not move the clock, so the full five minutes are still
    // left.
    EXPECT_EQ(popup->getCountdownText(0)->getString(), "05:00");
    EXPECT_TRUE(hasText(popup, 2, "1/5"));
}

TEST_F(PopupShowAdsTest, ReopeningAfterACoolDownShowsTheRowAgain) {
    PopupShowAds* popup = open();
    watch(popup, 0);
    stack->popLayer();
    // The time passes while no popup is open, so the row must be judged by its saved end time and
    // not by a running timer.
    passSeconds(301);
    popup = open();
    EXPECT_TRUE(button(popup, 0)->isEnabled());
    EXPECT_FALSE(popup->getCountdownText(0)->isVisible());
}

TEST_F(PopupShowAdsTest, EveryCoolingRowCountsDownItsOwnTimeAndComesBackWhenItIsUp) {
    // Two offers with cool-downs of their own, as the game ships them.
    useOffers(R"([[
  {"name": "ads_gold", "quantity": 1, "gold": 100, "gold_add": 50, "limited": 3, "time": 300},
  {"name": "ads_gem", "quantity": 1, "gem": 5, "time": 600}]])");
    // What a row shows: its countdown while it cools, "ready" while it can be watched.
    auto shown = [](PopupShowAds* popup, int i) -> std::string {
        // The button is checked before the clock, so a row that is enabled but still shows its
        // countdown gives a text of its own and fails the comparison.
        engine::ui::Text* countdown = popup->getCountdownText(i);
        if (!countdown) return "no countdown";
        if (button(popup, i)->isEnabled()) return countdown->isVisible() ? "ready, counting" : "ready";
        return countdown->isVisible() ? countdown->getString() : "disabled, no clock";
    };
    PopupShowAds* popup = open();
    watch(popup, 0);
    // Taking the gold watch as second 0, gold ends at 300. The gem watch follows at 120 and ends
    // at 720, so at 180 the rows show 120 and 540 seconds left.
    passSeconds(120);
    engine.tick();
    EXPECT_EQ(shown(popup, 0), "03:00");
    EXPECT_EQ(shown(popup, 1), "ready");
    watch(popup, 1);
    passSeconds(60);
    engine.tick();
    EXPECT_EQ(shown(popup, 0), "02:00");
    EXPECT_EQ(shown(popup, 1), "09:00");

    // Opened again during both cool-downs, it goes on counting each, and offers each row again
    // once its own time is up.
    stack->popLayer();
    passSeconds(30);
    popup = open();
    struct Moment {
        double passed;
        const char* gold;
        const char* gem;
    };
    // Each step adds to the one before, starting from second 210: 211, 300, 719 and 720. A row is
    // ready in the very second its time ends, gold at 300 and gems at 720.
    const Moment moments[] = {
        {0, "01:30", "08:30"},
        {1, "01:29", "08:29"},
        {89, "ready", "07:00"},  // the gold row's time is up, the gem row's goes on
        {419, "ready", "00:01"},
        {1, "ready", "ready"},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(std::string(moment.gold) + " / " + moment.gem);
        passSeconds(moment.passed);
        engine.tick();
        EXPECT_EQ(shown(popup, 0), moment.gold);
        EXPECT_EQ(shown(popup, 1), moment.gem);
    }
}

TEST_F(PopupShowAdsTest, SavedProgressIsReadRecordByRecord) {
    struct Case {
        const char* saved;
        int goldUses, gemValue, itemValue;
        const char* goldText;
    };
    // Records are matched to rows by position. An empty record leaves its row fresh without
    // shifting the next, so the value 4 still reaches the milestone in row 2. Text that is no
    // JSON, or no array, leaves all rows fresh.
    const Case cases[] = {
        {R"([{"value": 0, "time": 0, "limited": 2, "gold": 200}])", 2, 0, 0, "X   200"},
        {R"([{"limited": 1, "gold": 150}, {}, {"value": 4}])", 1, 0, 4, "X   150"},
        {"not json", 0, 0, 0, "X   100"},
        {R"({"value": 3})", 0, 0, 0, "X   100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        SaveManager::getInstance()->setString(SaveKey::WATCH_ADS_REWARDS, c.saved);
        PopupShowAds* popup = open();
        EXPECT_EQ(popup->getItems()[0].uses, c.goldUses);
        EXPECT_EQ(popup->getItems()[2].value, c.itemValue);
        EXPECT_TRUE(hasText(popup, 0, c.goldText));
        EXPECT_TRUE(hasText(popup, 3, "0/3")) << "past the saved records: fresh";
        // Opening the popup writes progress only when nothing is saved; even unreadable text stays
        // as it is until something changes.
        EXPECT_EQ(saved(), c.saved) << "read, not rewritten";
        stack->popLayer();
    }
}

TEST_F(PopupShowAdsTest, BrokenOrMissingOffersGiveAnEmptyOrShorterList) {
    struct Case {
        const char* offers;
        std::size_t count;
    };
    // Only objects inside an inner array become rows. In the last case the first group gives one,
    // the 7 is skipped, and the last group gives one despite its unusable numbers, so the count is
    // 2.
    const Case cases[] = {
        {"", 0},
        {"{}", 0},
        {R"([{"name": "ads_gold"}])", 0},
        {R"([[{"name": "a"}, 3, "x", [1]], 7, [{"quantity": "many", "gold": 1e30}]])", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offers);
        useOffers(c.offers);
        // Clears the progress that the previous case's popup may have written, so each list of
        // offers starts without records.
        SaveManager::getInstance()->setString(SaveKey::WATCH_ADS_REWARDS, "");
        PopupShowAds* popup = open();
        EXPECT_EQ(popup->getItems().size(), c.count);
        EXPECT_EQ(popup->getListView()->getItemCount(), c.count);
        stack->popLayer();
    }
}

TEST_F(PopupShowAdsTest, TheBackKeyWaitsForTheClickLockThenCloses) {
    PopupShowAds* popup = open();
    // Closing takes the popup off the stack, so this reference keeps it alive until the test ends.
    engine::RefPtr<PopupShowAds> held(popup);
    // With buttons locked the key is refused and the popup stays on top; once unlocked, the same
    // call closes it.
    Commons::setEnableButton(false);
    EXPECT_FALSE(popup->onBackPressed());
    EXPECT_EQ(topName(), PopupShowAds::kSceneName);
    Commons::setEnableButton(true);
    EXPECT_TRUE(popup->onBackPressed());
    EXPECT_EQ(topName(), "Main");
}

TEST(AdsItemTest, AnOfferFromItsConfiguration) {
    struct Case {
        const char* config;
        int currentGold;
        int reward;
        bool paysGold;
        const char* icon;
    };
    // Of these offers only the one with a limit starts with a current gold amount. The others keep
    // 0 there, and the reward is still their configured gold or gems: 80 for ads_gold_free, 5 for
    // ads_gem.
    const Case cases[] = {
        {R"({"name": "ads_gold", "gold": 100, "limited": 3})", 100, 100, true, "ic_gold1.png"},
        {R"({"name": "ads_gold_free", "gold": 80})", 0, 80, true, "ic_gold1.png"},
        {R"({"name": "ads_gem", "gem": 5})", 0, 5, false, "ic_gem1.png"},
        {R"({"name": "milestone_gold", "quantity": 3, "gold": 1})", 0, 1, true, "ic_gold2.png"},
        {R"({"name": "milestone_item", "quantity": 5, "immortal": 2})", 0, 0, false,
         "checkpoint-Immortal.png"},
        {R"({"name": "other"})", 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        const AdsItem item = AdsItem::fromConfig(JSONParser::valueFromString(c.config));
        EXPECT_EQ(item.currentGold, c.currentGold);
        // Set to false before each call, because watchReward reports through it whether the reward
        // is gold.
        bool paysGold = false;
        EXPECT_EQ(item.watchReward(paysGold), c.reward);
        EXPECT_EQ(paysGold, c.paysGold);
        EXPECT_EQ(item.iconFile(), c.icon);
    }
}

TEST(AdsItemTest, UsesCountUpToTheLimitAndSumsNeverOverflow) {
    AdsItem item = AdsItem::fromConfig(JSONParser::valueFromString(
        R"({"gold": 2147483000, "gold_add": 2147483000, "limited": 2, "time": 2147483000})"));
    // Both sums pass the largest int: 2147483000 + 2147483000 for the gold and 86000 + 2147483000
    // for the cool-down. Each stops at 2147483647 instead of wrapping to a negative number.
    item.recordUse(86000);
    EXPECT_EQ(item.currentGold, 2147483647);
    EXPECT_EQ(item.coolDownEnd, 2147483647);
    EXPECT_EQ(item.uses, 1);
    EXPECT_FALSE(item.canWatch(86001));
    item.coolDownEnd = 0;
    // The count goes from 1 to 2 with the first of these calls and stays there with the second,
    // since the limit is 2.
    item.recordUse(0);
    item.recordUse(0);
    EXPECT_EQ(item.uses, 2) << "never past the limit";
    EXPECT_FALSE(item.canWatch(86399));
}

}  // namespace
