#pragma once

#include "engine/base/RefPtr.h"
#include "objects/ObjectComponent.h"
#include "spine/SkeletonAnimation.h"
#include "world/ObjectManager.h"

// The extra-life pick-up (map objects of type 18): touching it asks the stage scene, through
// "show_icon_life", to offer a life for a rewarded ad. Spent on its first touch.
class ItemLife : public ObjectComponent {
public:
    static constexpr ObjectType kType = 18;
    static constexpr const char* kSkeleton = "ADS";
    static constexpr float kSkeletonScale = 0.35f;
    static constexpr float kRadius = 30.0f;

    ENGINE_CREATE_FUNC(ItemLife)

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    virtual void initAnimation();

    bool isSpent() const { return _spent; }

protected:
    engine::RefPtr<spine::SkeletonAnimation> _skeleton;
    bool _spent = false;
};
