/*
 * Exercises the in-game item shop on the real layer stack, wallet and save store: tab selection,
 * paging, purchases paid with gold, gems or a rewarded video, and closing. A test that needs its
 * own offers calls `useItemCatalogue` before `openShop`, because that call destroys and restarts
 * the managers. It then clicks with `press`, which also advances time past the click lock, and
 * reads the outcome from `Commons`, the saved settings, the logged analytics events and the screen
 * on top. Item counts build up within a test, so they are compared with values read beforehand.
 */
#include "src/shop/ShopItemInGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/nodes/Label.h"
#include "src/services/PlatformSettings.h"
#include "tests/game/shop/ShopFixture.h"

namespace {

using shop_tests::TestScreen;

// Its `openShop` hides the one in `ShopTest`, so a plain call here opens a `ShopItemInGame` and
// not the menu's `ShopLayer`.
class ShopItemInGameTest : public shop_tests::ShopTest {
protected:
    // One offer as a JSON object. The tests use price type 0 for gold, 1 for gems, 3 for a video
    // once per stage and 4 for a video each time the shop is opened. `extra` is pasted in as raw
    // JSON members after the price, so it must not bring its own leading comma.
    static std::string offer(const std::string& name, int type, int value, int count = 1,
                             const std::string& extra = "") {
        return R"({"name": ")" + name + R"(", "count": )" + std::to_string(count) +
               R"(, "price": {"type": )" + std::to_string(type) + R"(, "value": )" + std::to_string(value) +
               "}" + (extra.empty() ? "" : ", " + extra) + "}";
    }
    // Gold offers numbered from 0 and joined by commas: `offers("a", 3)` gives a0, a1 and a2.
    // There are no enclosing brackets, since `useItemCatalogue` adds them around each tab.
    static std::string offers(const std::string& prefix, int count) {
        std::string list;
        for (int i = 0; i < count; ++i) list += (i ? "," : "") + offer(prefix + std::to_string(i), 0, 10);
        return list;
    }
    // The shop pushed over the stage scene, as the item buttons open it.
    ShopItemInGame* openShop(ShopItemTab tab) {
        // The stage scene is added only on an empty stack, so a test can put another screen
        // underneath first, and a reopened shop lands on the scene left by the last one.
        if (!top()) showBaseScreen(ShopItemInGame::kStageSceneName);
        ShopItemInGame* shop = ShopItemInGame::create(tab, true, true, false);
        stack->pushLayer(shop, true);
        engine.tick();
        return shop;
    }
    // Null when the pack has no card on that tab or the card has no price button; callers that
    // assert on the result tell the two failures from a wrong price.
    static BaseButton* priceButton(ShopItemInGame* shop, int tab, const std::string& pack) {
        engine::Node* card = findCard(shop->getPageView(tab), pack);
        return card ? dynamic_cast<BaseButton*>(card->findChildByName(ShopItemInGame::kPriceButtonName))
                    : nullptr;
    }
    // Confirms the message box on top. A failed assertion returns from this helper only, so the
    // calling test carries on with the failure recorded.
    void closeBox() {
        auto* box = dynamic_cast<DialogLayer*>(top());
        ASSERT_NE(box, nullptr);
        press(box->btnOk);
    }
};

// The selected tab is the disabled button with the colour icon, and its page view is the one
// visible; `TIME_STOP` is index 2.
TEST_F(ShopItemInGameTest, TheOpeningTabIsSelectedAndTheOthersGrey) {
    ShopItemInGame* shop = openShop(ShopItemTab::TIME_STOP);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getSceneName(), "GameShop");
    EXPECT_TRUE(shop->isPopup());
    EXPECT_TRUE(shop->isBannerEnabled());
    EXPECT_EQ(shop->getSelectedTab(), 2);
    EXPECT_EQ(shop->getTabList()->getItemCount(), 5u);
    for (int tab = 0; tab < ShopItemInGame::kTabCount; ++tab) {
        SCOPED_TRACE(tab);
        BaseButton* button = shop->getTabButton(tab);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(shop->getTabList()->getItem(tab), button) << "stacked in tab order";
        const bool selected = tab == 2;
        EXPECT_EQ(button->isEnabled(), !selected);
        EXPECT_EQ(button->getChildByName(ShopItemInGame::kColourIconName)->isVisible(), selected);
        EXPECT_EQ(button->getChildByName(ShopItemInGame::kGreyIconName)->isVisible(), !selected);
        EXPECT_EQ(shop->getPageView(tab)->isVisible(), selected);
    }
    press(shop->getTabButton(0));
    EXPECT_EQ(shop->getSelectedTab(), 0);
    EXPECT_TRUE(shop->getTabButton(2)->isEnabled());
    EXPECT_EQ(shop->getTabButton(2)->getNormalFileName(), "btn_tab_shop_in_game_off.png");
    EXPECT_FALSE(shop->getTabButton(2)->getChildByName(ShopItemInGame::kColourIconName)->isVisible());
    EXPECT_FALSE(shop->getPageView(2)->isVisible());
    // Index 7 lies outside the five tabs, so the selection must stay on tab 0.
    shop->selectTab(7);
    EXPECT_EQ(shop->getSelectedTab(), 0);
}

