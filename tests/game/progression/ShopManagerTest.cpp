/*
 * Tests the shop catalogue, the in-stage offers, and the ownership and ad-free periods that
 * purchases create. The fixture writes a small shop.json and loads it; purchases then flow into
 * ShopManager's owned list and end time, the save store, the ad library's no-ads flag and a
 * TimeManager countdown. The tests compare those places with each other, since they must agree
 * after a purchase, an expiry and a restart. Time moves only when a test advances the clock,
 * updates the TimeManager or ticks the engine, which makes the end times exact.
 */
#include "src/core/BroadcastEvent.h"
#include "tests/game/progression/ProgressionFixture.h"

using namespace progression_tests;
using engine::Value;

namespace {

// The clock counts in seconds, so a three-day pack lasts 3 * 86400 = 259200 of them.
constexpr std::int64_t kDay = 86400;

// The position in the outer array is the tab number: packs are in tab 0, weapons in tab 2 and gold
// in tab 6. The name remove_ads_3 appears in both tab 0 and tab 6 so that the order of a lookup by
// name can be checked.
const char* const kShop = R"([
  [{"name": "remove_ads_3", "remove_ads": 3, "consumable": false, "price": {"type": 1, "value": 50}},
   {"name": "remove_ads_7", "remove_ads": 7, "consumable": false},
   {"name": "remove_ads", "remove_ads": -1, "consumable": false, "price": {"type": 1, "value": 250.5}},
   {"name": "starter_pack", "title": "pack_starter", "gold": 500, "gem": 10, "count": 2,
    "pack_child": ["pack_gold_small", "pack_immortal"], "special_title": "best", "message": "msg", "info": "i",
    "remaining": 3, "icon_scale": 0.8}],
  [],
  [{"name": "skin_shuriken_1", "skin_type": 0, "price": {"type": 0, "value": 3000}}],
  [],
  [],
  [],
  [{"name": "pack_gold_small", "gold": 100}, {"name": "remove_ads_3", "gold": 1}]
])";

class ShopManagerTest : public ProgressionTest {
protected:
    // The file has to exist before init() reads it.
    ShopManagerTest() {
        writeConfig("shop.json", kShop);
        shop()->init();
    }
    static ShopManager* shop() { return ShopManager::getInstance(); }
    // The shop as at the next launch, over the same save store, settings and clock.
    static ShopManager* relaunch() {
        // Dropping TimeManager loses the running countdown, and resetting the ad library loses its
        // flag in memory. Whatever holds after this call was therefore restored from the store and
        // the settings.
        ShopManager::destroyInstance();
        TimeManager::destroyInstance();
        corvane::admob::resetForTesting();
        corvane::admob::init(false, false);  // reads the stored no-ads flag
        shop()->init();
        return shop();
    }
    static std::int64_t now() { return clock().now(); }
    // Returns null when no ad-free period is being counted down, and tests use that to show that a
    // period was cancelled.
    static const TimerCallback* countdown() {
        return TimeManager::getInstance()->findTimer(ShopManager::kRemoveAdsTimer);
    }
    // Reads the saved JSON list and not ownedPacks, so a purchase that was kept in memory but not
    // saved would show up as a difference.
    static std::vector<std::string> storedOwned() {
        std::vector<std::string> names;
        const Value stored = JSONParser::valueFromString(store()->getString(SaveKey::OWNED_PACKS));
        for (const Value& name : stored.asValueVector()) names.push_back(name.asString());
        return names;
    }
    // Builds the exact text expected in the save: an object from pack name to end time, with the
    // time written as a decimal string.
    static std::string periodText(const std::string& name, std::int64_t end) {
        return JSONParser::toString(Value(engine::ValueMap{{name, Value(std::to_string(end))}}));
    }
};

}  // namespace

