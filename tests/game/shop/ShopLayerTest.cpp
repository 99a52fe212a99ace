/*
 * Opens the menu shop over a plain screen and checks its tabs, the paging and contents of its
 * cards, its red dots, its timed ad-free pack and its closing. Tests that depend on particular
 * packs call `useShopCatalogue` before `openShop`, since it restarts the managers the cards are
 * built from; the others run on the sample content. What has been seen or bought is kept outside
 * the layer, in the saved settings and `ShopManager`, so several tests pop the shop and open a new
 * one to see what carried over. Time is moved through the clock or through `TimeManager`,
 * depending on whether the end of a period should be run.
 */
#include "src/shop/ShopLayer.h"

#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "src/ui/DayRollover.h"
#include "tests/game/shop/ShopFixture.h"

namespace {

using engine::Color3B;
using engine::Vec2;

class ShopLayerTest : public shop_tests::ShopTest {
protected:
    // A pack of a gold price, and nothing else.
    static std::string pack(const std::string& name, const std::string& extra = "") {
        // `pack("a")` gives a pack named a with the title t_a at 100 gold. `extra` is raw JSON
        // placed after the price, without a leading comma.
        return R"({"name": ")" + name + R"(", "title": "t_)" + name +
               R"(", "price": {"type": 0, "value": 100})" + (extra.empty() ? "" : ", " + extra) + "}";
    }
    // `packs("p", 3)` gives p0, p1 and p2 joined by commas, without the brackets that
    // `useShopCatalogue` puts around each tab. A count of 0 gives an empty tab.
    static std::string packs(const std::string& prefix, int count) {
        std::string list;
        for (int i = 0; i < count; ++i) list += (i ? "," : "") + pack(prefix + std::to_string(i));
        return list;
    }
    // The arrow getters return the bar, while the part that can be pressed is a button directly
    // inside it; null when the bar holds none.
    static BaseButton* arrowOf(engine::Node* bar) {
        for (engine::Node* child : bar->getChildren()) {
            if (auto* button = dynamic_cast<BaseButton*>(child)) return button;
        }
        return nullptr;
    }
    // Tab buttons still under "parentNode".
    static int tabButtonsShown(ShopLayer* shop) {
        // Tab buttons are told from other buttons under the same parent by their localised title.
        // This relies on the titles being different: two tabs with the same text would make one
        // button count twice.
        int count = 0;
        for (engine::Node* child : shop->getParentNode()->getChildren()) {
            auto* button = dynamic_cast<BaseButton*>(child);
            for (int tab = 0; button && tab < ShopLayer::kTabCount; ++tab) {
                if (button->getTitleText() == localised("shop_tab_new_" + std::to_string(tab))) ++count;
            }
        }
        return count;
    }
};

