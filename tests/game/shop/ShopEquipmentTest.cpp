/*
 * Checks what happens to a shop pack once it is owned: which slot it is worn in, what its card
 * offers next, and what is remembered about it. Purchases go through the real cards and the
 * confirmation box, and the results are read from the skin manager, the wallet and the settings. A
 * change of equipment rebuilds the cards, so a test finds a card again by tab and pack name after
 * each press.
 */
#include "src/shop/ShopLayer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/shop/ShopFixture.h"

namespace {

// The third list of the catalogue fills the weapon tab and the fourth the mask tab. A skin type of
// 0 goes to the weapon slot and 2 to the mask slot; one pack on the weapon tab is a mask on
// purpose, so that tab and slot differ.
class ShopEquipmentTest : public shop_tests::ShopTest {
protected:
    ShopEquipmentTest() {
        useShopCatalogue({
            "",
            "",
            R"({"name": "skin_shuriken_1", "skin_type": 0, "consumable": false, "price": {"type": 0, "value": 100}},
               {"name": "skin_shuriken_2", "skin_type": 0, "consumable": false, "price": {"type": 0, "value": 100}},
               {"name": "skin_shuriken_3", "skin_type": 0, "consumable": false, "price": {"type": 0, "value": 100}},
               {"name": "skin_shuriken_4", "skin_type": 0, "consumable": false, "price": {"type": 0, "value": 100}},
               {"name": "mask_on_weapon_tab", "skin_type": 2, "consumable": false, "price": {"type": 0, "value": 100}},
               {"name": "skin_shuriken_5", "skin_type": 0, "message": "msg_weapon_event_only",
                "price": {"type": 1, "value": 500}})",
            R"({"name": "oni_mask", "skin_type": 2, "consumable": false, "price": {"type": 0, "value": 100}})",
        });
        setWallet(10000, 1000);
    }
    // A missing button gives a text that matches no title, so the comparison fails with a readable
    // message instead of a crash.
    std::string cardTitle(ShopLayer* shop, ShopTab tab, const std::string& pack) {
        BaseButton* button = cardButton(shop, tab, pack);
        return button ? button->getTitleText() : "(no button)";
    }
    // Buys through the confirmation box and expects the shop on top again afterwards, so the next
    // press reaches a card.
    void buy(ShopLayer* shop, ShopTab tab, const std::string& pack) {
        press(cardButton(shop, tab, pack));
        ASSERT_EQ(topName(), DialogLayer::kSceneName);
        auto* box = dynamic_cast<DialogLayer*>(top());
        press(box->btnOk);
        ASSERT_EQ(top(), shop);
    }
    static SkinManager* skins() { return SkinManager::getInstance(); }
};

TEST_F(ShopEquipmentTest, ABoughtWeaponIsWornAtOnceAndTheCardsFlip) {
    ShopLayer* shop = openShop(ShopTab::WEAPON);
    buy(shop, ShopTab::WEAPON, "skin_shuriken_1");
    EXPECT_EQ(skins()->_currentShuriken, "skin_shuriken_1");
    EXPECT_EQ(cardTitle(shop, ShopTab::WEAPON, "skin_shuriken_1"), localised("un_equip"));
    EXPECT_EQ(playCount(ShopLayer::kBuySound), 1);

    buy(shop, ShopTab::WEAPON, "skin_shuriken_2");
    EXPECT_EQ(skins()->_currentShuriken, "skin_shuriken_2");
    EXPECT_EQ(cardTitle(shop, ShopTab::WEAPON, "skin_shuriken_2"), localised("un_equip"));
    EXPECT_EQ(cardTitle(shop, ShopTab::WEAPON, "skin_shuriken_1"), localised("equip"));
    // Two packs at 100 gold each have been paid; wearing and taking off cost nothing.
    EXPECT_EQ(Commons::getCurrentGold(), 10000 - 200);

    // Equipping an owned weapon again, then taking it off: the slot falls back to the default.
    press(cardButton(shop, ShopTab::WEAPON, "skin_shuriken_1"));
    EXPECT_EQ(skins()->_currentShuriken, "skin_shuriken_1");
    // The two purchases wore their weapons without this sound, so the single play comes from the
    // equip press.
    EXPECT_EQ(playCount(ShopLayer::kEquipSound), 1);
    EXPECT_EQ(cardTitle(shop, ShopTab::WEAPON, "skin_shuriken_1"), localised("un_equip"));
    EXPECT_EQ(cardTitle(shop, ShopTab::WEAPON, "skin_shuriken_2"), localised("equip"));
    press(cardButton(shop, ShopTab::WEAPON, "skin_shuriken_1"));
    EXPECT_EQ(skins()->_currentShuriken, SkinManager::kDefaultWeapon);
    EXPECT_EQ(cardTitle(shop, ShopTab::WEAPON, "skin_shuriken_1"), localised("equip"));
    EXPECT_EQ(playCount(ShopLayer::kEquipSound), 1) << "taking off is silent";
    EXPECT_EQ(top(), shop);
}

