/*
 * Collects an immortality item on the hero's first touch, with three outcomes chosen by two config
 * flags. A plain item buffs the hero at once, a reward credits the wallet at once, and an ad item
 * only posts an event when its animation ends. Contact schedules collectItem for after the physics
 * step, and the collect animation's callback finally removes the node.
 */
#include "objects/ItemImmortal.h"

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "engine/platform/UserDefault.h"
#include "objects/ObjectActions.h"
#include "objects/ObjectArt.h"
#include "objects/PlayerPhysics.h"
#include "progression/Commons.h"
#include "progression/SkillManager.h"
#include "world/ConfigComponent.h"
#include "world/EnemyManager.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

namespace {

const GlobalInitFunction registerItemImmortal([] {
    ObjectManager::addNewObjectHandler(ItemImmortal::kType, createMapObject<ItemImmortal>);
});

}  // namespace

void ItemImmortal::lazyInit() {
    ObjectComponent::lazyInit();
    // Both flags are needed before anything else happens: initAnimation reads the first,
    // collectItem both.
    _isReward = _config && _config->getBool("isreward", false);
    _isAds = _config && _config->getBool("is_ads", false);
    initAnimation();
}

void ItemImmortal::initAnimation() {
    _skeleton = ObjectArt::addSkeleton(_owner, kSkeleton);
    spine::SkeletonAnimation* skeleton = _skeleton.get();
    if (!skeleton) return;
    if (_isReward) {
        skeleton->setPositionY(skeleton->getPositionY() - kRewardDrop);
        ObjectArt::playThenLoop(skeleton, "apppear", "idle2");
        // Only the reward form takes its scale from the config; without one it stays at 1.
        skeleton->setScale(_config ? _config->getFloat("scale", 1.0f) : 1.0f);
    } else {
        skeleton->setPositionY(_size.height * 0.5f);
        ObjectArt::playLoop(skeleton, "idle");
    }
}

void ItemImmortal::onBeginContact(b2Fixture* other, b2Contact*) {
    if (object_actions::isCategory(other, PhysicsCategory::Player)) {
        // Deferred because the Box2D world is locked while contacts are being reported.
        object_actions::runAfterStep(this, &ItemImmortal::collectItem);
    }
}

void ItemImmortal::collectItem() {
    // Contacts queued in the same step may call this repeatedly; only the first call with an owner
    // goes on.
    if (_collected || !_owner) return;
    _collected = true;
    // 1. and 2. A plain pick-up makes the hero immune.
    PlayerPhysics* hero = EnemyManager::getInstance()->_targetPhysics;
    // With no hero present the item is still collected, but no buff is given.
    if (hero && !_isReward && !_isAds) {
        // A config time of 5 and a skill time of 2 give 7 seconds; a missing config leaves the
        // skill time alone.
        const float seconds = (_config ? _config->getFloat("time", 0.0f) : 0.0f) +
                              SkillManager::getInstance()->getCurrentSkillCharacterInfo().immortalTime;
        hero->takeBuff(PlayerBuffStatus{PlayerBuff::Immortal, seconds}, false);
    }
    // 3. The reward: the recovery key first, so a crash from here on credits nothing twice.
    if (_isReward) {
        const int amount = _config ? _config->getInt("amount", 0) : 0;
        engine::UserDefault::getInstance().setIntegerForKey(kRecoveryKey, 0);
        BroadcastEvent::getInstance()->postEvent("drop_immortal", engine::Value(amount));
        Commons::addImmortal(amount);
    }
    // 4. and 5.
    setActive(false);
    const bool reward = _isReward, ads = _isAds;
    engine::Node* owner = _owner;
    ObjectArt::playOnce(_skeleton.get(), "collect", [reward, ads, owner] {
        // The reward is tested first, so an item with both flags set posts only the reward event.
        if (reward) {
            BroadcastEvent::getInstance()->postEvent("recei_immortal");
        } else if (ads) {
            BroadcastEvent::getInstance()->postEvent("ads_immortal");
        }
        object_actions::removeLater(owner)();
    });
    if (_sound) _sound->playSound(kSound, false);
}
