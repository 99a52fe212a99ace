/*
 * Brings up the engine and the game's services in one constructor and takes them down in the
 * destructor, so a benchmark keeps one object alive while it runs frames. Control goes from the
 * thread and director to the file paths, then the sheets, the services and one settling tick.
 * Nearly all the state lives in process-wide singletons, so two of these objects must not overlap,
 * though one may follow another.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "bench/SilentAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/TaskPool.h"
#include "engine/director/View.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "sdk/java/JavaSimulation.h"
#include "src/core/JSONParser.h"
#include "src/core/LanguageManager.h"
#include "src/core/Loading.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/progression/ShopManager.h"
#include "src/progression/SkillManager.h"
#include "src/progression/SkinManager.h"
#include "src/ui/LayerManager.h"
#include "src/ui/UIManager.h"

namespace bench_support {

// The engine over the assembled content pack, with a writable folder of its own, the sheets of
// the given resource groups loaded as the preloader or a stage's loading leaves them, and the
// game's services started as the launch starts them, sounds played on a backend that keeps
// nothing; torn down with the object.
class ContentPackEngine {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    ContentPackEngine(const char* name, std::initializer_list<const char*> sheetGroups) {
        namespace fs = std::filesystem;
        engine::engine_thread::setCurrentAsEngineThread();
        // mkdtemp overwrites the six X characters in place, so the pattern must be a mutable
        // string; the name "scene" gives a folder such as "sorvath-scene-bench-" plus six
        // characters.
        std::string pattern = (fs::temp_directory_path() / (std::string("sorvath-") + name + "-bench-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        _writable = pattern;

        engine::Director* director = engine::Director::getInstance();
        director->getTaskPool()->setMode(engine::TaskPool::Mode::MANUAL);
        engine::AudioEngine::setBackend(std::make_shared<SilentAudioBackend>());
        director->setOpenGLView(engine::View::create("bench", engine::Size(1280, 720)));
        director->runWithScene(engine::Scene::create());
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(std::string(SORVATH_CONTENT_PACK_DIR) + "/");
        files.setWritablePath(_writable + "/");
        // The paths have to be in place before loadSheets, which reads its list and sheets from
        // files.
        for (const char* folder : {"maps", "anims", "images", "background", "fonts", "sounds/menu"})
            files.addSearchPath(folder);
        sdk::java::JavaSimulation::getInstance().reset();
        loadSheets(sheetGroups);

        Commons::init();
        SkinManager::getInstance()->init();
        ShopManager::getInstance()->init();
        SkillManager::getInstance()->init();
        SkillManager::getInstance()->refreshSkillWhenEquipMask();
        QuestManager::getInstance()->init();
        LanguageManager::getInstance()->init();
        UIManager::getInstance()->load();
        // Relies on the scene handed to runWithScene above.
        LayerManager::getInstance()->setScene(director->getRunningScene());
        director->tick(kFrame);
    }
    ~ContentPackEngine() {
        LayerManager::getInstance()->resetForTesting();
        engine::Director::reset();
        // Runs after the director's reset, so objects that the teardown left in the pool are
        // released while the silent backend is still set.
        engine::AutoreleasePool::getInstance().clear();
        engine::AudioEngine::setBackend(nullptr);
        // With an error code remove_all reports a failed delete instead of throwing, which would
        // end the program from a destructor; the folder is then left behind.
        std::error_code ignored;
        std::filesystem::remove_all(_writable, ignored);
    }
    // A copy would reset the same singletons and delete the same folder a second time.
    ContentPackEngine(const ContentPackEngine&) = delete;
    ContentPackEngine& operator=(const ContentPackEngine&) = delete;

private:
    static void loadSheets(std::initializer_list<const char*> groups) {
        const engine::Value lists = JSONParser::valueFromFile(Loading::kResourcesFile);
        for (const char* group : groups) {
            // Both branches yield a temporary map that this reference keeps alive for the loop
            // body, so the iterator below stays valid. A group missing from the list gives an
            // empty map and is skipped.
            const engine::ValueMap& entry = lists.asValueMap().count(group)
                                                ? lists.asValueMap().at(group).asValueMap()
                                                : engine::ValueMap();
            auto plists = entry.find("plists");
            if (plists == entry.end()) continue;
            // Entries carry no extension: "hero" loads "hero.plist".
            for (const engine::Value& plist : plists->second.asValueVector())
                engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist.asString() + ".plist");
        }
    }

    // Kept without a trailing slash, which is added only for setWritablePath.
    std::string _writable;
};

}  // namespace bench_support
