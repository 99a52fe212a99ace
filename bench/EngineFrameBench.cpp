// The cost of one engine frame over a stage-sized scene: 2,000 nodes, 500 running actions and
// 200 timers; of a frame of 50 looping skeletons that raise events; and of a frame with a tap on
// a HUD button. Reports the time per tick and, as the "allocs_per_frame" counter, how many heap
// allocations one frame makes (every operator new of the program is counted, the engine's too).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/TaskPool.h"
#include "engine/director/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/ui/Widget.h"
#include "spine/SkeletonAnimation.h"
#include "spine/SkeletonJson.h"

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
    const std::size_t before = counting_allocator::allocations();
    for (auto _ : state) director->tick(kFrame);
    const double allocations = static_cast<double>(counting_allocator::allocations() - before);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(allocations / static_cast<double>(state.iterations()));
    state.counters["nodes"] = kGroups + kGroups * kNodesPerGroup;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// A running scene and nothing else, torn down with the object.
class EmptyStage {
public:
    EmptyStage() {
        engine_thread::setCurrentAsEngineThread();
        Director* director = Director::getInstance();
        director->getTaskPool()->setMode(TaskPool::Mode::MANUAL);
        director->setOpenGLView(View::create("bench", Size(1280, 720)));
        director->runWithScene(Scene::create());
    }
    ~EmptyStage() { Director::reset(); }
    EmptyStage(const EmptyStage&) = delete;
    EmptyStage& operator=(const EmptyStage&) = delete;
    Scene* scene() const { return Director::getInstance()->getRunningScene(); }
};

// Counts the heap allocations of the benchmark's loop, per iteration.
template <class Frame>
void countAllocations(benchmark::State& state, Frame&& frame) {
    const std::size_t before = counting_allocator::allocations();
    for (auto _ : state) frame();
    const double allocations = static_cast<double>(counting_allocator::allocations() - before);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(allocations / static_cast<double>(state.iterations()));
}

// A walking character: a body turning, an arm swinging and a weapon slot switching between its
// image and an attack box, on a 0.5 s loop with two events (one with a long name); a blink loop
// on a second track.
const char* const kWalkerJson = R"({
  "skeleton": {"spine": "3.8.99"},
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 40},
    {"name": "arm", "parent": "body", "x": 10, "y": 20, "length": 30},
    {"name": "weapon", "parent": "arm", "x": 30}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "body"},
    {"name": "eyes", "bone": "body", "attachment": "eyes_open"},
    {"name": "weapon", "bone": "weapon", "attachment": "sword"}
  ],
  "skins": [{"name": "default", "attachments": {
    "body": {"body": {"width": 40, "height": 80}},
    "eyes": {"eyes_open": {"width": 10, "height": 4}, "eyes_closed_for_blinking": {"width": 10, "height": 1}},
    "weapon": {"sword": {"width": 40, "height": 8},
               "weapon_attack_box_while_swinging": {"type": "boundingbox", "vertexCount": 4,
                                                    "vertices": [0, -5, 40, -5, 40, 5, 0, 5]}}
  }}],
  "events": {"footstep_on_the_ground_left": {"int": 1}, "swing": {"string": "whoosh"}},
  "animations": {
    "walk": {
      "bones": {
        "body": {"rotate": [{"time": 0, "angle": -5}, {"time": 0.25, "angle": 5}, {"time": 0.5, "angle": -5}],
                 "translate": [{"time": 0, "y": 0}, {"time": 0.25, "y": 6, "curve": [0.25, 0, 0.75, 1]},
                               {"time": 0.5, "y": 0}]},
        "arm": {"rotate": [{"time": 0, "angle": 40}, {"time": 0.25, "angle": -40}, {"time": 0.5, "angle": 40}]}
      },
      "slots": {"weapon": {"attachment": [{"time": 0, "name": "sword"},
                                          {"time": 0.2, "name": "weapon_attack_box_while_swinging"},
                                          {"time": 0.3, "name": "sword"}],
                           "color": [{"time": 0, "color": "ffffffff"}, {"time": 0.25, "color": "ff8080ff"},
                                     {"time": 0.5, "color": "ffffffff"}]}},
      "events": [{"time": 0.1, "name": "footstep_on_the_ground_left"}, {"time": 0.3, "name": "swing"}]
    },
    "blink": {
      "slots": {"eyes": {"attachment": [{"time": 0, "name": "eyes_open"},
                                        {"time": 0.9, "name": "eyes_closed_for_blinking"},
                                        {"time": 1, "name": "eyes_open"}]}}
    }
  }
})";

constexpr int kSkeletons = 50;

