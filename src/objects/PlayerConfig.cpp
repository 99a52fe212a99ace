/*
 * Gathers the hero's numbers from the file and the current skills, and builds the hit of the
 * thrown weapon. The "default" object has to be stored before initConfig runs, since the getters
 * there look their keys up in it. Start and weapon change share applyWeapon, so both mix weapon
 * and skill by the same rule.
 */
#include "objects/PlayerConfig.h"

#include "core/JSONParser.h"
#include "progression/SkillManager.h"

namespace {

// A weapon with damage replaces the skill's damage; its rates add to the skill's.
void applyWeapon(HitInfo& hit, const ShurikenInfo& weapon, const SkillShurikenInfo& skill) {
    // With a skill damage of 10, a weapon of 25 gives 25 and a weapon of 0 gives 10. Chances add
    // up instead: 5 from the skill and 3 from the weapon make 8.
    hit.damage = weapon.damage >= 1 ? weapon.damage : skill.damage;
    hit.criticalChance = skill.critRate + static_cast<float>(weapon.critRate);
    hit.slowChance = skill.slowRate + static_cast<float>(weapon.slowRate);
    hit.poison = weapon.poison;
}

}  // namespace

bool PlayerConfig::init() {
    if (!ConfigComponent::init()) return false;
    weaponHit = HitInfo();
    const engine::Value file = JSONParser::valueFromFile(kFile, engine::Value::Type::MAP);
    const engine::ValueMap& members = file.asValueMap();
    // A file without "default" keeps every default of the table.
    auto defaults = members.find("default");
    if (defaults != members.end()) setDefault(defaults->second);
    initConfig();
    return true;
}

void PlayerConfig::initConfig() {
    SkillManager* skills = SkillManager::getInstance();
    const SkillInvisibleInfo invisibility = skills->getCurrentSkillInvisibleInfo();
    const SkillShurikenInfo throwing = skills->getCurrentSkillShurikenInfo();
    const SkillDashInfo dash = skills->getCurrentSkillDashInfo();
    invisibleTime = invisibility.time;
    detectionRange = invisibility.detectionRange;
    detectionTime = invisibility.detectionTime;
    dashDamage = dash.damage;

    bodySize = getSize("body_box");
    gravityScale = getFloat("gravity_scale", 0.0f);
    moveSpeed = getFloat("move_speed", 0.0f);
    dashSpeed = getFloat("dash_speed", 0.0f);
    jumpSpeed = getFloat("jump_speed", 0.0f);
    slidingSpeed = getFloat("sliding_speed", 0.0f);
    animation = getString("animation", "");
    // A missing radius reads -1, unlike the 0 of the other numbers.
    bulletRadius = getFloat("bullet_radius", -1.0f);
    bulletOffset = getPoint("bullet_offset");
    bulletVelocity = getPoint("bullet_velocity");
    meleeAttackRange = getFloat("melee_attack_range", 0.0f);

    applyWeapon(weaponHit, SkinManager::getInstance()->getCurrentSkinShuriken(), throwing);
    weaponHit.slowAmount = throwing.slowPercent;
    weaponHit.criticalMultiplier = throwing.critDamageRatio;
    weaponHit.effect = HitEffect::Normal;
    weaponHit.hitType = HitType::ThrownWeapon;
}

// Reads the throwing skill afresh, while the dash and invisibility values stay as initConfig left
// them. A copy of weaponHit taken earlier, as in PlayerPhysics::lazyInit, does not follow this
// change.
void PlayerConfig::equipNewWeapon(ShurikenInfo weapon) {
    applyWeapon(weaponHit, weapon, SkillManager::getInstance()->getCurrentSkillShurikenInfo());
}