TEST_F(ShopLayerTest, FromTheMainMenuEveryTabShowsAndTheOpeningOneIsSelected) {
    struct Case {
        int tab;
        int selected;
    };
    // Tabs 9 and -1 are out of range on either side, and both fall back to tab 0.
    for (const Case c : {Case{5, 5}, Case{6, 6}, Case{0, 0}, Case{9, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.tab);
        ShopLayer* shop = openShop(ShopTab(c.tab));
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(topName(), "Shop");
        EXPECT_EQ(shop->getSelectedTab(), c.selected);
        EXPECT_EQ(tabButtonsShown(shop), ShopLayer::kTabCount);
        for (int tab = 0; tab < ShopLayer::kTabCount; ++tab) {
            BaseButton* button = shop->getTabButton(tab);
            ASSERT_NE(button, nullptr) << tab;
            EXPECT_TRUE(button->isVisible());
            // Tabs are stacked downwards 70 apart, so tab 2 sits at y = -135 - 140 = -275.
            EXPECT_EQ(button->getPosition(), Vec2(112.0f, -135.0f - 70.0f * float(tab))) << tab;
            EXPECT_EQ(button->getTitleText(), localised("shop_tab_new_" + std::to_string(tab)));
            // The selected tab is drawn as the disabled button.
            EXPECT_EQ(button->isEnabled(), tab != c.selected) << tab;
            EXPECT_EQ(button->getTitleColor(),
                      tab == c.selected ? Color3B(255, 243, 195) : Color3B(53, 28, 6));
            EXPECT_EQ(shop->getPageView(tab)->isVisible(), tab == c.selected) << tab;
        }
        // Leaves the base screen on the stack, so the next case opens its shop over it and not
        // over the previous shop.
        stack->popLayer();
        engine.tick();
    }
}

// The three flags ask for a single tab, outside the menu and coming from the last chance screen.
// Buttons of the other tabs are gone and their getter returns null, but their page views still
// exist.
TEST_F(ShopLayerTest, OpenedAloneOnlyTheOpeningTabRemainsInTheFirstPlace) {
    ShopLayer* shop = openShop(ShopTab::GOLD, false, false, true);
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->isMenuShop());
    EXPECT_TRUE(shop->isFromLastChance());
    EXPECT_EQ(tabButtonsShown(shop), 1);
    for (int tab = 0; tab < ShopLayer::kTabCount; ++tab) {
        if (tab == int(ShopTab::GOLD)) {
            ASSERT_NE(shop->getTabButton(tab), nullptr);
            // The remaining button moves up into the place of tab 0; as the last of seven tabs it
            // would otherwise sit at y = -135 - 420 = -555.
            EXPECT_EQ(shop->getTabButton(tab)->getPosition(), Vec2(112.0f, -135.0f));
        } else {
            EXPECT_EQ(shop->getTabButton(tab), nullptr) << tab;
        }
    }
    // The other tabs cannot be reached any more.
    shop->selectTab(int(ShopTab::PACK));
    // The refused selection must also leave no trace: the pack page stays hidden and its red dot
    // setting is not written.
    EXPECT_EQ(shop->getSelectedTab(), int(ShopTab::GOLD));
    EXPECT_FALSE(shop->getPageView(int(ShopTab::PACK))->isVisible());
    EXPECT_TRUE(settings().getBoolForKey(ShopLayer::kRedDotPackSetting, true))
        << "the pack tab was never shown";
    // Half a second gives delayed work time to run, and the shop must still be on top afterwards.
    engine.advance(0.5f);
    EXPECT_EQ(top(), shop);
}

TEST_F(ShopLayerTest, CardsGoFourToAPageAndTheArrowsFollowThePage) {
    // The position in the list is the tab: nine packs on tab 0, five items on tab 1 and four gold
    // packs on tab 6, with the tabs between left empty.
    useShopCatalogue({packs("p", 9), packs("i", 5), "", "", "", "", packs("g", 4)});
    ShopLayer* shop = openShop(ShopTab::ITEM);
    ASSERT_NE(shop, nullptr);
    using Pages = std::vector<std::vector<std::string>>;
    EXPECT_EQ(pagesOf(shop->getPageView(0)),
              (Pages{{"p0", "p1", "p2", "p3"}, {"p4", "p5", "p6", "p7"}, {"p8"}}));
    EXPECT_EQ(pagesOf(shop->getPageView(1)), (Pages{{"i0", "i1", "i2", "i3"}, {"i4"}}));
    EXPECT_EQ(pagesOf(shop->getPageView(5)), Pages{}) << "an empty tab gets no page";
    EXPECT_EQ(pagesOf(shop->getPageView(6)), (Pages{{"g0", "g1", "g2", "g3"}}));

    // Cards sit middle-left in four columns, 40 apart.
    engine::Node* second = findCard(shop, ShopTab::ITEM, "i1");
    ASSERT_NE(second, nullptr);
    const float width = second->getContentSize().width;
    EXPECT_GT(width, 0.0f);
    EXPECT_EQ(second->getAnchorPoint(), Vec2(0.0f, 0.5f));
    // The first card begins at 45, so the second is at 45 + width + 40: for a card 200 wide, x =
    // 285.
    EXPECT_EQ(second->getPosition(), Vec2(width + 40.0f + 45.0f, 250.0f));

    // Two pages: the right arrow on the first, the left on the second.
    engine::Scale9Sprite* left = shop->getLeftArrow();
    engine::Scale9Sprite* right = shop->getRightArrow();
    EXPECT_FALSE(left->isVisible());
    EXPECT_TRUE(right->isVisible());
    // The left arrow is drawn mirrored by a negative horizontal scale.
    EXPECT_EQ(arrowOf(left)->getScaleX(), -1.0f);
    press(arrowOf(right));
    EXPECT_EQ(shop->getPageView(1)->getCurrentPageIndex(), 1);
    EXPECT_TRUE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
    press(arrowOf(left));
    EXPECT_EQ(shop->getPageView(1)->getCurrentPageIndex(), 0);

    // One page, or none: no arrows.
    for (ShopTab tab : {ShopTab::GOLD, ShopTab::GEM}) {
        // The same two arrows serve all tabs, so they must be updated on a tab change as well as
        // on a page change. The gold tab has one full page and the gem tab has none.
        press(shop->getTabButton(int(tab)));
        EXPECT_EQ(shop->getSelectedTab(), int(tab));
        EXPECT_FALSE(left->isVisible());
        EXPECT_FALSE(right->isVisible());
    }
    // A tab is shown from its first page.
    press(shop->getTabButton(0));
    // Moves to the third page, the one holding only p8, so that a page kept from before would show
    // up as index 2 when the tab is selected again.
    shop->getPageView(0)->setCurrentPageIndex(2);
    press(shop->getTabButton(1));
    press(shop->getTabButton(0));
    EXPECT_EQ(shop->getPageView(0)->getCurrentPageIndex(), 0);
}

