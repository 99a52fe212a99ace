// The shop catalogues, "configs/shop.json" and "configs/shopitemingame.json" (the input is both),
// into the shop manager, then every pack bought and every ad-free period run to its end.
// Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "ProgressionReset.h"
#include "src/core/TimeManager.h"
#include "src/progression/ShopManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    fuzzing::resetProgression();
    const std::string input = fuzzing::text(data, size);
    environment.writeResource(ShopManager::kShopFile, input);
    environment.writeResource(ShopManager::kItemShopFile, input);

    ShopManager* shop = ShopManager::getInstance();
    shop->init();
    for (int tab = 0; tab <= int(ShopTab::GOLD); ++tab) {
        for (const PackInfo& pack : shop->getPacksOfShopTab(ShopTab(tab))) {
            shop->getPackInfoByName(pack.name);
            shop->addPurchasedPack(pack);
        }
    }
    for (int tab = 0; tab <= int(ShopItemTab::BOMB); ++tab) shop->getPacksOfShopTabInGame(ShopItemTab(tab));

    // The next launch finds the owned packs and the running period; then the period ends.
    ShopManager::destroyInstance();
    TimeManager::destroyInstance();
    ShopManager::getInstance()->init();
    TimeManager::getInstance()->update(1.0e12);
    environment.releaseFrameObjects();
    return 0;
}
