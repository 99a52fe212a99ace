#pragma once

#include "enemies/EnemyBulletPhysics.h"

// The samurai's thrown blade ("skill3"): the enemy projectile with the "samurai_boss_skill3"
// skeleton, hitting as a boss (neither a dash nor invisibility avoids it). It flies on off screen
// until it touches something; one that has no shape to touch anything with, or that has left the
// map, is taken away.
class SamuraiBossSkill3 : public EnemyBulletPhysics {
public:
    static constexpr const char* kSkeleton = "samurai_boss_skill3";

    ENGINE_CREATE_FUNC(SamuraiBossSkill3)

    void initImage() override;

protected:
    void onUpdate(float dt) override;
    void playAnimations(spine::SkeletonAnimation* skeleton) override;
};
