#include "objects/ObjectTutorial.h"

#include "app/GlobalInitFunction.h"
#include "objects/ObjectActions.h"
#include "scene/TutorialManager.h"
#include "scene/TutorialNode.h"
#include "services/Analytics.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"

namespace {

const GlobalInitFunction registerTutorialMarker([] {
    ObjectManager::addNewObjectHandler(ObjectTutorial::kType, createMapObject<ObjectTutorial>);
});

}  // namespace

int ObjectTutorial::getTutorial() const { return _config ? _config->getInt("tutorial", -1) : -1; }

void ObjectTutorial::lazyInit() {
    ObjectComponent::lazyInit();
    // The sensor covers the map rectangle: the node goes to the middle of its bottom edge.
    if (_config && _owner) {
        const engine::Vec2 corner = _config->getPosition();
        _owner->setPosition(engine::Vec2(corner.x + _size.width / 2.0f, corner.y));
        updatePhysicsTransform(engine::Vec2::ZERO);
        setBodySensor(true);
    }
    const int tutorial = getTutorial();
    TutorialManager* tutorials = TutorialManager::getInstance();
    if (tutorial > 0 && tutorials->isTutorial(tutorial)) {
        tutorials->onTutorialObjectOnCreated(tutorial);
        if (tutorial == kFirstTutorial) Analytics::Event::beginTutorial();
    }
}

void ObjectTutorial::onBeginContact(b2Fixture* other, b2Contact*) {
    if (_spent || !object_actions::isCategory(other, PhysicsCategory::Player)) return;
    _spent = true;
    const int tutorial = getTutorial();
    if (tutorial > 0) {
        TutorialManager* tutorials = TutorialManager::getInstance();
        if (tutorials->isTutorial(tutorial)) {
            if (TutorialNode* node = tutorials->newTutorial(tutorial)) {
                node->setTutorialId(tutorial);
                node->initWithOwner(_owner, _config ? _config->getProperties() : engine::ValueMap());
                node->show();
            }
        }
        if (tutorial == kLastTutorial) Analytics::Event::completeTutorial();
    }
    // Right after the step, not inside it (the node goes with this component and its body), and
    // not as an action of the node, which the tutorial has just paused with the rest of the stage.
    if (GamePhysicsWorld* world = getWorld()) {
        engine::RefPtr<engine::Node> owner(_owner);
        world->addAction([owner] { owner->removeFromParent(); });
    }
}
