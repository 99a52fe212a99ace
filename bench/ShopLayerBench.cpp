// What the menu shop costs on the sample catalogue: building the whole screen (seven tabs of
// cards, as the main menu opens it) and rebuilding every tab, which each purchase in the menu shop
// does. Both include freeing what they replace at the end of the frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/director/TaskPool.h"
#include "engine/director/View.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "src/core/JSONParser.h"
#include "src/core/LanguageManager.h"
#include "src/core/Loading.h"
#include "src/progression/Commons.h"
#include "src/progression/ShopManager.h"
#include "src/progression/SkillManager.h"
#include "src/progression/SkinManager.h"
#include "src/shop/ShopLayer.h"
#include "src/ui/LayerManager.h"
#include "src/ui/UIManager.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

// The engine over the assembled content pack with the game's services started as the launch starts
// them, and a writable folder of its own; torn down with the object.
class MenuOnContentPack {
public:
    MenuOnContentPack() {
        engine::engine_thread::setCurrentAsEngineThread();
        std::string pattern = (fs::temp_directory_path() / "sorvath-shop-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        _writable = pattern;

        engine::Director* director = engine::Director::getInstance();
        director->getTaskPool()->setMode(engine::TaskPool::Mode::MANUAL);
        director->setOpenGLView(engine::View::create("bench", engine::Size(1280, 720)));
        director->runWithScene(engine::Scene::create());
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(std::string(SORVATH_CONTENT_PACK_DIR) + "/");
        files.setWritablePath(_writable + "/");
        for (const char* folder : {"maps", "anims", "images", "background", "fonts", "sounds/menu"})
            files.addSearchPath(folder);
        loadSheets();

        Commons::init();
        SkinManager::getInstance()->init();
        ShopManager::getInstance()->init();
        SkillManager::getInstance()->init();
        LanguageManager::getInstance()->init();
        UIManager::getInstance()->load();
        LayerManager::getInstance()->setScene(director->getRunningScene());
        director->tick(kFrame);
    }
    ~MenuOnContentPack() {
        LayerManager::getInstance()->resetForTesting();
        engine::Director::reset();
        std::error_code ignored;
        fs::remove_all(_writable, ignored);
    }
    MenuOnContentPack(const MenuOnContentPack&) = delete;
    MenuOnContentPack& operator=(const MenuOnContentPack&) = delete;

private:
    // The sheets the preloader would have loaded before the menu.
    static void loadSheets() {
        const engine::Value lists = JSONParser::valueFromFile(Loading::kResourcesFile);
        for (const char* group : {"common", "menu"}) {
            const engine::ValueMap& entry = lists.asValueMap().count(group)
                                                ? lists.asValueMap().at(group).asValueMap()
                                                : engine::ValueMap();
            auto plists = entry.find("plists");
            if (plists == entry.end()) continue;
            for (const engine::Value& plist : plists->second.asValueVector())
                engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist.asString() + ".plist");
        }
    }

    std::string _writable;
};

void BM_MenuShopBuild(benchmark::State& state) {
    MenuOnContentPack menu;
    for (auto _ : state) {
        engine::RefPtr<ShopLayer> shop = ShopLayer::create(ShopTab::GEM, true, true, false);
        benchmark::DoNotOptimize(shop.get());
        shop.reset();
        engine::AutoreleasePool::getInstance().clear();
    }
}
BENCHMARK(BM_MenuShopBuild)->Unit(benchmark::kMicrosecond);

void BM_MenuShopReloadAllTab(benchmark::State& state) {
    MenuOnContentPack menu;
    engine::RefPtr<ShopLayer> shop = ShopLayer::create(ShopTab::GEM, true, true, false);
    LayerManager::getInstance()->pushLayer(shop.get(), true);
    engine::Director::getInstance()->tick(kFrame);
    for (auto _ : state) {
        shop->reloadAllTab();
        engine::AutoreleasePool::getInstance().clear();
    }
}
BENCHMARK(BM_MenuShopReloadAllTab)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
