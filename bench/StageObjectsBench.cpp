// The cost of one frame of a stage's map objects: 1,000 of them spread over a map 64,000 px wide
// (most outside the activation area, where each costs one transform and one rectangle test), and
// the hero running over 300 grounds, with the physics step of the frame in both.

#include <benchmark/benchmark.h>

#include "bench/BenchStage.h"
#include "core/EventManager.h"
#include "objects/ObjectComponent.h"

namespace {

using bench_stage::Stage;

constexpr ObjectType kPlainObject = 98;  // no game class uses it

// A map object with some work of its own each frame it is active.
class BusyObject : public ObjectComponent {
public:
    ENGINE_CREATE_FUNC(BusyObject)
    void updateObject(float dt) override { _elapsed += dt; }

private:
    float _elapsed = 0.0f;
};

void BM_MapObjectsFrame(benchmark::State& state) {
    Stage stage;
    ObjectManager::addNewObjectHandler(kPlainObject, createMapObject<BusyObject>);
    for (int i = 0; i < 1000; ++i) stage.add(kPlainObject, 64.0f * static_cast<float>(i), 100, 32, 32);
    stage.finish();
    for (auto _ : state) stage.frame();
    state.counters["objects"] = 1000;
}
BENCHMARK(BM_MapObjectsFrame)->Unit(benchmark::kMicrosecond);

void BM_HeroRunningOverGrounds(benchmark::State& state) {
    Stage stage;
    for (int i = 0; i < 300; ++i) stage.add(0, 128.0f * static_cast<float>(i), 0, 128, 64);
    stage.addHero(engine::Vec2(300, 64));
    stage.finish();
    EventManager::getInstance()->sendEvent(EventId::MOVE_RIGHT);
    int frames = 0;
    for (auto _ : state) {
        stage.frame();
        // A jump now and then, as a player does.
        if (++frames % 60 == 0) EventManager::getInstance()->sendEvent(EventId::JUMP);
    }
    state.counters["grounds"] = 300;
}
BENCHMARK(BM_HeroRunningOverGrounds)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
