#include "enemies/EnemyShadowSword.h"

#include "app/GlobalInitFunction.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "objects/ObjectComponent.h"
#include "objects/PlayerPhysics.h"
#include "world/EnemyManager.h"

namespace {

const GlobalInitFunction registerShadowSword([] {
    EnemyManager::addNewEnemyHandler(EnemyShadowSword::kType, createMapObject<EnemyShadowSword>);
});

}  // namespace

void EnemyShadowSword::lazyInit() {
    EnemyAI::lazyInit();
    if (!_sound) return;
    _sound->setSoundEffect("attack", "enemy_7_atk");
    _sound->setSoundEffect("die", "enemy_7_die");
}

bool EnemyShadowSword::isEnemyShadow() { return true; }

void EnemyShadowSword::attackTarget() {
    // 1. to 3. Out of the shadow, and beside the hero at once (the brain has just turned it).
    setEnemyState(State::Move);
    if (_targetPhysics) {
        const engine::Vec2 hero = _targetPhysics->getPosition();
        const float x = getFaceDirection() ? hero.x - kBlinkGap : hero.x + kBlinkGap;
        setBodyTransform(engine::Vec2(x, hero.y), getRotation());
    }
    // 4.
    EnemyAI::attackTarget();
}

void EnemyShadowSword::onSpineEvent(const std::string& eventName) { switchAttackBoxByEvent(eventName); }

void EnemyShadowSword::onEndAnimation(int state) {
    // A miss: back into the shadow at once, with no attack pause.
    if (state == State::Attack && !_targetInAttackRange) {
        _attacking = false;
        setEnemyState(State::Idle);
        return;
    }
    EnemyAI::onEndAnimation(state);
}
