/*
 * Shows the gems on a skeleton and turns the hero's first touch into a "drop_gem" event carrying
 * the configured amount. The boss variant inherits lazyInit and onBeginContact and replaces the
 * animation and the collecting, which the base code reaches through virtual calls.
 */
#include "objects/DropGem.h"

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "objects/ObjectActions.h"
#include "objects/ObjectArt.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

namespace {

const GlobalInitFunction registerGemDrops([] {
    ObjectManager::addNewObjectHandler(DropGem::kType, createMapObject<DropGem>);
    ObjectManager::addNewObjectHandler(DropGemForBoss::kType, createMapObject<DropGemForBoss>);
});

}  // namespace

// ---- DropGem

void DropGem::lazyInit() {
    ObjectComponent::lazyInit();
    _amount = _config ? _config->getInt("gem_drop", 0) : 0;
    initAnimation();
}

void DropGem::initAnimation() {
    _skeleton = ObjectArt::addSkeleton(_owner, kSkeleton, kSkeletonZOrder);
    ObjectArt::playOnce(_skeleton.get(), "gem_idle");
}

void DropGem::onBeginContact(b2Fixture* other, b2Contact*) {
    if (object_actions::isCategory(other, PhysicsCategory::Player)) {
        // Box2D locks its world during contact callbacks, so the collecting waits until the step
        // is over. The member pointer names a virtual method, so a boss drop runs its own
        // collectGem here.
        object_actions::runAfterStep(this, &DropGem::collectGem);
    }
}

void DropGem::collectGem() {
    // Several contacts in one step can queue several calls; the flag lets the first through and
    // ends the others here.
    if (_collected || !_owner) return;
    _collected = true;
    setActive(false);
    ObjectArt::playOnce(_skeleton.get(), "gem_collect", object_actions::removeLater(_owner));
    BroadcastEvent::getInstance()->postEvent("drop_gem", engine::Value(_amount));
    if (_sound) _sound->playSound(kSound, false);
}

// ---- DropGemForBoss

void DropGemForBoss::initAnimation() {
    _skeleton = ObjectArt::addSkeleton(_owner, kSkeleton);
    ObjectArt::playThenLoop(_skeleton.get(), "apppear", "idle");
    updatePhysicsTransform(engine::Vec2(0.0f, kBodyRaise));
}

void DropGemForBoss::collectGem() {
    if (_collected || !_owner) return;
    _collected = true;
    object_actions::collectBossDrop(*this, _skeleton.get(), "drop_gem", _amount, kRecoveryKey, "recei_gem");
}
