#include "src/ui/LayerManager.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Node.h"
#include "src/services/Admob.h"
#include "src/services/NativeAdManager.h"
#include "src/ui/BaseLayer.h"

namespace {
// Built while the library loads, as every service is.
LayerManager* const builtAtLoad = LayerManager::getInstance();
}  // namespace

LayerManager* LayerManager::getInstance() {
    static LayerManager* const instance = [] {
        auto* manager = new LayerManager();
        Singleton<LayerManager>::_singleton = manager;
        return manager;
    }();
    return instance;
}

void LayerManager::setScene(engine::Node* scene) {
    if (scene == _scene) return;
    if (_scene) _scene->unschedule(kBannerUpdateKey);
    _scene = scene;
    _stack.clear();
    announceTopScreen();
    if (!_scene) return;
    _scene->schedule([this](float) { updateBanner(); }, kBannerUpdateKey);
    NativeAdManager::getInstance()->init(_scene);
}

void LayerManager::updateBanner() {
    BaseLayer* top = getTopLayer();
    if (!top) return;
    if (top->isBannerEnabled()) {
        corvane::admob::showBanner();
    } else {
        corvane::admob::hideBanner();
    }
}

void LayerManager::pushLayer(BaseLayer* screen, bool pause, Transition* transition) {
    if (!screen || contains(screen) || !_scene) return;
    engine::RefPtr<BaseLayer> keep(screen);
    // 1. The covered screen stays in the scene, drawn below; with pause it stops until uncovered.
    BaseLayer* top = getTopLayer();
    if (top && pause) top->onExit();
    // 2. The new screen goes on top.
    appendAndAdd(screen);
    notifyNativeAds(true);
    announceTopScreen();
    if (transition) transition->action(screen, {});
}

void LayerManager::popLayer(Transition* transition) {
    if (!getTopLayer()) return;
    if (!transition) {
        removeTop();
        enterTopIfExited();
        notifyNativeAds(false);
        announceTopScreen();
        return;
    }
    // The stack changes when the animation is over; by then the animated screen may have left
    // the stack some other way, and is then not taken off again.
    engine::RefPtr<BaseLayer> leaving(getTopLayer());
    transition->action(leaving.get(), [this, leaving] {
        if (getTopLayer() != leaving.get()) return;
        removeTop();
        enterTopIfExited();
        notifyNativeAds(false);
        announceTopScreen();
    });
}

void LayerManager::replaceLayer(BaseLayer* screen, Transition* transition) {
    if (!screen || contains(screen) || !_scene) return;
    engine::RefPtr<BaseLayer> arriving(screen);
    auto replace = [this, arriving] {
        if (contains(arriving.get())) return;
        removeTop();
        appendAndAdd(arriving.get());
        notifyNativeAds(false);
        announceTopScreen();
    };
    if (transition) {
        transition->action(screen, replace);
    } else {
        replace();
    }
}

void LayerManager::setLayer(BaseLayer* screen, Transition* transition) {
    if (!screen || !_scene) return;
    // Held for the whole change: the screen may be one of those being removed.
    engine::RefPtr<BaseLayer> arriving(screen);
    auto set = [this, arriving] {
        // 1. Every other screen leaves, top first, its update stopped before it goes.
        std::vector<engine::RefPtr<BaseLayer>> leaving(_stack.rbegin(), _stack.rend());
        _stack.clear();
        for (const auto& layer : leaving) {
            if (layer == arriving) continue;
            layer->unscheduleUpdate();
            layer->removeFromParentAndCleanup(true);
        }
        // 2. The screen becomes the only one. One that was already stacked keeps its place in the
        //    scene (and its timers); it is woken when a push had paused it.
        if (arriving->getParent() == _scene) {
            _stack.push_back(arriving);
            enterTopIfExited();
        } else {
            appendAndAdd(arriving.get());
        }
        notifyNativeAds(false);
        announceTopScreen();
    };
    if (transition) {
        transition->action(screen, set);
    } else {
        set();
    }
}

BaseLayer* LayerManager::getTopLayer() const {
    return _stack.empty() ? nullptr : _stack.back().get();
}

BaseLayer* LayerManager::getLayerByName(const std::string& name) const {
    for (const auto& layer : _stack) {
        if (layer && layer->getName() == name) return layer.get();
    }
    return nullptr;
}

bool LayerManager::contains(const BaseLayer* screen) const {
    return std::any_of(_stack.begin(), _stack.end(),
                       [screen](const auto& layer) { return layer.get() == screen; });
}

void LayerManager::resetForTesting() {
    _stack.clear();
    _scene = nullptr;
    _announcedTop = nullptr;
}

void LayerManager::removeTop() {
    if (_stack.empty()) return;
    engine::RefPtr<BaseLayer> top = _stack.back();
    _stack.pop_back();
    top->removeFromParentAndCleanup(true);
}

void LayerManager::appendAndAdd(BaseLayer* screen) {
    _stack.emplace_back(screen);
    // A screen that some other node adopted meanwhile is moved, not added twice.
    if (screen->getParent() && screen->getParent() != _scene) screen->removeFromParentAndCleanup(false);
    if (!screen->getParent()) _scene->addChild(screen);
}

void LayerManager::enterTopIfExited() {
    BaseLayer* top = getTopLayer();
    if (top && top->getParent() && top->getParent()->isRunning() && !top->isRunning()) top->onEnter();
}

void LayerManager::notifyNativeAds(bool keepPrevious) {
    BaseLayer* top = getTopLayer();
    if (top) NativeAdManager::getInstance()->onScreenChanged(top, keepPrevious);
}

void LayerManager::announceTopScreen() {
    BaseLayer* top = getTopLayer();
    if (top == _announcedTop) return;
    _announcedTop = top;
    engine::Director* director = engine::Director::getInstanceIfAlive();
    // The user data is the screen as a node, which is how listeners read it back.
    engine::Node* node = top;
    if (director) director->getEventDispatcher()->dispatchCustomEvent(kScreenChangedEvent, node);
}
