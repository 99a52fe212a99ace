// What a stage costs on the sample content pack: building the stage scene of the busiest sample
// map (the most map objects) as a stage start builds it, freed again at the end of the frame, and
// one 1/60 s frame of that stage with the hero running right.

#include <benchmark/benchmark.h>

#include <cstdio>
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
#include "sdk/java/JavaSimulation.h"
#include "src/core/EventManager.h"
#include "src/core/JSONParser.h"
#include "src/core/LanguageManager.h"
#include "src/core/Loading.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/progression/SkillManager.h"
#include "src/progression/SkinManager.h"
#include "src/progression/StageManager.h"
#include "src/scene/GameLayer.h"
#include "src/ui/LayerManager.h"
#include "src/ui/UIManager.h"
#include "src/world/TiledMapInfo.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

// The engine and services over the content pack with the stage's sheets, and the busiest sample
// map as the current stage.
class StageOnContentPack {
public:
    StageOnContentPack() {
        chooseBusiestMap();
        engine::Director::getInstance()->tick(kFrame);
    }

    // A new scene of the current stage as the only screen.
    GameLayer* start() {
        GameLayer* scene = GameLayer::create();
        if (scene) LayerManager::getInstance()->setLayer(scene);
        return scene;
    }
    const std::string& mapName() const { return _mapName; }

private:
    // Among the pack's "maps/Z_S.tmx", the one with the most map objects becomes the current stage.
    void chooseBusiestMap() {
        std::size_t most = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(std::string(SORVATH_CONTENT_PACK_DIR) + "/maps", ec)) {
            int zone = 0, stage = 0;
            char tail = 0;
            const std::string name = entry.path().filename().string();
            if (std::sscanf(name.c_str(), "%d_%d.tm%c", &zone, &stage, &tail) != 3 || tail != 'x') continue;
            engine::RefPtr<TiledMapInfo> map = TiledMapInfo::load(entry.path().string());
            if (!map) continue;
            std::size_t objects = 0;
            for (const auto& group : map->getObjectGroups()) objects += group->objects.size();
            if (objects <= most) continue;
            most = objects;
            _mapName = name;
            StageManager::getInstance()->_zone = zone - 1;
            StageManager::getInstance()->_stage = stage - 1;
        }
    }

    bench_support::ContentPackEngine _engine{"scene", {"common", "game"}};
    std::string _mapName;
};

void BM_GameSceneBuild(benchmark::State& state) {
    StageOnContentPack pack;
    for (auto _ : state) {
        engine::RefPtr<GameLayer> scene(pack.start());
        benchmark::DoNotOptimize(scene.get());
        LayerManager::getInstance()->resetForTesting();
        scene->removeFromParent();
        scene.reset();
        engine::AutoreleasePool::getInstance().clear();
    }
    state.SetLabel(pack.mapName());
}
BENCHMARK(BM_GameSceneBuild)->Unit(benchmark::kMillisecond);

void BM_GameSceneFrameHeroRunning(benchmark::State& state) {
    StageOnContentPack pack;
    engine::Director* director = engine::Director::getInstance();
    GameLayer* scene = nullptr;
    float lastX = 0.0f;
    int stillFrames = 0;
    int restarts = -1;
    // A new run of the stage, the hero running right from its first frame.
    auto restart = [&] {
        scene = pack.start();
        director->tick(kFrame);
        EventManager::getInstance()->sendEvent(EventId::MOVE_RIGHT, nullptr);
        stillFrames = 0;
        ++restarts;
    };
    restart();
    for (auto _ : state) {
        director->tick(kFrame);
        // A hero that died or has run as far as it can starts the stage again, off the clock.
        engine::Node* hero = scene ? scene->getHero() : nullptr;
        const float x = hero ? hero->getPositionX() : 0.0f;
        stillFrames = x > lastX + 0.5f ? 0 : stillFrames + 1;
        lastX = x;
        if (hero && stillFrames < 60) continue;
        state.PauseTiming();
        restart();
        state.ResumeTiming();
    }
    state.SetLabel(pack.mapName() + ", " + std::to_string(restarts) + " restarts" +
                   (scene && scene->getHero() ? "" : " (no hero)"));
}
BENCHMARK(BM_GameSceneFrameHeroRunning)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
