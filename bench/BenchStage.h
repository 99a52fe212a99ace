#pragma once

// A stage for the benchmarks: a running scene with a physics world and a map node, on the
// assembled sample content pack, with the hero and the map objects and enemies a benchmark adds,
// stepped one 1/60 s frame at a time as the stage scene steps it.

#include <memory>
#include <string>

#include "bench/SilentAudioBackend.h"
#include "core/JSONParser.h"
#include "core/SpineManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/TaskPool.h"
#include "engine/director/View.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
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

namespace bench_stage {

constexpr float kFrame = 1.0f / 60.0f;

// A running scene with a physics world and a map node, on the assembled sample content pack.
class Stage {
public:
    Stage() {
        engine::engine_thread::setCurrentAsEngineThread();
        engine::Director* director = engine::Director::getInstance();
        director->getTaskPool()->setMode(engine::TaskPool::Mode::MANUAL);
        // Sounds on a backend that keeps nothing: the frames are measured, not a log of sounds.
        engine::AudioEngine::setBackend(std::make_shared<bench_support::SilentAudioBackend>());
        director->setOpenGLView(engine::View::create("bench", engine::Size(1280, 720)));
        director->runWithScene(engine::Scene::create());
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(std::string(SORVATH_CONTENT_PACK_DIR) + "/");
        files.setSearchPaths({"", "anims/", "images/"});
        JSONParser::clearFileCache();
        SkinManager::getInstance()->init();
        SkillManager::getInstance()->init();
        SkillManager::getInstance()->refreshSkillWhenEquipMask();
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
        engine::AudioEngine::setBackend(nullptr);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    void add(ObjectType type, float x, float y, float width, float height) {
        const engine::ValueMap properties{{"x", engine::Value(x)},
                                          {"y", engine::Value(y)},
                                          {"width", engine::Value(width)},
                                          {"height", engine::Value(height)}};
        if (engine::Node* node = ObjectManager::getInstance()->newObject(properties, type)) map->addChild(node);
    }
    // An enemy of the type from its map properties, at the enemies' z order.
    engine::Node* addEnemy(EnemyType type, const engine::ValueMap& properties) {
        engine::Node* node = EnemyManager::getInstance()->newEnemy(properties, type);
        if (node) map->addChild(node, 1000);
        return node;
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

}  // namespace bench_stage
