#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/app/Singleton.h"
#include "src/ui/UIElement.h"

namespace engine {
class Node;
}

// One screen's description: its name (the `getSceneName` of the screen that uses it), the sprite
// sheet and resolution policy it names (kept, not used), and its widgets in file order. Copies
// share the element descriptions.
struct UIScene {
    std::string name;
    std::string plistName;
    std::int32_t policy = 0;
    std::vector<std::shared_ptr<UIElement>> elements;
};

// The screen builder: reads every screen's widget description from "configs/scenes.json" once at
// launch and builds a screen's widgets under it when the screen initialises. Each widget node is
// named after its element, so screens find their widgets by name (`findChildByName`). Each
// native-ad placeholder built is announced with the engine custom event "eventCreateNativeAd"
// (user data: a `NativeAdPlaceholder`). A file that exists but cannot be read (not JSON, nested
// deeper than the JSON reader takes, or not an array) is logged once as an error and gives no
// scenes; every other failure is silent: a missing file, an unknown scene or element type, or a
// widget that cannot be made builds nothing for it.
class UIManager : public Singleton<UIManager> {
public:
    static constexpr const char* kScenesFile = "configs/scenes.json";
    // Containers made for a missing parent sit at the top-left corner of the design area, so the
    // widgets put in them keep their on-screen position.
    static constexpr float kContainerY = 720.0f;

    // Reads the file; does nothing when scenes are already loaded. Positions are worked out for the
    // window size of this moment.
    void load();
    void unload();
    // Builds the widgets of the first scene of that name under root.
    void loadScene(const std::string& sceneName, engine::Node* root);

    const std::vector<UIScene>& getScenes() const { return _scenes; }
    // The first scene of that name, or null.
    const UIScene* findScene(const std::string& name) const;

    UIManager() = default;
    ~UIManager() override;

private:
    static std::shared_ptr<UIElement> makeElement(std::int32_t type);
    static UIScene readScene(const rapidjson::Value& object, std::int32_t defaultPolicy);
    static void layOut(UIScene& scene);
    static engine::Node* containerFor(const UIElement& element, engine::Node* root);
    static void announceNativeAd(const std::string& sceneName, engine::Node* placeholder, bool needUpdate);

    std::vector<UIScene> _scenes;
};
