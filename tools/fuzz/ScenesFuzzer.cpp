// The screen descriptions, "configs/scenes.json", into the screen builder, then the widgets of
// every scene built under a screen node and looked up by name, as each screen does on its first
// frame. Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "src/core/LanguageManager.h"
#include "src/ui/UIManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzEnvironment::get();
    // Button and text elements show their texts localised, as after the launch.
    LanguageManager::getInstance()->init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    environment.writeResource(UIManager::kScenesFile, fuzzing::text(data, size));

    UIManager* builder = UIManager::getInstance();
    builder->unload();
    builder->load();
    for (const UIScene& scene : builder->getScenes()) {
        engine::RefPtr<engine::Node> screen(engine::Node::create());
        builder->loadScene(scene.name, screen.get());
        for (const auto& element : scene.elements) screen->findChildByName(element->name);
    }
    builder->unload();
    environment.releaseFrameObjects();
    return 0;
}