// Nine offers split 4 + 4 + 1 and four fill exactly one page, with no empty page after it. Tab 2
// is given no offers and gets no page at all.
TEST_F(ShopItemInGameTest, OffersGoFourToAPage) {
    useItemCatalogue({offers("a", 9), offers("b", 4)});
    ShopItemInGame* shop = openShop(ShopItemTab::IMMORTAL);
    using Pages = std::vector<std::vector<std::string>>;
    EXPECT_EQ(pagesOf(shop->getPageView(0)),
              (Pages{{"a0", "a1", "a2", "a3"}, {"a4", "a5", "a6", "a7"}, {"a8"}}));
    EXPECT_EQ(pagesOf(shop->getPageView(1)), (Pages{{"b0", "b1", "b2", "b3"}}));
    EXPECT_EQ(pagesOf(shop->getPageView(2)), Pages{});
    engine::Node* second = findCard(shop->getPageView(0), "a1");
    ASSERT_NE(second, nullptr);
    // The second card starts one card width plus 80 from the left: a card 200 wide would put it at
    // x = 280.
    EXPECT_EQ(second->getPosition(), engine::Vec2(second->getContentSize().width + 45.0f + 35.0f, 250.0f));
}

// Each row sets the wallet, buys once and checks what was paid, granted, reported and shown.
TEST_F(ShopItemInGameTest, GoldAndGemOffersPayAndGrantTheirItemsAndBonuses) {
    useItemCatalogue({
        offer("immortal_gold", 0, 300, 2, R"("bonus": {"immortal": 1})") + "," + offer("immortal_gems", 1, 5),
        offer("checkpoint_bonus", 0, 300, 1, R"("bonus": {"gem": 5, "gold": 100})"),
    });
    struct Case {
        int tab;
        const char* pack;
        int gold, gems;
        int goldAfter, gemsAfter, immortals, checkpoints;
        const char* box;
        int action;
        bool redAfter;
    };
    // In the first row the count of 2 and the bonus of 1 give 3 immortals. The checkpoint row pays
    // 300 of 300 gold and gets 100 back as bonus. `redAfter` tells whether the gold or gems left
    // are too few to buy again: 600 left covers another 300, while 100 does not. A refused
    // purchase leaves the wallet alone but is still reported, with action 0.
    const Case cases[] = {
        {0, "immortal_gold", 300, 0, 0, 0, 3, 0, "purchased_success", 1, true},
        {0, "immortal_gold", 299, 0, 299, 0, 0, 0, "not_enough_gold", 0, true},
        {0, "immortal_gold", 900, 0, 600, 0, 3, 0, "purchased_success", 1, false},
        {0, "immortal_gems", 0, 4, 0, 4, 0, 0, "not_enough_gem", 0, true},
        {1, "checkpoint_bonus", 300, 0, 100, 5, 0, 1, "purchased_success", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pack) + " with " + std::to_string(c.gold) + " gold");
        setWallet(c.gold, c.gems);
        // Grants and events from earlier rows remain, so this row is judged by the difference from
        // these readings.
        const int immortals = Commons::getImmortal();
        const int checkpoints = Commons::getCheckPoint();
        const std::size_t reports = logged("buy_pack_by_virtual_ev").size();
        // A fresh stage scene replaces the shop that the previous row left on top, and `openShop`
        // then finds a screen and adds none.
        stack->setLayer(TestScreen::create(ShopItemInGame::kStageSceneName));
        ShopItemInGame* shop = openShop(ShopItemTab(c.tab));
        BaseButton* button = priceButton(shop, c.tab, c.pack);
        ASSERT_NE(button, nullptr);
        press(button);
        EXPECT_EQ(Commons::getCurrentGold(), c.goldAfter);
        EXPECT_EQ(Commons::getCurrentGem(), c.gemsAfter);
        EXPECT_EQ(Commons::getImmortal() - immortals, c.immortals);
        EXPECT_EQ(Commons::getCheckPoint() - checkpoints, c.checkpoints);
        EXPECT_EQ(boxMessage(), localised(c.box));
        const auto events = logged("buy_pack_by_virtual_ev");
        ASSERT_EQ(events.size(), reports + 1);
        EXPECT_EQ(events.back().parameter("buy_pack_by_virtual_ev_action").int64Value(), c.action);
        // The price colour is read while the message box is still open, so it has to be refreshed
        // by the purchase itself and not by closing the box.
        EXPECT_EQ(button->getTitleColor() == engine::Color3B::RED, c.redAfter);
        closeBox();
        EXPECT_EQ(top(), shop) << "buying never closes it";
    }
}

