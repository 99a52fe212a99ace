#pragma once

#include "engine/base/RefPtr.h"
#include "objects/ObjectComponent.h"
#include "spine/SkeletonAnimation.h"
#include "world/ObjectManager.h"

// The immortality item (objects of type 11). A plain map pick-up makes the hero immune for its
// "time" plus the character skill's immortal time, or, with "is_ads", grants nothing itself and
// posts "ads_immortal" after its collect animation (the stage scene then offers one for a
// rewarded ad). As a boss reward ("isreward") it credits its "amount" of immortality items,
// posts "drop_immortal" and, after its collect animation, "recei_immortal"; the boss-reward
// recovery key is cleared before anything is credited.
class ItemImmortal : public ObjectComponent {
public:
    static constexpr ObjectType kType = 11;
    static constexpr const char* kSkeleton = "immortal";
    static constexpr const char* kSound = "sfx_godpoint";
    static constexpr const char* kRecoveryKey = "drop_immortal_boss";
    static constexpr float kRewardDrop = 40.0f;

    ENGINE_CREATE_FUNC(ItemImmortal)

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    virtual void initAnimation();
    virtual void collectItem();

    bool isReward() const { return _isReward; }
    bool isAds() const { return _isAds; }
    bool isCollected() const { return _collected; }
    spine::SkeletonAnimation* getSkeleton() const { return _skeleton.get(); }

protected:
    engine::RefPtr<spine::SkeletonAnimation> _skeleton;
    bool _isReward = false;
    bool _isAds = false;
    bool _collected = false;
};
