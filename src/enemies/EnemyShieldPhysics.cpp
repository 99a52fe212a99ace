/*
 * Gives a shield its collision filter and its impact sound, and judges by a weapon's sideways
 * speed whether a throw is stopped.
 */
#include "enemies/EnemyShieldPhysics.h"

#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

EnemyShieldPhysics::EnemyShieldPhysics() {
    _categoryBits = PhysicsCategory::Object;
    _maskBits = kMask;
}

void EnemyShieldPhysics::lazyInit() {
    PhysicsComponent::lazyInit();
    _sound = getComponent<SoundComponent>(SoundComponent::kName);
}

void EnemyShieldPhysics::onBeginContact(b2Fixture* other, b2Contact*) {
    if (other && other->GetFilterData().categoryBits == PhysicsCategory::PlayerAttack && _sound) {
        _sound->playSound(kImpactSound, false);
    }
}

// A null weapon counts as speed 0 and is stopped. Facing right, a star at -300 flies at the shield
// and is stopped; one at +300 comes from behind and gets through.
bool EnemyShieldPhysics::stopsThrow(const HitInfo& hit, const PhysicsComponent* weapon, bool facingRight) {
    if (hit.hitType != HitType::ThrownWeapon) return false;
    const float vx = weapon ? weapon->getVelocity().x : 0.0f;
    return vx == 0.0f || (facingRight ? vx < 0.0f : vx > 0.0f);
}
