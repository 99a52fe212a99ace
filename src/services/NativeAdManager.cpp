/*
 * Places a native ad over the top screen's placeholder. A custom event files each placeholder
 * under its screen name; onScreenChanged hides the old ad, looks up the new screen's slot and
 * placeholder, and reaches showNativeAd directly or from a poll. A placeholder must therefore be
 * announced before its screen is reported, or that change shows no ad. currentSlot is -1 while no
 * ad is placed.
 */
#include "src/services/NativeAdManager.h"

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Node.h"
#include "src/services/Admob.h"

// The keys must equal the screens' node names, and each number is a position in
// PlatformSettings::nativeAdUnitIds, so renumbering an entry moves its screen to another ad unit.
const std::unordered_map<std::string, int> NativeAdManager::_screenNativeIndex = {
    {"Start", 0},    {"PopupShowAds", 1}, {"Language", 2},      {"Quest", 3},
    {"Settings", 4}, {"Shop", 5},         {"ComingSoon", 6},    {"Win", 7},
    {"LastChanceNew", 8}, {"WeaponAds", 9}, {"LuckyChest", 10}, {"PopupGetLife", 11},
};

namespace {
// Built while the library loads, as every service is.
NativeAdManager* const builtAtLoad = NativeAdManager::getInstance();
}  // namespace

// The function-local static lets a load-time caller in another file build the manager before
// builtAtLoad is reached; both get the same object.
NativeAdManager* NativeAdManager::getInstance() {
    static NativeAdManager* const instance = [] {
        auto* manager = new NativeAdManager();
        Singleton<NativeAdManager>::_singleton = manager;
        return manager;
    }();
    return instance;
}

int NativeAdManager::slotForScreen(const std::string& screenName) {
    auto it = _screenNativeIndex.find(screenName);
    return it == _screenNativeIndex.end() ? -1 : it->second;
}

void NativeAdManager::init(engine::Node* scene) {
    if (!scene) return;
    auto* listener = engine::EventListenerCustom::create(kPlaceholderEvent, [this](engine::EventCustom* event) {
        const auto* record = static_cast<const NativeAdPlaceholder*>(event->getUserData());
        if (!record || !record->node) return;
        // A later announcement for the same screen name replaces the earlier one. The RefPtr keeps
        // the node after the record itself has expired.
        placeholders[record->sceneName] = Placeholder{engine::RefPtr<engine::Node>(record->node), record->needUpdate};
    });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
}

void NativeAdManager::onScreenChanged(engine::Node* screen, bool keepPrevious) {
    // 1. The screen being left: hide its ad; forget it unless it stays below the new one.
    if (currentSlot >= 0) {
        // Both erasures need the old currentScreen and currentSlot, so they come before either is
        // reassigned. With keepPrevious the entries survive, and the ad can be placed again when
        // the covered screen returns.
        if (!keepPrevious) {
            placeholders.erase(currentScreen);
            clickCallbacks.erase(currentSlot);
        }
        corvane::admob::hideNative(currentSlot);
        currentSlot = -1;
    }
    // 2. The new screen.
    currentScreen = screen ? screen->getName() : std::string();
    backdrop = nullptr;
    const int slot = slotForScreen(currentScreen);
    auto placeholder = placeholders.find(currentScreen);
    if (!screen || slot < 0 || placeholder == placeholders.end()) return;

    backdrop = screen->findChildByName(kBackdropName);
    // Hidden until showNativeAd turns it on, so no empty backdrop shows while the ad is still
    // loading.
    if (backdrop) backdrop->setVisible(false);

    if (placeholder->second.needUpdate) {
        const std::string screenName = currentScreen;
        screen->schedule(
            [this, screen, screenName, slot](float) {
                // This return and the next leave the poll scheduled, so it tries again a second
                // later.
                if (!corvane::admob::hasNative(slot)) return;
                // Placed only while its own screen is on top; a covering screen waits it out.
                if (currentScreen != screenName) return;
                // Looked up afresh, because the entry may have been erased or replaced since the
                // poll began.
                auto entry = placeholders.find(screenName);
                if (entry != placeholders.end()) showNativeAd(entry->second.node.get(), slot);
                screen->unschedule(kPollKey);
            },
            1.0f, kPollKey);
        return;
    }
    // Without needUpdate there is this one attempt; an ad that loads later waits for the next
    // screen change.
    if (corvane::admob::hasNative(slot)) showNativeAd(placeholder->second.node.get(), slot);
}

void NativeAdManager::showNativeAd(engine::Node* placeholder, int slot) {
    if (!placeholder || slot < 0) return;
    if (backdrop) backdrop->setVisible(true);
    currentSlot = slot;
    // The ad is laid over the screen, so it goes where the placeholder is on screen, whatever
    // container holds it.
    engine::Vec2 position = placeholder->getPosition();
    // A node's position is relative to its parent. With an unscaled, unrotated parent whose origin
    // is at (100, 50), a placeholder at (20, 30) lands at (120, 80).
    if (engine::Node* parent = placeholder->getParent()) position = parent->convertToWorldSpace(position);
    const engine::Size& size = placeholder->getContentSize();
    corvane::admob::setNative(slot, static_cast<int>(size.width), static_cast<int>(size.height),
                              static_cast<int>(position.x), static_cast<int>(position.y));
    // The callback is read at show time, so one that a screen writes afterwards has no effect on
    // this showing.
    auto callback = clickCallbacks.find(slot);
    if (callback != clickCallbacks.end() && callback->second) {
        corvane::admob::showNative(slot, callback->second);
    } else {
        corvane::admob::showNative(slot, {});
    }
}

void NativeAdManager::resetForTesting() {
    placeholders.clear();
    clickCallbacks.clear();
    backdrop = nullptr;
    currentScreen.clear();
    currentSlot = -1;
}
