#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "src/app/Singleton.h"

namespace engine {
class Node;
}

// What the screen builder announces, through the engine's custom event "eventCreateNativeAd"
// (user data: a pointer to this record, valid during the dispatch), for each native-ad
// placeholder element it builds: the screen's name, the placeholder node, and the element's
// "needUpdate" flag (poll every second until the ad is loaded).
struct NativeAdPlaceholder {
    std::string sceneName;
    engine::Node* node = nullptr;
    bool needUpdate = false;
};

// One native ad at a time, over the native-ad placeholder of the screen on top. The screen stack
// tells it of every change; it hides the ad of the screen being left and places and shows the ad
// of the new top screen, at once when it is loaded, or by polling once a second when the
// placeholder asks for it. Engine thread only.
class NativeAdManager : public Singleton<NativeAdManager> {
public:
    static constexpr const char* kPlaceholderEvent = "eventCreateNativeAd";
    static constexpr const char* kBackdropName = "bg_native_ad";
    static constexpr const char* kPollKey = "showNativeAd";

    // The one instance, built at library load and never destroyed: it holds engine nodes, which
    // must not be released by a static destructor after the engine is gone.
    static NativeAdManager* getInstance();

    // Listens for placeholders announced on this scene.
    void init(engine::Node* scene);
    void onScreenChanged(engine::Node* screen, bool keepPrevious);
    void showNativeAd(engine::Node* placeholder, int slot);

    // The native slot of a screen, or -1.
    static int slotForScreen(const std::string& screenName);

    struct Placeholder {
        engine::RefPtr<engine::Node> node;
        bool needUpdate = false;
    };

    // Kept alive here, so a placeholder or backdrop never dangles once its screen is gone.
    std::unordered_map<std::string, Placeholder> placeholders;
    // Written by the screens: what runs when the native ad of a slot is clicked.
    std::unordered_map<int, std::function<void()>> clickCallbacks;
    engine::RefPtr<engine::Node> backdrop;
    std::string currentScreen;
    int currentSlot = -1;

    // Forgets every screen and placeholder. Tests only.
    void resetForTesting();

    NativeAdManager() = default;
    ~NativeAdManager() override = default;

private:
    static const std::unordered_map<std::string, int> _screenNativeIndex;
};
