#pragma once

#include "enemies/EnemyBulletPhysics.h"

// The samurai's fire wave ("creat_fire"): a burning strip that grows along the ground in front of
// where the boss stood, 3040 px a second forward while it flattens from 150 px, for 0.315 s; it
// keeps its last shape until 2.5 s and leaves when its "skill4_fire" animation has played. It
// stays where it was made and keeps the direction it was given: turning the boss turns nothing.
// A hero touching it is burnt, again each time its growing shape is replaced while he stands in it.
class SamuraiBossSkill4 : public EnemyBulletPhysics {
public:
    static constexpr const char* kSkeleton = "samurai_boss_skill4_fire";
    static constexpr float kGrowSeconds = 0.315f;
    static constexpr float kBurnSeconds = 2.5f;

    ENGINE_CREATE_FUNC(SamuraiBossSkill4)

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void initImage() override;

    // +1 right, -1 left.
    int _direction = 1;
    float _elapsed = 0.0f;

protected:
    void onUpdate(float dt) override;
    void resetForReuse() override;
    void playAnimations(spine::SkeletonAnimation* skeleton) override;
};
