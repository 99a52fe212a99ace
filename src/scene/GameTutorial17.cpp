/*
 * Registers the lesson's factory and points the shared button lesson at _btnShuriken; init fails
 * if either the base or teach() fails.
 */
#include "scene/GameTutorial17.h"

#include "app/GlobalInitFunction.h"
#include "scene/TutorialManager.h"

namespace {

const GlobalInitFunction registerTutorial([] {
    TutorialManager::getInstance()->addNewTutorialHandler(GameTutorial17::kId,
                                                          []() -> TutorialNode* { return GameTutorial17::create(); });
});

}  // namespace

bool GameTutorial17::init() {
    return GameButtonTutorial::init() && teach(_btnShuriken, kTextId, engine::Vec2(-130.0f, 90.0f));
}
