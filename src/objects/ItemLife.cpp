/*
 * Offers an extra life by posting one event on the hero's first touch, then has the node removed,
 * with no collect animation between.
 */
#include "objects/ItemLife.h"

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "objects/ObjectActions.h"
#include "objects/ObjectArt.h"
#include "world/PhysicsCategory.h"

namespace {

const GlobalInitFunction registerItemLife([] {
    ObjectManager::addNewObjectHandler(ItemLife::kType, createMapObject<ItemLife>);
});

}  // namespace

void ItemLife::lazyInit() {
    ObjectComponent::lazyInit();
    initAnimation();
}

void ItemLife::initAnimation() {
    _skeleton = ObjectArt::addSkeleton(_owner, kSkeleton);
    if (_skeleton) {
        ObjectArt::playLoop(_skeleton.get(), "idle");
        _skeleton->setScale(kSkeletonScale);
        const engine::Size& content = _owner->getContentSize();
        // The skeleton is centred on the owner's content: a size of 60 by 40 puts it at (30, 20).
        _skeleton->setPosition(engine::Vec2(content.width / 2.0f, content.height / 2.0f));
    }
    // A solid circle beside the sensor box: the hero bumps into it.
    addCircleShape(kRadius, engine::Vec2::ZERO);
}

void ItemLife::onBeginContact(b2Fixture* other, b2Contact*) {
    if (_spent || !object_actions::isCategory(other, PhysicsCategory::Player)) return;
    // Set before the event goes out, since the box and the circle can both report the same touch.
    _spent = true;
    BroadcastEvent::getInstance()->postEvent("show_icon_life");
    object_actions::removeLater(_owner)();
}
