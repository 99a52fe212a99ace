#pragma once

#include "engine/base/Geometry.h"
#include "enemies/BossBulletPhysics.h"

// The soul-hook boss's fire ball: a burning skull (child "anim_fire_ball") out of the portal that
// homes at 230 px/s on a point 50 px above the hero for 8.5 s: calm ("idle") while more than
// 3.25 s are left, then flaring ("explode"), then it bursts ("idle" once, "explode2" with a blast
// of 80 px radius for 0.3 s) and goes. It waits in place while the hero is invisible. Touching the
// living hero burns him (no dash or invisibility avoids it) and cuts its life to 0.45 s at most.
// It goes at once when the boss has died, or when the hero died before it touched him. Its end
// gives the boss's fire-ball skill its cooldown back ("reset_skill_fire_ball"): in the frame it
// goes, after the boss's own frame, as its destruction told it when fire balls were not kept.
class Boss2FireBall : public BossBulletPhysics {
public:
    static constexpr const char* kSkeleton = "skull_boss2";
    static constexpr const char* kSkeletonName = "anim_fire_ball";
    static constexpr float kLifeSeconds = 8.5f;
    static constexpr float kSpeed = 230.0f;
    static constexpr float kAimAbove = 50.0f;

    ENGINE_CREATE_FUNC(Boss2FireBall)
    Boss2FireBall();
    ~Boss2FireBall() override;

    void lazyInit() override;
    void initImage() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    engine::Vec2 _targetPoint;
    bool _touchedHero = false;
    bool _exploding = false;
    float _lifeTime = kLifeSeconds;

protected:
    void onUpdate(float dt) override;
    void onPark() override;
    void resetForReuse() override;
    void playAnimations(spine::SkeletonAnimation* skeleton) override;
    void burst();
    // The burst's two steps (the blast circle, then the end), counted from the frame after its
    // "explode2" began, as timers set then count. True once it has ended.
    bool countBurst(float dt);
    // Tells the boss of an end not yet told.
    void tellEnd();

    bool _burstStarted = false;
    bool _blastShaped = false;
    double _burstElapsed = -1.0;
    bool _endUntold = false;
    // The homing velocity from the body towards the aim point.
    engine::Vec2 homingVelocity() const;
};
