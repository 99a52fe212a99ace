#pragma once

#include "enemies/EnemyShieldPhysics.h"

// The spiked shieldman's shield: the plain shield's body and rules under a name of its own. It
// rides flat over the enemy's head until the enemy first sees the hero, then stands in front.
class ShieldWithSpikePhysics : public EnemyShieldPhysics {
public:
    static constexpr const char* kName = "EnemyShieldSpikeComponent";

    ENGINE_CREATE_FUNC(ShieldWithSpikePhysics)
};
