#include "enemies/EnemySkeleton.h"

#include "app/GlobalInitFunction.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "objects/ObjectComponent.h"
#include "world/EnemyManager.h"

namespace {

const GlobalInitFunction registerSkeleton([] {
    EnemyManager::addNewEnemyHandler(EnemySkeleton::kType, createMapObject<EnemySkeleton>);
});

}  // namespace

void EnemySkeleton::lazyInit() {
    EnemyAI::lazyInit();
    _deathTime = _config ? _config->getFloat("deathTime", 0.0f) : 0.0f;
    if (!_sound) return;
    _sound->setSoundEffect("attack", "sfx_samuraiboss_atk");
    _sound->setSoundEffect("die", "sfx_samuraiboss_die");
}

void EnemySkeleton::onSpineEvent(const std::string& eventName) { switchAttackBoxByEvent(eventName); }

// ---- death and rising

void EnemySkeleton::onEnemyDie() {
    _reviveTimer = _deathTime;
    EnemyAI::onEnemyDie();
}

void EnemySkeleton::die() {
    _charging = false;
    _attacking = false;
    _chargeTimer = 0.0f;
    // The remains keep their body and are never taken off the map by the death.
    if (!_state) return;
    StateInfo death = _state->getStateInfo(State::Die);
    death.nextState = State::Idle;
    _state->setStateInfo(State::Die, death);
    _state->enemyDie();
}

void EnemySkeleton::onUpdate(float dt) {
    if (isDead()) {
        // Lying there, nothing else of it runs.
        _reviveTimer -= dt;
        if (_reviveTimer > 0.0f) return;
        revive();
    }
    // Its rise plays out before the brain sets its states again, from the frame after it.
    if (_rising) return;
    EnemyAI::onUpdate(dt);
}

void EnemySkeleton::revive() {
    if (!_state) return;
    // Before the state: a rise without art ends at once.
    _rising = true;
    _state->setStateInfo(State::Revive, StateInfo("attack", false, State::None));
    _state->setNewState(State::Revive);
    // A new life: its death may run again.
    _deathStarted = false;
}

void EnemySkeleton::onEndAnimation(int state) {
    if (state == State::Revive) _rising = false;
    EnemyAI::onEndAnimation(state);
}

void EnemySkeleton::onLeaveState(int left, int entered) {
    EnemyAI::onLeaveState(left, entered);
    if (left == State::Revive) _rising = false;
}
