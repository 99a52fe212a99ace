#pragma once

#include "enemies/EnemyAI.h"

// The charging soldier (type 108): it attacks by rushing. As soon as it sees the hero it starts its
// attack and runs forward at "speedAttack" for "duration" seconds, hurting between its attack
// animation's "start_attack" and "end_attack"; a rush that reaches a cliff stops at the edge and
// waits there 2 s before it looks again. It never charges at the hero: a hero in sight always
// counts as within reach.
class EnemyCrazySolider : public EnemyAI {
public:
    static constexpr int kType = 108;
    // How long it waits at a cliff edge with the hero in sight.
    static constexpr float kCliffHoldSeconds = 2.0f;

    ENGINE_CREATE_FUNC(EnemyCrazySolider)

    void lazyInit() override;
    void onSpineEvent(const std::string& eventName) override;
    void updateEnemy(float dt) override;
    void attackTarget() override;
    bool checkTargetOnAttackRange() override;
    void updateMoving() override;

    float getAttackDuration() const { return _attackDuration; }
    float getAttackTimer() const { return _attackTimer; }
    float getAttackSpeed() const { return _attackSpeed; }

protected:
    // Seconds one rush lasts, and what is left of the current one.
    float _attackDuration = 0.0f;
    float _attackTimer = 0.0f;
    // px/s
    float _attackSpeed = 0.0f;
};
