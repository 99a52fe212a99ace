#pragma once

#include "enemies/EnemyAI.h"

// The reviving skeleton (type 109): killed, it drops its loot and counts as a kill like any enemy,
// but its remains stay on the map with their body, and "deathTime" seconds later it rises (its
// "attack" animation, from the lying pose) and fights on. Its hit points are not restored: risen
// with hit points below 0 nothing hurts it; risen from an exact kill (0 left) the next hit kills it
// again, with new drops and a new rising.
class EnemySkeleton : public EnemyAI {
public:
    static constexpr int kType = 109;

    ENGINE_CREATE_FUNC(EnemySkeleton)

    void lazyInit() override;
    void die() override;
    void onEnemyDie() override;
    void onSpineEvent(const std::string& eventName) override;
    void onEndAnimation(int state) override;
    void onLeaveState(int left, int entered) override;

    // Raises the remains.
    void revive();

    float getDeathTime() const { return _deathTime; }
    float getReviveTimer() const { return _reviveTimer; }
    bool isRising() const { return _rising; }

protected:
    void onUpdate(float dt) override;

    float _deathTime = 0.0f;
    // Seconds left before the remains rise.
    float _reviveTimer = 0.0f;
    // Getting up: the brain waits until the rise has played.
    bool _rising = false;
};
