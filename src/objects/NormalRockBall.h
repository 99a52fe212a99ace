#pragma once

#include "objects/TrapComponent.h"
#include "world/ObjectManager.h"

// A heavy ball (type 57) of "radius" standing on its map position: solid ground to the hero and
// the enemies, too heavy to push. A hit of the hero's thrown weapon or sword sets it spinning at
// "angular_velocity" degrees a second away from the side it was hit from (damped by
// "angular_damping"), and it rolls off. It hurts nobody, and leaves the stage once it has fallen
// below the map.
class NormalRockBall : public TrapComponent {
public:
    static constexpr ObjectType kType = 57;
    static constexpr float kMass = 1000000.0f;
    static constexpr float kFriction = 1.0f;
    static constexpr const char* kFrame = "rock_ball";
    static constexpr const char* kImpactSound = "sfx_impact_stone_shuriken";

    ENGINE_CREATE_FUNC(NormalRockBall)
    NormalRockBall();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void initShapeAndPosition() override;
    void updateObject(float dt) override;

    virtual void initAnimation();
    // Removes the rock once the whole ball is below the map's bottom.
    void checkRemoveOutOfScreen();

    float getRadius() const { return _radius; }

protected:
    // The spin of the map, turned by `sign` (+1 anticlockwise), in radians a second.
    float spin(float sign) const;

    float _angularVelocity = 0.0f;
    float _angularDamping = 0.0f;
    float _radius = 0.0f;
};
