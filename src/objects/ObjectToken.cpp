/*
 * Registers the emblem's creator and collects it in two stages: the contact only queues
 * collectToken, which then runs after the physics step and does the work.
 */
#include "objects/ObjectToken.h"

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "objects/ObjectActions.h"
#include "objects/ObjectArt.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

namespace {

const GlobalInitFunction registerToken([] {
    ObjectManager::addNewObjectHandler(ObjectToken::kType, createMapObject<ObjectToken>);
});

}  // namespace

void ObjectToken::lazyInit() {
    ObjectComponent::lazyInit();
    initAnimation();
}

void ObjectToken::initAnimation() {
    _skeleton = ObjectArt::addSkeleton(_owner, kSkeleton);
    if (!_skeleton) return;
    ObjectArt::playLoop(_skeleton.get(), "dragon_emblem_idle");
    // The node sits at the bottom centre of the box, so an 80 high box lifts the skeleton by 40,
    // to its middle.
    _skeleton->setPositionY(_size.height * 0.5f);
}

void ObjectToken::onBeginContact(b2Fixture* other, b2Contact*) {
    if (object_actions::isCategory(other, PhysicsCategory::Player)) {
        object_actions::runAfterStep(this, &ObjectToken::collectToken);
    }
}

void ObjectToken::collectToken() {
    // Several contacts in one step each queue this call; the flag lets only the first through.
    if (_collected || !_owner) return;
    _collected = true;
    setActive(false);
    ObjectArt::playOnce(_skeleton.get(), "dragon_emblem_collect", object_actions::removeLater(_owner));
    BroadcastEvent::getInstance()->postEvent("recive_token");
    if (_sound) _sound->playSound(kSound, false);
}
