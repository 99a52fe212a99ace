#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "progression/SkinManager.h"
#include "world/ConfigComponent.h"
#include "world/HitInfo.h"

// The hero's configuration: the movement constants of "configs/character.json" (its "default"
// object), the values of the upgraded skills at the start of the stage, and the hit of the
// equipped thrown weapon. Read when the component is made, so every sibling can use it in its own
// initialisation. A key the file lacks reads 0, a zero size or an empty name.
class PlayerConfig : public ConfigComponent {
public:
    static constexpr const char* kFile = "configs/character.json";

    ENGINE_CREATE_FUNC(PlayerConfig)
    bool init() override;

    // Reads the keys and the skill values.
    virtual void initConfig();
    // The weapon part of the thrown-weapon hit for a new weapon; the slow amount, the critical
    // multiplier, the death effect and the hit type stay.
    virtual void equipNewWeapon(ShurikenInfo weapon);

    engine::Size bodySize;
    float gravityScale = 0.0f;
    float moveSpeed = 0.0f;
    float dashSpeed = 0.0f;
    float jumpSpeed = 0.0f;
    float slidingSpeed = 0.0f;
    std::string animation;
    float bulletRadius = -1.0f;
    engine::Vec2 bulletOffset;
    engine::Vec2 bulletVelocity;
    float meleeAttackRange = 0.0f;

    int dashDamage = 0;
    float invisibleTime = 0.0f;
    float detectionRange = 0.0f;
    float detectionTime = 0.0f;

    HitInfo weaponHit;
};
