#include "scene/TutorialNode.h"

#include "core/EventManager.h"
#include "core/Utils.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "scene/GameLayer.h"
#include "scene/TutorialManager.h"

bool TutorialNode::init() {
    if (!engine::Node::init()) return false;
    _stageScene = nullptr;
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return true;
    for (engine::Node* child : running->getChildren()) {
        if (auto* stage = dynamic_cast<GameLayer*>(child)) {
            _stageScene = stage;
            break;
        }
    }
    return true;
}

void TutorialNode::initWithOwner(engine::Node*, const engine::ValueMap&) {}

void TutorialNode::show() {
    if (!_stageScene) return;
    EventManager::getInstance()->sendEvent(EventId::STOP_MOVE, nullptr);
    pauseGame();
    _stageScene->addChild(this, kZOrder);
}

void TutorialNode::hide() {
    if (!_stageScene) return;
    resumeGame();
    if (_tutorialId > 0) TutorialManager::getInstance()->setTutorial(_tutorialId, false);
    removeFromParent();
}

void TutorialNode::pauseGame() {
    if (!_stageScene) return;
    _stageScene->pause();
    for (engine::Node* child : _stageScene->getChildren()) {
        if (child != this) Utils::pauseNode(child);
    }
}

void TutorialNode::resumeGame() {
    if (!_stageScene) return;
    _stageScene->resume();
    for (engine::Node* child : _stageScene->getChildren()) {
        if (child != this) Utils::resumeNode(child);
    }
}
