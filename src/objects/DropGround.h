#pragma once

#include "engine/base/RefPtr.h"
#include "objects/PhysicsGround.h"
#include "world/TiledLayer.h"

// A ground block that drops (map objects of type 8): once the hero lands on it, or once it is
// activated, it waits a short delay, moves straight down at a constant speed, stops after a set
// distance and comes back up to its starting place after a cooldown. While it moves it crushes a
// hero caught below it; an enemy below its centre dies on contact, moving or not. A scenery layer
// of the stage map can be tied to it and moves with it.
//
// It takes no part in the activation area: it follows its body every frame. One return timer at
// most runs at a time; each drop starts its own and cancels any earlier one.
class DropGround : public PhysicsGround {
public:
    static constexpr ObjectType kType = 8;
    static constexpr float kDefaultDropDelay = 0.1f;
    // Below this the block has left the map (only a block moving up can report it this way).
    static constexpr float kFloorY = -100.0f;

    ENGINE_CREATE_FUNC(DropGround)
    DropGround();

    void lazyInit() override;
    // The shape, then the drop's settings ("delay", "cooldown", "speed", "distance", "stop").
    void initShapeAndPosition() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    // Drops only when the map object itself names "auto_activate" (whatever its value): a block
    // without it waits for the hero to land on it.
    void setActivate() override;
    void initImage() override;
    using PhysicsGround::initImage;

    // The drop after its delay.
    virtual void actionDrop();
    virtual void startDrop();
    // The return timer of this drop, replacing any earlier one.
    virtual void actionReturn();
    // Back at the start: snapped there and at rest, ready to drop again.
    virtual void checkReturn();

    bool isIdle() const { return _idle; }
    bool isReturning() const { return _returning; }
    const engine::Vec2& getStartPosition() const { return _startPos; }
    TiledLayer* getDecorLayer() const { return _decorLayer.get(); }

protected:
    void onUpdate(float dt) override;
    void onReturnTimer();
    bool isCrushing(float topOfBodyBelow) const;

    float _dropDelay = kDefaultDropDelay;
    float _returnDelay = 0.0f;
    float _speed = 0.0f;
    float _distance = 0.0f;
    bool _idle = true;
    bool _returning = false;
    bool _stopAtEnd = false;
    // The block passed its distance in this drop and was stopped there.
    bool _atEnd = false;
    engine::Vec2 _startPos;
    engine::Vec2 _decorStartPos;
    // Held, so a wall that takes the layer away leaves no dangling pointer; a layer without a
    // parent is left alone.
    engine::RefPtr<TiledLayer> _decorLayer;
};
