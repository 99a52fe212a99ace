/*
 * Runs a trap that strikes the hero once. After lazyInit the skeleton idles in a loop over a
 * sensor box scaled with it. A hero contact reaches playerHitTrap through the base class; it hurts
 * the hero, plays the snap and ends with the node leaving its parent.
 */
#include "objects/StunTrap.h"

#include "app/GlobalInitFunction.h"
#include "core/SpineManager.h"
#include "engine/actions/ActionInstant.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"

namespace {
const GlobalInitFunction registerStunTrap([] { ObjectManager::addNewObjectHandler(StunTrap::kType, createMapObject<StunTrap>); });
}  // namespace

StunTrap::StunTrap() {
    _categoryBits = PhysicsCategory::EnemyAttack;
    // The mask admits more than the hero, but the inherited onBeginContact drops other categories
    // before playerHitTrap.
    _maskBits = PhysicsCategory::Player | PhysicsCategory::Enemy | PhysicsCategory::Ground | PhysicsCategory::EnemyAttack;
    _isSensor = true;
}

void StunTrap::lazyInit() {
    TrapComponent::lazyInit();
    initAnimation();
}

void StunTrap::initAnimation() {
    if (!_owner || !_config) return;
    _trapSkeleton = SpineManager::getInstance()->newAnim(kSkeleton, 1.0f);
    if (_trapSkeleton) _trapSkeleton->setAnimation(0, kIdleAnimation, true);
    const engine::Size size = _config->getSize();
    // A map width of 320 gives a scale of 2: a box 330 x 60 px, centred 30 px above the node.
    float scaleX = size.width / kScaleWidth;
    float scaleY = scaleX;
    if (_config->getBool("is_square_config", false)) {
        scaleX = size.width / kDrawnWidth;
        scaleY = size.height / kDrawnHeight;
        // The box is centred on the node, so half a width to the right puts its left edge at the
        // map position.
        _owner->setPosition(_config->getPosition() + engine::Vec2(size.width / 2.0f, 0.0f));
        removeAllShape();
        updatePhysicsTransform(engine::Vec2::ZERO);
    } else {
        removeAllShape();
    }
    addBoxShape(kDrawnWidth * scaleX, kBoxHeight * scaleY, engine::Vec2(0.0f, kBoxHeight / 2.0f * scaleY), 0.0f);
    if (_trapSkeleton) {
        _trapSkeleton->setScale(scaleX, scaleY);
        _owner->addChild(_trapSkeleton);
    }
}

void StunTrap::playerHitTrap() {
    // One strike: the trap is used up, whether or not the hero died.
    if (_struck) return;
    // Set before the hit, so that a call made while the hit is being dealt returns at once.
    _struck = true;
    dealHit();
    _playerTouching = false;
    playSound(kSnapSound);
    spine::TrackEntry* snap =
        _trapSkeleton && _trapSkeleton->findAnimation(kAttackAnimation) ? _trapSkeleton->setAnimation(0, kAttackAnimation, false) : nullptr;
    if (snap) {
        engine::Node* node = _owner;
        snap->setCompleteListener([node](spine::TrackEntry*) {
            if (node) node->removeFromParent();
        });
    } else if (_owner) {
        // Nothing to show the snap with: the trap goes at the next action step.
        _owner->runAction(engine::RemoveSelf::create());
    }
}
