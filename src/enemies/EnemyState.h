#pragma once

#include "world/StateComponent.h"

class EnemyConfig;

// The state machine of every enemy, filled with the enemy states and their animations. The walk
// and the run play at the speed the body moves: their time scales follow the configured speeds.
class EnemyState : public StateComponent {
public:
    static constexpr const char* kName = "EnemyState";

    ENGINE_CREATE_FUNC(EnemyState)
    EnemyState();

    void lazyInit() override;
    // The death state, unless the enemy is already dead.
    virtual void enemyDie();

    EnemyConfig* getConfig() const { return _config; }

protected:
    // The time scale of the walk and the run from the configured speeds.
    void applyMoveTimeScales();

    EnemyConfig* _config = nullptr;
};
