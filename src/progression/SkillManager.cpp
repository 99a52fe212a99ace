/*
 * Works out the hero's skill values in three layers: base numbers from the config, bonuses of the
 * equipped mask, then the increments of the upgrade steps already reached. init fills the base
 * values, step lists and levels, refreshSkillWhenEquipMask combines base and mask into stored
 * totals, and the getters add the steps to a copy of those totals on each call. init does not
 * compute the totals, so a refresh has to follow it, once the mask catalogue is loaded. Raising a
 * level needs no refresh, because the steps are counted at read time.
 */
#include "src/progression/SkillManager.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonReader.h"
#include "src/core/JSONParser.h"
#include "src/core/SaveManager.h"
#include "src/progression/ManagerInstance.h"
#include "src/progression/QuestManager.h"
#include "src/progression/SkinManager.h"
#include "src/progression/ValueFields.h"

#include <algorithm>
#include <cstdint>
#include <set>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// The skill objects of the file in the order written: which member comes first decides which
// upgrade list a type keeps, and the engine's maps do not keep member order.
std::vector<Value> skillsInFileOrder() {
    std::vector<Value> skills;
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    // A missing file gives an empty list without a log entry; init then goes on with zero base
    // values and no upgrade steps.
    if (!files.isFileExist(SkillManager::kConfigFile)) return skills;
    rapidjson::Document document;
    std::string error;
    if (!engine::json::parse(files.getStringFromFile(SkillManager::kConfigFile), document, &error)) {
        engine::log::unreadableFile(SkillManager::kConfigFile, error);
        return skills;
    }
    // GetObject below requires an object, so a file holding an array or a bare number has to be
    // turned away first.
    if (!document.IsObject()) {
        engine::log::unreadableFile(SkillManager::kConfigFile, "its top level is not an object");
        return skills;
    }
    for (const auto& member : document.GetObject())
        skills.push_back(JSONParser::valueFromJsonValue(member.value));
    return skills;
}

// Whole-number values of two files (a skill and a mask, or a skill's steps) added, held to the int
// range: a damaged file gives a huge value rather than an overflow.
int sum(int a, int b) {
    // Adding in 64 bits keeps the exact total until it is clamped: 2147483647 + 1 stays 2147483647
    // instead of wrapping to a negative number.
    return int(std::clamp<std::int64_t>(std::int64_t(a) + b, INT32_MIN, INT32_MAX));
}

}  // namespace

SkillManager* SkillManager::getInstance() {
    return ManagerInstance<SkillManager>::get();
}

void SkillManager::destroyInstance() {
    ManagerInstance<SkillManager>::destroy();
}

int SkillManager::getInt(const char* key, const ValueMap& map) {
    return ValueFields(map).getInt(key);
}

float SkillManager::getFloat(const char* key, const ValueMap& map) {
    return ValueFields(map).getFloat(key);
}

// ---- loading

void SkillManager::init() {
    // readSkill touches only the types found in the file, so without this reset a second init
    // would keep old values for a type that is now absent.
    _baseCharacter = {};
    _baseShuriken = {};
    _baseInvisible = {};
    _baseDash = {};
    _upgrades.clear();

    // Grows by one 0 per entry that has a "type", so four such entries give {0, 0, 0, 0}. It
    // counts entries, not distinct types.
    std::vector<int> defaultLevels;
    std::set<int> typesRead;
    for (const Value& skill : skillsInFileOrder()) {
        const ValueFields fields(skill);
        if (!fields.has("type")) continue;
        defaultLevels.push_back(0);
        const int type = fields.getInt("type");
        // insert reports true only for a type not seen before, so a later entry of the same type
        // cannot replace the values or the upgrade list.
        if (typesRead.insert(type).second) readSkill(type, skill.asValueMap());
    }

    SaveManager* store = SaveManager::getInstance();
    _levels = store->getIntVec(SaveKey::SKILL_LEVELS);
    // Only an empty list is replaced. A saved list that is shorter than the skill count is kept,
    // and getSkillLevel answers 0 for the missing tail.
    if (_levels.empty()) {
        _levels = defaultLevels;
        store->setIntVec(SaveKey::SKILL_LEVELS, _levels);
    }

    // Has to run after the levels are settled, since getSkillLevel reads _levels. Skills at level
    // 0 are reported too.
    for (int type = 0; type < kSkillCount; ++type) {
        QuestManager::getInstance()->addQuestProgress(
            QuestTargetType::SKILL_LEVEL,
            {{"quantity", Value(getSkillLevel(SkillType(type)))}, {"target", Value(type)}});
    }
}

// Fills the base values of one skill and stores its steps. The character's immortalTime is not
// read here, so its base stays 0 and the value comes from the mask and the steps alone.
void SkillManager::readSkill(int type, const ValueMap& skill) {
    const ValueFields fields(skill);
    switch (SkillType(type)) {
        case SkillType::CHARACTER:
            _baseCharacter.life = fields.getInt("life");
            break;
        case SkillType::WEAPON:
            _baseShuriken.damage = fields.getInt("damage");
            _baseShuriken.critRate = fields.getFloat("crit_rate");
            _baseShuriken.critDamageRatio = fields.getFloat("crit_damage_ratio");
            _baseShuriken.slowRate = fields.getFloat("slow_rate");
            _baseShuriken.slowPercent = fields.getFloat("slow_percent");
            break;
        case SkillType::INVISIBLE:
            _baseInvisible.cooldown = fields.getFloat("cooldown");
            _baseInvisible.time = fields.getFloat("time");
            _baseInvisible.detectionRange = fields.getFloat("detection_range");
            _baseInvisible.detectionTime = fields.getFloat("detection_time");
            break;
        case SkillType::DASH:
            _baseDash.cooldown = fields.getFloat("cooldown");
            _baseDash.damage = fields.getInt("damage");
            break;
    }
    _upgrades[type] = fields.vector("upgrade");
}

