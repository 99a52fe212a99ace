/*
 * Loads the two shop catalogues, keeps the list of owned pack names, and runs the ad-free periods
 * that some packs bring. A purchase changes the lists in memory, writes them to the save store as
 * JSON text and, for a timed pack, registers one timer for the end of the combined period. When
 * that timer fires, ads come back, the timed packs leave the owned list and an event is posted.
 * init rebuilds this state from the store and registers the timer again, so a period outlives the
 * process.
 */
#include "src/progression/ShopManager.h"

#include "engine/platform/Clock.h"
#include "src/core/BroadcastEvent.h"
#include "src/core/JSONParser.h"
#include "src/core/SaveManager.h"
#include "src/core/TimeManager.h"
#include "src/progression/ManagerInstance.h"
#include "src/progression/ValueFields.h"
#include "src/services/Admob.h"

#include <algorithm>
#include <charconv>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Both catalogues are an array of tab arrays; a tab's position is its number.
template <class Entry, class ReadEntry>
void readTabs(const ValueVector& tabs, std::map<int, std::vector<Entry>>& byTab, ReadEntry readEntry) {
    for (std::size_t tab = 0; tab < tabs.size(); ++tab) {
        std::vector<Entry> entries;
        for (const Value& entry : tabs[tab].asValueVector()) entries.push_back(readEntry(entry, int(tab)));
        // A tab without entries still gets an empty list under its number.
        byTab[int(tab)] = std::move(entries);
    }
}

PackInfo readPack(const Value& entry, int tab) {
    const ValueFields fields(entry);
    PackInfo pack;
    fields.read("name", pack.name);
    fields.read("title", pack.title);
    fields.read("gold", pack.gold);
    fields.read("gem", pack.gem);
    fields.read("remove_ads", pack.removeAds);
    fields.read("skin_type", pack.skinType);
    const ValueFields price(fields.map("price"));
    price.read("type", pack.priceType);
    price.read("value", pack.priceValue);
    pack.config = entry.asValueMap();
    fields.read("consumable", pack.consumable);
    pack.tab = tab;
    fields.read("info", pack.info);
    fields.read("message", pack.message);
    for (const Value& child : fields.vector("pack_child")) pack.packChildren.push_back(child.asString());
    fields.read("count", pack.count);
    fields.read("remaining", pack.remaining);
    fields.read("special_title", pack.specialTitle);
    return pack;
}

PackItemInGame readItem(const Value& entry, int tab) {
    const ValueFields fields(entry);
    PackItemInGame item;
    fields.read("name", item.name);
    fields.read("title", item.title);
    fields.read("icon", item.icon);
    fields.read("gold", item.gold);
    fields.read("gem", item.gem);
    // A bonus gold or gem replaces the offer's own.
    const ValueFields bonus(fields.map("bonus"));
    const std::pair<const char*, int*> bonusAmounts[] = {
        {"gem", &item.gem},           {"gold", &item.gold},
        {"immortal", &item.immortal}, {"checkpoint", &item.checkPoint},
        {"timestop", &item.timeStop}, {"booster_quickly", &item.boosterQuickly},
        {"bomb", &item.bomb},
    };
    // This has to follow the reads of the offer's own gold and gem, or those would win over the
    // bonus. bonusCount is the number of keys present, not their sum: 5 gems and 2 bombs give 2.
    for (const auto& [key, amount] : bonusAmounts) {
        if (bonus.read(key, *amount)) ++item.bonusCount;
    }
    const ValueFields price(fields.map("price"));
    price.read("type", item.priceType);
    price.read("value", item.priceValue);
    fields.read("count", item.count);
    item.tab = tab;
    return item;
}

std::int64_t parseSeconds(const std::string& text) {
    // Unreadable text leaves 0, which cannot move the latest end time that init looks for.
    std::int64_t seconds = 0;
    std::from_chars(text.data(), text.data() + text.size(), seconds);
    return seconds;
}

std::int64_t now() {
    return engine::Clock::getInstance().now();
}

}  // namespace

