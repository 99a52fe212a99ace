/*
 * Makes a sensor trap that deals fire hits, drawn as a base sprite with an endless particle flame
 * above it. The flame is paused and resumed as the trap leaves and enters the screen, and the hit
 * sound depends on whether the hit was really dealt.
 */
#include "objects/StaticFlame.h"

#include "app/GlobalInitFunction.h"
#include "engine/nodes/Sprite.h"
#include "world/PhysicsCategory.h"

namespace {
const GlobalInitFunction registerStaticFlame([] {
    ObjectManager::addNewObjectHandler(StaticFlame::kType, createMapObject<StaticFlame>);
});
}  // namespace

StaticFlame::StaticFlame() {
    _categoryBits = PhysicsCategory::EnemyAttack;
    _maskBits = PhysicsCategory::Player | PhysicsCategory::Enemy | PhysicsCategory::Ground | PhysicsCategory::EnemyAttack;
    _isSensor = true;
}

void StaticFlame::lazyInit() {
    TrapComponent::lazyInit();
    // Set after the base's lazyInit, so nothing done there can replace it. A hero killed with this
    // effect gets the fire death in PlayerState.
    _hitInfo.effect = HitEffect::Fire;
    initAnimation();
}

void StaticFlame::initAnimation() {
    if (!_owner) return;
    engine::Sprite* base = engine::Sprite::createWithSpriteFrameName(kFrame);
    if (base) {
        base->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        _owner->addChild(base);
    }
    _fire = engine::ParticleSystemQuad::create(kParticles);
    // Without particles the trap still works: _fire stays null and the screen callbacks skip it.
    if (!_fire) return;
    _fire->setDuration(engine::ParticleSystem::DURATION_INFINITY);
    // Grouped particles move with the emitter, so the flame stays in one piece if the node is
    // moved.
    _fire->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
    _fire->setPosition(base ? base->getPositionX() : 0.0f, kFireHeight);
    _owner->addChild(_fire);
}

void StaticFlame::onInScreen() {
    TrapComponent::onInScreen();
    if (_fire) _fire->resume();
}

void StaticFlame::onOutScreen() {
    TrapComponent::onOutScreen();
    // Spares the particle updates while nobody can see them; pausing keeps the flame's state for
    // the return.
    if (_fire) _fire->pause();
}

void StaticFlame::playerHitTrap() {
    // No crackle over a hero that is already dead.
    if (dealHit()) playSound(kFireSound);
}
