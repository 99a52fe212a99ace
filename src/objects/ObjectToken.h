#pragma once

#include "engine/base/RefPtr.h"
#include "objects/ObjectComponent.h"
#include "spine/SkeletonAnimation.h"
#include "world/ObjectManager.h"

// The collectable emblem of a stage (map objects of type 4), which the stage record counts. The
// hero's touch collects it once, after the physics step: it plays its collect animation and sound,
// posts "recive_token" and disappears when the animation ends.
class ObjectToken : public ObjectComponent {
public:
    static constexpr ObjectType kType = 4;
    static constexpr const char* kSkeleton = "dragon_emblem";
    static constexpr const char* kSound = "sfx_dragonpoint";

    ENGINE_CREATE_FUNC(ObjectToken)

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    virtual void initAnimation();
    virtual void collectToken();

    bool isCollected() const { return _collected; }
    spine::SkeletonAnimation* getSkeleton() const { return _skeleton.get(); }

protected:
    engine::RefPtr<spine::SkeletonAnimation> _skeleton;
    bool _collected = false;
};
