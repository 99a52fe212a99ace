/*
 * Registers the gate's creator, loops its idle animation and finishes the stage on contact. The
 * handler rejects other categories and a dead hero first; only then does it give up the body, so a
 * rejected touch changes nothing.
 */
#include "objects/ObjectEndPoint.h"

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "objects/ObjectArt.h"
#include "objects/PlayerPhysics.h"
#include "objects/PlayerState.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

namespace {

const GlobalInitFunction registerEndPoint([] {
    ObjectManager::addNewObjectHandler(ObjectEndPoint::kType, createMapObject<ObjectEndPoint>);
});

}  // namespace

void ObjectEndPoint::lazyInit() {
    ObjectComponent::lazyInit();
    initAnimation();
}

void ObjectEndPoint::initAnimation() {
    _skeleton = ObjectArt::addSkeleton(_owner, kSkeleton);
    ObjectArt::playLoop(_skeleton.get(), "gate_idle");
}

void ObjectEndPoint::onBeginContact(b2Fixture* other, b2Contact*) {
    if (!other || !(other->GetFilterData().categoryBits & PhysicsCategory::Player)) return;
    // 1. A dying hero does not finish the stage.
    auto* hero = dynamic_cast<PlayerPhysics*>(fromBody(other->GetBody()));
    // A missing hero or state component counts as alive, and the gate still finishes.
    auto* heroState = hero ? hero->getComponent<PlayerState>(StateComponent::kName) : nullptr;
    if (heroState && heroState->isDead()) return;
    // 2. to 5. Once only: without a body nothing reaches the gate again.
    destroyBody();
    ObjectArt::playOnce(_skeleton.get(), "gate_finish");
    // The size was read from the map by the base lazyInit; a gate 120 wide posts 60.
    BroadcastEvent::getInstance()->postEvent("end_point", engine::Value(_size.width * 0.5f));
    if (_sound) _sound->playSound(kSound, false);
}
