/*
 * Adds sounds and blow timing to the base melee brain. lazyInit runs the base set-up first and
 * then names the sounds, while the skeleton's events open and close the attack box during play.
 */
#include "enemies/EnemyLumberjack.h"

#include "app/GlobalInitFunction.h"
#include "enemies/EnemySound.h"
#include "objects/ObjectComponent.h"
#include "world/EnemyManager.h"

namespace {

const GlobalInitFunction registerLumberjack([] {
    EnemyManager::addNewEnemyHandler(EnemyLumberjack::kType, createMapObject<EnemyLumberjack>);
});

}  // namespace

void EnemyLumberjack::lazyInit() {
    EnemyAI::lazyInit();
    if (!_sound) return;
    _sound->setSoundEffect("attack", "sfx_soldier_atk");
    _sound->setSoundEffect("die", "sfx_soldier_die");
    _sound->setHitSounds({"sfx_soldier_hit1", "sfx_soldier_hit2", "sfx_soldier_hit3"});
    _sound->setChargeSounds({"sfx_soldier_run1", "sfx_soldier_run2"});
}

void EnemyLumberjack::onSpineEvent(const std::string& eventName) {
    // Other event names leave the box as it is.
    if (eventName == "start_attack") {
        enableAttackBox();
    } else if (eventName == "end_attack") {
        disableAttackBox();
    }
}
