#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "objects/ObjectComponent.h"
#include "spine/SkeletonAnimation.h"
#include "world/ObjectManager.h"

// A lever (map objects of type 12) that the hero turns with a hit of the sword or a thrown weapon:
// after the physics step it swings away from the hero, loses its body so it cannot be hit again,
// plays its sound and activates its list of map objects (by map id, looked up at the moment; the
// gone are skipped). The hero's body alone does not move it.
class ActivateLever : public ObjectComponent {
public:
    static constexpr ObjectType kType = 12;
    static constexpr const char* kSkeleton = "activate_lever";
    static constexpr const char* kSound = "sfx_lockmachine";

    ENGINE_CREATE_FUNC(ActivateLever)
    ActivateLever();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    virtual void initAnimation();
    // Turns the lever once.
    void activateLever();

    bool isSwitched() const { return _switched; }
    const std::vector<int>& getTargetIds() const { return _targets; }
    spine::SkeletonAnimation* getSkeleton() const { return _skeleton.get(); }

protected:
    bool _switched = false;
    std::vector<int> _targets;
    engine::RefPtr<spine::SkeletonAnimation> _skeleton;
};