TEST_F(ShopLayerTest, RedDotsLastUntilTheirTabIsSeen) {
    // Null both when the tab has no button and when its button was built without a dot. A dot that
    // has been seen in the open shop is a different case: it still exists but is hidden.
    auto dotOf = [](ShopLayer* shop, ShopTab tab) -> engine::Node* {
        BaseButton* button = shop->getTabButton(int(tab));
        return button ? button->getChildByName(ShopLayer::kRedDotName) : nullptr;
    };
    ShopLayer* shop = openShop(ShopTab::GEM);
    ASSERT_NE(dotOf(shop, ShopTab::PACK), nullptr);
    ASSERT_NE(dotOf(shop, ShopTab::WEAPON), nullptr);
    EXPECT_TRUE(dotOf(shop, ShopTab::PACK)->isVisible());
    EXPECT_EQ(dotOf(shop, ShopTab::ITEM), nullptr);
    const engine::Size& size = shop->getTabButton(int(ShopTab::PACK))->getContentSize();
    // The dot is placed from the button's own size, 20 inside the top right corner: on a button of
    // 200 by 60 it would be at (180, 40).
    EXPECT_EQ(dotOf(shop, ShopTab::PACK)->getPosition(), Vec2(size.width - 20.0f, size.height - 20.0f));

    shop->selectTab(int(ShopTab::WEAPON));
    // The default passed here is true, so false can only mean that selecting the tab wrote it.
    EXPECT_FALSE(settings().getBoolForKey(ShopLayer::kRedDotWeaponSetting, true));
    EXPECT_FALSE(dotOf(shop, ShopTab::WEAPON)->isVisible());
    EXPECT_TRUE(dotOf(shop, ShopTab::PACK)->isVisible());
    // Selecting the selected tab writes nothing.
    settings().deleteValueForKey(ShopLayer::kRedDotWeaponSetting);
    shop->selectTab(int(ShopTab::WEAPON));
    // With the key deleted the default of true comes back; a repeated write would have turned it
    // into false.
    EXPECT_TRUE(settings().getBoolForKey(ShopLayer::kRedDotWeaponSetting, true));
    stack->popLayer();
    engine.tick();

    // Opening on the pack tab counts as seeing it at once; no later shop shows its dot.
    shop = openShop(ShopTab::PACK);
    // The opening tab goes through the same marking as a tab selected later, without a call to
    // `selectTab` from the test.
    EXPECT_FALSE(settings().getBoolForKey(ShopLayer::kRedDotPackSetting, true));
    EXPECT_FALSE(dotOf(shop, ShopTab::PACK)->isVisible());
    stack->popLayer();
    engine.tick();
    shop = openShop(ShopTab::GOLD);
    EXPECT_EQ(dotOf(shop, ShopTab::PACK), nullptr);
    // The weapon setting was deleted above, but the first shop was popped while on the weapon tab,
    // which stored it as seen again.
    EXPECT_EQ(dotOf(shop, ShopTab::WEAPON), nullptr) << "seen in the first shop";
}

