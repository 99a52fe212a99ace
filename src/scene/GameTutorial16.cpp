#include "scene/GameTutorial16.h"

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "engine/ui/Widget.h"
#include "scene/TutorialManager.h"

namespace {

const GlobalInitFunction registerTutorial([] {
    TutorialManager::getInstance()->addNewTutorialHandler(GameTutorial16::kId, []() -> TutorialNode* {
        // Before the node: the dash is ready even when the lesson cannot be shown.
        BroadcastEvent::getInstance()->postEvent("remove_dash_cd", engine::Value::Null);
        return GameTutorial16::create();
    });
});

}  // namespace

bool GameTutorial16::init() {
    if (!GameButtonTutorial::init() || !teach(_btnDash, kTextId, engine::Vec2(-130.0f, 90.0f))) return false;
    _copy->setEnabled(true);
    _copy->setTouchEnabled(true);
    return true;
}
