/*
 * Keeps a separate shield body in step with an enemy that the shared brain drives. lazyInit builds
 * the shield and leaves it inactive until the enemy comes on screen, and updateEnemy moves it
 * after the brain's own update. The attack events swap shield and attack box, and leaving the
 * attack state brings the shield back too. bulletHit asks only about facing and flight direction,
 * so a lowered shield still stops throws from the front.
 */
#include "enemies/EnemyShieldman.h"

#include "app/GlobalInitFunction.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemyShieldPhysics.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "objects/ObjectComponent.h"
#include "world/EnemyManager.h"

namespace {

const GlobalInitFunction registerShieldman([] {
    EnemyManager::addNewEnemyHandler(EnemyShieldman::kType, createMapObject<EnemyShieldman>);
});

}  // namespace

void setShieldmenSounds(EnemySound* sound) {
    if (!sound) return;
    sound->setSoundEffect("attack", "sfx_shieldmen_atk");
    sound->setSoundEffect("die", "sfx_shieldmen_die");
    sound->setHitSounds({"sfx_shieldmen_hit1", "sfx_shieldmen_hit2"});
    sound->setChargeSounds({"sfx_shieldmen_run1", "sfx_shieldmen_run2"});
}

void EnemyShieldman::lazyInit() {
    EnemyAI::lazyInit();
    initShield();
    // Asleep until it first comes on screen, as its body is.
    if (_shield) _shield->setActive(false);
    if (_state) {
        // The entry is copied and only its animation replaced, so the rest of the Run state stays
        // as it was set up.
        StateInfo run = _state->getStateInfo(State::Run);
        run.animationName = "runattack";
        _state->setStateInfo(State::Run, run);
    }
    setShieldmenSounds(_sound);
}

// Without a config or an owner no shield is made and _shield stays null, which is why its users
// test it first.
void EnemyShieldman::initShield() {
    if (!_config || !_owner) return;
    const engine::Size size = _config->getSize("shield_box");
    _shieldOffset = _config->getPoint("shield_offset");
    _shield = attachComponent<EnemyShieldPhysics>(_owner);
    if (!_shield) return;
    _shield->initComponent();
    _shield->addBoxShape(size.width, size.height);
    _shield->setBodyType(b2_kinematicBody);
    updateShieldPos();
}

void EnemyShieldman::updateShieldPos() {
    if (!_shield || !_owner) return;
    // Only x is mirrored. With an offset of (40, 50) and the enemy at (200, 100), the shield's
    // centre is (240, 150) facing right and (160, 150) facing left.
    const float x = getFaceDirection() ? _shieldOffset.x : -_shieldOffset.x;
    _shield->setBodyTransform(_owner->getPosition() + engine::Vec2(x, _shieldOffset.y), 0.0f);
}

void EnemyShieldman::updateEnemy(float dt) {
    EnemyAI::updateEnemy(dt);
    // A dead enemy's shield is not moved, as die() destroys its body.
    if (!isDead()) updateShieldPos();
}

void EnemyShieldman::onInScreen() {
    EnemyAI::onInScreen();
    if (_shield) _shield->setActive(true);
}

void EnemyShieldman::onOutScreen() {
    EnemyAI::onOutScreen();
    if (_shield) _shield->setActive(false);
}

void EnemyShieldman::onSpineEvent(const std::string& eventName) {
    // The shield is lowered for the blow.
    if (eventName == "start_attack") {
        enableAttackBox();
        if (_shield) _shield->setActive(false);
    } else if (eventName == "end_attack") {
        disableAttackBox();
        if (_shield) _shield->setActive(true);
    }
}

void EnemyShieldman::onLeaveState(int left, int entered) {
    EnemyAI::onLeaveState(left, entered);
    // A blow cut short before its "end_attack" raises the shield all the same.
    if (left == State::Attack && _shield && !isDead()) _shield->setActive(true);
}

void EnemyShieldman::bulletHit(HitInfo& hit, PhysicsComponent* weapon) {
    // Returning here keeps the stopped hit from the brain, so it has no effect on the enemy.
    if (EnemyShieldPhysics::stopsThrow(hit, weapon, getFaceDirection())) return;
    EnemyAI::bulletHit(hit, weapon);
}

void EnemyShieldman::die() {
    EnemyAI::die();
    if (_shield) _shield->destroyBody();
}
