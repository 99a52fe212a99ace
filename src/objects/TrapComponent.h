#pragma once

#include "engine/base/Geometry.h"
#include "objects/ObjectComponent.h"
#include "world/HitInfo.h"

class TrapAttackBoxPhysics;

// The base of every trap of a stage map (types 50 to 67): a map object that kills the hero on
// touch. The hero's begin contact hits at once; every update while the hero stays in contact hits
// again unless the hero is immune, so a hero whose immunity runs out inside a trap dies in the
// next update. The trap form of the shape is one box of the map object's size standing on the
// node (raised by half its height plus `_shapeOffset`), turned by "rotation".
//
// A hit of type 7 kills unless the hero is dead or immune; its damage matters only for the
// boulder, the one trap that hurts enemies.
class TrapComponent : public ObjectComponent {
public:
    static constexpr int kDamage = 1;

    ENGINE_CREATE_FUNC(TrapComponent)
    TrapComponent();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void onEndContact(b2Fixture* other, b2Contact* contact) override;
    bool activeOutScreen() override;
    void initShapeAndPosition() override;
    // Hits again while the hero stays in contact and is not immune.
    void updateObject(float dt) override;

    // Hurts the hero with the trap's hit record.
    virtual void playerHitTrap();

    bool isPlayerTouching() const { return _playerTouching; }
    const HitInfo& getHitInfo() const { return _hitInfo; }
    const engine::Vec2& getShapeOffset() const { return _shapeOffset; }

protected:
    // The trap form of playerHitTrap: true when the hit reached the hero (known and alive), whatever
    // the hero then made of it.
    bool dealHit();
    // The hurting box of the fire and bolt traps: a trap attack box on the same node, given the
    // trap's hit record; null when the node already carries a component of the attack box's name.
    TrapAttackBoxPhysics* attachAttackBox();
    // Plays a sound of "sounds/ingame" through the node's sound component, once.
    void playSound(const char* name);
    // Keeps a looping sound playing while the node is on screen and running, and stopped
    // otherwise; asked every frame, it touches the sound only when that changes.
    void loopWhileOnScreen(const char* name);
    static bool isHero(const b2Fixture* fixture);
    static bool isPlayerAttack(const b2Fixture* fixture);

    bool _playerTouching = false;
    engine::Vec2 _shapeOffset;
    HitInfo _hitInfo;
};
