#include "src/scene/RewardGemGame.h"

#include <utility>

#include "engine/director/Director.h"
#include "engine/nodes/Creation.h"
#include "spine/SkeletonAnimation.h"
#include "src/core/SpineManager.h"
#include "src/ui/LayerManager.h"

RewardGemGame* RewardGemGame::create(Completion completion) {
    return engine::createAutoreleasedWith<RewardGemGame>(
        [&](RewardGemGame* popup) { return popup->init(std::move(completion)); });
}

bool RewardGemGame::init(Completion completion) {
    // 1. A dark popup.
    if (!BaseLayer::init(200.0f)) return false;
    _completion = std::move(completion);
    // 2. The chest opens once in the middle of the window.
    playChest();
    return true;
}

void RewardGemGame::playChest() {
    spine::SkeletonAnimation* chest = SpineManager::getInstance()->newAnim(kSkeleton, 1.0f);
    if (!chest || !chest->findAnimation(kAnimation)) {
        startCloseTimer();
        return;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    chest->setPosition(window.width * 0.5f, window.height * 0.5f);
    addChild(chest);
    spine::TrackEntry* entry = chest->setAnimation(0, kAnimation, false);
    if (!entry) {
        startCloseTimer();
        return;
    }
    // The chest is this popup's child: the listener cannot outlive the popup.
    entry->setCompleteListener([this](spine::TrackEntry*) { startCloseTimer(); });
}

void RewardGemGame::startCloseTimer() {
    if (_closeTimerStarted) return;
    _closeTimerStarted = true;
    scheduleOnce([this](float) { closeWhenOnTop(); }, kCloseDelay, kCloseKey);
}

bool RewardGemGame::isOnTop() const {
    const BaseLayer* top = LayerManager::getInstance()->getTopLayer();
    return top && top->getName() == kSceneName;
}

void RewardGemGame::closeWhenOnTop() {
    if (_closed) return;
    if (!isOnTop()) {
        // Covered screens do not run their timers, so this waits out the cover at no cost.
        if (!isScheduled(kRetryCloseKey)) schedule([this](float) { closeWhenOnTop(); }, kRetryCloseKey);
        return;
    }
    unschedule(kRetryCloseKey);
    _closed = true;
    // The pop releases the popup; the completion runs after it, once.
    engine::RefPtr<RewardGemGame> self(this);
    Completion completion = std::move(_completion);
    _completion = nullptr;
    LayerManager::getInstance()->popLayer();
    if (completion) completion();
}
