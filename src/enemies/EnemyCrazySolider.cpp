#include "enemies/EnemyCrazySolider.h"

#include "app/GlobalInitFunction.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "objects/ObjectComponent.h"
#include "world/EnemyManager.h"

namespace {

const GlobalInitFunction registerCrazySolider([] {
    EnemyManager::addNewEnemyHandler(EnemyCrazySolider::kType, createMapObject<EnemyCrazySolider>);
});

}  // namespace

void EnemyCrazySolider::lazyInit() {
    EnemyAI::lazyInit();
    if (_config) {
        _attackDuration = _config->getFloat("duration", 0.0f);
        _attackSpeed = _config->getFloat("speedAttack", 0.0f);
    }
    _attackTimer = 0.0f;
    if (!_sound) return;
    _sound->setSoundEffect("attack", "sfx_soldier_atk");
    _sound->setSoundEffect("die", "sfx_soldier_die");
    _sound->setHitSounds({"sfx_soldier_hit1", "sfx_soldier_hit2", "sfx_soldier_hit3"});
    _sound->setChargeSounds({"sfx_soldier_run1", "sfx_soldier_run2"});
}

bool EnemyCrazySolider::checkTargetOnAttackRange() { return true; }

void EnemyCrazySolider::attackTarget() {
    EnemyAI::attackTarget();
    _attackTimer = _attackDuration;
}

void EnemyCrazySolider::onSpineEvent(const std::string& eventName) { switchAttackBoxByEvent(eventName); }

void EnemyCrazySolider::updateEnemy(float dt) {
    EnemyAI::updateEnemy(dt);
    if (!_attacking) return;
    // The rush ends with its time, or earlier with its animation (the brain's attack end).
    _attackTimer -= dt;
    if (_attackTimer > 0.0f) return;
    _attacking = false;
    disableAttackBox();
    resumeAfterAttack();
}

void EnemyCrazySolider::updateMoving() {
    // 1. Waiting.
    if (_holdTimer > 0.0f) {
        zeroVelocity();
        return;
    }
    // 2. A cliff ahead: wait for a hero in sight, else turn back.
    if (!checkMovingOnGround()) {
        if (_targetInVision) {
            _holdTimer = kCliffHoldSeconds;
            zeroVelocity();
            return;
        }
        setFaceDirection(!getFaceDirection());
    }
    // 3. It moves during its attack; the attack pause and its hit points do not slow it.
    float speed = 0.0f;
    if (_attacking) {
        speed = _attackSpeed;
    } else if (_charging) {
        speed = _config ? _config->chargeSpeed : 0.0f;
        if (checkWallAhead(false)) setFaceDirection(!getFaceDirection());
    } else if (currentState() == State::Move && _config) {
        speed = _config->moveSpeed;
    }
    // 4. and 5.
    if (_slowTimer > 0.0f) speed -= speed * _slowPercent / 100.0f;
    setHorizontalVelocity(getFaceDirection() ? speed : -speed);
}