void BM_SkeletonFrame(benchmark::State& state) {
    EmptyStage stage;
    spine::SkeletonJson reader(nullptr);
    std::shared_ptr<const spine::SkeletonData> data = reader.readSkeletonData(kWalkerJson, "walker");
    if (!data) {
        state.SkipWithError("the walker skeleton did not read");
        return;
    }
    // Listeners capture what the game's capture (a component's weak handle, the skeleton, the
    // game's own callback): more than fits inside a std::function.
    auto heard = std::make_shared<int>(0);
    const std::function<void(const std::string&)> onEvent = [heard](const std::string& name) {
        *heard += static_cast<int>(name.size());
    };
    for (int i = 0; i < kSkeletons; ++i) {
        spine::SkeletonAnimation* walker = spine::SkeletonAnimation::createWithData(data);
        walker->setPosition(Vec2(20.0f * i, 100.0f));
        stage.scene()->addChild(walker);
        std::weak_ptr<int> handle = heard;
        spine::TrackEntry* walk = walker->setAnimation(0, "walk", true);
        walk->setTimeScale(0.8f + 0.01f * i);  // the characters do not step in time
        walk->setEventListener([handle, walker, onEvent](spine::TrackEntry*, const spine::Event& event) {
            if (handle.lock() && walker) onEvent(event.name);
        });
        walk->setCompleteListener([handle, walker, onEvent](spine::TrackEntry* entry) {
            if (handle.lock() && walker) onEvent(entry->getAnimationName());
        });
        walker->setAnimation(1, "blink", true);
        walker->setEventListener([handle, onEvent](spine::TrackEntry*, const spine::Event& event) {
            if (handle.lock()) onEvent(event.stringValue);
        });
    }
    Director* director = Director::getInstance();
    for (int i = 0; i < 120; ++i) director->tick(kFrame);  // two seconds: every key has fired once
    countAllocations(state, [director] { director->tick(kFrame); });
    state.counters["skeletons"] = kSkeletons;
    benchmark::DoNotOptimize(*heard);
}
BENCHMARK(BM_SkeletonFrame)->Unit(benchmark::kMicrosecond);

// A stage under a HUD: 300 nodes, 12 touch-enabled buttons, and the keyboard and custom-event
// listeners screens register. Every frame a finger goes down on the jump button and up again.
void BM_TapFrame(benchmark::State& state) {
    EmptyStage stage;
    Scene* scene = stage.scene();
    for (int g = 0; g < 10; ++g) {
        Node* group = Node::create();
        scene->addChild(group, g % 3);
        for (int n = 0; n < 29; ++n) group->addChild(Node::create(), n % 4);
    }
    Node* hud = Node::create();
    scene->addChild(hud, 10);
    auto pressed = std::make_shared<int>(0);
    const std::string sound = "sounds/button_press_confirmation.ogg";
    ui::Widget* jump = nullptr;
    for (int i = 0; i < 12; ++i) {
        ui::Widget* button = ui::Widget::create();
        button->setContentSize(Size(100, 100));
        button->setPosition(Vec2(80.0f + 100.0f * i, 80.0f));
        button->setTouchEnabled(true);
        // Handlers capture more than fits inside a std::function, as the game's do.
        button->addClickEventListener([pressed, sound, i](Ref*) { *pressed += i + static_cast<int>(sound.size()); });
        button->addTouchEventListener([pressed, sound](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::BEGAN) *pressed += static_cast<int>(sound.size());
        });
        hud->addChild(button);
        if (i == 3) jump = button;
    }
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    auto* back = EventListenerKeyboard::create();
    back->onKeyPressed = [pressed](EventKeyboard::KeyCode, Event*) { ++*pressed; };
    dispatcher->addEventListenerWithSceneGraphPriority(back, hud);
    dispatcher->addCustomEventListener("wallet_changed", [pressed](EventCustom*) { ++*pressed; });
    auto* screenTouches = EventListenerTouchOneByOne::create();
    screenTouches->onTouchBegan = [pressed](Touch*, Event*) { return ++*pressed > 0; };
    dispatcher->addEventListenerWithFixedPriority(screenTouches, -1);

    Director* director = Director::getInstance();
    const Vec2 at = jump->convertToWorldSpace(Vec2(50, 50));
    const auto tapFrame = [director, dispatcher, at] {
        dispatcher->handleTouchBegan(0, at, Vec2(at.x, 720.0f - at.y));
        dispatcher->handleTouchEnded(0, at, Vec2(at.x, 720.0f - at.y));
        director->tick(kFrame);
    };
    tapFrame();  // the first tap sizes the lists the dispatcher keeps
    director->tick(kFrame);
    countAllocations(state, tapFrame);
    state.counters["listeners"] = static_cast<double>(dispatcher->getListenerCount());
    benchmark::DoNotOptimize(*pressed);
}
BENCHMARK(BM_TapFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
