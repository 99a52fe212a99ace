#include "scene/GameTutorial13.h"

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "core/EventManager.h"
#include "core/Utils.h"
#include "engine/ui/Widget.h"
#include "scene/TutorialManager.h"
#include "ui/BaseButton.h"

namespace {

const GlobalInitFunction registerTutorial([] {
    TutorialManager::getInstance()->addNewTutorialHandler(GameTutorial13::kId,
                                                          []() -> TutorialNode* { return GameTutorial13::create(); });
});

}  // namespace

bool GameTutorial13::init() {
    if (!GameButtonTutorial::init() || !teach(_btnBurrowed, kTextId, engine::Vec2(-130.0f, 90.0f))) return false;
    _copy->setEnabled(true);
    // A cooldown under way ends now: the lesson's touch must work at once.
    if (!_btnBurrowed->isTouchEnabled()) {
        BroadcastEvent::getInstance()->postEvent("remove_invisible_cd", engine::Value::Null);
        _copy->setTouchEnabled(true);
    }
    return true;
}

void GameTutorial13::show() {
    if (!canShow()) return;
    if (_btnBurrowed->isEnabled()) {
        GameButtonTutorial::show();
        return;
    }
    // A paused stage would never enable the button: the stage runs on and the player keeps the
    // controls (nothing is claimed, no button paused) until it is enabled.
    _waiting = true;
    _swallow = false;
    addToStage();
    _copy->setVisible(false);
    schedule([this](float) { waitForButton(); }, kWaitKey);
}

void GameTutorial13::waitForButton() {
    if (!_btnBurrowed->isEnabled()) return;
    unschedule(kWaitKey);
    _waiting = false;
    EventManager::getInstance()->sendEvent(EventId::STOP_MOVE, nullptr);
    pauseGame();
    Utils::resumeNode(_btnBurrowed);
    _copy->setVisible(true);
    _swallow = true;
}
