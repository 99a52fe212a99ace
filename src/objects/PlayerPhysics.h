#pragma once

#include "world/PhysicsComponent.h"

// The hero's driving and physics component, attached under PhysicsComponent::kName. The enemy
// factory keeps it as the enemies' target. Its movement, damage and revival come with the hero.
class PlayerPhysics : public PhysicsComponent {
public:
    ENGINE_CREATE_FUNC(PlayerPhysics)
};
