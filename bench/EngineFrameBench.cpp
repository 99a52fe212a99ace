// The cost of one engine frame over a stage-sized scene: 2,000 nodes, 500 running actions and
// 200 timers. Reports the time per tick and, as the "allocs_per_frame" counter, how many heap
// allocations one frame makes (every operator new of the program is counted, the engine's too).

// Replacing the global allocator below confuses GCC's check that allocations and frees pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/TaskPool.h"
#include "engine/director/View.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

namespace {
std::atomic<std::size_t> allocationCount{0};
}  // namespace

void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

constexpr int kGroups = 40;
constexpr int kNodesPerGroup = 49;  // 40 groups + 40 * 49 leaves = 2,000 nodes
constexpr int kActions = 500;
constexpr int kTimers = 200;
constexpr float kFrame = 1.0f / 60.0f;

// A running scene with the tree, the actions and the timers, torn down with the object.
class StageScene {
public:
    StageScene() {
        engine_thread::setCurrentAsEngineThread();
        Director* director = Director::getInstance();
        director->getTaskPool()->setMode(TaskPool::Mode::MANUAL);
        director->setOpenGLView(View::create("bench", Size(1280, 720)));
        director->runWithScene(Scene::create());
        Scene* scene = director->getRunningScene();

        std::vector<Node*> leaves;
        for (int g = 0; g < kGroups; ++g) {
            Node* group = Node::create();
            group->setPosition(Vec2(g * 30.0f, 0.0f));
            scene->addChild(group, g % 3);
            for (int n = 0; n < kNodesPerGroup; ++n) {
                Node* leaf = Node::create();
                leaf->setContentSize(Size(16, 16));
                leaf->setPosition(Vec2(n * 10.0f, n * 5.0f));
                group->addChild(leaf, n % 5);
                leaves.push_back(leaf);
            }
        }
        // Patrols back and forth and spinning pick-ups: endless actions that keep restarting
        // their inner steps, as the game's enemies and drops do.
        for (int i = 0; i < kActions; ++i) {
            if (i % 2 == 0) {
                leaves[i]->runAction(RepeatForever::create(
                    Sequence::create(MoveBy::create(1.0f, Vec2(40, 0)), MoveBy::create(1.0f, Vec2(-40, 0)))));
            } else {
                leaves[i]->runAction(RepeatForever::create(RotateBy::create(0.5f, 180.0f)));
            }
        }
        for (int i = 0; i < kTimers; ++i) {
            Node* node = leaves[leaves.size() - 1 - i];
            // Half every frame, half ten times a second, like the game's checks and countdowns.
            const float interval = i % 2 == 0 ? 0.0f : 0.1f;
            node->schedule([node](float dt) { node->setRotation(node->getRotation() + dt); }, interval,
                           "tick");
        }
        director->tick(kFrame);  // settle the first frame's release pool
    }
    ~StageScene() { Director::reset(); }
    StageScene(const StageScene&) = delete;
    StageScene& operator=(const StageScene&) = delete;
};

void BM_EngineFrame(benchmark::State& state) {
    StageScene stage;
    Director* director = Director::getInstance();
    const std::size_t before = allocationCount.load(std::memory_order_relaxed);
    for (auto _ : state) director->tick(kFrame);
    const double allocations = static_cast<double>(allocationCount.load(std::memory_order_relaxed) - before);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(allocations / static_cast<double>(state.iterations()));
    state.counters["nodes"] = kGroups + kGroups * kNodesPerGroup;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
