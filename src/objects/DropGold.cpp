/*
 * Takes gold drops from creation to collection: lazyInit reads the amount and starts the picture,
 * a contact with the hero queues the collecting, and collectGold posts the amount. The common coin
 * is a dynamic body that ground contact brings to rest, with its node following. The boss drop is
 * a separate class that does not fall and hands its collecting to a shared helper.
 */
#include "objects/DropGold.h"

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "objects/ObjectActions.h"
#include "objects/ObjectArt.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

namespace {

const GlobalInitFunction registerGoldDrops([] {
    ObjectManager::addNewObjectHandler(DropGold::kType, createMapObject<DropGold>);
    ObjectManager::addNewObjectHandler(DropGoldForBoss::kType, createMapObject<DropGoldForBoss>);
});

}  // namespace

// ---- DropGold

DropGold::DropGold() {
    // Meets the hero and the ground (and enemy attacks, which it ignores).
    _categoryBits = PhysicsCategory::EnemyAttack;
    _maskBits = 0x0027;
}

void DropGold::lazyInit() {
    ObjectComponent::lazyInit();
    _amount = _config ? _config->getInt("gold_drop", 0) : 0;
    initAnimation();
}

void DropGold::initAnimation() {
    if (_owner) _owner->setLocalZOrder(kZOrder);
    _skeleton = ObjectArt::addSkeleton(_owner, kSkeleton);
    ObjectArt::playOnce(_skeleton.get(), "gold_ilde");
    // The coin falls until its box touches ground.
    setBodyType(b2_dynamicBody);
    // Set after the body type, because Box2D ignores a velocity given to a static body.
    setVelocity(engine::Vec2(0.0f, -kFallSpeed));
}

void DropGold::onUpdate(float dt) {
    ObjectComponent::onUpdate(dt);
    // Physics moves the body alone; without this copy the picture would stay where the coin was
    // made.
    if (_owner && _body) _owner->setPosition(getPosition());
}

void DropGold::onBeginContact(b2Fixture* other, b2Contact*) {
    if (object_actions::isCategory(other, PhysicsCategory::Ground)) {
        setVelocity(engine::Vec2::ZERO);
        // Clearing the velocity is not enough: with gravity left on, the body would be pulled down
        // again in the next step.
        setGravityScale(0.0f);
    } else if (object_actions::isCategory(other, PhysicsCategory::Player)) {
        object_actions::runAfterStep(this, &DropGold::collectGold);
    }
}

void DropGold::collectGold() {
    // The flag is set before anything else happens, so a second queued call cannot pay the amount
    // twice.
    if (_collected || !_owner) return;
    _collected = true;
    setActive(false);
    ObjectArt::playOnce(_skeleton.get(), "gold_collect", object_actions::removeLater(_owner));
    BroadcastEvent::getInstance()->postEvent("drop_gold", engine::Value(_amount));
    if (_sound) _sound->playSound(kSound, false);
}

// ---- DropGoldForBoss

void DropGoldForBoss::lazyInit() {
    ObjectComponent::lazyInit();
    _amount = _config ? _config->getInt("gold_drop", 0) : 0;
    initAnimation();
}

void DropGoldForBoss::initAnimation() {
    _skeleton = ObjectArt::addSkeleton(_owner, kSkeleton);
    ObjectArt::playThenLoop(_skeleton.get(), "apppear", "idle");
    updatePhysicsTransform(engine::Vec2(0.0f, kBodyRaise));
}

void DropGoldForBoss::onBeginContact(b2Fixture* other, b2Contact*) {
    if (object_actions::isCategory(other, PhysicsCategory::Player)) {
        object_actions::runAfterStep(this, &DropGoldForBoss::collectGold);
    }
}

void DropGoldForBoss::collectGold() {
    if (_collected || !_owner) return;
    _collected = true;
    // The helper receives the event name, the amount, the recovery key and the closing event
    // together; this method itself keeps only the once-only guard.
    object_actions::collectBossDrop(*this, _skeleton.get(), "drop_gold", _amount, kRecoveryKey, "recei_gold");
}
