#pragma once

#include "enemies/EnemyAI.h"

// The plain melee enemy (type 101): the base brain's patrol, charge and attack, its own sounds,
// and a blow that hurts only between its attack animation's "start_attack" and "end_attack".
class EnemyLumberjack : public EnemyAI {
public:
    static constexpr int kType = 101;

    ENGINE_CREATE_FUNC(EnemyLumberjack)

    void lazyInit() override;
    void onSpineEvent(const std::string& eventName) override;
};
