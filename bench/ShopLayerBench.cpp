// What the menu shop costs on the sample catalogue: building the whole screen (seven tabs of
// cards, as the main menu opens it) and rebuilding every tab, which each purchase in the menu shop
// does. Both include freeing what they replace at the end of the frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ContentPackEngine.h"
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

// The engine and services over the content pack with the menu's sheets, as the preloader leaves
// them before the menu.
class MenuOnContentPack {
    bench_support::ContentPackEngine _engine{"shop", {"common", "menu"}};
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
