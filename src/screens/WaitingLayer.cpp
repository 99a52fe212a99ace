#include "src/screens/WaitingLayer.h"

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/nodes/Creation.h"
#include "engine/nodes/Sprite.h"
#include "src/services/Common.h"
#include "src/ui/LayerManager.h"

WaitingLayer* WaitingLayer::create(float seconds, bool retry, Callback done) {
    return engine::createAutoreleasedWith<WaitingLayer>(
        [&](WaitingLayer* layer) { return layer->init(seconds, retry, std::move(done)); });
}

bool WaitingLayer::init(float seconds, bool retry, Callback done) {
    // 1. A dark popup that takes every touch.
    if (!BaseLayer::init(200.0f)) return false;
    _retry = retry;
    _done = std::move(done);

    // 2. The spinner of the mode; the retry mode adds its still text on top.
    if (!_retry) {
        addSpinner(kSpinnerImage, kSpinnerDegreesPerSecond);
    } else {
        addSpinner(kRetrySpinnerImage, kRetrySpinnerDegreesPerSecond);
        if (engine::Sprite* text = engine::Sprite::create(kRetryTextImage)) {
            const engine::Size window = engine::Director::getInstance()->getWinSize();
            text->setPosition(window.width / 2.0f, window.height / 2.0f);
            addChild(text, 1);
        }
    }

    // 3. The time-out never runs the completion. Should another screen lie on top when it comes,
    //    the overlay leaves as soon as it is on top again, rather than block the screen for good.
    scheduleOnce(
        [this](float) {
            _timedOut = true;
            if (isOnTop()) LayerManager::getInstance()->popLayer();
        },
        seconds, kTimeoutKey);
    return true;
}

void WaitingLayer::addSpinner(const char* image, float degreesPerSecond) {
    engine::Sprite* spinner = engine::Sprite::create(image);
    if (!spinner) return;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    spinner->setPosition(window.width / 2.0f, window.height / 2.0f);
    spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, degreesPerSecond)));
    addChild(spinner);
}

bool WaitingLayer::isOnTop() {
    BaseLayer* top = LayerManager::getInstance()->getTopLayer();
    return top && top->getName() == kSceneName;
}

void WaitingLayer::update(float dt) {
    BaseLayer::update(dt);
    if (_timedOut) {
        if (isOnTop()) LayerManager::getInstance()->popLayer();
        return;
    }
    if (!_retry || !corvane::common::isNetworkConnected() || !isOnTop()) return;
    // Taken out first: the pop releases this overlay, and the completion must run only once.
    engine::RefPtr<WaitingLayer> self(this);
    Callback done = std::move(_done);
    _done = nullptr;
    LayerManager::getInstance()->popLayer();
    if (done) done();
}
