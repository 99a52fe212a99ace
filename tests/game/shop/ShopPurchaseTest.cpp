/*
 * Buys packs from a small catalogue by pressing the price buttons of a shop layer, then checks
 * what the press did. A test sets the wallet, opens the shop on a tab, presses a card's button and
 * reads the outcome from shared state: the counters in Commons, the layer on top of the stack, the
 * purchase log and the posted events. That state outlives a single purchase, so repeated cases set
 * it again or compare with a value taken beforehand. Where the shop runs decides who gets bought
 * currency: the menu shop credits the wallet, a stage shop posts events.
 */
#include "src/shop/ShopLayer.h"

#include <gtest/gtest.h>

#include "engine/nodes/Scale9Sprite.h"
#include "src/ui/ClaimEffectLayer.h"
#include "tests/game/shop/ShopFixture.h"

namespace {

using engine::Color3B;
using shop_tests::TestScreen;

// The packs every purchase case buys from: one of each kind the grant knows.
constexpr const char* kPackTab = R"(
    {"name": "gold_priced", "price": {"type": 0, "value": 3000}},
    {"name": "gem_priced", "price": {"type": 1, "value": 250.7}},
    {"name": "immortal_checkpoint_2", "count": 2, "price": {"type": 0, "value": 10}},
    {"name": "immortal_checkpoint_0", "count": 0, "price": {"type": 0, "value": 10}},
    {"name": "currency_pack", "gold": 1000, "gem": 20, "price": {"type": 0, "value": 10}},
    {"name": "bundle", "gold": 50, "pack_child": ["child_100", "child_300", "missing_child"],
     "price": {"type": 0, "value": 10}},
    {"name": "negative_price", "gold": 500, "count": 3, "price": {"type": 0, "value": -5}},
    {"name": "rate_me_pack", "gem": 5, "price": {"type": 0, "value": 10}})";
// The bundle pack names child_100 and child_300, which have no price of their own and sit on a
// different tab from the bundle. The count of 2 on child_300 does not multiply its gold: the
// bundle yields 300.
constexpr const char* kItemTab = R"(
    {"name": "child_100", "gold": 100},
    {"name": "child_300", "gold": 300, "count": 2},
    {"name": "ic_boom_2", "count": 2, "price": {"type": 1, "value": 4}})";
constexpr const char* kSkinTab = R"(
    {"name": "event_skin", "skin_type": 1, "message": "msg_weapon_event_only", "price": {"type": 0, "value": 10}})";
constexpr const char* kGemTab = R"(
    {"name": "gems_for_gold", "gem": 50, "price": {"type": 0, "value": 1000}})";
// Price type 0 takes gold on the pack tab, yet this pack costs gems: 50 gems become 500 gold, and
// 49 are refused even with 1000 gold at hand.
constexpr const char* kGoldTab = R"(
    {"name": "gold_for_gems", "gold": 500, "price": {"type": 0, "value": 50}})";

class ShopPurchaseTest : public shop_tests::ShopTest {
protected:
    // A list's place in the call decides which tab it fills, so moving one leaves cardButton
    // looking for its packs on the wrong tab.
    ShopPurchaseTest() { useShopCatalogue({kPackTab, kItemTab, "", "", kSkinTab, kGemTab, kGoldTab}); }

    // A snapshot that lets a whole outcome be compared at once. The cases fill it by position, so
    // the field order is part of the table: {0, 0, 2, 2, 0} is two immortals and two checkpoints.
    struct Wallet {
        int gold, gems, immortals, checkpoints, bombs;
        bool operator==(const Wallet&) const = default;
    };
    static Wallet wallet() {
        return {Commons::getCurrentGold(), Commons::getCurrentGem(), Commons::getImmortal(),
                Commons::getCheckPoint(), Commons::getBomb()};
    }
    // Reads the newest report. The log keeps growing during a test, so this speaks for the latest
    // click only once the number of reports is known to have gone up. An empty log gives -1,
    // distinct from the 0 and 1 expected below.
    static int lastBuyAction() {
        const auto events = logged("buy_pack_by_virtual_ev");
        return events.empty() ? -1
                              : int(events.back().parameter("buy_pack_by_virtual_ev_action").int64Value());
    }
    static engine::ui::Widget* boxButton(const char* name) {
        return dynamic_cast<engine::ui::Widget*>(boxPart(name));
    }
    // Searches whatever layer is on top at the time of the call, so the message box must be
    // showing. A missing layer, parentNode or child gives null.
    static engine::Node* boxPart(const char* name) {
        BaseLayer* box = LayerManager::getInstance()->getTopLayer();
        engine::Node* parent = box ? box->getChildByName("parentNode") : nullptr;
        return parent ? parent->getChildByName(name) : nullptr;
    }
};

