/*
 * Supplies the tutorial manager with this lesson's factory; the lesson's behaviour comes entirely
 * from its spotlight base class.
 */
#include "scene/GameTutorial15.h"

#include "app/GlobalInitFunction.h"
#include "scene/TutorialManager.h"

namespace {

const GlobalInitFunction registerTutorial([] {
    TutorialManager::getInstance()->addNewTutorialHandler(GameTutorial15::kId,
                                                          []() -> TutorialNode* { return GameTutorial15::create(); });
});

}  // namespace
