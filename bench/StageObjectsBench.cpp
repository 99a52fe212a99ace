// The cost of one frame of a stage's map objects: 1,000 of them spread over a map 64,000 px wide
// (most outside the activation area, where each costs one transform and one rectangle test), and
// the hero running over 300 grounds, with the physics step of the frame in both.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/JSONParser.h"
#include "core/SpineManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/TaskPool.h"
#include "engine/director/View.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "objects/ObjectComponent.h"
#include "objects/PlayerAnimation.h"
#include "objects/PlayerConfig.h"
#include "objects/PlayerControl.h"
#include "objects/PlayerPhysics.h"
#include "objects/PlayerSound.h"
#include "objects/PlayerState.h"
#include "progression/SkillManager.h"
#include "progression/SkinManager.h"
#include "world/BaseComponent.h"
#include "world/ConfigComponent.h"
#include "world/EnemyManager.h"
#include "world/GamePhysicsWorld.h"
#include "world/ObjectManager.h"

namespace {

using engine::Value;
using engine::ValueMap;

constexpr float kFrame = 1.0f / 60.0f;
constexpr ObjectType kPlainObject = 98;  // no game class uses it

// A map object with some work of its own each frame it is active.
class BusyObject : public ObjectComponent {
public:
    ENGINE_CREATE_FUNC(BusyObject)
    void updateObject(float dt) override { _elapsed += dt; }

private:
    float _elapsed = 0.0f;
};

// A running scene with a physics world and a map node, on the assembled sample content pack.
class Stage {
public:
    Stage() {
        engine::engine_thread::setCurrentAsEngineThread();
        engine::Director* director = engine::Director::getInstance();
        director->getTaskPool()->setMode(engine::TaskPool::Mode::MANUAL);
        director->setOpenGLView(engine::View::create("bench", engine::Size(1280, 720)));
        director->runWithScene(engine::Scene::create());
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(std::string(SORVATH_CONTENT_PACK_DIR) + "/");
        files.setSearchPaths({"", "anims/", "images/"});
        JSONParser::clearFileCache();
        SkinManager::getInstance()->init();
        SkillManager::getInstance()->init();
        SkillManager::getInstance()->refreshSkillWhenEquipMask();
        ObjectManager::addNewObjectHandler(kPlainObject, createMapObject<BusyObject>);
        world = std::make_unique<GamePhysicsWorld>();
        map = engine::Node::create();
        director->getRunningScene()->addChild(map);
        BaseComponent::startMapInit();
    }
    ~Stage() {
        EnemyManager::getInstance()->setTarget(nullptr);
        map->removeFromParent();
        world.reset();
        SpineManager::getInstance()->purgeCache();
        engine::Director::reset();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    void add(ObjectType type, float x, float y, float width, float height) {
        const ValueMap properties{{"x", Value(x)}, {"y", Value(y)}, {"width", Value(width)}, {"height", Value(height)}};
        if (engine::Node* node = ObjectManager::getInstance()->newObject(properties, type)) map->addChild(node);
    }
    engine::Node* addHero(const engine::Vec2& feet) {
        engine::Node* hero = engine::Node::create();
        map->addChild(hero, 10001);
        if (auto* config = attachComponent<PlayerConfig>(hero, ConfigComponent::kName)) config->initComponent();
        attachComponent<PlayerPhysics>(hero, PhysicsComponent::kName);
        attachComponent<PlayerControl>(hero, PlayerControl::kName);
        attachComponent<PlayerState>(hero, StateComponent::kName);
        attachComponent<PlayerAnimation>(hero, SpineComponent::kName);
        attachComponent<PlayerSound>(hero, SoundComponent::kName);
        hero->setPosition(feet);
        EnemyManager::getInstance()->setTarget(hero);
        return hero;
    }
    void finish() {
        BaseComponent::endMapInit();
        frame();
    }
    void frame() {
        engine::Director::getInstance()->tick(kFrame);
        world->update(kFrame);
    }

    std::unique_ptr<GamePhysicsWorld> world;
    engine::Node* map = nullptr;
};

void BM_MapObjectsFrame(benchmark::State& state) {
    Stage stage;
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