TEST_F(ShopManagerTest, TheCatalogueReadsEveryKeyAndDefaultsTheRest) {
    const std::vector<PackInfo> packs = shop()->getPacksOfShopTab(ShopTab::PACK);
    ASSERT_EQ(packs.size(), 4u);
    const PackInfo& starter = packs[3];
    EXPECT_EQ(starter.title, "pack_starter");
    EXPECT_EQ(starter.gold, 500);
    EXPECT_EQ(starter.gem, 10);
    EXPECT_EQ(starter.count, 2);
    EXPECT_EQ(starter.packChildren, (std::vector<std::string>{"pack_gold_small", "pack_immortal"}));
    EXPECT_EQ(starter.specialTitle, "best");
    EXPECT_EQ(starter.message, "msg");
    EXPECT_EQ(starter.info, "i");
    EXPECT_EQ(starter.remaining, 3);
    // The pack's JSON does not mention consumable, so this is the default; the ad packs have to
    // switch it off explicitly.
    EXPECT_TRUE(starter.consumable);
    // The default is -1 because 0 is a real skin type, the one the weapon pack below carries.
    EXPECT_EQ(starter.skinType, -1);
    EXPECT_EQ(starter.config.at("icon_scale").asFloat(), 0.8f) << "further keys stay in the configuration";
    EXPECT_EQ(packs[2].priceType, 1);
    EXPECT_FLOAT_EQ(packs[2].priceValue, 250.5f);
    EXPECT_FALSE(packs[2].consumable);

    const PackInfo weapon = shop()->getPackInfoByName("skin_shuriken_1");
    EXPECT_EQ(weapon.tab, int(ShopTab::WEAPON));
    EXPECT_EQ(weapon.skinType, 0);
    EXPECT_EQ(shop()->getPackInfoByName("remove_ads_3").tab, 0) << "the first tab that has the name";
    // A failed lookup gives a default record, so callers recognise it by the empty name. The count
    // of 1 and skin type of -1 are the same defaults that a sparse catalogue entry gets.
    const PackInfo unknown = shop()->getPackInfoByName("nothing");
    EXPECT_TRUE(unknown.name.empty());
    EXPECT_EQ(unknown.count, 1);
    EXPECT_EQ(unknown.skinType, -1);

    EXPECT_TRUE(shop()->getPacksOfShopTab(ShopTab::MASK).empty());
    shop()->packsByTab.erase(int(ShopTab::GOLD));
    EXPECT_TRUE(shop()->getPacksOfShopTab(ShopTab::GOLD).empty());
    EXPECT_EQ(shop()->packsByTab.count(int(ShopTab::GOLD)), 0u) << "asking does not create the tab";
}

TEST_F(ShopManagerTest, InStageOffersTakeTheirBonusOverTheirOwnAmounts) {
    // The first element of the outer array holds the five in-stage tabs in enum order: immortal is
    // 0, checkpoint is 1 and bomb is 4. The two tabs between them are left empty.
    writeConfig("shopitemingame.json", R"([[
        [{"name": "immortal_1", "title": "x1", "icon": "ic_immortal", "count": 1, "gem": 5,
          "bonus": {"gem": 10, "bomb": 1}, "price": {"type": 1, "value": 20}}],
        [{"name": "checkpoint_1", "gold": 7, "count": 2, "price": {"type": 3}}],
        [], [],
        [{"name": "bomb_1", "bonus": {"gold": 1, "immortal": 2, "checkpoint": 3, "timestop": 4, "booster_quickly": 5}}]
      ], [[{"name": "never_read"}]]])");
    // The fixture already initialised the shop before this file was written, so the offers have to
    // be loaded again.
    shop()->loadCongfigShopIngame();
    const std::vector<PackItemInGame> immortals = shop()->getPacksOfShopTabInGame(ShopItemTab::IMMORTAL);
    ASSERT_EQ(immortals.size(), 1u);
    // The bonus replaces the item's own amount: with 5 outside and 10 in the bonus the result is
    // 10, not 15.
    EXPECT_EQ(immortals[0].gem, 10);
    EXPECT_EQ(immortals[0].bomb, 1);
    // Counts the kinds of goods in the bonus, not their amounts: gem and bomb make 2, although the
    // amounts add up to 11.
    EXPECT_EQ(immortals[0].bonusCount, 2);
    EXPECT_EQ(immortals[0].icon, "ic_immortal");
    EXPECT_FLOAT_EQ(immortals[0].priceValue, 20.0f);

    const PackItemInGame checkpoint = shop()->getPacksOfShopTabInGame(ShopItemTab::CHECKPOINT).at(0);
    // Without a bonus the item's own amount stands and the bonus count is 0.
    EXPECT_EQ(checkpoint.gold, 7);
    EXPECT_EQ(checkpoint.bonusCount, 0);
    EXPECT_EQ(checkpoint.priceType, 3);
    EXPECT_EQ(checkpoint.tab, 1);
    const PackItemInGame bomb = shop()->getPacksOfShopTabInGame(ShopItemTab::BOMB).at(0);
    EXPECT_EQ(bomb.bonusCount, 5);
    EXPECT_EQ(bomb.boosterQuickly, 5);
    EXPECT_EQ(bomb.timeStop, 4);
    EXPECT_TRUE(shop()->getPacksOfShopTabInGame(ShopItemTab::TIME_STOP).empty());
}

