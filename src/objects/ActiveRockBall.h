#pragma once

#include "objects/NormalRockBall.h"
#include "world/KeptEffects.h"

// A boulder (type 58): a heavy ball floating where it is placed until it is activated (at once, or
// by a lever or activation box), then falling and rolling towards the hero. It kills the hero on
// any contact, before or after its activation, crushes every enemy it touches with a hit of 10000
// at every physics step, and raises dust where it rolls on ground. Once activated it keeps going
// anywhere on the map.
class ActiveRockBall : public NormalRockBall {
public:
    static constexpr ObjectType kType = 58;
    static constexpr int kCrushDamage = 10000;
    static constexpr float kDustInterval = 0.25f;
    static constexpr float kWallNormal = 0.75f;
    static constexpr const char* kDustSkeleton = "rock";
    static constexpr const char* kDustAnimation = "effect_rock";
    static constexpr const char* kStartSound = "sfx_stoneroll_start";
    static constexpr const char* kLoopSound = "sfx_stoneroll_loop";

    ENGINE_CREATE_FUNC(ActiveRockBall)
    ActiveRockBall();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void onEndContact(b2Fixture* other, b2Contact* contact) override;
    void onPreSolve(b2Fixture* other, b2Contact* contact, const b2Manifold* oldManifold) override;
    void setActivate() override;
    bool checkInScreen() override;
    void onOutScreen() override;
    void updateObject(float dt) override;

    bool isOnGround() const { return _onGround; }
    float getLandTimer() const { return _landTimer; }

protected:
    // At a ground contact step: the first arms the timer, then dust at most every 0.25 s where
    // the boulder rolls on a floor (not along a wall).
    void raiseDust(b2Contact* contact);

    // A rolling boulder raises a dust every quarter second for as long as it rolls: each is made
    // once and played again once played out.
    KeptEffects _dust{kDustSkeleton};
    float _landTimer = 0.0f;
    bool _onGround = false;
};