// Each total is rebuilt from the untouched base, so repeated calls do not stack: with base life 3,
// a mask giving 1 makes 4, and changing to a mask giving 0 returns to 3.
void SkillManager::refreshSkillWhenEquipMask() {
    const MaskInfo& mask = SkinManager::getInstance()->getCurrentSkinMask();
    _character.life = sum(_baseCharacter.life, mask.life);
    _character.immortalTime = _baseCharacter.immortalTime + mask.immortalTime;

    _shuriken.damage = sum(_baseShuriken.damage, mask.damageShuriken);
    _shuriken.critRate = _baseShuriken.critRate + mask.critRate;
    _shuriken.critDamageRatio = _baseShuriken.critDamageRatio + mask.critDamageRatio;
    _shuriken.slowRate = _baseShuriken.slowRate;
    _shuriken.slowPercent = _baseShuriken.slowPercent + mask.slowPercent;

    // Mask cooldown bonuses are positive amounts taken off, with a floor of 0: base 5 and bonus 8
    // give 0, not -3.
    _invisible.cooldown = std::max(0.0f, _baseInvisible.cooldown - mask.invisibleCooldown);
    _invisible.time = _baseInvisible.time + mask.invisibleTime;
    _invisible.detectionRange = _baseInvisible.detectionRange + mask.detectionRange;
    _invisible.detectionTime = _baseInvisible.detectionTime + mask.detectionTime;

    _dash.damage = sum(_baseDash.damage, mask.damageDash);
    _dash.cooldown = std::max(0.0f, _baseDash.cooldown - mask.dashCooldown);
}

// ---- levels and current values

int SkillManager::getSkillLevel(SkillType type) const {
    const int index = int(type);
    // The sign is tested first because a negative index cast to size_t would become a huge number.
    return index >= 0 && std::size_t(index) < _levels.size() ? _levels[std::size_t(index)] : 0;
}

std::vector<const ValueMap*> SkillManager::reachedSteps(SkillType type) const {
    std::vector<const ValueMap*> reached;
    auto steps = _upgrades.find(int(type));
    if (steps == _upgrades.end()) return reached;
    const int level = getSkillLevel(type);
    // Level 2 covers steps 0 and 1. A level above the list, such as 7 with 5 steps, is cut to 5,
    // and a negative level reaches none.
    const std::size_t count = level > 0 ? std::min(std::size_t(level), steps->second.size()) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const ValueFields step(steps->second[i]);
        // Steps after the gap are dropped as well: at level 3, if step 1 has no "stats", only step
        // 0 counts.
        if (!step.has("stats")) break;
        reached.push_back(&step.map("stats"));
    }
    return reached;
}

SkillCharacterInfo SkillManager::getCurrentSkillCharacterInfo() const {
    SkillCharacterInfo value = _character;
    for (const ValueMap* stats : reachedSteps(SkillType::CHARACTER)) {
        value.life = sum(value.life, getInt("life", *stats));
        value.immortalTime += getFloat("immortal_time", *stats);
    }
    return value;
}

// Steps raise only the two rates; damage, critDamageRatio and slowPercent come through as base
// plus mask.
SkillShurikenInfo SkillManager::getCurrentSkillShurikenInfo() const {
    SkillShurikenInfo value = _shuriken;
    for (const ValueMap* stats : reachedSteps(SkillType::WEAPON)) {
        value.critRate += getFloat("crit_rate", *stats);
        value.slowRate += getFloat("slow_rate", *stats);
    }
    return value;
}

SkillInvisibleInfo SkillManager::getCurrentSkillInvisibleInfo() const {
    SkillInvisibleInfo value = _invisible;
    for (const ValueMap* stats : reachedSteps(SkillType::INVISIBLE)) {
        // A step's cooldown is added, unlike the mask's, so a step that shortens it has to carry a
        // negative number.
        value.cooldown += getFloat("cooldown", *stats);
        value.time += getFloat("time", *stats);
        value.detectionTime += getFloat("detection_time", *stats);
    }
    return value;
}

// Steps change only the cooldown; dash damage stays at base plus mask.
SkillDashInfo SkillManager::getCurrentSkillDashInfo() const {
    SkillDashInfo value = _dash;
    for (const ValueMap* stats : reachedSteps(SkillType::DASH))
        value.cooldown += getFloat("cooldown", *stats);
    return value;
}

Value SkillManager::getCurrentUpgradeSkillData(SkillType type) const {
    auto steps = _upgrades.find(int(type));
    if (steps == _upgrades.end()) return Value();
    // The level doubles as the index of the next step: at level 2 with 5 steps this is step 2, the
    // third one, and at level 5 nothing is left.
    const std::size_t level = std::size_t(std::max(getSkillLevel(type), 0));
    return level < steps->second.size() ? steps->second[level] : Value();
}

void SkillManager::upgradeSkill(SkillType type) {
    const int index = int(type);
    auto steps = _upgrades.find(index);
    // A skill without a step list cannot be raised. The sign test protects the casts to size_t
    // below, as the config may list a negative type.
    if (index < 0 || steps == _upgrades.end()) return;
    if (getSkillLevel(type) >= int(steps->second.size())) return;
    // A level list saved before this skill existed has no entry for it yet.
    if (_levels.size() <= std::size_t(index)) _levels.resize(std::size_t(index) + 1, 0);
    _levels[std::size_t(index)] += 1;
    SaveManager::getInstance()->setIntVec(SaveKey::SKILL_LEVELS, _levels);
}
