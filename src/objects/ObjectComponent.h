#pragma once

#include "engine/base/Geometry.h"
#include "world/PhysicsComponent.h"

class ConfigComponent;
class PlayerPhysics;
class SoundComponent;

// The base of every object built from a stage map that is not an enemy: grounds, pick-ups,
// checkpoints, triggers, levers, the end gate, tokens, wood boxes, boss drops and traps.
//
// It places a sensor box from the map object's position and size (the node's position is the
// bottom centre of the box), links the node's configuration and sounds and the hero, activates
// itself at once or on request (a lever, an activation box) with an optional delay, and switches
// itself on and off as it enters and leaves the activation area: the window widened by 640 px
// left and right and 360 px below and above. The component's enabled flag is the in-area state.
//
// Subclasses put their per-frame work into updateObject, which runs only while the object is in
// the area, activated and past its delay.
class ObjectComponent : public PhysicsComponent {
public:
    static constexpr float kActiveMarginX = 640.0f;
    static constexpr float kActiveMarginY = 360.0f;

    ENGINE_CREATE_FUNC(ObjectComponent)
    ObjectComponent();

    void lazyInit() override;
    // Activation is one way: nothing undoes it.
    void setActivate() override;

    // Whether the object stays active off screen.
    virtual bool activeOutScreen();
    // Places the node and builds the body's fixtures from the map object.
    virtual void initShapeAndPosition();
    // Whether the object's box meets the activation area.
    virtual bool checkInScreen();
    virtual void onInScreen();
    virtual void onOutScreen();
    // Per-frame work of an object in the area, activated and past its delay.
    virtual void updateObject(float dt);

    bool isActivated() const { return _activated; }
    float getActivateDelay() const { return _activateDelay; }
    const engine::Size& getSize() const { return _size; }
    const engine::Rect& getActiveRect() const { return _activeRect; }
    ConfigComponent* getConfig() const { return _config; }

protected:
    void onUpdate(float dt) override;

    ConfigComponent* _config = nullptr;
    SoundComponent* _sound = nullptr;
    engine::Size _size;
    engine::Size _winSize;
    engine::Rect _activeRect;
    PlayerPhysics* _player = nullptr;
    bool _activated = false;
    // An object that does not move: the area test applies even when it stays active off screen.
    bool _stationary = false;
    // The map object's "active_out_screen": it stays active off screen.
    bool _activeOutScreenProperty = false;
    float _activateDelay = 0.0f;
};

// The creator every map-object class registers for its type: it keeps a component the node
// already has under PhysicsComponent::kName and otherwise attaches a new T there.
template <class T>
void createMapObject(engine::Node* node) {
    if (node && !node->getComponent(PhysicsComponent::kName)) attachComponent<T>(node, PhysicsComponent::kName);
}