TEST_F(ShopManagerTest, ATimedPackTurnsAdsOffForItsDaysAndExtendsARunningPeriod) {
    const std::int64_t start = now();
    shop()->addPurchasedPack(shop()->getPackInfoByName("remove_ads_3"));
    EXPECT_TRUE(corvane::admob::isNoAds());
    EXPECT_EQ(shop()->removeAdsEndTime, start + 3 * kDay);
    EXPECT_EQ(store()->getString(SaveKey::AD_FREE_END_TIMES), periodText("remove_ads_3", start + 3 * kDay));
    ASSERT_NE(countdown(), nullptr);
    EXPECT_DOUBLE_EQ(countdown()->time, double(3 * kDay));
    EXPECT_EQ(storedOwned(), (std::vector<std::string>{"remove_ads_3"}));

    // A day later a week more: the period now ends ten days after the first purchase.
    clock().advance(double(kDay));
    shop()->addPurchasedPack(shop()->getPackInfoByName("remove_ads_7"));
    EXPECT_EQ(shop()->removeAdsEndTime, start + 10 * kDay);
    // The new days are added to the old end and not to the current time: 3 + 7 = 10 days from the
    // start, of which one has passed. The countdown has to be set again to match.
    EXPECT_DOUBLE_EQ(countdown()->time, double(9 * kDay));
    EXPECT_EQ(storedOwned(), (std::vector<std::string>{"remove_ads_3", "remove_ads_7"}));

    // Long periods stay exact: 30000 days is more seconds than 32 bits hold.
    PackInfo decades = shop()->getPackInfoByName("remove_ads_7");
    // 30000 * 86400 is 2592000000, while a signed 32-bit integer ends at 2147483647, so the days
    // must be widened before they are multiplied.
    decades.removeAds = 30000;
    decades.name = "decades";
    shop()->addPurchasedPack(decades);
    EXPECT_EQ(shop()->removeAdsEndTime, start + 30010 * kDay);

    std::vector<Value> ended;
    // The listener is registered under this fixture's address and captures a local by reference,
    // so it has to be removed before the test returns.
    BroadcastEvent::getInstance()->addListener(
        ShopManager::kRemoveAdsEndEvent,
        [&](const std::string&, const Value& payload) { ended.push_back(payload); }, this);
    // One of the 30010 days has already passed, so 30009 remain; the extra second carries the
    // countdown past its end.
    TimeManager::getInstance()->update(double(30009 * kDay) + 1.0);
    BroadcastEvent::getInstance()->removeListener(this);
    EXPECT_FALSE(corvane::admob::isNoAds());
    EXPECT_TRUE(storedOwned().empty()) << "every pack of the period ends with it";
    EXPECT_EQ(shop()->removeAdsEndTime, 0);
    // The fallback "none" tells a stored empty string apart from a key that is absent.
    EXPECT_EQ(store()->getString(SaveKey::AD_FREE_END_TIMES, "none"), "");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_TRUE(ended[0].isNull());
}

