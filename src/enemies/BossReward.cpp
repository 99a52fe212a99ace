/*
 * Turns one boss kill into map objects, stored settings and events. dropResources drives the run:
 * a stored flag picks the first-kill or later-kill branch, that branch fills a Drop with amounts,
 * and the Drop then goes to placing, the recovery settings and the report in turn. The boss's row
 * decides the pack, the consumable and the offsets along the way. The steps share _settled, which
 * keeps an event from being posted twice when several of them find the same kind missing.
 */
#include "enemies/BossReward.h"

#include <algorithm>

#include "core/BroadcastEvent.h"
#include "engine/platform/RandomEngine.h"
#include "engine/platform/UserDefault.h"
#include "enemies/EnemyAI.h"
#include "enemies/EnemyConfig.h"
#include "objects/PlayerPhysics.h"
#include "progression/QuestManager.h"
#include "progression/ShopManager.h"
#include "progression/SkinManager.h"
#include "services/Analytics.h"
#include "services/FireUtils.h"
#include "world/EnemyManager.h"

namespace {

// The hero's chances when no hero is there to ask.
constexpr int kDefaultGemChance = 20;
constexpr int kDefaultItemChance = 5;

engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }

// A boss without a config gives 0, which the placing step treats as nothing to drop.
int configured(EnemyAI& boss, const char* key) {
    EnemyConfig* config = boss.getConfig();
    return config ? config->getInt(key, 0) : 0;
}

bool owns(const std::string& pack) {
    const std::vector<std::string>& owned = ShopManager::getInstance()->ownedPacks;
    return std::find(owned.begin(), owned.end(), pack) != owned.end();
}

}  // namespace

// The values are positional and must follow the field order of BossRewardRow. Stage index 7 is
// zone 0, stage 7 (0 × 8 + 7).
const BossRewardRow BossReward::kSamuraiBoss{
    "boss1_first_killed", "boss1_hardmode_first_killed", "skin_shuriken_1", false, "basic_shuriken_received",
    1002, {0.0f, 25.0f}, {20.0f, 20.0f}, BossConsumable::NONE, 7,
    {-50.0f, 0.0f}, {0.0f, 0.0f}, {50.0f, 0.0f}, true, {0.0f, 0.0f}};

// With no hard-mode flag, a hard-mode kill is judged by the same flag as a normal one. Stage index
// 15 is 1 × 8 + 7.
const BossRewardRow BossReward::kBoss2{
    "boss2_first_killed", nullptr, "skin_shuriken_2", false, "basic_kunai_received",
    1003, {0.0f, 25.0f}, {30.0f, 30.0f}, BossConsumable::NONE, 15,
    {-50.0f, 0.0f}, {0.0f, 0.0f}, {50.0f, 0.0f}, true, {0.0f, 0.0f}};

// Gold has the same offset with or without gems, and gems may fall without gold. Stage index 24 is
// 3 × 8 + 0.
const BossRewardRow BossReward::kKitsuneBoss{
    "boss3_first_killed", nullptr, "skin_shuriken_3", false, "manji_received",
    1001, {-75.0f, 0.0f}, {50.0f, 50.0f}, BossConsumable::IMMORTAL, 24,
    {-15.0f, 20.0f}, {-15.0f, 20.0f}, {35.0f, 20.0f}, false, {85.0f, 45.0f}};

// The pack is a mask here, so its name is stored under the mask setting. Stage index 40 is 5 × 8 +
// 0.
const BossRewardRow BossReward::kRansuBoss{
    "boss4_first_killed", nullptr, "ransu_mask", true, "ransu_received",
    1004, {-75.0f, 0.0f}, {50.0f, 50.0f}, BossConsumable::CHECKPOINT, 40,
    {-15.0f, 20.0f}, {-15.0f, 20.0f}, {35.0f, 20.0f}, false, {80.0f, 45.0f}};

