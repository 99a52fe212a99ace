#pragma once

#include "objects/TrapComponent.h"
#include "objects/TrapPath.h"
#include "world/ObjectManager.h"

// A pole of spikes (type 66) filling its map rectangle, travelling along its "path" at "speed"
// (its sign kept) once activated, with a pause of "delay" seconds at the far end of a
// back-and-forth path. Until it is activated it does nothing at all, though it kills on touch.
class SpikePole : public TrapComponent {
public:
    static constexpr ObjectType kType = 66;
    static constexpr const char* kPicture = "spike_pole.png";
    static constexpr float kPictureWidth = 80.0f;
    static constexpr float kPictureHeight = 600.0f;
    static constexpr const char* kImpactSound = "sfx_impact_wooden_shuriken";

    ENGINE_CREATE_FUNC(SpikePole)
    SpikePole();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void setActivate() override;
    bool activeOutScreen() override;
    // The node at the top-left corner of the map rectangle, the box below and right of it.
    void initShapeAndPosition() override;
    void updateObject(float dt) override;

    virtual void initAnimation();
    virtual void updateMoving(float dt, bool chain);
    virtual void reversePath();

    const TrapPath& getPath() const { return _path; }
    bool isStationary() const { return _stationary; }

protected:
    void onUpdate(float dt) override;

    TrapPath _path;
    float _poleRotation = 0.0f;
    engine::Vec2 _startPosition;
};
