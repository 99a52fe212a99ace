/*
 * Adds shooting to the common enemy brain. lazyInit reads the arrow's offset, velocity and outline
 * from the config, and the "attack" event of the skeleton later fires createArrow with them, so
 * the shot keeps time with the animation and not with the start of the attack.
 */
#include "enemies/EnemyBowman.h"

#include "app/GlobalInitFunction.h"
#include "enemies/BowmanArrow.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "objects/ObjectComponent.h"
#include "world/EnemyManager.h"

namespace {

const GlobalInitFunction registerBowman([] {
    EnemyManager::addNewEnemyHandler(EnemyBowman::kType, createMapObject<EnemyBowman>);
});

// Shared by the hit sounds and onEnemyDie, which must name the same sound for the cut to work.
constexpr const char* kDeathCutHitSound = "sfx_archer_hit2";

}  // namespace

void EnemyBowman::lazyInit() {
    EnemyAI::lazyInit();
    if (_config) {
        _bulletOffset = _config->getPoint("bullet_offset");
        _bulletVelocity = _config->getPoint("bullet_velocity");
        _bulletShape = _config->getVectorPoint("bullet_shape");
    }
    if (!_sound) return;
    _sound->setSoundEffect("attack", "sfx_archer_atk");
    _sound->setSoundEffect("die", "sfx_archer_die");
    _sound->setHitSounds({"sfx_archer_hit1", kDeathCutHitSound});
    _sound->setChargeSounds({"sfx_archer_run1", "sfx_archer_run2"});
}

void EnemyBowman::attackTarget() { EnemyAI::attackTarget(); }

void EnemyBowman::onSpineEvent(const std::string& eventName) {
    if (eventName == "attack") createArrow();
}

void EnemyBowman::onEndAnimation(int state) {
    // With the hero gone, the attack is closed here and the return keeps the base from handling
    // the same ending as well. While the hero is in range, the base decides what follows.
    if (state == State::Attack && !_targetInAttackRange) {
        _attacking = false;
        setEnemyState(State::Idle);
        return;
    }
    EnemyAI::onEndAnimation(state);
}

void EnemyBowman::onEnemyDie() {
    EnemyAI::onEnemyDie();
    // The death cry is not to be drowned by the hit that caused it.
    if (_sound) _sound->stopPlayingSound(kDeathCutHitSound);
}

engine::Node* EnemyBowman::createArrow() {
    return shootProjectile<BowmanArrow>(_bulletOffset, _bulletVelocity, _bulletShape);
}
