// The cost of one frame of the two busiest boss fights, the physics step included: the soul-hook
// boss with 40 meteors waiting to strike, its fire ball homing on the hero and a soul flying; and
// the fox with its nine skulls (flying, then lying as puddles), nine falling rocks and its poison
// smoke. The hero stands among them immune. Whatever has gone is made again between timed frames:
// the meteors every 20 frames (they wait 18 frames, then strike the floor and go), the rest every
// 30.

#include <benchmark/benchmark.h>

#include "bench/BenchStage.h"
#include "enemies/Boss2FireBall.h"
#include "enemies/Boss2Metor.h"
#include "enemies/Boss2Soul.h"
#include "enemies/EnemyConfig.h"
#include "enemies/KitsunePoison.h"
#include "enemies/KitsuneSkillRock.h"
#include "enemies/KitsuneSkillSkull.h"
#include "objects/PlayerBuff.h"

namespace {

using bench_stage::Stage;
using engine::Value;

constexpr int kSoulHook = 201;
constexpr int kFox = 202;
constexpr float kFloorTop = 64.0f;

void addFloor(Stage& stage, int blocks) {
    for (int i = 0; i < blocks; ++i) stage.add(0, 640.0f * static_cast<float>(i), 0, 640, kFloorTop);
}

PlayerPhysics* immortalHero(Stage& stage, float x) {
    engine::Node* hero = stage.addHero(engine::Vec2(x, kFloorTop));
    stage.finish();
    auto* physics = hero->getComponent<PlayerPhysics>(PhysicsComponent::kName);
    if (physics) physics->takeBuff({PlayerBuff::Immortal, 1e9f}, false);
    return physics;
}

// A projectile on its own node on the map, as its boss makes it.
template <class T>
T* launch(Stage& stage, const engine::Vec2& at, const HitInfo& hit, bool facingRight = true) {
    engine::Node* node = engine::Node::create();
    T* projectile = attachComponent<T>(node, PhysicsComponent::kName);
    node->setPosition(at);
    projectile->setHitInfo(hit);
    projectile->setFaceDirection(facingRight);
    stage.map->addChild(node, 1000);
    return projectile;
}

template <class T>
int countOnMap(const Stage& stage) {
    int count = 0;
    for (engine::Node* child : stage.map->getChildren()) {
        if (dynamic_cast<T*>(child->getComponent(PhysicsComponent::kName))) ++count;
    }
    return count;
}

HitInfo bossHit(engine::Node* boss) {
    auto* config = boss ? boss->getComponent<EnemyConfig>(ConfigComponent::kName) : nullptr;
    return config ? config->hitInfo : HitInfo();
}

void BM_SoulHookProjectilesFrame(benchmark::State& state) {
    Stage stage;
    addFloor(stage, 8);
    engine::Node* boss = stage.addEnemy(kSoulHook, {{"x", Value(1100.0f)}, {"y", Value(kFloorTop)}});
    immortalHero(stage, 500.0f);
    const HitInfo hit = bossHit(boss);
    auto refill = [&] {
        for (int i = countOnMap<Boss2Metor>(stage); i < 40; ++i) {
            launch<Boss2Metor>(stage, engine::Vec2(80.0f + 120.0f * static_cast<float>(i % 40), kFloorTop), hit);
        }
        if (countOnMap<Boss2FireBall>(stage) == 0) launch<Boss2FireBall>(stage, engine::Vec2(900.0f, 500.0f), hit);
        if (countOnMap<Boss2Soul>(stage) == 0) {
            Boss2Soul* soul = launch<Boss2Soul>(stage, engine::Vec2(1000.0f, kFloorTop), hit);
            soul->setPolygon({{-30, 30}, {30, 30}, {30, 90}, {-30, 90}}, 1);
            soul->setMove(engine::Vec2(-450.0f, 0.0f));
        }
    };
    refill();
    // A rain of 20 frames: the meteors wait 18 frames, strike their column into the floor and go.
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 20 == 0) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
        stage.frame();
    }
    state.counters["meteors"] = 40;
}
BENCHMARK(BM_SoulHookProjectilesFrame)->Unit(benchmark::kMicrosecond);

void BM_FoxHazardsFrame(benchmark::State& state) {
    Stage stage;
    addFloor(stage, 8);
    engine::Node* boss = stage.addEnemy(kFox, {{"x", Value(2000.0f)}, {"y", Value(kFloorTop)}});
    immortalHero(stage, 600.0f);
    const HitInfo hit = bossHit(boss);
    auto refill = [&] {
        for (int i = countOnMap<KitsuneSkillSkull>(stage); i < 9; ++i) {
            launch<KitsuneSkillSkull>(stage, engine::Vec2(800.0f + 60.0f * static_cast<float>(i), 300.0f), hit, i % 2 == 0);
        }
        for (int i = countOnMap<KitsuneSkillRock>(stage); i < 9; ++i) {
            launch<KitsuneSkillRock>(stage, engine::Vec2(900.0f + 100.0f * static_cast<float>(i), 700.0f), hit);
        }
        if (countOnMap<KitsunePoison>(stage) == 0) launch<KitsunePoison>(stage, engine::Vec2(1200.0f, kFloorTop - 10.0f), hit);
    };
    refill();
    stage.frame();
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 30 == 0) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
        stage.frame();
    }
    state.counters["skulls"] = 9;
    state.counters["rocks"] = 9;
}
BENCHMARK(BM_FoxHazardsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
