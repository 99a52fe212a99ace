#pragma once

#include "objects/TrapComponent.h"
#include "objects/TrapPath.h"
#include "world/ObjectManager.h"

// A block of spikes (type 64) travelling along its "path" once activated. It is shown and solid
// from the start and takes no part in the area test. Going round ("direction" 0) it waits
// "delay" seconds at its last point and heads straight back to its first; with "loop" false it
// stops there for good; with "reverse_each_loop" it runs the path backwards and forwards in turn.
// It hurts at the hero's touch only.
class SpikeTrapMoving : public TrapComponent {
public:
    static constexpr ObjectType kType = 64;
    static constexpr const char* kPicture = "spike_trap_moving.png";
    static constexpr float kPictureWidth = 210.0f;
    static constexpr float kPictureHeight = 192.0f;

    ENGINE_CREATE_FUNC(SpikeTrapMoving)
    SpikeTrapMoving();

    void lazyInit() override;
    bool activeOutScreen() override;
    // The box of the map rectangle, centred on the node.
    void initShapeAndPosition() override;
    void updateObject(float dt) override;

    virtual void initImage();
    virtual void updateMoving(float dt, bool chain);
    virtual void reversePath();

    const TrapPath& getPath() const { return _path; }
    bool isStationary() const { return _stationary; }

protected:
    void onUpdate(float dt) override;

    TrapPath _path;
    engine::Vec2 _startPosition;
    bool _loop = true;
    bool _reverseEachLoop = false;
};
