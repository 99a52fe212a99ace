/*
 * Registers the trigger's creator and splits its work around the physics step. The contact marks
 * the trigger spent and decides about the ghost, and finish later acts on that stored decision and
 * removes the node.
 */
#include "objects/ObjectTrigger.h"

#include "app/GlobalInitFunction.h"
#include "engine/platform/RandomEngine.h"
#include "objects/ObjectActions.h"
#include "objects/PlayerPhysics.h"
#include "world/PhysicsCategory.h"

namespace {

const GlobalInitFunction registerTrigger([] {
    ObjectManager::addNewObjectHandler(ObjectTrigger::kType, createMapObject<ObjectTrigger>);
});

}  // namespace

void ObjectTrigger::onBeginContact(b2Fixture* other, b2Contact*) {
    if (_spent || !object_actions::isCategory(other, PhysicsCategory::Player)) return;
    // Set before the work is queued, so a second player fixture in the same step neither draws
    // again nor queues finish twice.
    _spent = true;
    // The hero's own count of lives, not the stage's.
    auto* hero = dynamic_cast<PlayerPhysics*>(fromBody(other->GetBody()));
    const int draw = engine::RandomEngine::getInstance().randomInt(0, 99);
    // A draw of 64 fails and 65 passes. Without a hero component the answer is no, whatever the
    // draw.
    _callGhost = draw > kGhostThreshold && hero && hero->lives == 1;
    object_actions::runAfterStep(this, &ObjectTrigger::finish);
}

void ObjectTrigger::finish() {
    if (!_owner) return;
    engine::Node* parent = _owner->getParent();
    if (_callGhost && parent) {
        const engine::ValueMap properties{{"x", engine::Value(_owner->getPositionX() + kGhostOffsetX)},
                                          {"y", engine::Value(_owner->getPositionY())},
                                          {"check_point", engine::Value(true)},
                                          {"create_by_trigger", engine::Value(true)}};
        // Without a ghost kind registered there is nothing to add.
        if (engine::Node* ghost = EnemyManager::getInstance()->newEnemy(properties, kGhostType)) {
            parent->addChild(ghost, kGhostZOrder);
        }
    }
    // Reached with or without a ghost.
    object_actions::removeLater(_owner)();
}
