#include "enemies/MonsterLurk.h"

#include "app/GlobalInitFunction.h"
#include "enemies/EnemyAnimation.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "objects/ObjectComponent.h"
#include "spine/SkeletonAnimation.h"
#include "world/EnemyManager.h"

namespace {

const GlobalInitFunction registerMonsterLurk([] {
    EnemyManager::addNewEnemyHandler(MonsterLurk::kType, createMapObject<MonsterLurk>);
});

void renameState(EnemyState* state, int which, const char* animation) {
    if (!state) return;
    StateInfo info = state->getStateInfo(which);
    info.animationName = animation;
    state->setStateInfo(which, info);
}

}  // namespace

void MonsterLurk::lazyInit() {
    EnemyAI::lazyInit();
    renameState(_state, State::Active, "appear");
    renameState(_state, State::Run, "runattack");
    if (!_sound) return;
    _sound->setSoundEffect("attack", "sfx_monsterlurk_atk");
    _sound->setSoundEffect("die", "sfx_monsterlurk_die");
    _sound->setSoundEffect("appear", "sfx_monsterlurk_appear");
    _sound->setHitSounds({"sfx_monsterlurk_hit1", "sfx_monsterlurk_hit2"});
    _sound->setChargeSounds({"sfx_monsterlurk_run1", "sfx_monsterlurk_run2"});
}

void MonsterLurk::onInScreen() {
    EnemyAI::onInScreen();
    // Back in hiding when it left before it was out.
    if (!_appeared) setEnemyState(State::Inactive);
    setActive(_appeared);
}

// ---- hidden until seen

void MonsterLurk::updateTargetInVision() {
    if (!_appeared) {
        setStateActive();
        return;
    }
    EnemyAI::updateTargetInVision();
}

void MonsterLurk::updateTargetOutVision() {
    if (_appeared) EnemyAI::updateTargetOutVision();
}

void MonsterLurk::setStateActive() {
    if (currentState() == State::Active) return;
    faceToTarget();
    setEnemyState(State::Active);
    if (_owner) _owner->setLocalZOrder(kEmergedZOrder);
    setActive(true);
    if (_sound) _sound->playSoundEffect("appear", false);
    if (spine::SkeletonAnimation* skeleton = _animation ? _animation->getCurrentSpine() : nullptr) {
        skeleton->setAnimation(SpineComponent::kHandTrack, "dust", false);
    }
}

void MonsterLurk::onEndAnimation(int state) {
    if (state == State::Active) {
        _appeared = true;
        _attacking = false;
    }
    EnemyAI::onEndAnimation(state);
}

void MonsterLurk::onLeaveState(int left, int entered) {
    EnemyAI::onLeaveState(left, entered);
    if (left != State::Active) return;
    // The emergence cut short (a time stop) counts as done; only going back into hiding, when
    // it left the screen half out, does not.
    _attacking = false;
    if (entered != State::Inactive) _appeared = true;
}

// ---- the attack box

void MonsterLurk::updateEnemy(float dt) {
    // A dead monster hurts no more, whatever it was doing.
    if (isDead()) {
        disableAttackBox();
        return;
    }
    EnemyAI::updateEnemy(dt);
    // It hurts while it strikes and while it charges (not standing still with the charge set).
    if ((_charging && currentState() != State::Idle) || _attacking) {
        enableAttackBox();
    } else {
        disableAttackBox();
    }
    if (_attacking || _charging) updateAttackBox();
    if (currentState() == State::Inactive && _owner) _owner->setLocalZOrder(kHiddenZOrder);
}

void MonsterLurk::onSpineEvent(const std::string& eventName) {
    if (eventName == "start_attack") {
        if (currentState() == State::Active) _attacking = true;
        enableAttackBox();
    } else if (eventName == "end_attack") {
        disableAttackBox();
    }
}
