#pragma once

#include "engine/base/Geometry.h"

#include <map>
#include <string>
#include <vector>

// The hero's three equipment slots.
enum class SkinType : int {
    WEAPON = 0,  // the thrown weapon
    CHARACTER = 1,
    MASK = 2,
};

// One thrown weapon, from "configs/shurikens.json".
struct ShurikenInfo {
    int radius = 0;  // collision radius of the thrown body, pixels
    std::string image;
    float strokeWidth = 0.0f;
    std::string name;
    std::string special;
    std::vector<engine::Vec2> points;  // outline of the thrown body
    std::vector<int> gemDrop;          // [minimum, maximum] gems a kill drops with this weapon
    float gemRate = 0.0f;              // percent chance of that drop
    int critRate = 0;                  // percent, added to the weapon skill's
    int slowRate = 0;                  // percent, added to the weapon skill's
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int damage = 0;  // 0 or less: the weapon skill's damage
    float scale = 1.0f;
    float poison = 0.0f;
};

// One mask, from "configs/masks.json"; its numbers are bonuses to the skills.
struct MaskInfo {
    std::string image;
    std::string name;  // also the mask's animation on the hero's skeleton
    std::string detail;
    std::string info;
    int life = 0;
    float immortalTime = 0.0f;
    int damageShuriken = 0;
    float critRate = 0.0f;
    float critDamageRatio = 0.0f;
    float slowPercent = 0.0f;
    float invisibleCooldown = 0.0f;  // taken off the invisibility cooldown
    float invisibleTime = 0.0f;
    float detectionRange = 0.0f;
    float detectionTime = 0.0f;
    int damageDash = 0;
    float dashCooldown = 0.0f;  // taken off the dash cooldown
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float scale = 1.0f;
};

// What the hero wears: the equipped weapon, character skin and mask (saved at once), the weapon and
// mask catalogues, and the skeleton skin of the equipped character skin. Looking up a name the
// catalogue lacks adds a default record under it, so a lookup never fails.
//
// Engine thread only.
class SkinManager {
public:
    static constexpr const char* kWeaponFile = "configs/shurikens.json";
    static constexpr const char* kMaskFile = "configs/masks.json";
    static constexpr const char* kDefaultWeapon = "default_shuriken";
    static constexpr const char* kDefaultCharacter = "skin_00";
    static constexpr const char* kDefaultMask = "default_mask";

    // The one instance, created empty on first use and kept until the process ends.
    static SkinManager* getInstance();
    // Forgets the instance; the next getInstance creates an empty one (tests).
    static void destroyInstance();

    SkinManager() = default;

    // Reads the equipped names and both catalogues.
    void init();

    ShurikenInfo& getCurrentSkinShuriken() { return getSkinShurikenByName(_currentShuriken); }
    ShurikenInfo& getSkinShurikenByName(const std::string& name);
    MaskInfo& getCurrentSkinMask() { return getSkinMaskByName(_currentMask); }
    MaskInfo& getSkinMaskByName(const std::string& name);
    // The skeleton skin of the equipped character skin: "skin_02", "skin_01", else "skin_00".
    std::string getCurrentSkinCharacter() const;

    // Equips a name in a slot and saves it; an empty weapon name equips the default weapon, and a
    // mask change refreshes the skill values. Any other slot does nothing.
    void setCurrentSkin(SkinType type, const std::string& name);
    void unequipSkin(SkinType type) { setCurrentSkin(type, ""); }
    // Whether the name is equipped in any slot.
    bool isSkinEquipped(const std::string& name) const;

    std::map<std::string, ShurikenInfo> _shurikens;
    std::map<std::string, MaskInfo> _masks;
    std::string _currentShuriken;
    std::string _currentCharacter;
    std::string _currentMask;
};
