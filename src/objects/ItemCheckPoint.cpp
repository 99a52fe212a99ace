/*
 * Shows a checkpoint skeleton and collects it on the hero's first touch. The contact handler only
 * schedules collectItem for after the physics step; collectItem then credits a reward, switches
 * the object off and plays the collect animation, whose end callback posts the last event and
 * removes the node.
 */
#include "objects/ItemCheckPoint.h"

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "engine/platform/UserDefault.h"
#include "objects/ObjectActions.h"
#include "objects/ObjectArt.h"
#include "progression/Commons.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

namespace {

const GlobalInitFunction registerItemCheckPoint([] {
    ObjectManager::addNewObjectHandler(ItemCheckPoint::kType, createMapObject<ItemCheckPoint>);
});

}  // namespace

void ItemCheckPoint::lazyInit() {
    ObjectComponent::lazyInit();
    // Must be read before initAnimation, which picks position and animation by it.
    _isReward = _config && _config->getBool("isreward", false);
    initAnimation();
}

void ItemCheckPoint::initAnimation() {
    _skeleton = ObjectArt::addSkeleton(_owner, kSkeleton);
    spine::SkeletonAnimation* skeleton = _skeleton.get();
    if (!skeleton) return;
    if (_isReward) {
        skeleton->setPositionY(skeleton->getPositionY() - kRewardDrop);
        ObjectArt::playThenLoop(skeleton, "apppear", "idle2");
    } else {
        skeleton->setPositionY(_size.height * 0.5f);
        ObjectArt::playLoop(skeleton, "idle2");
    }
}

void ItemCheckPoint::onBeginContact(b2Fixture* other, b2Contact*) {
    if (object_actions::isCategory(other, PhysicsCategory::Player)) {
        // Box2D locks its world during contact callbacks, so changes to the body have to wait for
        // the end of the step.
        object_actions::runAfterStep(this, &ItemCheckPoint::collectItem);
    }
}

void ItemCheckPoint::collectItem() {
    // Several contacts can each queue a call before the first one runs; the flag lets just one
    // through.
    if (_collected || !_owner) return;
    _collected = true;
    // 1. The reward: the recovery key first, so a crash from here on credits nothing twice.
    if (_isReward) {
        const int amount = _config ? _config->getInt("amount", 0) : 0;
        engine::UserDefault::getInstance().setIntegerForKey(kRecoveryKey, 0);
        BroadcastEvent::getInstance()->postEvent("drop_checkpoint", engine::Value(amount));
        Commons::addCheckPoint(amount);
    }
    // 2. to 4.
    setActive(false);
    // The callback runs later, so it captures copies of the flag and the node pointer instead of
    // reading them through this object.
    const bool reward = _isReward;
    engine::Node* owner = _owner;
    ObjectArt::playOnce(_skeleton.get(), "collect", [reward, owner] {
        if (reward) BroadcastEvent::getInstance()->postEvent("recei_check_point");
        // removeLater returns a callable; the second pair of parentheses runs it.
        object_actions::removeLater(owner)();
    });
    if (_sound) _sound->playSound(kSound, false);
}
