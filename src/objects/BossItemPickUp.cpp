/*
 * Lets the hero collect a dropped item once: a touch queues the collection, which equips the item,
 * records it and plays the closing animation before the node goes. The four item classes share
 * this path and differ in the data that item() returns.
 */
#include "objects/BossItemPickUp.h"

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "engine/platform/UserDefault.h"
#include "objects/ObjectActions.h"
#include "objects/ObjectArt.h"
#include "world/EnemyManager.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

namespace {

const GlobalInitFunction registerBossItems([] {
    ObjectManager::addNewObjectHandler(ItemManji::kType, createMapObject<ItemManji>);
    ObjectManager::addNewObjectHandler(ItemBasicShuriken::kType, createMapObject<ItemBasicShuriken>);
    ObjectManager::addNewObjectHandler(ItemBasicKunai::kType, createMapObject<ItemBasicKunai>);
    ObjectManager::addNewObjectHandler(ItemRansuMask::kType, createMapObject<ItemRansuMask>);
});

}  // namespace

// Only this item sets its own collision filter; the other three keep the one they inherit.
ItemManji::ItemManji() {
    _categoryBits = PhysicsCategory::PickUp;
    _maskBits = PhysicsCategory::Player | PhysicsCategory::Ground;
}

void BossItemPickUp::lazyInit() {
    ObjectComponent::lazyInit();
    initAnimation();
}

void BossItemPickUp::initAnimation() {
    _skeleton = ObjectArt::addSkeleton(_owner, item().skeleton);
    if (_skeleton) _skeleton->setPositionY(_size.height * 0.5f);
    ObjectArt::playThenLoop(_skeleton.get(), "apppear", "idle");
    updatePhysicsTransform(engine::Vec2(0.0f, kBodyRaise));
}

void BossItemPickUp::onBeginContact(b2Fixture* other, b2Contact*) {
    if (object_actions::isCategory(other, PhysicsCategory::Player)) {
        // Box2D locks its world during contact callbacks, and collectItem switches the body off,
        // so the work waits until the step is over.
        object_actions::runAfterStep(this, &BossItemPickUp::collectItem);
    }
}

void BossItemPickUp::collectItem() {
    // More than one touch can be queued before the body is switched off; the flag lets only the
    // first one count.
    if (_collected || !_owner) return;
    _collected = true;
    const Item& picked = item();
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // 1. Equipped only with a hero; the recovery key is cleared first, so a crash from here on
    // does not equip it again at the next launch.
    if (EnemyManager::getInstance()->_targetPhysics) {
        // The three weapons share one recovery key, while the mask has its own.
        settings.setStringForKey(picked.recoveryKey, "");
        SkinManager::getInstance()->setCurrentSkin(picked.slot, picked.name);
    }
    // 2. to 5.
    BroadcastEvent::getInstance()->postEvent("recei_weapon");
    settings.setBoolForKey(picked.receivedFlag, true);
    setActive(false);
    // The node stays until "collect" has played out and is removed by the callback.
    ObjectArt::playOnce(_skeleton.get(), "collect", object_actions::removeLater(_owner));
    if (_sound) _sound->playSound(kSound, false);
}
