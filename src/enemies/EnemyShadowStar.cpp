/*
 * Makes the base brain throw projectiles in bursts with a rest between them. Each "start_attack"
 * event launches one and counts it, and the end of the attack animation compares the count with
 * the limit. Once the limit is met, _restTimer makes the range test fail until updateEnemy has run
 * it down.
 */
#include "enemies/EnemyShadowStar.h"

#include "app/GlobalInitFunction.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "enemies/EnemyStarshuriken.h"
#include "objects/ObjectComponent.h"
#include "world/EnemyManager.h"

namespace {

const GlobalInitFunction registerShadowStar([] {
    EnemyManager::addNewEnemyHandler(EnemyShadowStar::kType, createMapObject<EnemyShadowStar>);
});

}  // namespace

void EnemyShadowStar::lazyInit() {
    EnemyAI::lazyInit();
    if (_config) {
        _bulletOffset = _config->getPoint("bullet_offset");
        _bulletVelocity = _config->getPoint("bullet_velocity");
        _bulletShape = _config->getVectorPoint("bullet_shape");
    }
    _restTimer = 0.0f;
    _throwCount = 0;
    if (!_sound) return;
    _sound->setSoundEffect("attack", "enemy_8_atk");
    _sound->setSoundEffect("die", "enemy_8_die");
    _sound->setHitSounds({"sfx_archer_hit1", "sfx_archer_hit2"});
    _sound->setChargeSounds({"sfx_archer_run1", "sfx_archer_run2"});
}

bool EnemyShadowStar::isEnemyShadow() { return true; }

bool EnemyShadowStar::checkTargetOnAttackRange() {
    // Resting, it charges or patrols but never attacks.
    if (_restTimer > 0.0f) return false;
    return EnemyAI::checkTargetOnAttackRange();
}

void EnemyShadowStar::updateEnemy(float dt) {
    // Losing sight of the hero starts the burst over, so throws from separate sightings do not add
    // up to a rest.
    if (!_targetInVision) _throwCount = 0;
    EnemyAI::updateEnemy(dt);
    // Counted down after the base update, which therefore sees the timer as the last frame left
    // it.
    if (_restTimer > 0.0f) _restTimer -= dt;
}

void EnemyShadowStar::onSpineEvent(const std::string& eventName) {
    if (eventName != "start_attack") return;
    createArrow();
    ++_throwCount;
}

void EnemyShadowStar::onEndAnimation(int state) {
    // The count is checked here, not at the throw, so the last throw's animation plays out first.
    if (state == State::Attack && _throwCount == kThrowsBeforeRest) {
        _attacking = false;
        setEnemyState(State::Idle);
        _restTimer = kRestSeconds;
        _throwCount = 0;
    }
    EnemyAI::onEndAnimation(state);
}

engine::Node* EnemyShadowStar::createArrow() {
    return shootProjectile<EnemyStarshuriken>(_bulletOffset, _bulletVelocity, _bulletShape);
}