bool BossReward::dropResources(EnemyAI& boss) {
    engine::Node* node = boss.getOwner();
    if (_paid || !node || !node->getParent()) return false;
    // Set after the checks, so a call made while the boss is off the map can be repeated, and
    // before any event is posted, so a listener that calls back in pays nothing twice.
    _paid = true;
    engine::RandomEngine& random = engine::RandomEngine::getInstance();
    // 1. What this boss never drops is settled at once.
    if (_row.consumable != BossConsumable::CHECKPOINT) settle("recei_check_point");
    // A row with NONE passes both tests, so both consumable kinds are settled here.
    if (_row.consumable != BossConsumable::IMMORTAL) settle("recei_immortal");
    // 2. The equipped weapon's gem bonus.
    Drop drop;
    const ShurikenInfo weapon = SkinManager::getInstance()->getCurrentSkinShuriken();
    const int bonusRoll = random.randomInt(1, 100);
    // A rate of 30 wins on rolls 1 to 30. The bonus is drawn between the two numbers of gemDrop,
    // so a list of any other length gives none.
    if (weapon.gemRate >= static_cast<float>(bonusRoll) && weapon.gemDrop.size() == 2) {
        drop.bonusGems = random.randomInt(weapon.gemDrop[0], weapon.gemDrop[1]);
    }
    // 3. to 5.
    const std::string flag = killFlag();
    if (settings().getBoolForKey(flag.c_str(), false)) {
        laterKill(boss, drop);
    } else {
        firstKill(boss, flag, drop);
    }
    // 6. to 10.
    placeDrops(boss, drop);
    writeRecovery(_row, drop);
    report(drop);
    // Posted once the drops are placed and the recovery settings written, so listeners find both
    // done.
    BroadcastEvent::getInstance()->postEvent("enemy_die");
    EnemyConfig* config = boss.getConfig();
    QuestManager::getInstance()->addQuestProgress(
        QuestTargetType::KILL,
        {{"quantity", engine::Value(1)}, {"target", engine::Value(config ? config->enemyType : 0)}});
    return true;
}

void BossReward::settle(const char* event) {
    // The same kind can be settled from two places: a failed gem roll settles "recei_gem" in
    // laterKill, and placeDrops asks again because no gems were made. The second request stops
    // here.
    if (!_settled.insert(event).second) return;
    BroadcastEvent::getInstance()->postEvent(event);
}

const char* BossReward::killFlag() const {
    // Where the row has a hard-mode flag, the first kill in that mode counts as a first kill even
    // after the boss has fallen in normal mode.
    if (_row.hardModeFirstKillFlag && settings().getBoolForKey(kHardModeSetting, false)) {
        return _row.hardModeFirstKillFlag;
    }
    return _row.firstKillFlag;
}

void BossReward::laterKill(EnemyAI& boss, Drop& drop) {
    settle("recei_weapon");
    EnemyConfig* config = boss.getConfig();
    drop.gold = config ? config->goldDrop : 0;
    engine::RandomEngine& random = engine::RandomEngine::getInstance();
    const int gemRoll = random.randomInt(0, 99);
    const int itemRoll = _row.consumable != BossConsumable::NONE ? random.randomInt(0, 99) : 0;
    // Read now: the stage raises the hero's chances during the run.
    PlayerPhysics* hero = EnemyManager::getInstance()->_targetPhysics;
    const int gemChance = hero ? hero->bossGemChance : kDefaultGemChance;
    const int itemChance = hero ? hero->bossItemChance : kDefaultItemChance;
    // The draw runs from 0 to 99 and an equal draw succeeds, so a chance of 20 wins on 0 to 20.
    if (gemChance >= gemRoll) {
        drop.gems = config ? config->gemDrop : 0;
    } else {
        settle("recei_gem");
    }
    if (_row.consumable == BossConsumable::NONE) return;
    if (itemChance >= itemRoll) {
        drop.consumables = configured(boss, _row.consumable == BossConsumable::IMMORTAL ? "immortal" : "checkpoint");
    } else {
        settle(_row.consumable == BossConsumable::IMMORTAL ? "recei_immortal" : "recei_check_point");
    }
}

void BossReward::firstKill(EnemyAI& boss, const std::string& flag, Drop& drop) {
    // This stores the flag's name, not the flag itself; until that flag is set to true, another
    // kill still takes this branch.
    settings().setStringForKey(kBossKilledFlagSetting, flag);
    // The weapon or mask: none in hard mode, none when already received.
    const bool hardModeKill = _row.hardModeFirstKillFlag && flag == _row.hardModeFirstKillFlag;
    if (hardModeKill || settings().getBoolForKey(_row.receivedFlag, false)) {
        settle("recei_weapon");
    } else {
        // Owned from this moment; a replay without a relaunch, or the launch's recovery, must not
        // own it twice.
        if (!owns(_row.pack)) ShopManager::getInstance()->addPurchasedPackByName(_row.pack);
        settings().setStringForKey(_row.packIsMask ? kMaskSetting : kWeaponSetting, _row.pack);
        // This only asks for the object on the map; the pack was already granted above.
        drop.pickUp = true;
    }
    drop.gold = configured(boss, "gold_drop_first");
    drop.gems = configured(boss, "gem_drop_first");
    if (_row.consumable == BossConsumable::IMMORTAL) drop.consumables = configured(boss, "immortal_first");
    if (_row.consumable == BossConsumable::CHECKPOINT) drop.consumables = configured(boss, "check_point_first");
    if (drop.pickUp) {
        const engine::ValueMap size{{"width", engine::Value(static_cast<int>(_row.pickUpSize.width))},
                                    {"height", engine::Value(static_cast<int>(_row.pickUpSize.height))}};
        // When no object can be made, no pick-up is left to finish the weapon kind, so it is
        // settled here.
        if (!place(boss, _row.pickUpType, size, _row.pickUpOffset)) settle("recei_weapon");
    }
}