TEST_F(ShopItemInGameTest, PricesAndAmountsAreGroupedWithCommas) {
    useItemCatalogue({offer("big", 0, 1500, 1000, R"("bonus": {"gold": 2500, "immortal": 3})")});
    setWallet(0, 0);
    ShopItemInGame* shop = openShop(ShopItemTab::IMMORTAL);
    BaseButton* button = priceButton(shop, 0, "big");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "1,500");
    EXPECT_EQ(button->getTitleColor(), engine::Color3B::RED);
    std::vector<std::string> amounts;
    // Walks the whole card, because several labels share the name `text_amount` and a lookup by
    // name would return just one. It is a `std::function` so that the lambda can call itself.
    std::function<void(engine::Node*)> collect = [&](engine::Node* node) {
        for (engine::Node* child : node->getChildren()) {
            if (child->getName() == "text_amount") amounts.push_back(labelText(child));
            collect(child);
        }
    };
    collect(findCard(shop->getPageView(0), "big"));
    // Sorting makes the check independent of the order in which the labels were added.
    std::sort(amounts.begin(), amounts.end());
    EXPECT_EQ(amounts, (std::vector<std::string>{"x1,000", "x2,500", "x3"}))
        << "the item's count, the gold bonus and the tab's own bonus beside it";
}

// Both kinds of video offer switch their button off for as long as this shop is open; they differ
// only once it is opened again.
TEST_F(ShopItemInGameTest, AVideoOfferPaysOncePerStageOrEveryTime) {
    useItemCatalogue({offer("immortal_ads", 3, 0, 2), offer("checkpoint_ads", 4, 0)});
    startRewardedAds();
    ShopItemInGame* shop = openShop(ShopItemTab::IMMORTAL);
    BaseButton* once = priceButton(shop, 0, "immortal_ads");
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->getTitleText(), "REWARD");
    EXPECT_TRUE(once->isEnabled());
    const int immortals = Commons::getImmortal();

    press(once);
    settle();
    EXPECT_EQ(Commons::getImmortal(), immortals + 2);
    // This saved flag is what outlives the shop and keeps the once-per-stage offer off on the next
    // opening.
    EXPECT_EQ(settings().getIntegerForKey("watch_ads_immortal", 0), 1);
    EXPECT_EQ(boxMessage(), localised("you_recived") + " 2 Immortal");
    EXPECT_FALSE(once->isEnabled()) << "stays off";
    const auto videos = logged(ShopItemInGame::kVideoEvent);
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(videos[0].parameter(ShopItemInGame::kVideoButtonParameter).stringValue(),
              "btn_ads_immortal_shop_game");
    EXPECT_EQ(videos[0].parameter(ShopItemInGame::kVideoLevelParameter).int64Value(),
              Analytics::Property::getCurrentLevel());
    closeBox();

    press(shop->getTabButton(1));
    BaseButton* every = priceButton(shop, 1, "checkpoint_ads");
    press(every);
    settle();
    // The checkpoint tab answers with the general purchase message, where the immortal tab named
    // the amount received.
    EXPECT_EQ(boxMessage(), localised("purchased_success"));
    closeBox();
    EXPECT_FALSE(every->isEnabled());
    press(shop->getCloseButton());
    engine.tick();

    // Reopened in the same stage: the once-a-stage offer is off, the other on again.
    shop = openShop(ShopItemTab::IMMORTAL);
    EXPECT_FALSE(priceButton(shop, 0, "immortal_ads")->isEnabled());
    EXPECT_TRUE(priceButton(shop, 1, "checkpoint_ads")->isEnabled());
    press(shop->getCloseButton());
    engine.tick();
    // The next stage clears the flags.
    for (int tab = 0; tab < ShopItemInGame::kTabCount; ++tab)
        settings().setIntegerForKey(ShopItemInGame::tabArt(tab).adFlag, 0);
    // The flags were zeroed with no shop open, so the new shop has to pick them up from the
    // settings.
    shop = openShop(ShopItemTab::IMMORTAL);
    EXPECT_TRUE(priceButton(shop, 0, "immortal_ads")->isEnabled());
}