TEST_F(ShopPurchaseTest, WhatAClickSpendsGrantsAndSays) {
    struct Case {
        const char* name;
        ShopTab tab;
        bool menuShop;
        int gold, gems;   // before
        Wallet after;     // gold, gems, immortals, checkpoints, bombs
        const char* box;  // string id of the message shown; empty: none
        int action;       // "buy_pack_by_virtual_ev_action"; -1: none
        // Amounts expected from the stage events, in order of arrival. A row that leaves them out
        // expects no event, as the menu rows do.
        std::vector<int> gemEvents = {}, goldEvents = {};
    };
    // Pairs of rows probe the edge of a price. 3000 gold buys at 3000 and 2999 does not. The price
    // of 250.7 gems is compared with its fraction but charged without it: 250 gems are too few,
    // while 251 leave 251 - 250 = 1.
    const Case cases[] = {
        {"gold_priced", ShopTab::PACK, true, 3000, 0, {0, 0, 0, 0, 0}, "purchased_success", 1},
        {"gold_priced", ShopTab::PACK, true, 2999, 0, {2999, 0, 0, 0, 0}, "not_enough_gold", 0},
        {"gem_priced", ShopTab::PACK, true, 0, 251, {0, 1, 0, 0, 0}, "purchased_success", 1},
        {"gem_priced", ShopTab::PACK, true, 0, 250, {0, 250, 0, 0, 0}, "not_enough_gem", 0},
        {"gold_for_gems", ShopTab::GOLD, true, 1000, 49, {1000, 49, 0, 0, 0}, "not_enough_gem", 0},
        {"gold_for_gems", ShopTab::GOLD, true, 0, 50, {500, 0, 0, 0, 0}, "purchased_success", 1},
        // Gems are bought by their price type, and given.
        {"gems_for_gold", ShopTab::GEM, true, 1000, 0, {0, 50, 0, 0, 0}, "purchased_success", 1},
        {"gems_for_gold", ShopTab::GEM, false, 1000, 0, {0, 0, 0, 0, 0}, "purchased_success", 1, {50}},
        {"immortal_checkpoint_2", ShopTab::PACK, true, 10, 0, {0, 0, 2, 2, 0}, "purchased_success", 1},
        {"immortal_checkpoint_0", ShopTab::PACK, true, 10, 0, {0, 0, 0, 0, 0}, "purchased_success", 1},
        {"ic_boom_2", ShopTab::ITEM, true, 0, 4, {0, 0, 0, 0, 2}, "purchased_success", 1},
        {"currency_pack", ShopTab::PACK, true, 10, 0, {1000, 20, 0, 0, 0}, "purchased_success", 1},
        // In a stage the stage takes both currencies from the events.
        {"currency_pack", ShopTab::PACK, false, 10, 0, {0, 0, 0, 0, 0}, "purchased_success", 1, {20}, {1000}},
        {"immortal_checkpoint_2", ShopTab::PACK, false, 10, 0, {0, 0, 2, 2, 0}, "purchased_success", 1},
        // The last child with an amount wins; the pack's own gold is not given.
        {"bundle", ShopTab::PACK, true, 10, 0, {300, 0, 0, 0, 0}, "purchased_success", 1},
        {"bundle", ShopTab::PACK, false, 10, 0, {0, 0, 0, 0, 0}, "purchased_success", 1, {}, {300}},
        // A price no wallet can take gives nothing, and is not reported as paid.
        {"negative_price", ShopTab::PACK, true, 100, 0, {100, 0, 0, 0, 0}, "", 0},
        // A pack that only tells something.
        {"event_skin", ShopTab::SKIN, true, 100, 0, {100, 0, 0, 0, 0}, "msg_weapon_event_only", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.menuShop ? " in the menu" : " in a stage") + ", " +
                     std::to_string(c.gold) + " gold, " + std::to_string(c.gems) + " gems");
        setWallet(c.gold, c.gems);
        // The log is not emptied between rows, so a row checks its growth: one report for a
        // purchase that was paid or refused, none for a pack that just shows a message.
        const std::size_t reportsBefore = logged("buy_pack_by_virtual_ev").size();
        posted.clear();
        std::vector<engine::Value>& gems = listen(ShopLayer::kGemToStageEvent);
        std::vector<engine::Value>& gold = listen(ShopLayer::kGoldToStageEvent);
        // setWallet takes gold and gems alone, so the other counters are compared as gains. A row
        // that starts with 2 immortals from an earlier one must end with 4 to match an expected 2.
        const Wallet before = wallet();
        stack->setLayer(TestScreen::create(c.menuShop ? "Main" : "Game"));
        ShopLayer* shop = openShop(c.tab, true, c.menuShop);
        ASSERT_NE(shop, nullptr);

        press(cardButton(shop, c.tab, c.name));
        Wallet after = wallet();
        after.immortals -= before.immortals;
        after.checkpoints -= before.checkpoints;
        after.bombs -= before.bombs;
        EXPECT_EQ(after, c.after);
        const std::size_t reports = logged("buy_pack_by_virtual_ev").size();
        EXPECT_EQ(reports, reportsBefore + (c.action < 0 ? 0 : 1));
        if (c.action >= 0) {
            EXPECT_EQ(lastBuyAction(), c.action);
        }
        if (c.box[0]) {
            EXPECT_EQ(boxMessage(), localised(c.box));
        } else {
            EXPECT_EQ(top(), shop);
        }
        std::vector<int> gemAmounts, goldAmounts;
        for (const engine::Value& value : gems) gemAmounts.push_back(value.asInt());
        for (const engine::Value& value : gold) goldAmounts.push_back(value.asInt());
        EXPECT_EQ(gemAmounts, c.gemEvents);
        EXPECT_EQ(goldAmounts, c.goldEvents);
        // Each row listens anew, so the listeners are dropped here to keep them from piling up and
        // recording one amount several times.
        BroadcastEvent::getInstance()->removeListener(this);
    }
}

