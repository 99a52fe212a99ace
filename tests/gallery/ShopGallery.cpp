// The gallery's rows of the shops: the menu shop on each of its tabs, the item shop of a stage and
// the weapon offer.

#include "tests/gallery/Gallery.h"

#include "src/progression/SkinManager.h"
#include "src/shop/ShopItemInGame.h"
#include "src/shop/ShopLayer.h"
#include "src/shop/WeaponLayer.h"

namespace gallery {

TEST_F(Gallery, ShopOnEachTab) {
    const char* const tabs[ShopLayer::kTabCount] = {"pack", "item", "weapon", "mask", "skin", "gem", "gold"};
    for (int tab = 0; tab < ShopLayer::kTabCount; ++tab) {
        SCOPED_TRACE(tabs[tab]);
        showOverMainMenu(ShopLayer::create(ShopTab(tab), true, true, false));
        capture(std::string("Shop-") + tabs[tab]);
    }
}

TEST_F(Gallery, GameShop) {
    showOverMainMenu(ShopItemInGame::create(ShopItemTab::IMMORTAL, true, true, false));
    capture("GameShop");
}

TEST_F(Gallery, WeaponAds) {
    showOverMainMenu(
        WeaponLayer::create(SkinManager::getInstance()->getSkinShurikenByName("skin_shuriken_3"), {}));
    capture("WeaponAds");
}

}  // namespace gallery
