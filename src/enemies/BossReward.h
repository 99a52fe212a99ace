#pragma once

#include <set>
#include <string>

#include "engine/base/Geometry.h"
#include "world/ObjectManager.h"

class EnemyAI;

// What a boss may leave besides gold and gems.
enum class BossConsumable {
    NONE,
    IMMORTAL,    // immortal pick-ups (type 11)
    CHECKPOINT,  // checkpoint pick-ups (type 21)
};

// One boss's row of the reward tables: its first-kill flag, the weapon or mask its first kill
// gives, the consumable it drops, the stage it ends and where its drops fall around the point it
// died at.
struct BossRewardRow {
    const char* firstKillFlag;
    // A flag of its own for a first kill in hard mode, which gives no weapon; null: one flag in both
    // modes.
    const char* hardModeFirstKillFlag;
    const char* pack;
    bool packIsMask;
    // Set once the pack is owned, by its pick-up, the shop or the launch.
    const char* receivedFlag;
    ObjectType pickUpType;
    engine::Vec2 pickUpOffset;
    engine::Size pickUpSize;
    BossConsumable consumable;
    // Zone × 8 + stage, both counted from 0.
    int levelIndex;
    // Gold falls here when gems fall too, else at goldAloneOffset; gems at gemOffset.
    engine::Vec2 goldOffset;
    engine::Vec2 goldAloneOffset;
    engine::Vec2 gemOffset;
    // The gems come only together with the gold.
    bool gemsNeedGold;
    engine::Vec2 consumableOffset;
};

// A boss's rewards when its death animation has ended: a first kill or a later one, gold, gems, the
// weapon or mask pick-up and the consumable as map objects beside the boss, the recovery settings
// that let the next launch pay what the app ended before the hero collected, one analytics report,
// "enemy_die" and the kill quest. Every one of the five reward kinds is settled: a kind that leaves
// no object posts its "recei_*" event at once, so the stage can be won.
//
// Each boss holds one and calls dropResources from its own; rewards go out once per boss.
class BossReward {
public:
    static constexpr ObjectType kGoldDrop = 17;
    static constexpr ObjectType kGemDrop = 20;
    static constexpr ObjectType kImmortalPickUp = 11;
    static constexpr ObjectType kCheckpointPickUp = 21;
    static constexpr int kDropSize = 40;

    static constexpr const char* kBossKilledFlagSetting = "name_boss_killed";
    static constexpr const char* kGoldSetting = "drop_gold_boss";
    static constexpr const char* kGemSetting = "drop_gem_boss";
    static constexpr const char* kImmortalSetting = "drop_immortal_boss";
    static constexpr const char* kCheckpointSetting = "drop_checkpoint_boss";
    static constexpr const char* kWeaponSetting = "weapon_drop_boss";
    static constexpr const char* kMaskSetting = "mask_drop_boss";
    static constexpr const char* kStageSetting = "map_kill_boss";
    static constexpr const char* kHardModeSetting = "enable_hard_mode";
    static constexpr const char* kReportEvent = "boss_drop_item_ev";

    // The four bosses: the samurai (200), the soul-hook boss (201), the fox (202) and Ransu (203).
    static const BossRewardRow kSamuraiBoss;
    static const BossRewardRow kBoss2;
    static const BossRewardRow kKitsuneBoss;
    static const BossRewardRow kRansuBoss;

    explicit BossReward(const BossRewardRow& row) : _row(row) {}

    // Pays the boss's rewards around its death position, on the boss node's parent at its z order;
    // false (and nothing happens) when they were paid already or the boss is not on a map.
    bool dropResources(EnemyAI& boss);

    const BossRewardRow& getRow() const { return _row; }
    bool isPaid() const { return _paid; }

private:
    struct Drop {
        int gold = 0;
        int gems = 0;
        int bonusGems = 0;
        int consumables = 0;
        bool pickUp = false;
    };
    void settle(const char* event);
    // The first-kill flag this kill is judged by.
    const char* killFlag() const;
    void firstKill(EnemyAI& boss, const std::string& flag, Drop& drop);
    void laterKill(EnemyAI& boss, Drop& drop);
    void placeDrops(EnemyAI& boss, const Drop& drop);
    static void writeRecovery(const BossRewardRow& row, const Drop& drop);
    void report(const Drop& drop) const;
    // Made on the boss's map, or false when nothing could be made.
    static bool place(EnemyAI& boss, ObjectType type, engine::ValueMap properties, const engine::Vec2& offset);

    BossRewardRow _row;
    bool _paid = false;
    std::set<std::string> _settled;
};