void BossReward::placeDrops(EnemyAI& boss, const Drop& drop) {
    const engine::ValueMap dropSize{{"width", engine::Value(kDropSize)}, {"height", engine::Value(kDropSize)}};
    // Gold.
    bool goldMade = false;
    if (drop.gold >= 1) {
        engine::ValueMap gold = dropSize;
        gold["gold_drop"] = engine::Value(drop.gold);
        // The choice goes by the gem amount, before any gems are placed. For a samurai boss that
        // died at x = 300, gold falls at 250 and gems at 350, but gold alone falls at 300.
        goldMade = place(boss, kGoldDrop, gold, drop.gems >= 1 ? _row.goldOffset : _row.goldAloneOffset);
    }
    if (!goldMade) settle("recei_gold");
    // Gems, with the weapon's bonus.
    bool gemsMade = false;
    // For a row that ties gems to gold, the gold object must really have been made; a gold amount
    // alone is not enough.
    if (drop.gems >= 1 && (goldMade || !_row.gemsNeedGold)) {
        engine::ValueMap gems = dropSize;
        // The bonus only adds to gems that drop anyway: 3 gems and a bonus of 2 make one object
        // worth 5, while 0 gems leave the bonus unused.
        gems["gem_drop"] = engine::Value(drop.gems + drop.bonusGems);
        gemsMade = place(boss, kGemDrop, gems, _row.gemOffset);
    }
    if (!gemsMade) settle("recei_gem");
    // The consumable.
    if (_row.consumable == BossConsumable::NONE) return;
    const bool immortal = _row.consumable == BossConsumable::IMMORTAL;
    bool consumableMade = false;
    if (drop.consumables >= 1) {
        engine::ValueMap item{{"amount", engine::Value(drop.consumables)}, {"isreward", engine::Value(true)}};
        if (immortal) {
            item["scale"] = engine::Value(1.25f);
        } else {
            // The checkpoint pick-up takes the common drop size, while the immortal one is given a
            // scale instead.
            item.insert(dropSize.begin(), dropSize.end());
        }
        consumableMade = place(boss, immortal ? kImmortalPickUp : kCheckpointPickUp, item, _row.consumableOffset);
    }
    if (!consumableMade) settle(immortal ? "recei_immortal" : "recei_check_point");
}

// The properties come by value, so adding the position does not touch the caller's map. The place
// is worked out from the stored death position, not from where the node stands now.
bool BossReward::place(EnemyAI& boss, ObjectType type, engine::ValueMap properties, const engine::Vec2& offset) {
    engine::Node* node = boss.getOwner();
    engine::Node* map = node ? node->getParent() : nullptr;
    if (!map) return false;
    const engine::Vec2 at = boss._deathPosition + offset;
    properties["x"] = engine::Value(at.x);
    properties["y"] = engine::Value(at.y);
    engine::Node* object = ObjectManager::getInstance()->newObject(properties, type);
    if (!object) return false;
    map->addChild(object, node->getLocalZOrder());
    return true;
}

void BossReward::writeRecovery(const BossRewardRow& row, const Drop& drop) {
    engine::UserDefault& store = settings();
    store.setIntegerForKey(kGoldSetting, drop.gold);
    store.setIntegerForKey(kGemSetting, drop.gems);
    // The amounts are written even when they are 0, so one left from an earlier boss cannot be
    // taken for this kill's. The weapon and mask settings are not touched here; firstKill writes
    // them.
    store.setIntegerForKey(kImmortalSetting, row.consumable == BossConsumable::IMMORTAL ? drop.consumables : 0);
    store.setIntegerForKey(kCheckpointSetting, row.consumable == BossConsumable::CHECKPOINT ? drop.consumables : 0);
    store.setIntegerForKey(kStageSetting, row.levelIndex);
}

void BossReward::report(const Drop& drop) const {
    // The single consumable amount is split by the row's kind, so at most one of the two counters
    // is above 0: a fox that drops 2 reports 2 immortals and 0 checkpoints.
    const int immortals = _row.consumable == BossConsumable::IMMORTAL ? drop.consumables : 0;
    const int checkpoints = _row.consumable == BossConsumable::CHECKPOINT ? drop.consumables : 0;
    FireUtils::Analytics::logEvent(kReportEvent, {{"boss_drop_item_ev_immortal", immortals},
                                                  {"boss_drop_item_ev_checkpoint", checkpoints},
                                                  {"boss_drop_item_ev_gold", drop.gold},
                                                  {"boss_drop_item_ev_gem", drop.gems},
                                                  {"boss_drop_item_ev_level", Analytics::Property::getCurrentLevel()}});
}