TEST_F(ShopLayerTest, LeavingOnTheWeaponTabCountsItAsSeen) {
    ShopLayer* shop = openShop(ShopTab::GEM);
    shop->selectTab(int(ShopTab::WEAPON));
    // Selecting the tab has already stored the setting; deleting it makes sure that the value read
    // at the end was written by leaving the shop. No frame is run in between, so the write has to
    // happen during the pop.
    settings().deleteValueForKey(ShopLayer::kRedDotWeaponSetting);
    stack->popLayer();
    EXPECT_FALSE(settings().getBoolForKey(ShopLayer::kRedDotWeaponSetting, true));
}

TEST_F(ShopLayerTest, ACardShowsItsPictureTitleAmountAndCount) {
    // A pack with two children is drawn with its own picture, so a frame named duo must exist
    // before the shop is built.
    addFrame("duo", 40, 40);
    useShopCatalogue({
        R"({"name": "remove_ads", "title": "pack_remove_ads", "remove_ads": -1, "consumable": false,
            "special_title": "best_value", "price": {"type": 1, "value": 250}},
           {"name": "starter_pack", "pack_child": ["pack_gold_1000", "pack_immortal_5", "pack_checkpoint_5"],
            "price": {"type": 1, "value": 120}},
           {"name": "duo", "pack_child": ["pack_gold_1000", "pack_immortal_5"], "price": {"type": 1, "value": 1}},
           {"name": "gold_and_gems", "gold": 500, "gem": 10, "price": {"type": 1, "value": 1}},
           {"name": "gems_only", "gem": 10, "price": {"type": 1, "value": 1}},
           {"name": "pack_immortal_1", "count": 1, "price": {"type": 0, "value": 1}},
           {"name": "plain_pack", "gold": 12000, "price": {"type": 0, "value": 1}})",
        R"({"name": "item_single", "count": 1, "price": {"type": 0, "value": 1}})",
        R"({"name": "skin_shuriken_1", "skin_type": 0, "special_title": "drop_boss_1",
            "price": {"type": 0, "value": 1}})",
        "",
        "",
        R"({"name": "gem_single", "gem": 50, "count": 1, "price": {"type": 0, "value": 1}},
           {"name": "gem_triple", "gem": 50, "count": 3, "price": {"type": 0, "value": 1}})",
    });
    ShopLayer* shop = openShop(ShopTab::PACK);

    engine::Node* removeAds = findCard(shop, ShopTab::PACK, "remove_ads");
    ASSERT_NE(removeAds, nullptr);
    auto* picture = dynamic_cast<engine::Sprite*>(cardPart(removeAds, ShopLayer::kCardPictureName));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getScale(), 0.75f);
    EXPECT_EQ(labelText(cardPart(removeAds, ShopLayer::kCardTitleName)), localised("pack_remove_ads"));
    auto* special = dynamic_cast<engine::Label*>(cardPart(removeAds, ShopLayer::kCardSpecialTitleName));
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->getString(), localised("best_value"));
    EXPECT_EQ(engine::Color3B(special->getTextColor()), Utils::stringToColor3B("513c33"));

    // Three children are drawn together on the circle; two are not.
    auto picturesOf = [&](const char* pack) {
        std::vector<std::string> names;
        engine::Node* circle = cardPart(findCard(shop, ShopTab::PACK, pack), ShopLayer::kCardCircleName);
        // A missing card or circle gives an empty list here, which fails the comparison without
        // dereferencing null.
        for (engine::Node* child : circle ? circle->getChildren() : std::vector<engine::Node*>()) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && child->getName() == "picture")
                names.push_back(sprite->getResourceName());
        }
        return names;
    };
    EXPECT_EQ(picturesOf("starter_pack"),
              (std::vector<std::string>{"pack_gold_1000", "pack_immortal_5", "pack_checkpoint_5"}));
    EXPECT_EQ(picturesOf("duo"), std::vector<std::string>{"duo"});

    // Amounts and counts, by tab.
    struct Case {
        ShopTab tab;
        const char* pack;
        const char* amount;  // empty: none
        const char* count;   // empty: none
    };
    // Gold comes before gems when a pack has both: 500 gold and 10 gems show X500. On the gem tab
    // a count of 1 is left out and 3 is shown, while the pack and item tabs show X1 when there is
    // no amount.
    const Case cases[] = {
        {ShopTab::PACK, "gold_and_gems", "X500", ""}, {ShopTab::PACK, "gems_only", "X10", ""},
        {ShopTab::PACK, "pack_immortal_1", "", "X1"}, {ShopTab::PACK, "plain_pack", "X12,000", ""},
        {ShopTab::ITEM, "item_single", "", "X1"},     {ShopTab::GEM, "gem_single", "X50", ""},
        {ShopTab::GEM, "gem_triple", "X50", "X3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        engine::Node* card = findCard(shop, c.tab, c.pack);
        ASSERT_NE(card, nullptr);
        // `labelText` returns an empty string for a missing label, so the empty entries of the
        // table need no separate check.
        EXPECT_EQ(labelText(cardPart(card, ShopLayer::kCardAmountName)), c.amount);
        EXPECT_EQ(labelText(cardPart(card, ShopLayer::kCardCountName)), c.count);
    }

    // The weapon tab shows the weapon's values, and its special title lower, in green.
    engine::Node* weapon = findCard(shop, ShopTab::WEAPON, "skin_shuriken_1");
    ASSERT_NE(weapon, nullptr);
    std::vector<std::string> texts;
    for (engine::Node* child : cardPart(weapon, ShopLayer::kCardBackgroundName)->getChildren()) {
        // The value labels carry no name, which separates them from the title and the other named
        // parts of the background.
        if (child->getName().empty()) texts.push_back(labelText(child));
    }
    // The expected numbers are looked up by the pack's name, so the test follows the sample data.
    // Damage is a plain number, the two rates are percentages.
    const ShurikenInfo& shuriken = SkinManager::getInstance()->getSkinShurikenByName("skin_shuriken_1");
    EXPECT_EQ(texts, (std::vector<std::string>{
                         localised("damage") + ":", std::to_string(shuriken.damage),
                         localised("crit_rate") + ":", std::to_string(shuriken.critRate) + "%",
                         localised("slow_rate") + ":", std::to_string(shuriken.slowRate) + "%"}));
    auto* weaponSpecial = dynamic_cast<engine::Label*>(cardPart(weapon, ShopLayer::kCardSpecialTitleName));
    ASSERT_NE(weaponSpecial, nullptr);
    EXPECT_EQ(engine::Color3B(weaponSpecial->getTextColor()), Utils::stringToColor3B("1f981d"));
    // The y axis points up, so lower on the card means a smaller y.
    EXPECT_LT(weaponSpecial->getPositionY(), special->getPositionY());
}

