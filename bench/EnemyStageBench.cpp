// The cost of one frame of a stage's enemies: 100 awake ones (70 lumberjacks and 30 bowmen) all
// within reach of the window and seeing the hero, who stands among them immune, so they patrol,
// charge, attack, shoot and shape their attack boxes every frame; and, for comparison, 1,000
// sleeping ones spread far beyond the window. The physics step of the frame is included.

#include <benchmark/benchmark.h>

#include "bench/BenchStage.h"
#include "engine/textures/SpriteFrameCache.h"
#include "objects/PlayerBuff.h"

namespace {

using bench_stage::Stage;
using engine::Value;

constexpr int kLumberjack = 101;
constexpr int kBowman = 102;

void addFloor(Stage& stage, int blocks) {
    for (int i = 0; i < blocks; ++i) stage.add(0, 640.0f * static_cast<float>(i), 0, 640, 64);
}

void addEnemies(Stage& stage, int count, float firstX, float step) {
    for (int i = 0; i < count; ++i) {
        const int type = i % 10 < 7 ? kLumberjack : kBowman;
        const float x = firstX + step * static_cast<float>(i);
        stage.addEnemy(type, {{"x", Value(x)}, {"y", Value(64.0f)}, {"direction", Value(i % 2)}});
    }
}

void BM_AwakeEnemiesFrame(benchmark::State& state) {
    Stage stage;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("stage_enemies.plist");
    addFloor(stage, 6);
    // From 400 px left of the window to 400 px right of it, around the hero.
    addEnemies(stage, 100, -350.0f, 20.0f);
    engine::Node* hero = stage.addHero(engine::Vec2(640, 64));
    stage.finish();
    if (auto* physics = hero->getComponent<PlayerPhysics>(PhysicsComponent::kName)) {
        physics->takeBuff({PlayerBuff::Immortal, 1e9f}, false);
    }
    for (int i = 0; i < 30; ++i) stage.frame();
    for (auto _ : state) stage.frame();
    state.counters["enemies"] = 100;
}
BENCHMARK(BM_AwakeEnemiesFrame)->Unit(benchmark::kMicrosecond);

void BM_SleepingEnemiesFrame(benchmark::State& state) {
    Stage stage;
    addFloor(stage, 110);
    addEnemies(stage, 1000, 3000.0f, 64.0f);
    stage.addHero(engine::Vec2(300, 64));
    stage.finish();
    for (auto _ : state) stage.frame();
    state.counters["enemies"] = 1000;
}
BENCHMARK(BM_SleepingEnemiesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
