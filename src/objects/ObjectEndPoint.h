#pragma once

#include "engine/base/RefPtr.h"
#include "objects/ObjectComponent.h"
#include "spine/SkeletonAnimation.h"
#include "world/ObjectManager.h"

// The gate at the end of a stage (map objects of type 3). When the living hero reaches it, it
// plays its finishing animation and sound and posts "end_point" with half its width, which starts
// the hero's end-of-stage sequence in the stage scene. It reacts once: its body goes at the first
// touch. A hero touching it while dying is ignored and the gate stays ready.
class ObjectEndPoint : public ObjectComponent {
public:
    static constexpr ObjectType kType = 3;
    static constexpr const char* kSkeleton = "gate_finish";
    static constexpr const char* kSound = "sfx_finish";

    ENGINE_CREATE_FUNC(ObjectEndPoint)

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    virtual void initAnimation();

    spine::SkeletonAnimation* getSkeleton() const { return _skeleton.get(); }

protected:
    engine::RefPtr<spine::SkeletonAnimation> _skeleton;
};
