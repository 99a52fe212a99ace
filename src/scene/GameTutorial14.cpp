/*
 * Registers this lesson's factory and flips the arrow that the spotlight base class has placed,
 * once the lesson is on the stage.
 */
#include "scene/GameTutorial14.h"

#include "app/GlobalInitFunction.h"
#include "engine/actions/Action.h"
#include "scene/TutorialManager.h"

namespace {

const GlobalInitFunction registerTutorial([] {
    TutorialManager::getInstance()->addNewTutorialHandler(GameTutorial14::kId,
                                                          []() -> TutorialNode* { return GameTutorial14::create(); });
});

}  // namespace

void GameTutorial14::show() {
    SpotLightTutorial::show();
    if (!isOnStage()) return;
    // Mirrored: from the upper left of the light, bouncing down-right towards it.
    engine::Node* arrow = getChildByName(kArrowName);
    if (!arrow) return;
    // A rotation of 45 degrees becomes 135; with a light radius of 100 the arrow moves 200 to the
    // left.
    arrow->setRotation(180.0f - arrow->getRotation());
    arrow->setPositionX(arrow->getPositionX() - 2.0f * _lightRadius);
    // The base's bounce must stop first, or both would move the arrow.
    arrow->stopAllActions();
    if (engine::Action* bounce = makeBounce(engine::Vec2(30.0f, -30.0f).getNormalized() * kBounceDistance)) {
        arrow->runAction(bounce);
    }
}
