#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "objects/ObjectComponent.h"
#include "spine/SkeletonAnimation.h"
#include "world/ObjectManager.h"

// Gems left by a dead enemy (objects of type 10): they stay where they were made until the hero
// touches them. Collecting posts "drop_gem" with the "gem_drop" amount, which the stage scene
// adds to the run and the wallet. Collected once, after the physics step.
class DropGem : public ObjectComponent {
public:
    static constexpr ObjectType kType = 10;
    static constexpr const char* kSkeleton = "gem_drop";
    static constexpr const char* kSound = "sfx_goldbag";
    static constexpr int kSkeletonZOrder = 998;

    ENGINE_CREATE_FUNC(DropGem)

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    virtual void initAnimation();
    virtual void collectGem();

    int getAmount() const { return _amount; }
    bool isCollected() const { return _collected; }

protected:
    engine::RefPtr<spine::SkeletonAnimation> _skeleton;
    int _amount = 0;
    bool _collected = false;
};

// The gems a boss leaves (objects of type 20). Collecting them clears the boss-reward recovery key
// "drop_gem_boss" before it posts "drop_gem", and posts "recei_gem" once the collect animation has
// ended.
class DropGemForBoss : public DropGem {
public:
    static constexpr ObjectType kType = 20;
    static constexpr const char* kSkeleton = "item_gem_boss_bonus";
    static constexpr const char* kRecoveryKey = "drop_gem_boss";
    static constexpr float kBodyRaise = 20.0f;

    ENGINE_CREATE_FUNC(DropGemForBoss)

    void initAnimation() override;
    void collectGem() override;
};
