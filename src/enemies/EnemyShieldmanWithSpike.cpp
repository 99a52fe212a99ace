#include "enemies/EnemyShieldmanWithSpike.h"

#include "app/GlobalInitFunction.h"
#include "enemies/EnemyAnimation.h"
#include "enemies/EnemyAttackBoxPhysics.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemyShieldPhysics.h"
#include "enemies/EnemyShieldman.h"
#include "enemies/EnemyState.h"
#include "enemies/ShieldWithSpikePhysics.h"
#include "objects/ObjectComponent.h"
#include "world/EnemyManager.h"

namespace {

const GlobalInitFunction registerShieldmanWithSpike([] {
    EnemyManager::addNewEnemyHandler(EnemyShieldmanWithSpike::kType, createMapObject<EnemyShieldmanWithSpike>);
});

constexpr float kGroundProbe = 5.0f;

int formOf(bool raised, bool facingRight) { return (raised ? 2 : 0) + (facingRight ? 1 : 2); }

void playAttackIn(EnemyState* state, int which) {
    if (!state) return;
    StateInfo info = state->getStateInfo(which);
    info.animationName = "attack";
    state->replaceStateInfo(which, info);
}

}  // namespace

void EnemyShieldmanWithSpike::lazyInit() {
    EnemyAI::lazyInit();
    initShield();
    if (_state) {
        StateInfo run = _state->getStateInfo(State::Run);
        run.animationName = "attack";
        _state->setStateInfo(State::Run, run);
    }
    setShieldmenSounds(_sound);
    _shieldRaised = false;
    // The spikes hurt from now on.
    enableAttackBox();
}

// ---- the shield

void EnemyShieldmanWithSpike::initShield() {
    if (!_config || !_owner) return;
    _shieldSize = _config->getSize("shield_box");
    _shieldOffset = _config->getPoint("shield_offset");
    _shield = attachComponent<ShieldWithSpikePhysics>(_owner);
    if (!_shield) return;
    _shield->initComponent();
    _shield->setBodyType(b2_kinematicBody);
    _shield->setActive(true);
    updateShieldPos();
}

void EnemyShieldmanWithSpike::shapeShield(bool raised, bool facingRight) {
    // A fixture made anew starts its contacts anew: only a change of form makes one.
    const int form = formOf(raised, facingRight);
    if (!_shield || form == _shieldForm) return;
    _shieldForm = form;
    ++_shieldShapeChanges;
    _shield->removeAllShape();
    if (raised) {
        _shield->addBoxShape(_shieldSize.width, _shieldSize.height, engine::Vec2(0.0f, kRaisedShieldLift));
    } else {
        _shield->addBoxShape(_shieldSize.height, _shieldSize.width);
    }
}

void EnemyShieldmanWithSpike::updateShieldPos() {
    if (!_shield || !_owner) return;
    const bool right = getFaceDirection();
    const float side = right ? 1.0f : -1.0f;
    if (_shieldRaised) {
        shapeShield(true, right);
        _shield->setBodyTransform(_owner->getPosition() + engine::Vec2(side * _shieldOffset.x, _shieldOffset.y), 0.0f);
        return;
    }
    if (currentState() == State::Die2) return;
    // Flat over its head.
    shapeShield(false, right);
    _shield->setBodyTransform(_owner->getPosition() + engine::Vec2(side * kFlatShieldAhead, kFlatShieldHeight), 0.0f);
}

void EnemyShieldmanWithSpike::raiseShield() {
    playAttackIn(_state, State::Move);
    playAttackIn(_state, State::Idle);
    _shieldRaised = true;
    if (_shield) _shield->setActive(true);
}

// ---- the frame

void EnemyShieldmanWithSpike::updateEnemy(float dt) {
    EnemyAI::updateEnemy(dt);
    // The spikes are always on: a time stop that switched them off ends with its freeze.
    if (_attackBox && !_attackBox->isActive()) enableAttackBox();
    updateAttackBox();
    updateShieldPos();
    if (_targetInVision && !_shieldRaised) raiseShield();
}

void EnemyShieldmanWithSpike::attackTarget() {}

void EnemyShieldmanWithSpike::faceToTarget() {
    if (_faceTimer <= 0.0f) EnemyAI::faceToTarget();
}

bool EnemyShieldmanWithSpike::checkMovingOnGround() {
    return groundAhead(_bodySize.width / 2.0f + kGroundProbe + kEarlierTurn);
}

void EnemyShieldmanWithSpike::updateMoving() {
    // The brain waits at a cliff for a hero in sight; this one turns back whatever it sees.
    const bool seen = _targetInVision;
    _targetInVision = false;
    EnemyAI::updateMoving();
    _targetInVision = seen;
}

// ---- hits and death

void EnemyShieldmanWithSpike::bulletHit(HitInfo& hit, PhysicsComponent* weapon) {
    if (_shieldRaised && EnemyShieldPhysics::stopsThrow(hit, weapon, getFaceDirection())) return;
    EnemyAI::bulletHit(hit, weapon);
}

void EnemyShieldmanWithSpike::die() {
    if (isDead()) return;
    destroyBody();
    if (_animation) _animation->disableAnimToxic();
    // The remains stay, in their death pose.
    if (_state) _state->setStateInfo(State::Die, StateInfo(_shieldRaised ? "die2" : "die", false, State::None));
    if (!_shieldRaised && _shield) _shield->destroyBody();
    if (_state) _state->enemyDie();
    // A raised shield stays an obstacle where it is, and the spikes keep hurting.
    updateAttackBox();
    enableAttackBox();
}
