/*
 * Registers the checkpoint's creator and handles its lighting. The first player contact leads to
 * activeCheckPoint, which sets the reached flag, starts the animation and then posts the position
 * and plays the sound without waiting for it to end.
 */
#include "objects/ObjectCheckPoint.h"

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "objects/ObjectArt.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

namespace {

const GlobalInitFunction registerCheckPoint([] {
    ObjectManager::addNewObjectHandler(ObjectCheckPoint::kType, createMapObject<ObjectCheckPoint>);
});

}  // namespace

// Replaces the base mask. Ground contacts pass this filter too, which is why onBeginContact tests
// the category.
ObjectCheckPoint::ObjectCheckPoint() { _maskBits = PhysicsCategory::Player | PhysicsCategory::Ground; }

void ObjectCheckPoint::lazyInit() {
    ObjectComponent::lazyInit();
    initAnimation();
}

void ObjectCheckPoint::initAnimation() {
    _skeleton = ObjectArt::addSkeleton(_owner, kSkeleton);
    ObjectArt::playOnce(_skeleton.get(), "idle");
}

void ObjectCheckPoint::onBeginContact(b2Fixture* other, b2Contact*) {
    if (!_reached && other && (other->GetFilterData().categoryBits & PhysicsCategory::Player)) activeCheckPoint();
}

void ObjectCheckPoint::activeCheckPoint() {
    if (_reached || !_owner) return;
    _reached = true;
    spine::SkeletonAnimation* skeleton = _skeleton.get();
    ObjectArt::playOnce(skeleton, "active", [skeleton] {
        ObjectArt::playLoop(skeleton, "idle2");
        // Track 1, so the effect plays over the idle2 loop on track 0 instead of replacing it.
        ObjectArt::playOnce(skeleton, "effect_savepoint", nullptr, 1);
    });
    engine::ValueMap position{{"x", engine::Value(_owner->getPositionX())}, {"y", engine::Value(_owner->getPositionY())}};
    BroadcastEvent::getInstance()->postEvent("check_point", engine::Value(std::move(position)));
    if (_sound) _sound->playSound(kSound, false);
}