// A reward amount of 0 stands for a video closed early. The flag must stay 0 as well, or the
// once-per-stage offer would be lost without a payout.
TEST_F(ShopItemInGameTest, AVideoClosedEarlyGivesTheButtonBackAndNothingElse) {
    useItemCatalogue({offer("immortal_ads", 3, 0)});
    startRewardedAds(0);
    ShopItemInGame* shop = openShop(ShopItemTab::IMMORTAL);
    BaseButton* button = priceButton(shop, 0, "immortal_ads");
    const int immortals = Commons::getImmortal();
    press(button);
    settle();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(Commons::getImmortal(), immortals);
    EXPECT_EQ(settings().getIntegerForKey("watch_ads_immortal", 0), 0);
    EXPECT_EQ(top(), shop);
}

TEST_F(ShopItemInGameTest, AVideoThatEndsAfterTheShopClosedStillPaysWithoutTouchingIt) {
    useItemCatalogue({offer("immortal_ads", 4, 0)});
    sdk::java::SimulationConfig config;
    // The video stays open until the test closes it, which leaves time to close the shop first.
    config.rewarded.autoClose = false;
    startAds(config);
    corvane::admob::loadRewarded(0);
    settle();
    {
        ShopItemInGame* shop = openShop(ShopItemTab::IMMORTAL);
        press(priceButton(shop, 0, "immortal_ads"));
        press(shop->getCloseButton());
        engine.tick();
        EXPECT_EQ(topName(), ShopItemInGame::kStageSceneName);
    }
    // Read after the shop is gone and before the video ends, so the gain of 1 can come only from
    // the reward.
    const int immortals = Commons::getImmortal();
    ASSERT_TRUE(simulation().closeAd(sdk::java::AdKind::Rewarded, PlatformSettings::rewardedAdUnitIds()[0]));
    settle();
    EXPECT_EQ(Commons::getImmortal(), immortals + 1) << "the video was watched";
    EXPECT_EQ(topName(), ShopItemInGame::kStageSceneName) << "no message over the stage";
}

TEST_F(ShopItemInGameTest, ClosingActsOnlyOnTopAndTellsTheStage) {
    std::vector<engine::Value>& geisha = listen(ShopItemInGame::kClosedOverStageEvent);
    // Over another screen: popped, nothing posted.
    showBaseScreen("Pause");
    ShopItemInGame* shop = openShop(ShopItemTab::BOMB);
    press(shop->getCloseButton());
    EXPECT_EQ(topName(), "Pause");
    EXPECT_TRUE(geisha.empty());

    // Under a message box: nothing.
    stack->setLayer(TestScreen::create(ShopItemInGame::kStageSceneName));
    shop = openShop(ShopItemTab::BOMB);
    DialogLayer* box = DialogLayer::create("over", {}, {}, false, false, true);
    stack->pushLayer(box, true);
    // The click goes straight to the button although the box lies over the shop, so the shop
    // itself has to decline to close.
    shop->getCloseButton()->releaseUpEvent();
    engine.advance(0.3f);
    EXPECT_EQ(top(), box);
    EXPECT_TRUE(geisha.empty());
    press(box->btnOk);

    // Over the stage, by the back key: popped and the stage told.
    engine.pressBack();
    // Time must pass here because the click is released with a delay.
    engine.advance(0.3f);
    EXPECT_EQ(topName(), ShopItemInGame::kStageSceneName);
    ASSERT_EQ(geisha.size(), 1u);
    EXPECT_TRUE(geisha[0].isNull());
}

// All five tabs are empty arrays, so no tab has a page; the shop must still open, close and post
// its event once.
TEST_F(ShopItemInGameTest, ATabSetWithoutOffersStillClosesItsOwnWay) {
    useItemCatalogue({});
    std::vector<engine::Value>& geisha = listen(ShopItemInGame::kClosedOverStageEvent);
    ShopItemInGame* shop = openShop(ShopItemTab::IMMORTAL);
    ASSERT_NE(shop, nullptr);
    press(shop->getCloseButton());
    EXPECT_EQ(topName(), ShopItemInGame::kStageSceneName);
    EXPECT_EQ(geisha.size(), 1u);
}

}  // namespace
