#pragma once

#include "enemies/EnemyBulletPhysics.h"

// A bowman's arrow: the enemy projectile drawn as the "bowman_arrow" frame with a thin streak at
// its tail.
class BowmanArrow : public EnemyBulletPhysics {
public:
    static constexpr const char* kFrame = "bowman_arrow";
    static constexpr const char* kTrailTexture = "effect_arrow.pvr.ccz";

    ENGINE_CREATE_FUNC(BowmanArrow)

    void initImage() override;
};
