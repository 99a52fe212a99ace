#pragma once

#include <cstdint>
#include <functional>

#include <box2d/box2d.h>

#include "engine/actions/ActionInstant.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "spine/SkeletonAnimation.h"
#include "world/GamePhysicsWorld.h"

class ObjectComponent;

// Small shared steps of the level objects' contact handlers.
namespace object_actions {

// Whether the other fixture of a contact is of that collision category.
inline bool isCategory(const b2Fixture* fixture, std::uint16_t category) {
    return fixture && (fixture->GetFilterData().categoryBits & category);
}

// Runs the component's work right after the current physics step (contact handlers never change
// the world inside it), keeping the component alive until then. Nothing without a world.
template <class T>
void runAfterStep(T* component, void (T::*work)()) {
    GamePhysicsWorld* world = component ? component->getWorld() : nullptr;
    if (!world) return;
    engine::RefPtr<T> self(component);
    world->addAction([self, work] { (self.get()->*work)(); });
}

// A completion that takes the node off the map, as an action at its next step.
inline std::function<void()> removeLater(engine::Node* node) {
    return [node] {
        if (node) node->runAction(engine::RemoveSelf::create());
    };
}

// Collects the gold or gems a boss left: the body goes, the recovery key is cleared before the
// drop event credits the amount (so a crash in between never pays twice), and once the collect
// animation has ended (at once without one) the received event is posted and the node leaves the
// map.
void collectBossDrop(ObjectComponent& drop, spine::SkeletonAnimation* skeleton, const char* dropEvent, int amount,
                     const char* recoveryKey, const char* receivedEvent);

}  // namespace object_actions
