/*
 * Registers a separate lesson on _btnShuriken, differing in id and text; a failure in the base
 * init skips teach() and fails this init.
 */
#include "scene/GameTutorial18.h"

#include "app/GlobalInitFunction.h"
#include "scene/TutorialManager.h"

namespace {

const GlobalInitFunction registerTutorial([] {
    TutorialManager::getInstance()->addNewTutorialHandler(GameTutorial18::kId,
                                                          []() -> TutorialNode* { return GameTutorial18::create(); });
});

}  // namespace

bool GameTutorial18::init() {
    return GameButtonTutorial::init() && teach(_btnShuriken, kTextId, engine::Vec2(-130.0f, 90.0f));
}
