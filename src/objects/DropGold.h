#pragma once

#include "engine/base/RefPtr.h"
#include "objects/ObjectComponent.h"
#include "spine/SkeletonAnimation.h"
#include "world/ObjectManager.h"

// Gold left by a dead enemy or a broken wood box (objects of type 9, made in code, or placed in a
// stage map): a coin that falls from where it was made until its box touches ground, and that
// the hero collects by touching it. Collecting posts "drop_gold" with its "gold_drop" amount,
// which the stage scene adds to the run and the wallet. Collected once, after the physics step.
class DropGold : public ObjectComponent {
public:
    static constexpr ObjectType kType = 9;
    static constexpr const char* kSkeleton = "gold";
    static constexpr const char* kSound = "sfx_goldbag";
    static constexpr int kZOrder = 1000;
    static constexpr float kFallSpeed = 100.0f;

    ENGINE_CREATE_FUNC(DropGold)
    DropGold();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    virtual void initAnimation();
    virtual void collectGold();

    int getAmount() const { return _amount; }
    bool isCollected() const { return _collected; }

protected:
    void onUpdate(float dt) override;

    engine::RefPtr<spine::SkeletonAnimation> _skeleton;
    int _amount = 0;
    bool _collected = false;
};

// The gold a boss leaves (objects of type 17). It stays where it is made; collecting it clears
// the boss-reward recovery key "drop_gold_boss" before it posts "drop_gold", and posts
// "recei_gold" once its collect animation has ended.
class DropGoldForBoss : public ObjectComponent {
public:
    static constexpr ObjectType kType = 17;
    static constexpr const char* kSkeleton = "item_gold_boss_bonus";
    static constexpr const char* kRecoveryKey = "drop_gold_boss";
    static constexpr float kBodyRaise = 20.0f;

    ENGINE_CREATE_FUNC(DropGoldForBoss)

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    virtual void initAnimation();
    virtual void collectGold();

    int getAmount() const { return _amount; }
    bool isCollected() const { return _collected; }

protected:
    engine::RefPtr<spine::SkeletonAnimation> _skeleton;
    int _amount = 0;
    bool _collected = false;
};
