/*
 * Keeps the names equipped in the hero's three slots and the weapon and mask records those names
 * point to. init loads the saved names and both catalogues; after that, lookups go by name into
 * the maps, and setCurrentSkin changes a slot and stores it. A mask change also makes SkillManager
 * rebuild its totals, and that call comes back here for the current mask's record. init itself
 * does not trigger that rebuild.
 */
#include "src/progression/SkinManager.h"

#include "src/core/JSONParser.h"
#include "src/core/SaveManager.h"
#include "src/progression/ManagerInstance.h"
#include "src/progression/SkillManager.h"
#include "src/progression/ValueFields.h"
#include "src/world/ConfigComponent.h"

using engine::Value;

namespace {

// The character skins that have their own skeleton skin; every other shows "skin_00".
const std::map<std::string, std::string>& characterSkins() {
    // Built once, on the first call. The numbers cross over: character 1 uses "skin_02" and
    // character 2 uses "skin_01".
    static const std::map<std::string, std::string> table{
        {"skin_character_1", "skin_02"},
        {"skin_character_2", "skin_01"},
    };
    return table;
}

ShurikenInfo readShuriken(const ValueFields& fields) {
    ShurikenInfo weapon;
    fields.read("radius", weapon.radius);
    fields.read("image", weapon.image);
    fields.read("stroke_width", weapon.strokeWidth);
    fields.read("name", weapon.name);
    fields.read("special", weapon.special);
    // The two lists are converted only when their key is present; otherwise they stay empty, so
    // code reading gemDrop as a pair has to check its size.
    if (const Value* points = fields.find("points"))
        weapon.points = ConfigComponent::vectorPointFromValue(*points);
    if (const Value* gemDrop = fields.find("gem_drop"))
        weapon.gemDrop = ConfigComponent::vectorIntFromValue(*gemDrop);
    fields.read("gem_rate", weapon.gemRate);
    fields.read("crit_rate", weapon.critRate);
    fields.read("slow_rate", weapon.slowRate);
    fields.read("offset_x", weapon.offsetX);
    fields.read("offset_y", weapon.offsetY);
    fields.read("damage", weapon.damage);
    fields.read("scale", weapon.scale);
    fields.read("poison", weapon.poison);
    return weapon;
}

// The bonuses are stored as written. Their direction is decided in refreshSkillWhenEquipMask,
// which subtracts the two cooldown fields and adds the rest.
MaskInfo readMask(const ValueFields& fields) {
    MaskInfo mask;
    fields.read("image", mask.image);
    fields.read("name", mask.name);
    fields.read("detail", mask.detail);
    fields.read("info", mask.info);
    fields.read("life", mask.life);
    fields.read("immortal_time", mask.immortalTime);
    fields.read("damage_shuriken", mask.damageShuriken);
    fields.read("crit_rate", mask.critRate);
    fields.read("crit_damage_ratio", mask.critDamageRatio);
    fields.read("slow_percent", mask.slowPercent);
    fields.read("invisible_cooldown", mask.invisibleCooldown);
    fields.read("invisible_time", mask.invisibleTime);
    fields.read("detection_range", mask.detectionRange);
    fields.read("detection_time", mask.detectionTime);
    fields.read("damage_dash", mask.damageDash);
    fields.read("dash_cooldown", mask.dashCooldown);
    fields.read("offset_x", mask.offsetX);
    fields.read("offset_y", mask.offsetY);
    fields.read("scale", mask.scale);
    return mask;
}

}  // namespace

SkinManager* SkinManager::getInstance() {
    return ManagerInstance<SkinManager>::get();
}

void SkinManager::destroyInstance() {
    ManagerInstance<SkinManager>::destroy();
}

void SkinManager::init() {
    SaveManager* store = SaveManager::getInstance();
    _currentShuriken = store->getString(SaveKey::WEAPON, kDefaultWeapon);
    _currentCharacter = store->getString(SaveKey::CHARACTER_SKIN, kDefaultCharacter);
    _currentMask = store->getString(SaveKey::MASK, kDefaultMask);

    // The parsed value is held in a local so that it outlives the loop over its map.
    const Value weapons = JSONParser::valueFromFile(kWeaponFile, Value::Type::MAP);
    // Records are filed under the member's key in the JSON, not under the "name" field inside the
    // entry. A default record that an earlier lookup added under the same key is overwritten.
    for (const auto& [name, entry] : weapons.asValueMap())
        _shurikens[name] = readShuriken(ValueFields(entry));
    const Value masks = JSONParser::valueFromFile(kMaskFile, Value::Type::MAP);
    for (const auto& [name, entry] : masks.asValueMap()) _masks[name] = readMask(ValueFields(entry));
}

ShurikenInfo& SkinManager::getSkinShurikenByName(const std::string& name) {
    // operator[] inserts a default record for an unknown name, which is why this is not const. The
    // reference points at the catalogue's own record, so writes through it last, and std::map
    // keeps it valid when other names are added.
    return _shurikens[name];
}

MaskInfo& SkinManager::getSkinMaskByName(const std::string& name) {
    return _masks[name];
}

std::string SkinManager::getCurrentSkinCharacter() const {
    auto found = characterSkins().find(_currentCharacter);
    // The default name "skin_00" is not in the table either, so it falls through to itself.
    return found != characterSkins().end() ? found->second : std::string(kDefaultCharacter);
}

void SkinManager::setCurrentSkin(SkinType type, const std::string& name) {
    SaveManager* store = SaveManager::getInstance();
    switch (type) {
        case SkinType::WEAPON:
            // The default is substituted before saving, so the stored name is the one really
            // equipped.
            _currentShuriken = name.empty() ? std::string(kDefaultWeapon) : name;
            store->setString(SaveKey::WEAPON, _currentShuriken);
            break;
        case SkinType::CHARACTER:
            _currentCharacter = name;
            store->setString(SaveKey::CHARACTER_SKIN, _currentCharacter);
            break;
        case SkinType::MASK:
            _currentMask = name;
            store->setString(SaveKey::MASK, _currentMask);
            // Must come after _currentMask is set, since the refresh looks up the current mask and
            // would otherwise apply the bonuses of the old one. The other slots do not feed those
            // totals and need no refresh.
            SkillManager::getInstance()->refreshSkillWhenEquipMask();
            break;
    }
}

bool SkinManager::isSkinEquipped(const std::string& name) const {
    // Compares the equipped names, not the skeleton skin shown: with "skin_character_1" equipped,
    // asking for "skin_02" gives false.
    return name == _currentCharacter || name == _currentShuriken || name == _currentMask;
}
