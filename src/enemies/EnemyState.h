#pragma once

#include "world/StateComponent.h"

// The state machine of every enemy, filled with the enemy states and their animations.
class EnemyState : public StateComponent {
public:
    static constexpr const char* kName = "EnemyState";

    ENGINE_CREATE_FUNC(EnemyState)
    EnemyState();
};
