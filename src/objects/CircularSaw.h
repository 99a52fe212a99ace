#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "objects/TrapComponent.h"
#include "objects/TrapPath.h"
#include "world/ObjectManager.h"

// A circular saw (type 62) of "radius". With "radius_path" above 0 it circles its map position at
// "speed" degrees a second, hitting again every update while the hero stays in it; otherwise it
// travels its "path" once activated, with the gear sound on screen, and hurts at the touch only.
// Going round ("direction" 0) it waits "delay" seconds at its last point, then returns straight
// to its first. The picture spins by "rotate_speed" degrees every half second.
class CircularSaw : public TrapComponent {
public:
    static constexpr ObjectType kType = 62;
    static constexpr const char* kPicture = "circular_saw.png";
    static constexpr float kPictureRadius = 150.0f;
    static constexpr const char* kGearSound = "sfx_gearroll";
    static constexpr const char* kImpactSound = "sfx_impact_metal_shuriken";
    static constexpr int kReturnActionTag = 6201;

    ENGINE_CREATE_FUNC(CircularSaw)

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void setActivate() override;
    bool activeOutScreen() override;
    void initShapeAndPosition() override;
    void updateObject(float dt) override;

    virtual void initAnimation();
    virtual void updateMoving(float dt, bool chain);
    virtual void addSawAction();

    bool isOrbiting() const { return _orbitRadius > 0.0f; }
    const TrapPath& getPath() const { return _path; }
    engine::Sprite* getSawSprite() const { return _sawSprite; }
    bool isStationary() const { return _stationary; }

protected:
    // The wait at the last point before the saw returns: made once (for the delay of the
    // moment) and run again at each end.
    void runReturn();

    TrapPath _path;
    engine::RefPtr<engine::Action> _return;
    float _returnDelay = 0.0f;
    engine::Sprite* _sawSprite = nullptr;  // a child of the node
    float _orbitRadius = 0.0f;
};
