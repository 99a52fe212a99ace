// One steady frame of each sample stage (every "maps/Z_S.tmx" of the content pack, one case a map):
// the real stage scene as a stage start builds it, the hero immune, running right and jumping now
// and then, brought back to its spawn point before the end gate, before a pit and when a wall
// holds it; enemies, traps and supporters wake as the stage wakes them. After a warm-up that has
// taken the hero along the whole run at least three times, the last of them without a single
// allocation (or half a minute of play at most), reports the CPU time per frame and, as
// "allocs_per_frame", the heap allocations one frame makes (every operator new of the program).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ContentPackEngine.h"
#include "bench/CountingAllocator.h"
#include "engine/platform/RandomEngine.h"
#include "engine/platform/UserDefault.h"
#include "src/core/EventManager.h"
#include "src/objects/ObjectEndPoint.h"
#include "src/objects/PlayerBuff.h"
#include "src/objects/PlayerPhysics.h"
#include "src/progression/StageManager.h"
#include "src/scene/GameLayer.h"
#include "src/scene/TutorialManager.h"
#include "src/world/ConfigComponent.h"
#include "src/world/TiledMapInfo.h"
#include "src/world/TiledObjectGroup.h"

namespace {

constexpr float kFrame = bench_support::ContentPackEngine::kFrame;
constexpr int kJumpEvery = 50;
// Brought back this far before the end gate.
constexpr float kBeforeTheGate = 160.0f;
// Below every floor: the hero is falling into a pit.
constexpr float kPitY = 16.0f;
constexpr int kHeldFrames = 90;
constexpr int kMinWarmUpFrames = 1800;
constexpr int kMaxWarmUpFrames = 30000;
constexpr int kWarmUpRuns = 3;
constexpr int kLastTutorial = 30;

struct SampleMap {
    std::string name;
    int zone = 0;
    int stage = 0;
};

std::vector<SampleMap> sampleMaps() {
    std::vector<SampleMap> maps;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SORVATH_CONTENT_PACK_DIR) + "/maps", ec)) {
        SampleMap map;
        char tail = 0;
        const std::string file = entry.path().filename().string();
        if (std::sscanf(file.c_str(), "%d_%d.tm%c", &map.zone, &map.stage, &tail) != 3 || tail != 'x') continue;
        map.name = file.substr(0, file.size() - 4);
        maps.push_back(map);
    }
    std::sort(maps.begin(), maps.end(),
              [](const SampleMap& a, const SampleMap& b) { return a.zone != b.zone ? a.zone < b.zone : a.stage < b.stage; });
    return maps;
}

// Where the first end gate of the map begins (none: the map's width).
float endGateX(TiledMapInfo* map) {
    float x = map ? map->getMapSize().width * map->getTileSize().width : 0.0f;
    if (!map) return x;
    for (const auto& group : map->getObjectGroups()) {
        for (const engine::Value& value : group->objects) {
            const engine::ValueMap& object = value.asValueMap();
            auto type = object.find("type");
            if (type == object.end() || type->second.asInt() != ObjectEndPoint::kType) continue;
            x = std::min(x, ConfigComponent::pointFromValue(value).x);
        }
    }
    return x;
}

// The hero's run over one stage, driven frame by frame as the touch controls would drive it.
class HeroRun {
public:
    HeroRun(GameLayer* scene, float gateX) : _scene(scene), _gateX(gateX) {
        engine::Node* hero = scene->getHero();
        _physics = hero ? hero->getComponent<PlayerPhysics>(PhysicsComponent::kName) : nullptr;
        if (!_physics) return;
        _spawn = _physics->getPosition();
        _physics->takeBuff({PlayerBuff::Immortal, 1e9f}, false);
        EventManager::getInstance()->sendEvent(EventId::MOVE_RIGHT, nullptr);
    }
    bool ready() const { return _physics != nullptr; }
    int runs() const { return _runs; }

