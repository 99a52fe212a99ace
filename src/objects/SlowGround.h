#pragma once

#include "objects/PhysicsGround.h"

// A ground block that slows the hero to a tenth of its running speed while the hero touches it
// anywhere (map objects of type 14). Enemies are not slowed.
class SlowGround : public PhysicsGround {
public:
    static constexpr ObjectType kType = 14;
    static constexpr float kSlowPercent = 10.0f;

    ENGINE_CREATE_FUNC(SlowGround)

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void onEndContact(b2Fixture* other, b2Contact* contact) override;

protected:
    void onUpdate(float dt) override;
};
