#pragma once

#include "engine/nodes/Sprite.h"
#include "objects/TrapComponent.h"
#include "world/ObjectManager.h"

// An axe (type 63) swinging half a turn below its pivot at the map position: it waits
// "delay_time" seconds pointing left, swings anticlockwise through the bottom at "speed" degrees a
// second to point right, waits, and swings back, for ever and anywhere on the map. Only the blade,
// a box 100 x "scale" px from the pivot, hurts; the grip has no shape.
class AxeTrap : public TrapComponent {
public:
    static constexpr ObjectType kType = 63;
    static constexpr const char* kGripPicture = "gripe2.png";
    static constexpr const char* kBladePicture = "axe2.png";
    static constexpr float kDefaultSpeed = 540.0f;  // degrees a second
    static constexpr int kSwingActionTag = 6301;

    ENGINE_CREATE_FUNC(AxeTrap)
    AxeTrap();

    void lazyInit() override;
    bool activeOutScreen() override;
    bool checkInScreen() override;
    void onOutScreen() override;
    void updateObject(float dt) override;

    virtual void initImage();
    // The blade: its picture, its box and the turning body.
    void createAnchor();

    float getAngularSpeed() const { return _angularSpeed; }
    float getHalfTurnTime() const { return _halfTurnTime; }
    engine::Sprite* getAxeSprite() const { return _axeSprite; }

protected:
    // The turning speed of the map in radians a second.
    float configuredSpeed() const;
    void swing(float sense);
    void stopAt(float bladeRotation, bool resetAngle);

    float _delayTime = 0.0f;
    float _angularSpeed = 0.0f;
    float _halfTurnTime = 0.0f;
    engine::Sprite* _axeSprite = nullptr;  // a child of the node
    float _axeScale = 0.5f;
};