ShopManager* ShopManager::getInstance() {
    return ManagerInstance<ShopManager>::get();
}

void ShopManager::destroyInstance() {
    ManagerInstance<ShopManager>::destroy();
}

// ---- loading

void ShopManager::init() {
    packsByTab.clear();
    itemsByTab.clear();
    ownedPacks.clear();
    removeAdsEndTime = 0;
    _adFreePacks.clear();
    SaveManager* store = SaveManager::getInstance();

    const Value owned = JSONParser::valueFromString(store->getString(SaveKey::OWNED_PACKS));
    for (const Value& name : owned.asValueVector()) ownedPacks.push_back(name.asString());

    loadConfigShop();
    loadCongfigShopIngame();

    const std::string period = store->getString(SaveKey::AD_FREE_END_TIMES);
    // Without a saved period there is no timer to restore. A permanent removal of ads also leaves
    // this row empty.
    if (period.empty()) return;
    const Value parsed = JSONParser::valueFromString(period);
    for (const auto& [name, endTime] : parsed.asValueMap()) {
        _adFreePacks.push_back(name);
        // saveAdFreePeriod writes the same end under every name; taking the latest keeps the
        // longest period should they differ.
        removeAdsEndTime = std::max(removeAdsEndTime, parseSeconds(endTime.asString()));
    }
    if (_adFreePacks.empty()) return;
    // A period that ended while the game was closed ends at the timer service's first update.
    registerRemoveAdsTime(removeAdsEndTime - now(), _adFreePacks.front());
}

void ShopManager::loadConfigShop() {
    const Value file = JSONParser::valueFromFile(kShopFile, Value::Type::VECTOR);
    readTabs(file.asValueVector(), packsByTab, readPack);
}

void ShopManager::loadCongfigShopIngame() {
    const Value file = JSONParser::valueFromFile(kItemShopFile, Value::Type::VECTOR);
    const ValueVector& top = file.asValueVector();
    // This file has one more level of nesting than the other: the tabs sit inside the first
    // element of the outer array, and further elements are not read.
    if (!top.empty()) readTabs(top.front().asValueVector(), itemsByTab, readItem);
}

// ---- the catalogue

std::vector<PackInfo> ShopManager::getPacksOfShopTab(ShopTab tab) const {
    auto found = packsByTab.find(int(tab));
    return found != packsByTab.end() ? found->second : std::vector<PackInfo>();
}

std::vector<PackItemInGame> ShopManager::getPacksOfShopTabInGame(ShopItemTab tab) const {
    auto found = itemsByTab.find(int(tab));
    return found != itemsByTab.end() ? found->second : std::vector<PackItemInGame>();
}

PackInfo ShopManager::getPackInfoByName(const std::string& name) const {
    for (const auto& [tab, packs] : packsByTab) {
        for (const PackInfo& pack : packs) {
            // Tabs are searched in ascending order and the first match wins. An unknown name gives
            // a default PackInfo, so callers have to check what they got.
            if (pack.name == name) return pack;
        }
    }
    return PackInfo();
}

// ---- owned packs and ad-free periods

void ShopManager::addPurchasedPack(const PackInfo& pack) {
    // The sign of removeAds picks the case: negative removes ads for good, positive gives that
    // many days, and 0 leaves ads alone.
    if (pack.removeAds < 0) {
        corvane::admob::setNoAds(true);
        removeAdsEndTime = 0;
        _adFreePacks.clear();
        SaveManager::getInstance()->setString(SaveKey::AD_FREE_END_TIMES, "");
        // A timer left from a running period would later switch ads back on despite the permanent
        // removal.
        TimeManager::getInstance()->removeTimerCallback(kRemoveAdsTimer);
        // The timed packs of the same tab are superseded.
        for (const PackInfo& other : getPacksOfShopTab(ShopTab(pack.tab))) {
            if (other.removeAds <= 0) continue;
            ownedPacks.erase(std::remove(ownedPacks.begin(), ownedPacks.end(), other.name), ownedPacks.end());
        }
    } else if (pack.removeAds > 0) {
        // Ads off with no period running: they are off for good, and a period would only end
        // by turning them back on.
        if (corvane::admob::isNoAds() && removeAdsEndTime == 0) return;
        startAdFreePeriod(pack);
    }
    ownedPacks.push_back(pack.name);
    savePurchasedPack();
}

