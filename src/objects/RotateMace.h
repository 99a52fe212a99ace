#pragma once

#include "objects/TrapComponent.h"
#include "world/ObjectManager.h"

// A mace (type 59) turning about its pivot at the map position at "angular_velocity" degrees a
// second ("direction" +1 anticlockwise, -1 clockwise) from its activation on. The ball, a box of
// the object's size 20 px beyond the rope's end, hurts. Outside the activation area it is hidden
// and its loop sound stops.
class RotateMace : public TrapComponent {
public:
    static constexpr ObjectType kType = 59;
    static constexpr const char* kRopeFrame = "mace_rope";
    static constexpr const char* kPivotFrame = "mace_root";
    static constexpr const char* kBallFrame = "mace";
    static constexpr float kBallGap = 20.0f;
    static constexpr int kZOrder = 999;
    static constexpr const char* kLoopSound = "sfx_mace_loop";

    ENGINE_CREATE_FUNC(RotateMace)

    void lazyInit() override;
    void setActivate() override;
    void updateObject(float dt) override;

    virtual void initAnimation();

    float getRopeLength() const { return _ropeLength; }

protected:
    float _ropeLength = 0.0f;
};
