#include "enemies/EnemyState.h"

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
