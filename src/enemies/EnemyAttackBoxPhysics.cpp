/*
 * Lets an enemy's attack box hurt the hero at first touch and again on each update while they
 * overlap. Both box classes pass their contacts, updates and current hit record to an
 * EnemyAttackTouch of their own, so two boxes on one enemy keep separate overlaps.
 */
#include "enemies/EnemyAttackBoxPhysics.h"

#include "objects/PlayerPhysics.h"
#include "world/EnemyManager.h"
#include "world/PhysicsCategory.h"

namespace {
constexpr std::uint16_t kAttackMask = PhysicsCategory::Player | PhysicsCategory::Ground;

// The category must equal Player exactly; a null fixture or one with further category bits does
// not count.
bool isHero(const b2Fixture* fixture) {
    return fixture && fixture->GetFilterData().categoryBits == PhysicsCategory::Player;
}

// A template because the two boxes derive from different base classes.
template <class Box>
void turnAgainstTheHero(Box& box) {
    box.setCategoryBits(PhysicsCategory::EnemyAttack);
    box.setMaskBits(kAttackMask);
}
}  // namespace

// ---- the rule

void EnemyAttackTouch::begin(const b2Fixture* other, const HitInfo& hit) {
    if (!isHero(other)) return;
    targetPhysics = EnemyManager::getInstance()->_targetPhysics;
    // Without a hero the overlap is not recorded, so update stays idle until another begin
    // contact.
    if (!targetPhysics) return;
    targetPhysics->takeDamage(hit);
    touchingTarget = true;
}

void EnemyAttackTouch::end(const b2Fixture* other) {
    // Ground can be touched too, and its end contact must not end the overlap with the hero.
    if (isHero(other)) touchingTarget = false;
}

void EnemyAttackTouch::update(const HitInfo& hit) {
    if (!touchingTarget) return;
    // The stage may have let go of the hero since the touch.
    targetPhysics = EnemyManager::getInstance()->_targetPhysics;
    if (!targetPhysics) return;
    // Only the repeated hits check this here; begin passes its hit on whatever the hero's state.
    if (targetPhysics->isPlayerDie() || targetPhysics->isImmortal()) return;
    targetPhysics->takeDamage(hit);
}

// ---- the boxes

EnemyAttackBoxPhysics::EnemyAttackBoxPhysics() { turnAgainstTheHero(*this); }

void EnemyAttackBoxPhysics::onBeginContact(b2Fixture* other, b2Contact*) { _touch.begin(other, _hitInfo); }

void EnemyAttackBoxPhysics::onEndContact(b2Fixture* other, b2Contact*) { _touch.end(other); }

void EnemyAttackBoxPhysics::onUpdate(float) { _touch.update(_hitInfo); }

EnemyAttackBoxPhysics2::EnemyAttackBoxPhysics2() { turnAgainstTheHero(*this); }

void EnemyAttackBoxPhysics2::onBeginContact(b2Fixture* other, b2Contact*) { _touch.begin(other, _hitInfo); }

void EnemyAttackBoxPhysics2::onEndContact(b2Fixture* other, b2Contact*) { _touch.end(other); }

void EnemyAttackBoxPhysics2::onUpdate(float) { _touch.update(_hitInfo); }
