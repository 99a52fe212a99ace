#pragma once

#include "engine/base/Value.h"

#include <map>
#include <vector>

// The hero's four upgradable skills.
enum class SkillType : int {
    CHARACTER = 0,
    WEAPON = 1,  // the thrown weapon
    INVISIBLE = 2,
    DASH = 3,
};

struct SkillCharacterInfo {
    int life = 0;               // lives per run
    float immortalTime = 0.0f;  // seconds added to the immortality time
};

struct SkillShurikenInfo {
    int damage = 0;
    float critRate = 0.0f;  // percent
    float critDamageRatio = 0.0f;
    float slowRate = 0.0f;     // percent
    float slowPercent = 0.0f;  // percent
};

struct SkillInvisibleInfo {
    float cooldown = 0.0f;  // seconds
    float time = 0.0f;      // seconds invisible
    float detectionRange = 0.0f;
    float detectionTime = 0.0f;
};

struct SkillDashInfo {
    int damage = 0;
    float cooldown = 0.0f;  // seconds
};

// The hero's skills: base values and upgrade steps from "configs/skills.json", the level of each
// skill (saved at once), and the current values: the base with the equipped mask's bonuses, plus
// the increments of every step up to the level. The upgrade screen charges a step's price; this
// only raises the level.
//
// Engine thread only.
class SkillManager {
public:
    static constexpr const char* kConfigFile = "configs/skills.json";
    static constexpr int kSkillCount = 4;

    // The one instance, created empty on first use and kept until the process ends.
    static SkillManager* getInstance();
    // Forgets the instance; the next getInstance creates an empty one (tests).
    static void destroyInstance();

    SkillManager() = default;

    // Reads the skills in file order (the first member of a type is the one that counts), the saved
    // levels (saving one 0 per skill on a fresh install), and reports each level to the quest book.
    void init();

    // 0 when the level list has no entry for the skill.
    int getSkillLevel(SkillType type) const;
    SkillCharacterInfo getCurrentSkillCharacterInfo() const;
    SkillShurikenInfo getCurrentSkillShurikenInfo() const;
    SkillInvisibleInfo getCurrentSkillInvisibleInfo() const;
    SkillDashInfo getCurrentSkillDashInfo() const;
    // The next upgrade step ("gold_cost", "diamond_cost", "stats"), or none at the highest level.
    engine::Value getCurrentUpgradeSkillData(SkillType type) const;
    // One level up while below the number of steps, saved; otherwise nothing.
    void upgradeSkill(SkillType type);
    // Base values plus the bonuses of the mask now equipped.
    void refreshSkillWhenEquipMask();

    // The member as a number, 0 when absent.
    static int getInt(const char* key, const engine::ValueMap& map);
    static float getFloat(const char* key, const engine::ValueMap& map);

    SkillCharacterInfo _baseCharacter;
    SkillShurikenInfo _baseShuriken;
    SkillInvisibleInfo _baseInvisible;
    SkillDashInfo _baseDash;
    SkillCharacterInfo _character;
    SkillShurikenInfo _shuriken;
    SkillInvisibleInfo _invisible;
    SkillDashInfo _dash;
    std::vector<int> _levels;  // indexed by SkillType
    std::map<int, engine::ValueVector> _upgrades;

private:
    void readSkill(int type, const engine::ValueMap& skill);
    // The "stats" of the steps up to the skill's level, in order; stops at a step without them.
    std::vector<const engine::ValueMap*> reachedSteps(SkillType type) const;
};
