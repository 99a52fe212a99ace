/*
 * Registers two handlers under one id: a factory for the lesson, and a callback for its trigger's
 * creation that hides the dash button, which hide() later shows again.
 */
#include "scene/GameTutorial2.h"

#include "app/GlobalInitFunction.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "scene/GameLayer.h"
#include "scene/TutorialManager.h"
#include "ui/BaseButton.h"

namespace {

const GlobalInitFunction registerTutorial([] {
    TutorialManager* tutorials = TutorialManager::getInstance();
    tutorials->addNewTutorialHandler(GameTutorial2::kId, []() -> TutorialNode* { return GameTutorial2::create(); });
    tutorials->addTutorialObjectCreatedHandler(GameTutorial2::kId, [] { GameTutorial2::hideDashButton(); });
});

}  // namespace

bool GameTutorial2::init() {
    return GameButtonTutorial::init() && teach(_btnJump, kTextId, engine::Vec2(-130.0f, 90.0f));
}

void GameTutorial2::hide() {
    if (_btnDash) _btnDash->setVisible(true);
    GameButtonTutorial::hide();
}

// Static because it works without a lesson node, so it finds the button by name through the
// running scene.
void GameTutorial2::hideDashButton() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return;
    for (engine::Node* child : running->getChildren()) {
        if (!dynamic_cast<GameLayer*>(child)) continue;
        engine::Node* skills = child->getChildByName("skillNode");
        if (engine::Node* dash = skills ? skills->getChildByName("btnDash") : nullptr) dash->setVisible(false);
        // Only the first GameLayer is searched, even when it has no such button.
        return;
    }
}
