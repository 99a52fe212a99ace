/*
 * Activates a list of map objects when the hero touches a sensor area. The contact only clears
 * _activated and queues fire, which runs after the physics step, works through the targets, posts
 * the event and then removes or disables the box. The lookup by id is static and takes a node, so
 * that other objects can use it with lists of their own.
 */
#include "objects/ActivateBox.h"

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "engine/base/RefPtr.h"
#include "objects/ObjectActions.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"

namespace {

const GlobalInitFunction registerActivateBox([] {
    ObjectManager::addNewObjectHandler(ActivateBox::kType, createMapObject<ActivateBox>);
});

}  // namespace

ActivateBox::ActivateBox() {
    _categoryBits = PhysicsCategory::Object;
    _maskBits = PhysicsCategory::Player;
    _activated = true;
}

void ActivateBox::lazyInit() {
    ObjectComponent::lazyInit();
    if (!_config) return;
    _targets = _config->getVectorInt("activate_objects");
    _eventName = _config->getString("post_event", "");
    _autoDelete = _config->getBool("auto_delete", true);
}

void ActivateBox::initShapeAndPosition() {
    if (!_config || !_owner) return;
    _size = _config->getSize();
    _owner->setPosition(_config->getPosition());
    updatePhysicsTransform(engine::Vec2::ZERO);
    // A box shape is placed by its centre, hence the half sizes: a 64 by 32 area is centred at
    // (32, 16) from the node.
    addBoxShape(_size.width, _size.height, engine::Vec2(_size.width / 2.0f, _size.height / 2.0f), 0.0f);
    setBodySensor(true);
}

void ActivateBox::activateObjects(engine::Node* node, const std::vector<int>& ids) {
    engine::Node* parent = node ? node->getParent() : nullptr;
    if (!parent) return;
    // Held while the list is worked through: activating one may take another off the map.
    std::vector<engine::RefPtr<PhysicsComponent>> targets;
    // All targets are found before the first is activated. An id listed twice is activated twice.
    for (int id : ids) {
        engine::Node* target = parent->getChildByTag(id);
        auto* body = target ? dynamic_cast<PhysicsComponent*>(target->getComponent(PhysicsComponent::kName)) : nullptr;
        if (body) targets.emplace_back(body);
    }
    for (const engine::RefPtr<PhysicsComponent>& target : targets) target->setActivate();
}

void ActivateBox::onBeginContact(b2Fixture* other, b2Contact*) {
    if (!_activated || !object_actions::isCategory(other, PhysicsCategory::Player)) return;
    // Spent at the touch, so a second contact before the firing queues nothing.
    _activated = false;
    object_actions::runAfterStep(this, &ActivateBox::fire);
}

void ActivateBox::fire() {
    activateObjects(_owner, _targets);
    // Posted after the targets, so that listeners find them already activated.
    if (!_eventName.empty()) BroadcastEvent::getInstance()->postEvent(_eventName);
    if (_autoDelete) {
        // removeLater returns a function; the second pair of brackets calls it.
        object_actions::removeLater(_owner)();
    } else {
        // Counts as off screen until the next frame's area test switches it on again.
        setEnabled(false);
    }
}