TEST_F(ShopEquipmentTest, TheBossWeaponsAreRememberedOnceBought) {
    struct Case {
        const char* pack;
        const char* received;  // null: none of the three
    };
    // The pack that sets no flag comes first, while all three flags are still unset, so a flag set
    // by mistake would show.
    const Case cases[] = {
        {"skin_shuriken_4", nullptr},
        {"skin_shuriken_1", ShopLayer::kBasicShurikenReceived},
        {"skin_shuriken_2", ShopLayer::kBasicKunaiReceived},
        {"skin_shuriken_3", ShopLayer::kManjiReceived},
    };
    ShopLayer* shop = openShop(ShopTab::WEAPON);
    std::vector<const char*> set;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        buy(shop, ShopTab::WEAPON, c.pack);
        if (c.received) set.push_back(c.received);
        // All three flags are read after every purchase, which also catches a purchase that clears
        // an earlier flag.
        for (const char* flag :
             {ShopLayer::kBasicShurikenReceived, ShopLayer::kBasicKunaiReceived, ShopLayer::kManjiReceived}) {
            // The search compares pointers, not text. That works because both lists are filled
            // from the same constants.
            const bool expected = std::find(set.begin(), set.end(), flag) != set.end();
            EXPECT_EQ(settings().getBoolForKey(flag, false), expected) << flag;
        }
    }
}

TEST_F(ShopEquipmentTest, TheSlotNotTheTabDecidesWhatIsWorn) {
    ShopLayer* shop = openShop(ShopTab::WEAPON);
    // Holding the old card keeps its address in use, so a rebuilt card cannot get the same one and
    // the comparison below is meaningful.
    engine::RefPtr<engine::Node> maskCard = findCard(shop, ShopTab::MASK, "oni_mask");
    buy(shop, ShopTab::WEAPON, "mask_on_weapon_tab");
    EXPECT_EQ(skins()->_currentMask, "mask_on_weapon_tab");
    EXPECT_EQ(skins()->_currentShuriken, SkinManager::kDefaultWeapon);
    EXPECT_NE(findCard(shop, ShopTab::MASK, "oni_mask"), maskCard.get()) << "the mask tab was rebuilt";

    // The pack is owned now, so a press switches it off and on directly, with no confirmation box
    // in between.
    press(cardButton(shop, ShopTab::WEAPON, "mask_on_weapon_tab"));
    EXPECT_EQ(skins()->_currentMask, "") << "taken off its own slot";
    press(cardButton(shop, ShopTab::WEAPON, "mask_on_weapon_tab"));
    EXPECT_EQ(skins()->_currentMask, "mask_on_weapon_tab");
}

TEST_F(ShopEquipmentTest, APackThatOnlyTellsSomethingIsEquippedOnceOwned) {
    ShopLayer* shop = openShop(ShopTab::WEAPON);
    EXPECT_EQ(cardTitle(shop, ShopTab::WEAPON, "skin_shuriken_5"), localised("get_it"));
    press(cardButton(shop, ShopTab::WEAPON, "skin_shuriken_5"));
    EXPECT_EQ(boxMessage(), localised("msg_weapon_event_only"));
    EXPECT_EQ(Commons::getCurrentGem(), 1000) << "nothing is bought";
    // The first pop closes the message and the second the shop. The shop is then opened anew, so
    // its cards are built with the pack already owned.
    stack->popLayer();
    stack->popLayer();
    engine.tick();

    // Given by an event: the card offers to equip it.
    ShopManager::getInstance()->addPurchasedPackByName("skin_shuriken_5");
    shop = openShop(ShopTab::WEAPON);
    EXPECT_EQ(cardTitle(shop, ShopTab::WEAPON, "skin_shuriken_5"), localised("equip"));
    press(cardButton(shop, ShopTab::WEAPON, "skin_shuriken_5"));
    EXPECT_EQ(skins()->_currentShuriken, "skin_shuriken_5");
}

TEST_F(ShopEquipmentTest, AnEquipClickKeepsItsTabOnItsPage) {
    // All five are owned beforehand, so the press below equips at once instead of asking to buy.
    for (const char* name :
         {"skin_shuriken_1", "skin_shuriken_2", "skin_shuriken_3", "skin_shuriken_4", "mask_on_weapon_tab"}) {
        ShopManager::getInstance()->addPurchasedPackByName(name);
    }
    ShopLayer* shop = openShop(ShopTab::WEAPON);
    engine::ui::PageView* weapons = shop->getPageView(int(ShopTab::WEAPON));
    ASSERT_EQ(weapons->getItemCount(), 2u);
    // Leaves the first page, because a rebuild that went back to page 0 would not be noticed from
    // there.
    weapons->setCurrentPageIndex(1);
    // The reference keeps the clicked button alive through the rebuild, so its address stays
    // unique and its title can still be read afterwards.
    engine::RefPtr<BaseButton> clicked = cardButton(shop, ShopTab::WEAPON, "mask_on_weapon_tab");
    press(clicked.get());
    EXPECT_EQ(weapons->getCurrentPageIndex(), 1);
    EXPECT_NE(cardButton(shop, ShopTab::WEAPON, "mask_on_weapon_tab"), clicked.get()) << "rebuilt";
    EXPECT_EQ(clicked->getTitleText(), localised("equip")) << "and nothing of it was touched";
}

}  // namespace
