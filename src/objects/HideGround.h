#pragma once

#include "engine/base/RefPtr.h"
#include "objects/PhysicsGround.h"
#include "world/TiledLayer.h"

// A wall that hides a passage (map objects of type 16): any hit of the hero's sword or thrown
// weapon breaks it, and it takes the scenery layer that covered the passage with it, out of the
// map and out of the stage's list of layers.
class HideGround : public PhysicsGround {
public:
    static constexpr ObjectType kType = 16;
    static constexpr const char* kBreakSound = "sfx_impact_wooden_shuriken";

    ENGINE_CREATE_FUNC(HideGround)
    HideGround();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    TiledLayer* getDecorLayer() const { return _decorLayer.get(); }

protected:
    engine::RefPtr<TiledLayer> _decorLayer;
};