// The third pack has no `skin_type`. On an equipment tab the listing ends there, so the valid pack
// behind it is dropped too and two of the four cards remain.
TEST_F(ShopLayerTest, AnEquipmentListingThatStopsKeepsTheCardsBeforeIt) {
    const std::string listing = R"({"name": "first", "skin_type": 0, "price": {"type": 0, "value": 1}},
        {"name": "second", "skin_type": 0, "price": {"type": 0, "value": 1}},
        {"name": "no_slot", "price": {"type": 0, "value": 1}},
        {"name": "after", "skin_type": 0, "price": {"type": 0, "value": 1}})";
    // The same listing goes to tabs 1 to 4, which lets the item tab serve as the comparison for
    // the three equipment tabs.
    useShopCatalogue({"", listing, listing, listing, listing});
    ShopLayer* shop = openShop(ShopTab::PACK);
    using Pages = std::vector<std::vector<std::string>>;
    for (ShopTab tab : {ShopTab::WEAPON, ShopTab::MASK, ShopTab::SKIN}) {
        EXPECT_EQ(pagesOf(shop->getPageView(int(tab))), (Pages{{"first", "second"}})) << int(tab);
    }
    EXPECT_EQ(pagesOf(shop->getPageView(int(ShopTab::ITEM))),
              (Pages{{"first", "second", "no_slot", "after"}}))
        << "other tabs list every pack";
}

