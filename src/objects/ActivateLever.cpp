/*
 * Works a lever that switches once: a touch by the hero's attack queues activateLever for after
 * the physics step, where it swings, loses its shapes and activates its targets through
 * ActivateBox. _switched guards both the contact and the queued call, and nothing here clears it
 * again.
 */
#include "objects/ActivateLever.h"

#include "app/GlobalInitFunction.h"
#include "objects/ActivateBox.h"
#include "objects/ObjectActions.h"
#include "objects/ObjectArt.h"
#include "objects/PlayerPhysics.h"
#include "world/ConfigComponent.h"
#include "world/EnemyManager.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

namespace {

const GlobalInitFunction registerLever([] {
    ObjectManager::addNewObjectHandler(ActivateLever::kType, createMapObject<ActivateLever>);
});

}  // namespace

// The hero's body is in the mask too, but onBeginContact answers only to his attacks.
ActivateLever::ActivateLever() { _maskBits = PhysicsCategory::Player | PhysicsCategory::PlayerAttack; }

void ActivateLever::lazyInit() {
    ObjectComponent::lazyInit();
    if (_config) _targets = _config->getVectorInt("activate_objects");
    initAnimation();
}

void ActivateLever::initAnimation() {
    _skeleton = ObjectArt::addSkeleton(_owner, kSkeleton);
    ObjectArt::playOnce(_skeleton.get(), "idle");
}

void ActivateLever::onBeginContact(b2Fixture* other, b2Contact*) {
    if (!_switched && object_actions::isCategory(other, PhysicsCategory::PlayerAttack)) {
        object_actions::runAfterStep(this, &ActivateLever::activateLever);
    }
}

void ActivateLever::activateLever() {
    // A sword box and a thrown weapon in the same step queue it twice.
    if (_switched || !_owner) return;
    // 1. It swings away from the hero.
    PlayerPhysics* hero = EnemyManager::getInstance()->_targetPhysics;
    const bool heroOnTheRight = hero && hero->getPosition().x - _owner->getPositionX() > 0.0f;
    // With the lever at x 300 and the hero at 340 the difference is 40, so it swings left. With no
    // hero, or one at the same x, it swings right.
    ObjectArt::playOnce(_skeleton.get(), heroOnTheRight ? "switch_left" : "switch_right");
    // 2. to 5.
    removeAllShape();
    ActivateBox::activateObjects(_owner, _targets);
    _switched = true;
    if (_sound) _sound->playSound(kSound, false);
}