// 3000 gold and 251 gems cover the prices in the table, so no card starts red. Holding exactly the
// price counts as enough; red appears once the purchase has brought the gold to 0.
TEST_F(ShopPurchaseTest, APriceButtonShowsItsPriceAndCurrencyRedWhenTheWalletIsShort) {
    setWallet(3000, 251);
    ShopLayer* shop = openShop(ShopTab::PACK);
    struct Case {
        ShopTab tab;
        const char* pack;
        const char* title;
        const char* icon;
        bool red;
    };
    // Titles group thousands and keep the fraction, though the fraction is not charged. A null
    // icon marks a card that shows no price; its title is compared with the get_it text, not with
    // the row's title.
    const Case cases[] = {
        {ShopTab::PACK, "gold_priced", "3,000", "ic_gold", false},
        {ShopTab::PACK, "gem_priced", "250.7", "ic_diamond", false},
        // Gold is bought with gems, whatever the price type says.
        {ShopTab::GOLD, "gold_for_gems", "50", "ic_diamond", false},
        {ShopTab::SKIN, "event_skin", "", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        BaseButton* button = cardButton(shop, c.tab, c.pack);
        ASSERT_NE(button, nullptr);
        auto* icon = dynamic_cast<engine::Sprite*>(button->getChildByName("icon"));
        if (c.icon) {
            EXPECT_EQ(button->getTitleText(), c.title);
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->getResourceName(), c.icon);
        } else {
            EXPECT_EQ(button->getTitleText(), localised("get_it"));
            EXPECT_EQ(icon, nullptr);
        }
        EXPECT_EQ(button->getTitleColor() == Color3B::RED, c.red);
    }

    // Paying exactly what the wallet holds leaves the price red on the rebuilt card; the clicked
    // one, gone with the rebuild, is left as it was.
    engine::RefPtr<BaseButton> clicked = cardButton(shop, ShopTab::PACK, "gold_priced");
    // The reference in clicked keeps the old button alive through the rebuild, so its colour can
    // still be read and a new button cannot turn up at the same address.
    press(clicked.get());
    press(boxButton("btnOk"));
    EXPECT_EQ(top(), shop) << "purchases never close the menu shop";
    EXPECT_NE(cardButton(shop, ShopTab::PACK, "gold_priced"), clicked.get());
    EXPECT_EQ(cardButton(shop, ShopTab::PACK, "gold_priced")->getTitleColor(), Color3B::RED);
    EXPECT_NE(clicked->getTitleColor(), Color3B::RED);
    EXPECT_EQ(cardButton(shop, ShopTab::PACK, "gem_priced")->getTitleColor(),
              Utils::stringToColor3B("f7ff7c"));
}

