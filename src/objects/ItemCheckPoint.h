#pragma once

#include "engine/base/RefPtr.h"
#include "objects/ObjectComponent.h"
#include "spine/SkeletonAnimation.h"
#include "world/ObjectManager.h"

// The checkpoint item (objects of type 21). As a boss reward ("isreward") touching it credits its
// "amount" of checkpoint items to the wallet, posts "drop_checkpoint" and, once its collect
// animation has ended, "recei_check_point"; the boss-reward recovery key is cleared before
// anything is credited, so a crash in between never pays twice. A plain one shows its skeleton
// at half its height and gives nothing.
class ItemCheckPoint : public ObjectComponent {
public:
    static constexpr ObjectType kType = 21;
    static constexpr const char* kSkeleton = "checkpoin";
    static constexpr const char* kSound = "sfx_godpoint";
    static constexpr const char* kRecoveryKey = "drop_checkpoint_boss";
    static constexpr float kRewardDrop = 40.0f;

    ENGINE_CREATE_FUNC(ItemCheckPoint)

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    virtual void initAnimation();
    virtual void collectItem();

    bool isReward() const { return _isReward; }
    bool isCollected() const { return _collected; }
    spine::SkeletonAnimation* getSkeleton() const { return _skeleton.get(); }

protected:
    engine::RefPtr<spine::SkeletonAnimation> _skeleton;
    bool _isReward = false;
    bool _collected = false;
};
