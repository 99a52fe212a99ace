#pragma once

#include "engine/base/RefPtr.h"
#include "objects/ObjectComponent.h"
#include "spine/SkeletonAnimation.h"
#include "world/ObjectManager.h"

// The save point of a stage (map objects of type 2; the stage scene also places them when the
// player uses a checkpoint item). The hero's first touch lights it up and tells the stage scene,
// through "check_point" with the checkpoint's own position, where the hero revives from now on.
class ObjectCheckPoint : public ObjectComponent {
public:
    static constexpr ObjectType kType = 2;
    static constexpr const char* kSkeleton = "save_point";
    static constexpr const char* kSound = "sfx_checkpoint";

    ENGINE_CREATE_FUNC(ObjectCheckPoint)
    ObjectCheckPoint();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    virtual void initAnimation();
    // Lights the checkpoint once; later calls do nothing.
    virtual void activeCheckPoint();

    bool isReached() const { return _reached; }
    spine::SkeletonAnimation* getSkeleton() const { return _skeleton.get(); }

protected:
    bool _reached = false;
    engine::RefPtr<spine::SkeletonAnimation> _skeleton;
};
