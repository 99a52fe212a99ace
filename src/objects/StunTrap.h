#pragma once

#include "objects/TrapComponent.h"
#include "spine/SkeletonAnimation.h"
#include "world/ObjectManager.h"

// A bear trap (type 55) lying on the ground: the hero's touch strikes once (killing the hero
// unless immune), the trap snaps shut and disappears when its "attack" animation ends. Enemies do
// not set it off. Drawn 165 x 25 px by its skeleton, scaled by the map object's width (or by width
// and height with "is_square_config").
class StunTrap : public TrapComponent {
public:
    static constexpr ObjectType kType = 55;
    static constexpr const char* kSkeleton = "bear_trap";
    static constexpr const char* kIdleAnimation = "idle";
    static constexpr const char* kAttackAnimation = "attack";
    static constexpr float kDrawnWidth = 165.0f;
    static constexpr float kDrawnHeight = 25.0f;
    static constexpr float kScaleWidth = 160.0f;
    static constexpr float kBoxHeight = 30.0f;
    static constexpr const char* kSnapSound = "sfx_trap";

    ENGINE_CREATE_FUNC(StunTrap)
    StunTrap();

    void lazyInit() override;
    void playerHitTrap() override;

    virtual void initAnimation();

    spine::SkeletonAnimation* getSkeleton() const { return _trapSkeleton; }
    bool hasStruck() const { return _struck; }

protected:
    spine::SkeletonAnimation* _trapSkeleton = nullptr;  // a child of the node
    bool _struck = false;
};