TEST_F(ShopLayerTest, ATimedAdFreePackCountsItsDaysUpThenShowsOwned) {
    useShopCatalogue({R"({"name": "remove_ads_7", "title": "pack_remove_ads_7", "remove_ads": 7,
                          "consumable": false, "price": {"type": 1, "value": 60}})"});
    // Records the purchase directly, without a click or payment, and starts the seven days at the
    // current clock.
    ShopManager::getInstance()->addPurchasedPack(
        ShopManager::getInstance()->getPackInfoByName("remove_ads_7"));
    // Opens a new shop for each reading, so the title is worked out at the present time, and
    // checks that the button cannot be pressed whatever it says.
    auto titleShown = [&] {
        ShopLayer* shop = openShop(ShopTab::PACK);
        BaseButton* button = cardButton(shop, ShopTab::PACK, "remove_ads_7");
        EXPECT_NE(button, nullptr);
        const std::string title = button ? button->getTitleText() : "";
        EXPECT_FALSE(button && button->isEnabled());
        stack->popLayer();
        engine.tick();
        return title;
    };
    const std::string daysLeft = " " + localised("day_left");
    EXPECT_EQ(titleShown(), "7" + daysLeft);
    // Days are counted up: six and a half left shows 7, a second left shows 1.
    clock().advance(0.5 * 86400);
    EXPECT_EQ(titleShown(), "7" + daysLeft);
    // Together with the half day before, this leaves 7 - 0.5 - 6.5 days plus one second, so a
    // single second remains and is rounded up to 1.
    clock().advance(6.5 * 86400 - 1);
    // Brings the stored day in line with the clock that was just moved.
    DayRollover::storeNewDay(Utils::getDayPlay(), Utils::getYearPlay());
    EXPECT_EQ(titleShown(), "1" + daysLeft);
    // Past its end, before the period's end has been run: owned, never a count below 1.
    clock().advance(3600);
    DayRollover::storeNewDay(Utils::getDayPlay(), Utils::getYearPlay());
    // The clock is now 3599 seconds past the end, where rounding up would give 0 days; the owned
    // text takes the place of the count.
    EXPECT_EQ(titleShown(), localised("owned"));
}

TEST_F(ShopLayerTest, TheEndOfAnAdFreePeriodRebuildsThePackTabAloneOnItsPage) {
    // The four plain packs fill the first page, which puts the ad-free pack alone on the second.
    useShopCatalogue({pack("a") + "," + pack("b") + "," + pack("c") + "," + pack("d") + "," +
                          R"({"name": "remove_ads_7", "remove_ads": 7, "consumable": false,
                              "price": {"type": 1, "value": 60}})",
                      packs("i", 2)});
    ShopManager* manager = ShopManager::getInstance();
    manager->addPurchasedPack(manager->getPackInfoByName("remove_ads_7"));
    ShopLayer* shop = openShop(ShopTab::PACK);
    engine::ui::PageView* packs = shop->getPageView(int(ShopTab::PACK));
    packs->setCurrentPageIndex(1);
    // Holding a reference keeps this card's address in use, so a rebuilt card could not be given
    // the same address and pass the comparison below.
    engine::RefPtr<engine::Node> itemCard = findCard(shop, ShopTab::ITEM, "i0");
    EXPECT_EQ(cardButton(shop, ShopTab::PACK, "remove_ads_7")->getTitleText(), "7 " + localised("day_left"));

    // One step of seven days and a second carries `TimeManager` past the end of the period while
    // the shop is open.
    TimeManager::getInstance()->update(7.0 * 86400 + 1);
    EXPECT_EQ(packs->getCurrentPageIndex(), 1) << "rebuilt on its page";
    // The button is looked up again because the rebuild replaces the cards of this tab, and
    // pointers taken before it may no longer be valid.
    BaseButton* price = cardButton(shop, ShopTab::PACK, "remove_ads_7");
    ASSERT_NE(price, nullptr);
    EXPECT_TRUE(price->isEnabled()) << "for sale again";
    EXPECT_EQ(findCard(shop, ShopTab::ITEM, "i0"), itemCard.get()) << "the other tabs are left as they are";
}

TEST_F(ShopLayerTest, ThePopupAnswersAsTheShop) {
    ShopLayer* shop = openShop(ShopTab::GEM);
    EXPECT_EQ(shop->getSceneName(), "Shop");
    EXPECT_TRUE(shop->isPopup());
    // The menu shop turns the banner off, unlike the in-game item shop.
    EXPECT_FALSE(shop->isBannerEnabled());
    EXPECT_TRUE(shop->isUseWaitingLayer());
    EXPECT_EQ(shop->getBackLayer(), nullptr);
    ASSERT_NE(shop->getCloseButton(), nullptr);
    // The back key presses the close button: the menu is on top again.
    engine.pressBack();
    engine.advance(0.3f);
    EXPECT_EQ(topName(), "Main");
}

}  // namespace
