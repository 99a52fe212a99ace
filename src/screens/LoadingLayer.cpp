/*
 * Shows a turning picture and a filling bar while a child preloader works. init builds both,
 * creates the preloader with the caller's callback and schedules updateBar, which turns the
 * preloader's progress into the visible width of the bar. A picture that cannot be made is left
 * out and loading goes on.
 */
#include "src/screens/LoadingLayer.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/nodes/Creation.h"
#include "engine/nodes/Sprite.h"

LoadingLayer* LoadingLayer::create(LoadingType type, std::function<void()> done) {
    return engine::createAutoreleasedWith<LoadingLayer>(
        [&](LoadingLayer* layer) { return layer->init(type, std::move(done)); });
}

bool LoadingLayer::init(LoadingType type, std::function<void()> done) {
    // 1. A plain screen with its widgets.
    if (!BaseLayer::init(200.0f)) return false;
    // 2. and 3. The spinner and the empty bar.
    addSpinner();
    addBar();
    // 4. The preloader, which starts once the screen is shown.
    _loading = Loading::create(type, [done = std::move(done)] {
        if (done) done();
    });
    if (_loading) addChild(_loading);
    // 5. The bar follows the progress every frame.
    schedule([this](float) { updateBar(); }, kBarUpdateKey);
    return true;
}

void LoadingLayer::addSpinner() {
    engine::Sprite* spinner = engine::Sprite::create(kSpinnerImage);
    if (!spinner) return;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    spinner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    spinner->setPosition(window.width / 2.0f, window.height / 2.0f);
    // 50 degrees every half second, so 100 degrees a second without end.
    spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, 50.0f)));
    addChild(spinner);
}

void LoadingLayer::addBar() {
    // The bar lies over its background, which the description places.
    engine::Node* background = findChildByName(kBarBackground);
    if (!background) return;
    _bar = engine::Sprite::create(kBarImage);
    if (!_bar) return;
    _barSize = _bar->getContentSize();
    // Anchored at its left edge, the bar grows to the right; half its width is taken off so that
    // the full bar is centred on the background's position.
    _bar->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    _bar->setPosition(background->getPositionX() - _barSize.width / 2.0f, background->getPositionY());
    _bar->setTextureRect(engine::Rect(0.0f, 0.0f, 0.0f, _barSize.height));
    addChild(_bar);
}

void LoadingLayer::updateBar() {
    if (!_bar || !_loading) return;
    // percent is used as a fraction: 0.25 shows 75 of a bar 300 wide. The clamp keeps the
    // rectangle inside the picture.
    const float progress = std::clamp(_loading->percent, 0.0f, 1.0f);
    _bar->setTextureRect(engine::Rect(0.0f, 0.0f, _barSize.width * progress, _barSize.height));
}
