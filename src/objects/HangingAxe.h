#pragma once

#include "objects/TrapComponent.h"
#include "world/ObjectManager.h"

// An axe on a rope (type 67): a pendulum turning about its pivot at the map position at
// "angular_velocity" degrees a second, reversing when it has turned half of "angular_length"
// either way; "direction" +1 starts it clockwise, -1 anticlockwise. The blade, a box of the
// object's size 20 px below the rope's end, hurts. It keeps swinging anywhere on the map, with its
// loop sound while on screen. Activated later than the map's building, it gets its speed but stays
// at rest: the turns are only given at the swing's ends.
class HangingAxe : public TrapComponent {
public:
    static constexpr ObjectType kType = 67;
    static constexpr const char* kPivotFrame = "mace_root";
    static constexpr const char* kBladePicture = "axe.png";
    static constexpr float kPictureWidth = 210.0f;
    static constexpr float kPictureHeight = 50.0f;
    static constexpr float kBladeGap = 20.0f;
    static constexpr const char* kLoopSound = "sfx_mace_loop";

    ENGINE_CREATE_FUNC(HangingAxe)
    HangingAxe();

    void lazyInit() override;
    void setActivate() override;
    bool activeOutScreen() override;
    bool checkInScreen() override;
    void onOutScreen() override;
    void updateObject(float dt) override;

    virtual void initAnimation();

    float getSwingSpeed() const { return _swingSpeed; }
    float getRopeLength() const { return _ropeLength; }

protected:
    void onUpdate(float dt) override;
    void turnAt(float velocity);

    float _ropeLength = 0.0f;
    float _swingSpeed = 0.0f;
    float _swingDirection = -1.0f;
    float _appliedVelocity = 0.0f;
    float _swingAngle = 150.0f;
};
