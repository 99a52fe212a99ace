#pragma once

#include "engine/base/Value.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The tabs of the menu shop.
enum class ShopTab : int {
    PACK = 0,
    ITEM = 1,
    WEAPON = 2,
    MASK = 3,
    SKIN = 4,
    GEM = 5,
    GOLD = 6,
};

// The tabs of the item shop inside a stage.
enum class ShopItemTab : int {
    IMMORTAL = 0,
    CHECKPOINT = 1,
    TIME_STOP = 2,
    BOOSTER = 3,
    BOMB = 4,
};

// One pack of the menu shop, from "configs/shop.json".
struct PackInfo {
    std::string name;  // also the name recorded as owned
    std::string title;
    int gold = 0;
    int gem = 0;
    int removeAds = 0;  // days: above 0 an ad-free period, below 0 ads off for good
    int skinType = -1;  // the SkinType of the weapon, mask or skin it gives; -1 none
    int priceType = 0;  // 0 gold, 1 gems
    float priceValue = 0.0f;
    engine::ValueMap config;  // the whole pack object, for the keys only the shop screens read
    bool consumable = true;
    int tab = 0;  // its ShopTab
    std::string info;
    std::string message;
    std::vector<std::string> packChildren;
    int count = 1;
    int remaining = 0;
    std::string specialTitle;
};

// One offer of the item shop inside a stage, from "configs/shopitemingame.json". A "bonus" gold or
// gem replaces the top-level value of the same name.
struct PackItemInGame {
    std::string name;
    std::string title;
    std::string icon;
    int priceType = 0;  // 0 gold, 1 gems; the item shop knows further kinds
    float priceValue = 0.0f;
    int count = 0;       // how many of its tab's item it gives
    int bonusCount = 0;  // how many bonus keys it has
    int gem = 0;
    int gold = 0;
    int immortal = 0;
    int checkPoint = 0;
    int timeStop = 0;
    int boosterQuickly = 0;
    int bomb = 0;
    int tab = 0;  // its ShopItemTab
};

// The shop's catalogue and what the player owns: the menu shop's packs by tab, the item shop's
// offers by tab, the names of the owned packs (saved at once), and the ad-free periods some packs
// give, run by one countdown of the timer service so they survive restarts and background time.
// Handing a pack's contents to the player is the shop screens' work; they record it here.
//
// Ad-free periods: a timed pack bought during a running period extends it by its days, and every
// timed pack of the period leaves the owned names when it ends. A pack that turns ads off for good
// ends any period; a timed pack after that adds nothing and is not recorded.
//
// Engine thread only.
class ShopManager {
public:
    static constexpr const char* kShopFile = "configs/shop.json";
    static constexpr const char* kItemShopFile = "configs/shopitemingame.json";
    static constexpr const char* kRemoveAdsTimer = "remove_ads";
    static constexpr const char* kRemoveAdsEndEvent = "end_remove_ads";
    static constexpr std::int64_t kSecondsPerDay = 86400;

    // The one shop model, created empty on first use and kept until the process ends.
    static ShopManager* getInstance();
    // Forgets the instance; the next getInstance creates an empty one (tests).
    static void destroyInstance();

    ShopManager() = default;
    virtual ~ShopManager() = default;

    // Reads the owned names, the two catalogues and a running ad-free period (one whose end has
    // passed ends at the timer service's first update).
    virtual void init();
    void loadConfigShop();
    void loadCongfigShopIngame();

    // Copies; empty for a tab without packs.
    std::vector<PackInfo> getPacksOfShopTab(ShopTab tab) const;
    std::vector<PackItemInGame> getPacksOfShopTabInGame(ShopItemTab tab) const;
    // The first pack of that name, tabs in order; a default PackInfo when none has it.
    PackInfo getPackInfoByName(const std::string& name) const;

    // Records a granted pack as owned, with its ad-free effect.
    void addPurchasedPack(const PackInfo& pack);
    // Records a name as owned (boss drops and their recovery at launch); a name already owned is not
    // added again.
    void addPurchasedPackByName(const std::string& name);
    void savePurchasedPack();
    // Starts the ad-free countdown of that many seconds; the pack name is its payload.
    void registerRemoveAdsTime(std::int64_t seconds, const std::string& packName);
    // The end of the ad-free period: ads on again, the period's packs no longer owned, and
    // "end_remove_ads" posted.
    void onRemoveAdsTimeEnd(const engine::Value& payload);

    std::map<int, std::vector<PackInfo>> packsByTab;
    std::map<int, std::vector<PackItemInGame>> itemsByTab;
    std::vector<std::string> ownedPacks;
    // Seconds since the epoch at which the running ad-free period ends; 0 when none runs.
    std::int64_t removeAdsEndTime = 0;

private:
    void startAdFreePeriod(const PackInfo& pack);
    void saveAdFreePeriod();
    void removeOwned(const std::string& name);

    // The timed packs of the running period, in the order bought.
    std::vector<std::string> _adFreePacks;
};
