#pragma once

#include "engine/base/Geometry.h"
#include "enemies/EnemyAttackBoxPhysics.h"

// The hurting box of the fire and bolt traps (flame fountain, wall torch, electric post): an enemy
// attack box on the trap's own node, carrying the trap's hit record and shaped from a rectangle.
// The trap switches it on and off with setActive; a box switched off takes part in no contact.
class TrapAttackBoxPhysics : public EnemyAttackBoxPhysics {
public:
    ENGINE_CREATE_FUNC(TrapAttackBoxPhysics)

    using EnemyAttackBoxPhysics::updateAttackBox;
    // The box becomes the rectangle (pixels relative to the node) and the body goes to the node. A
    // rectangle without area leaves no shape: it would touch nothing.
    virtual void updateAttackBox(const engine::Rect& rect);
};