TEST_F(ShopPurchaseTest, InAStageTheClickedPriceTurnsRedItself) {
    setWallet(0, 10);
    showBaseScreen("Game");
    ShopLayer* shop = openShop(ShopTab::GOLD, false, false);
    BaseButton* button = cardButton(shop, ShopTab::GOLD, "gold_for_gems");
    ASSERT_NE(button, nullptr);
    // The shop was built with 10 gems in the wallet, so the purchase must go by the balance at the
    // time of the click: 50 - 50 leaves 0.
    setWallet(0, 50);
    press(button);
    EXPECT_EQ(Commons::getCurrentGem(), 0);
    EXPECT_EQ(cardButton(shop, ShopTab::GOLD, "gold_for_gems"), button) << "nothing rebuilt in a stage";
    EXPECT_EQ(button->getTitleColor(), Color3B::RED);
}

// The pack costs the 10 gold at hand and gives 1000 gold and 20 gems. Both totals are in the
// wallet while the box is still open, so the credit does not wait for OK.
TEST_F(ShopPurchaseTest, TheMenuShopCountsBothCurrenciesUpOnOneMessageGoldFirst) {
    setWallet(10, 0);
    ShopLayer* shop = openShop(ShopTab::PACK);
    press(cardButton(shop, ShopTab::PACK, "currency_pack"));
    BaseLayer* box = top();
    ASSERT_EQ(box->getName(), DialogLayer::kSceneName);
    std::vector<ClaimEffectLayer*> claims;
    for (engine::Node* child : box->getChildren()) {
        if (auto* claim = dynamic_cast<ClaimEffectLayer*>(child)) claims.push_back(claim);
    }
    ASSERT_EQ(claims.size(), 2u);
    ASSERT_TRUE(claims[0]->txtGold && claims[1]->txtGem);
    EXPECT_TRUE(claims[0]->txtGold->isVisible()) << "gold first";
    EXPECT_TRUE(claims[1]->txtGem->isVisible());
    EXPECT_EQ(Commons::getCurrentGold(), 1000);
    EXPECT_EQ(Commons::getCurrentGem(), 20);
}

TEST_F(ShopPurchaseTest, ACheckpointPackAddsTheSecondLineToItsMessage) {
    setWallet(100, 0);
    ShopLayer* shop = openShop(ShopTab::PACK);
    press(cardButton(shop, ShopTab::PACK, "immortal_checkpoint_0"));
    EXPECT_FALSE(boxPart("textMessage2")->isVisible()) << "nothing matched at count 0";
    press(boxButton("btnOk"));

    press(cardButton(shop, ShopTab::PACK, "immortal_checkpoint_2"));
    engine::Node* first = boxPart("textMessage");
    engine::Node* second = boxPart("textMessage2");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(textOf(second), localised("cp_buy_success"));
    // The distance is 30 + 20 = 50 provided both lines start from the same height.
    EXPECT_EQ(first->getPositionY() - second->getPositionY(), 50.0f) << "30 up and 20 down";
}

// Two conditions must hold for OK to close the shop along with the box: a stored rating of 5 and a
// shop in a stage. A 5 in the menu or a 4 in a stage closes the box alone.
TEST_F(ShopPurchaseTest, InAStageARatedPlayersOkClosesTheShopToo) {
    struct Case {
        int rateMe;
        bool menuShop;
        bool closes;
    };
    for (const Case c : {Case{5, false, true}, Case{5, true, false}, Case{4, false, false}}) {
        SCOPED_TRACE(std::to_string(c.rateMe) + (c.menuShop ? " menu" : " stage"));
        settings().setIntegerForKey(ShopLayer::kRateSetting, c.rateMe);
        setWallet(10, 0);
        TestScreen* below = TestScreen::create(c.menuShop ? "Main" : "Game");
        stack->setLayer(below);
        ShopLayer* shop = openShop(ShopTab::PACK, true, c.menuShop);
        press(cardButton(shop, ShopTab::PACK, "rate_me_pack"));
        ASSERT_EQ(topName(), DialogLayer::kSceneName);
        press(boxButton("btnOk"));
        // The cast gives both branches a common type, as pointers to TestScreen and ShopLayer do
        // not convert to each other.
        EXPECT_EQ(top(), c.closes ? static_cast<BaseLayer*>(below) : shop);
    }
}