TEST_F(ShopManagerTest, APermanentPackSupersedesTheTimedOnes) {
    // The weapon is bought first to show that the permanent pack removes the timed ad packs from
    // the owned list and nothing else.
    shop()->addPurchasedPackByName("skin_shuriken_1");
    shop()->addPurchasedPack(shop()->getPackInfoByName("remove_ads_3"));
    shop()->addPurchasedPack(shop()->getPackInfoByName("remove_ads"));
    EXPECT_TRUE(corvane::admob::isNoAds());
    EXPECT_EQ(shop()->removeAdsEndTime, 0);
    EXPECT_EQ(countdown(), nullptr);
    EXPECT_EQ(store()->getString(SaveKey::AD_FREE_END_TIMES, "none"), "");
    EXPECT_EQ(storedOwned(), (std::vector<std::string>{"skin_shuriken_1", "remove_ads"}));

    // Ads are off for good: a timed pack has nothing to add, and would turn them on when it ended.
    shop()->addPurchasedPack(shop()->getPackInfoByName("remove_ads_7"));
    EXPECT_EQ(countdown(), nullptr);
    EXPECT_EQ(storedOwned(), (std::vector<std::string>{"skin_shuriken_1", "remove_ads"}));

    shop()->addPurchasedPack(shop()->getPackInfoByName("starter_pack"));
    EXPECT_EQ(storedOwned().back(), "starter_pack") << "a pack without ads to change is just recorded";
    // With no end time to restore, ads stay off after a restart through the stored flag alone.
    EXPECT_TRUE(relaunch()->removeAdsEndTime == 0 && corvane::admob::isNoAds());
}

TEST_F(ShopManagerTest, ADroppedWeaponOrMaskIsOwnedOnce) {
    shop()->addPurchasedPackByName("skin_shuriken_1");
    // This mask is not in the test catalogue: ownership is recorded by name and needs no matching
    // pack.
    shop()->addPurchasedPackByName("ransu_mask");
    shop()->addPurchasedPackByName("skin_shuriken_1");
    // The repeat after a restart checks that duplicates are also caught against the list read back
    // from the save.
    relaunch()->addPurchasedPackByName("ransu_mask");
    EXPECT_EQ(shop()->ownedPacks, (std::vector<std::string>{"skin_shuriken_1", "ransu_mask"}));
    EXPECT_EQ(storedOwned(), (std::vector<std::string>{"skin_shuriken_1", "ransu_mask"}));
}

TEST_F(ShopManagerTest, AnAdFreePeriodResumesAfterARestartAndEndsIfItRanOut) {
    const std::int64_t start = now();
    shop()->addPurchasedPack(shop()->getPackInfoByName("remove_ads_3"));
    shop()->addPurchasedPackByName("skin_shuriken_1");

    clock().advance(double(kDay));
    relaunch();
    EXPECT_EQ(shop()->ownedPacks, (std::vector<std::string>{"remove_ads_3", "skin_shuriken_1"}));
    EXPECT_EQ(shop()->removeAdsEndTime, start + 3 * kDay);
    ASSERT_NE(countdown(), nullptr);
    EXPECT_DOUBLE_EQ(countdown()->time, double(2 * kDay)) << "the countdown resumes with what is left";
    EXPECT_TRUE(corvane::admob::isNoAds());
    // An update while time is left must not end the resumed period.
    engine.tick();
    EXPECT_TRUE(corvane::admob::isNoAds());

    // Six days have now passed since the purchase, three more than the pack lasts.
    clock().advance(double(5 * kDay));
    relaunch();
    bool ended = false;
    // Registering after the restart is early enough, because the shop's init() leaves the expired
    // period in place and the first update announces its end.
    BroadcastEvent::getInstance()->addListener(
        ShopManager::kRemoveAdsEndEvent, [&](const std::string&, const Value&) { ended = true; }, this);
    EXPECT_TRUE(corvane::admob::isNoAds()) << "until the first update";
    engine.tick();
    BroadcastEvent::getInstance()->removeListener(this);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(corvane::admob::isNoAds());
    EXPECT_EQ(shop()->ownedPacks, (std::vector<std::string>{"skin_shuriken_1"}));
    EXPECT_EQ(store()->getString(SaveKey::AD_FREE_END_TIMES, "none"), "");
    EXPECT_EQ(shop()->removeAdsEndTime, 0);
}
