#pragma once

#include "engine/base/Geometry.h"
#include "enemies/EnemyBulletPhysics.h"

class PlayerPhysics;

// What the soul-hook boss's and the fox's projectiles share over the enemy projectile: the same
// weightless, continuous body (an outline, else a circle of the radius, else no shape yet), placed
// on its node but not launched: each kind starts moving, shapes itself and ends in its own way.
// None of them leaves for being off screen; when one ends, its node leaves the stage through an
// action, once.
class BossBulletPhysics : public EnemyBulletPhysics {
public:
    ENGINE_CREATE_FUNC(BossBulletPhysics)

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    bool isRemoving() const { return _removing; }

protected:
    void onUpdate(float dt) override;
    void resetForReuse() override;
    // The node leaves at the next action step; later calls change nothing.
    void removeByAction();
    // The hero the enemies take as their target, or null.
    static PlayerPhysics* hero();
    static bool isHero(const b2Fixture* fixture);
    static bool isGround(const b2Fixture* fixture);

    bool _removing = false;
};
