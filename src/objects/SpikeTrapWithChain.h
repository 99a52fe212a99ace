#pragma once

#include "engine/nodes/Sprite.h"
#include "objects/TrapComponent.h"
#include "world/ObjectManager.h"

// A spike block (type 61) the size of its map object sliding back and forth along a chain of
// "chain_length" px from its map position, turned by "rotation". It starts "start_at" px along,
// moves at "speed" px a second and hurts at the touch only.
class SpikeTrapWithChain : public TrapComponent {
public:
    static constexpr ObjectType kType = 61;
    static constexpr const char* kFrame = "chain_trap";
    static constexpr float kPictureWidth = 50.0f;
    static constexpr float kPictureHeight = 25.0f;
    static constexpr const char* kImpactSound = "sfx_impact_metal_shuriken";

    ENGINE_CREATE_FUNC(SpikeTrapWithChain)

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void initShapeAndPosition() override;
    void updateObject(float dt) override;

    virtual void initAnimation();
    virtual void setTrapMoveDistance(float distance);

    float getTravel() const { return _travel; }
    float getDistance() const { return _distance; }
    engine::Node* getChain() const { return _chain; }

protected:
    engine::Sprite* _spikeSprite = nullptr;  // a child of the node
    int _chainRotation = 0;
    float _speed = 0.0f;
    int _direction = 1;
    float _travel = 0.0f;
    float _distance = 0.0f;
    engine::Vec2 _origin;
    engine::Node* _chain = nullptr;  // a child of the map node
};
