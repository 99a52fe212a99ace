/*
 * Hands the tutorial manager a factory for this lesson; the node is built only when that factory
 * runs.
 */
#include "scene/GameTutorial1.h"

#include "app/GlobalInitFunction.h"
#include "scene/TutorialManager.h"
#include "ui/BaseButton.h"

namespace {

const GlobalInitFunction registerTutorial([] {
    TutorialManager::getInstance()->addNewTutorialHandler(GameTutorial1::kId,
                                                          []() -> TutorialNode* { return GameTutorial1::create(); });
});

}  // namespace

bool GameTutorial1::init() {
    if (!GameButtonTutorial::init() || !teach(_btnMoveRight, kTextId, engine::Vec2(100.0f, 50.0f))) return false;
    // Hidden only after teach() succeeded, so a failed init leaves the button visible.
    _btnMoveRight->setVisible(false);
    return true;
}
