// The cost of one frame of the trap stage (maps/1_3.tmx): every object of the map built by its
// type as a stage builds it, the map drawn small enough that the whole of it lies in the window,
// so that every trap is in its activation area and moving (those waiting for a lever or a box are
// activated), and the hero running through it immune, brought back to the start before the gate.
// Reports the time per frame, physics step included, and, as "allocs_per_frame", the heap
// allocations one frame makes (every operator new of the program is counted).

#include <benchmark/benchmark.h>

#include "bench/BenchStage.h"
#include "bench/CountingAllocator.h"
#include "core/EventManager.h"
#include "engine/textures/SpriteFrameCache.h"
#include "objects/PlayerBuff.h"
#include "objects/TrapComponent.h"
#include "world/TiledMapInfo.h"
#include "world/TiledObjectGroup.h"

namespace {

using bench_stage::Stage;

constexpr int kSpawnType = 10000;
constexpr int kLastObjectType = 99;
constexpr float kWholeMapScale = 0.15f;  // 8,000 px of map in 1,200 px of window
constexpr float kBackToTheStartX = 7000.0f;
constexpr int kWarmUpFrames = 120;

// Builds the map's objects into the stage; the hero's feet, or none.
engine::Node* loadMap(Stage& stage, const std::string& name) {
    engine::RefPtr<TiledMapInfo> map =
        TiledMapInfo::load(engine::FileUtils::getInstance().fullPathForFilename("maps/" + name + ".tmx"));
    if (!map) return nullptr;
    engine::Node* hero = nullptr;
    for (const auto& group : map->getObjectGroups()) {
        for (const engine::Value& value : group->objects) {
            const engine::ValueMap& object = value.asValueMap();
            const int type = object.count("type") ? object.at("type").asInt() : -1;
            if (type == kSpawnType) {
                hero = stage.addHero(ConfigComponent::pointFromValue(value));
            } else if (type >= 0 && type <= kLastObjectType) {
                if (engine::Node* node = ObjectManager::getInstance()->newObject(object, type)) stage.map->addChild(node);
            }
        }
    }
    return hero;
}

void BM_TrapStageFrame(benchmark::State& state) {
    Stage stage;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("objects.plist");
    engine::Node* hero = loadMap(stage, "1_3");
    if (!hero) {
        state.SkipWithError("maps/1_3.tmx cannot be read");
        return;
    }
    stage.map->setScale(kWholeMapScale);
    stage.finish();
    int traps = 0;
    for (engine::Node* child : stage.map->getChildren()) {
        if (auto* trap = child->getComponent<TrapComponent>(PhysicsComponent::kName)) {
            ++traps;
            if (!trap->isActivated()) trap->setActivate();
        }
    }
    auto* physics = hero->getComponent<PlayerPhysics>(PhysicsComponent::kName);
    physics->takeBuff({PlayerBuff::Immortal, 1e6f}, false);
    EventManager::getInstance()->sendEvent(EventId::MOVE_RIGHT);
    auto frame = [&] {
        stage.frame();
        if (hero->getPositionX() > kBackToTheStartX) physics->setBodyTransform(engine::Vec2(300, 64), 0.0f);
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();

    const std::size_t before = counting_allocator::allocations();
    for (auto _ : state) frame();
    const double allocations = static_cast<double>(counting_allocator::allocations() - before);
    state.counters["allocs_per_frame"] = benchmark::Counter(allocations / static_cast<double>(state.iterations()));
    state.counters["traps"] = traps;
}
BENCHMARK(BM_TrapStageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