void ShopManager::startAdFreePeriod(const PackInfo& pack) {
    const std::int64_t current = now();
    // Widened before the multiplication so that a large number of days does not overflow an int.
    const std::int64_t length = std::int64_t(pack.removeAds) * kSecondsPerDay;
    // A period bought while one runs starts where that one ends.
    removeAdsEndTime = std::max(current, removeAdsEndTime) + length;
    _adFreePacks.push_back(pack.name);
    saveAdFreePeriod();
    TimeManager::getInstance()->removeTimerCallback(kRemoveAdsTimer);
    // The timer gets the whole time left, not just the new pack's length. With the clock at 1000,
    // a period ending at 1500 and a length of 200, the end moves to 1700 and the timer runs 700
    // seconds. The old timer is removed first, as its deadline would cut this short.
    registerRemoveAdsTime(removeAdsEndTime - current, _adFreePacks.front());
    corvane::admob::setNoAds(true);
}

void ShopManager::saveAdFreePeriod() {
    ValueMap period;
    // Every name carries the common end time, since the periods are chained into one.
    for (const std::string& name : _adFreePacks) period[name] = Value(std::to_string(removeAdsEndTime));
    SaveManager::getInstance()->setString(SaveKey::AD_FREE_END_TIMES,
                                          JSONParser::toString(Value(std::move(period))));
}

void ShopManager::addPurchasedPackByName(const std::string& name) {
    // A weapon or mask is owned once: a boss drop recovered at launch may already have been picked up.
    if (std::find(ownedPacks.begin(), ownedPacks.end(), name) != ownedPacks.end()) return;
    ownedPacks.push_back(name);
    savePurchasedPack();
}

void ShopManager::savePurchasedPack() {
    ValueVector names;
    for (const std::string& name : ownedPacks) names.emplace_back(name);
    SaveManager::getInstance()->setString(SaveKey::OWNED_PACKS,
                                          JSONParser::toString(Value(std::move(names))));
}

void ShopManager::registerRemoveAdsTime(std::int64_t seconds, const std::string& packName) {
    // The callback looks the manager up when it fires instead of capturing this, so it holds no
    // pointer to an instance that destroyInstance may have deleted.
    TimeManager::getInstance()->addTimerCallback(TimerCallback(
        kRemoveAdsTimer, double(seconds),
        [](Value& payload) { ShopManager::getInstance()->onRemoveAdsTimeEnd(payload); }, Value(packName)));
}

void ShopManager::onRemoveAdsTimeEnd(const Value& payload) {
    corvane::admob::setNoAds(false);
    SaveManager::getInstance()->setString(SaveKey::AD_FREE_END_TIMES, "");
    std::vector<std::string> ended = std::move(_adFreePacks);
    _adFreePacks.clear();
    // The list is empty when the timer reaches an instance that never loaded the period; the pack
    // name stored with the timer is then the one to remove.
    if (ended.empty()) ended.push_back(payload.asString());
    for (const std::string& name : ended) removeOwned(name);
    savePurchasedPack();
    removeAdsEndTime = 0;
    // Posted last, so a listener that asks the manager finds the packs gone and no period running.
    BroadcastEvent::getInstance()->postEvent(kRemoveAdsEndEvent, Value::Null);
}

// Removes one entry at most and ignores an unknown name. It does not save, so the caller has to do
// that once it has removed all it wants.
void ShopManager::removeOwned(const std::string& name) {
    auto found = std::find(ownedPacks.begin(), ownedPacks.end(), name);
    if (found != ownedPacks.end()) ownedPacks.erase(found);
}
