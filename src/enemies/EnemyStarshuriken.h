#pragma once

#include "enemies/EnemyBulletPhysics.h"

// The shadow star thrower's star: the enemy projectile drawn as a small "shuriken.png" with a thin
// streak behind it.
class EnemyStarshuriken : public EnemyBulletPhysics {
public:
    static constexpr const char* kImage = "shuriken.png";
    static constexpr const char* kTrailTexture = "effect_arrow.pvr.ccz";
    static constexpr float kImageScale = 0.3f;

    ENGINE_CREATE_FUNC(EnemyStarshuriken)

    void initImage() override;
};
