#pragma once

#include "engine/nodes/Sprite.h"
#include "objects/TrapComponent.h"
#include "world/ObjectManager.h"

// A saw (type 65) sliding back and forth along a chain drawn over its map rectangle: along the
// width of a wide object, down the height of a tall one (turned by 90 degrees), or "chain_length"
// px for a square one. It starts "start_at" px along, moves at "speed" px a second, plays the gear
// sound after its first half second while on screen, and hurts at the touch only.
class CircleSawWithChain : public TrapComponent {
public:
    static constexpr ObjectType kType = 65;
    static constexpr const char* kPicture = "Saw.png";
    static constexpr float kPictureRadius = 60.0f;
    static constexpr const char* kGearSound = "sfx_gearroll";
    static constexpr const char* kImpactSound = "sfx_impact_metal_shuriken";
    static constexpr float kSoundDelay = 0.5f;

    ENGINE_CREATE_FUNC(CircleSawWithChain)

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void initShapeAndPosition() override;
    void updateObject(float dt) override;

    virtual void initAnimation();
    // Places the saw that far along the chain, held between its ends.
    virtual void setTrapMoveDistance(float distance);

    int getChainRotation() const { return _chainRotation; }
    float getTravel() const { return _travel; }
    float getDistance() const { return _distance; }
    int getDirection() const { return _direction; }
    engine::Node* getChain() const { return _chain; }

protected:
    engine::Sprite* _sawSprite = nullptr;  // a child of the node
    int _chainRotation = 0;
    float _radius = 0.0f;
    float _speed = 0.0f;
    int _direction = 1;
    float _travel = 0.0f;
    float _distance = 0.0f;
    float _soundDelay = kSoundDelay;
    engine::Vec2 _origin;
    engine::Node* _chain = nullptr;  // a child of the map node
};
