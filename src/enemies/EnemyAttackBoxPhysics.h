#pragma once

#include "objects/PlayerAttackBoxPhysics.h"

class PlayerPhysics;

// What an enemy's attack box does to the hero: the hero's begin contact hits at once, and every
// frame of the overlap hits again while the hero is neither dead nor immune; the hero's end
// contact (or the box switched off) stops it. The hero's own rules decide what a hit does.
struct EnemyAttackTouch {
    void begin(const b2Fixture* other, const HitInfo& hit);
    void end(const b2Fixture* other);
    void update(const HitInfo& hit);

    // The box overlaps the hero's body.
    bool touchingTarget = false;
    // The hero's body, taken from the enemy factory at the first touch.
    PlayerPhysics* targetPhysics = nullptr;
};

// The hero's sword box turned against the hero: the attack box an enemy's brain shapes from its
// skeleton and switches on for an attack, hurting the hero with the enemy's hit record. The base
// of the traps' hurting boxes.
class EnemyAttackBoxPhysics : public PlayerAttackBoxPhysics {
public:
    ENGINE_CREATE_FUNC(EnemyAttackBoxPhysics)
    EnemyAttackBoxPhysics();

    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void onEndContact(b2Fixture* other, b2Contact* contact) override;

    bool isTouchingTarget() const { return _touch.touchingTarget; }

protected:
    void onUpdate(float dt) override;

    EnemyAttackTouch _touch;
};

// The same box under a second name, for the bosses that carry two.
class EnemyAttackBoxPhysics2 : public PlayerAttackBoxPhysics2 {
public:
    static constexpr const char* kName = "EnemyAttackBoxPhysics2";

    ENGINE_CREATE_FUNC(EnemyAttackBoxPhysics2)
    EnemyAttackBoxPhysics2();

    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void onEndContact(b2Fixture* other, b2Contact* contact) override;

    bool isTouchingTarget() const { return _touch.touchingTarget; }

protected:
    void onUpdate(float dt) override;

    EnemyAttackTouch _touch;
};
