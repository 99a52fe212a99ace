/*
 * Fills the table of enemy states with their animations, then matches the pace of walking and
 * running to the configured speeds. The constructor writes the table with the default time scales,
 * so lazyInit() can correct two entries once the config component has been found.
 */
#include "enemies/EnemyState.h"

#include "enemies/EnemyConfig.h"

EnemyState::EnemyState() {
    setStateInfo(State::Idle, StateInfo("idle", true, State::None));
    setStateInfo(State::Move, StateInfo("move", true, State::None));
    setStateInfo(State::Run, StateInfo("run", true, State::None));
    setStateInfo(State::Attack, StateInfo("attack", false, State::None));
    setStateInfo(State::Active, StateInfo("active", false, State::Move));
    setStateInfo(State::Inactive, StateInfo("inactive", false, State::None));
    setStateInfo(State::Die, StateInfo("die", false, State::Removed));
    setStateInfo(State::CastSkill, StateInfo("idle", false, State::None));
    setStateInfo(State::Dash, StateInfo("dash", true, State::None));
    setStateInfo(State::Revive, StateInfo("revive", true, State::Idle));
    setStateInfo(State::Transfiguration, StateInfo("transfiguration", true, State::None));
}

void EnemyState::lazyInit() {
    StateComponent::lazyInit();
    _config = getComponent<EnemyConfig>(ConfigComponent::kName);
    // The config is initialised before its speeds are read on the next line.
    if (_config) _config->initComponent();
    applyMoveTimeScales();
}

void EnemyState::applyMoveTimeScales() {
    if (!_config) return;
    auto scale = [this](int state, float speed, float drawnSpeed) {
        // A speed of 0 or a NaN leaves the time scale alone, which also rules out dividing by 0.
        // Moving at 150 with art drawn for 100 gives 1.5.
        if (!(speed > 0.0f) || !(drawnSpeed > 0.0f)) return;
        StateInfo info = getStateInfo(state);
        if (info.animationName.empty()) return;  // a kind whose table has no such state
        info.timeScale = speed / drawnSpeed;
        setStateInfo(state, info);
    };
    scale(State::Move, _config->moveSpeed, _config->animMoveSpeed);
    scale(State::Run, _config->chargeSpeed, _config->animChargeSpeed);
}

void EnemyState::enemyDie() {
    if (!isDead()) setState(State::Die);
}