    void frame() {
        engine::Director::getInstance()->tick(kFrame);
        ++_frames;
        // An offer over the stage (the weapon, two lives) is closed as a player closes it.
        BaseLayer* top = LayerManager::getInstance()->getTopLayer();
        if (top && top != _scene) top->onBackPressed();
        // An immortal pick-up or offer replaces the hero's buff with a shorter one.
        if (!_physics->isImmortal()) _physics->takeBuff({PlayerBuff::Immortal, 1e9f}, false);
        if (_physics->moveDirection != 1) EventManager::getInstance()->sendEvent(EventId::MOVE_RIGHT, nullptr);
        if (_frames % kJumpEvery == 0) EventManager::getInstance()->sendEvent(EventId::JUMP, nullptr);
        const engine::Vec2 at = _physics->getPosition();
        _heldFrames = at.x > _furthestX + 0.5f ? 0 : _heldFrames + 1;
        _furthestX = std::max(_furthestX, at.x);
        if (at.x < _gateX - kBeforeTheGate && at.y > kPitY && _heldFrames < kHeldFrames) return;
        // Back to the start, still running right.
        _physics->setBodyTransform(_spawn, 0.0f);
        _physics->setVelocity(engine::Vec2::ZERO);
        _furthestX = _spawn.x;
        _heldFrames = 0;
        ++_runs;
    }

private:
    GameLayer* _scene;
    PlayerPhysics* _physics = nullptr;
    engine::Vec2 _spawn;
    float _gateX;
    float _furthestX = 0.0f;
    int _heldFrames = 0;
    int _frames = 0;
    int _runs = 0;
};

void BM_SampleStageFrame(benchmark::State& state, const SampleMap& sample) {
    bench_support::ContentPackEngine pack("stages", {"common", "game"});
    // The same fight every time the case runs: the enemies' and bosses' choices come from here.
    engine::RandomEngine::getInstance().seed(static_cast<std::uint32_t>(sample.zone * 100 + sample.stage));
    // A player who has closed every tutorial and been offered the weapon: nothing pauses the run.
    for (int lesson = 0; lesson <= kLastTutorial; ++lesson) TutorialManager::getInstance()->setTutorial(lesson, false);
    engine::UserDefault::getInstance().setBoolForKey("is_first_weapon", false);
    StageManager* stages = StageManager::getInstance();
    stages->_zone = sample.zone - 1;
    stages->_stage = sample.stage - 1;
    GameLayer* scene = GameLayer::create();
    if (!scene) {
        state.SkipWithError("the stage scene cannot be built");
        return;
    }
    LayerManager::getInstance()->setLayer(scene);
    engine::Director::getInstance()->tick(kFrame);
    HeroRun run(scene, endGateX(stages->getCurrentMap(false)));
    if (!run.ready()) {
        state.SkipWithError("the stage has no hero");
        return;
    }
    // The warm-up goes on until a whole run of the stage has made nothing: what a stage makes the
    // first time something happens in it (a sound's first play, a glyph's first drawing, a
    // save's first statement) is made once, not in every frame, and a wandering enemy or a drop
    // may bring such a first time in any run.
    std::size_t atRunStart = counting_allocator::allocations();
    int runsSeen = run.runs();
    bool quietRun = false;
    for (int i = 0; i < kMaxWarmUpFrames && (i < kMinWarmUpFrames || runsSeen < kWarmUpRuns || !quietRun); ++i) {
        run.frame();
        if (run.runs() == runsSeen) continue;
        runsSeen = run.runs();
        const std::size_t now = counting_allocator::allocations();
        quietRun = now == atRunStart;
        atRunStart = now;
    }
    const int warmUpRuns = run.runs();

    const std::size_t before = counting_allocator::allocations();
    for (auto _ : state) run.frame();
    const double allocations = static_cast<double>(counting_allocator::allocations() - before);
    state.counters["allocs_per_frame"] = benchmark::Counter(allocations / static_cast<double>(state.iterations()));
    state.counters["runs"] = run.runs() - warmUpRuns;
    state.counters["warm_up_runs"] = warmUpRuns;
}

}  // namespace

int main(int argc, char** argv) {
    for (const SampleMap& map : sampleMaps()) {
        benchmark::RegisterBenchmark(("BM_SampleStageFrame/" + map.name).c_str(), BM_SampleStageFrame, map)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(3600);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