TEST_F(ShopPurchaseTest, TheRatedCloseLeavesAScreenOverTheShopAlone) {
    settings().setIntegerForKey(ShopLayer::kRateSetting, 5);
    setWallet(10, 0);
    showBaseScreen("Game");
    ShopLayer* shop = openShop(ShopTab::PACK, true, false);
    press(cardButton(shop, ShopTab::PACK, "rate_me_pack"));
    // Something comes over the shop before OK is pressed (the waiting overlay of a new day).
    auto* box = dynamic_cast<DialogLayer*>(top());
    ASSERT_NE(box, nullptr);
    engine::RefPtr<BaseButton> ok(box->btnOk);
    stack->popLayer();
    // From bottom to top the stack becomes Game, the shop, Waiting, the box. OK removes the box
    // and leaves Waiting on top, so the rated close meets a layer that is not the shop and must
    // leave both in place.
    TestScreen* over = TestScreen::popup("Waiting");
    stack->pushLayer(over, true);
    stack->pushLayer(box, true);
    press(ok.get());
    EXPECT_EQ(top(), over) << "only the shop itself, on top, is closed";
    EXPECT_TRUE(stack->contains(shop));
}

// The wallet covers both purchases, 400 - 60 = 340 and 340 - 250 = 90, and the 90 left still
// exceed the timed prices of 60 and 10. A disabled button here therefore comes from the ad state,
// not from a short wallet.
TEST_F(ShopPurchaseTest, AdFreePacksShowOwnedOrOffOnceAdsAreGone) {
    useShopCatalogue({R"({"name": "remove_ads_7", "remove_ads": 7, "consumable": false,
                          "price": {"type": 1, "value": 60}},
                         {"name": "remove_ads", "remove_ads": -1, "consumable": false,
                          "price": {"type": 1, "value": 250}},
                         {"name": "consumable_timed", "remove_ads": 3, "price": {"type": 1, "value": 10}})"});
    setWallet(0, 400);
    ShopLayer* shop = openShop(ShopTab::PACK);
    // A timed period: owned with its days; the permanent pack is still for sale.
    press(cardButton(shop, ShopTab::PACK, "remove_ads_7"));
    press(boxButton("btnOk"));
    EXPECT_TRUE(corvane::admob::isNoAds());
    // Looked up again after the purchase because the menu shop builds new cards; an older pointer
    // would show the earlier state.
    BaseButton* timed = cardButton(shop, ShopTab::PACK, "remove_ads_7");
    EXPECT_EQ(timed->getTitleText(), "7 " + localised("day_left"));
    EXPECT_FALSE(timed->isEnabled());
    EXPECT_TRUE(timed->isBright()) << "shown as it is";
    // A consumable timed pack is never shown owned; with ads off it cannot be bought.
    BaseButton* consumable = cardButton(shop, ShopTab::PACK, "consumable_timed");
    EXPECT_FALSE(consumable->isEnabled());
    EXPECT_EQ(consumable->getTitleColor(), Color3B::GRAY);
    auto* icon = dynamic_cast<engine::Scale9Sprite*>(consumable->getChildByName("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getState(), engine::Scale9Sprite::State::GRAY);
    EXPECT_TRUE(cardButton(shop, ShopTab::PACK, "remove_ads")->isEnabled());

    // Ads off for good: the permanent pack is owned, the timed one gone and off for sale.
    press(cardButton(shop, ShopTab::PACK, "remove_ads"));
    press(boxButton("btnOk"));
    EXPECT_EQ(cardButton(shop, ShopTab::PACK, "remove_ads")->getTitleText(), localised("owned"));
    timed = cardButton(shop, ShopTab::PACK, "remove_ads_7");
    // With ads off for good the timed pack shows its price again in place of the days left, but
    // stays disabled.
    EXPECT_EQ(timed->getTitleText(), "60");
    EXPECT_FALSE(timed->isEnabled());
    EXPECT_EQ(Commons::getCurrentGem(), 400 - 60 - 250);
}

}  // namespace
