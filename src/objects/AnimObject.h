#pragma once

#include "engine/base/RefPtr.h"
#include "objects/ObjectComponent.h"
#include "spine/SkeletonAnimation.h"
#include "world/ObjectManager.h"

// Animated scenery (map objects of type 22): a dandelion that loops one of its variants ("index")
// while a second copy of the skeleton blows its seeds now and then: at once, then each time the
// seeds have settled and "delay" less a tenth of a second has passed (with "delay" 0 the seeds
// blow without pause; below 0 never). Reacts to nothing.
class AnimObject : public ObjectComponent {
public:
    static constexpr ObjectType kType = 22;
    static constexpr const char* kSkeleton = "dandelion";
    static constexpr float kSeedRestart = 0.1f;

    ENGINE_CREATE_FUNC(AnimObject)

    void lazyInit() override;

    virtual void initAnimation();

    int getVariant() const { return _variant; }
    float getSeedTimer() const { return _seedTimer; }
    spine::SkeletonAnimation* getFlower() const { return _flower.get(); }
    spine::SkeletonAnimation* getSeed() const { return _seed.get(); }

protected:
    void onUpdate(float dt) override;
    std::string seedAnimation() const;

    engine::RefPtr<spine::SkeletonAnimation> _flower;
    engine::RefPtr<spine::SkeletonAnimation> _seed;
    float _seedTimer = 0.0f;
    float _seedDelay = 0.0f;
    int _variant = 0;
};
