/*
 * Tests how ObjectManager and EnemyManager turn a type id and map properties into a node with its
 * components. A registered creator adds the behaviour, the JSON files supply defaults by type, and
 * the managers add configuration and sound. The tests also cover the order of initialisation for
 * enemies, the separate hard mode defaults and the enemies' target. Both managers, the JSON cache
 * and the user settings are shared by the whole process, so the fixture resets them around each
 * test.
 */
#include <gtest/gtest.h>

#include "core/JSONParser.h"
#include "enemies/EnemyAnimation.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/UserDefault.h"
#include "objects/PlayerPhysics.h"
#include "tests/support/TestEngine.h"
#include "world/BaseComponent.h"
#include "world/EnemyManager.h"
#include "world/ObjectManager.h"
#include "world/PhysicsComponent.h"
#include "world/SoundTargetComponent.h"

using engine::RefPtr;
using engine::Value;
using engine::ValueMap;

namespace {

// A behaviour component that reads its configuration in its own initialisation.
class Brain : public PhysicsComponent {
public:
    ENGINE_CREATE_FUNC(Brain)
    void lazyInit() override {
        // Reads a sibling, so the result depends on whether the configuration was ready first.
        auto* config = getComponent<ConfigComponent>(ConfigComponent::kName);
        hpSeenAtInit = config ? config->getInt("hp", -1) : -2;
    }
    // Stays 0 until lazyInit() runs. Afterwards -2 means no configuration was found on the node
    // and -1 means it had no hp.
    int hpSeenAtInit = 0;
};

// Type ids no game class uses, so registrations of the real classes never meet them.
constexpr ObjectType kBox = 990;
constexpr EnemyType kGrunt = 290;
constexpr EnemyType kStubborn = 291;

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two layers keep old content: the parser keeps files and the managers keep the defaults
        // taken from them. Both must be empty, or a test would not see the files written below.
        JSONParser::clearFileCache();
        ObjectManager::getInstance()->clearConfigs();
        EnemyManager::getInstance()->clearConfigs();
        // "untyped" and "textType" carry an hp of 100 that would show up in a result if either
        // were wrongly taken as defaults.
        engine.writeResource("configs/objects.json", R"({
            "box": {"type": 990, "hp": 3, "width": 32, "height": 32},
            "untyped": {"hp": 100},
            "textType": {"type": "991", "hp": 100}})");
        engine.writeResource("configs/enemies.json", R"({"grunt": {"type": 290, "hp": 5}})");
        engine.writeResource("configs/enemies_hardmode.json", R"({"grunt": {"type": 290, "hp": 50}})");
        // Runs again for every test. The first creator registered for a type stays, so repeating
        // this is harmless.
        ObjectManager::addNewObjectHandler(kBox, [](engine::Node* node) {
            if (!node->getComponent(PhysicsComponent::kName)) attachComponent<Brain>(node, PhysicsComponent::kName);
        });
        EnemyManager::addNewEnemyHandler(kGrunt, [](engine::Node* node) { attachComponent<Brain>(node, PhysicsComponent::kName); });
        // A creator that takes the configuration's name for a plain component.
        EnemyManager::addNewEnemyHandler(kStubborn, [](engine::Node* node) { attachComponent<ConfigComponent>(node); });
    }
    void TearDown() override {
        if (BaseComponent::isMapInitOpen()) BaseComponent::endMapInit();
        // Hard mode left on would change the defaults that the next test reads.
        engine::UserDefault::getInstance().setBoolForKey(EnemyManager::kHardModeSetting, false);
        // The manager outlives the test but the hero node does not, so the pointer has to be
        // cleared.
        EnemyManager::getInstance()->setTarget(nullptr);
        JSONParser::clearFileCache();
        ObjectManager::getInstance()->clearConfigs();
        EnemyManager::getInstance()->clearConfigs();
    }
    testing_support::TestEngine engine;
};

TEST_F(FactoryTest, ObjectsGetTheirBehaviourDefaultsSoundsAndMapId) {
    ObjectManager* objects = ObjectManager::getInstance();
    // This creator must never run. If registering it replaced the one from SetUp, the newObject()
    // below would call it and fail the test.
    ObjectManager::addNewObjectHandler(kBox, [](engine::Node*) { FAIL() << "a second creator replaced the first"; });
    // The map's id becomes the node's tag. Its hp of 4 wins over the 3 in the file, while size and
    // type come from the file.
    RefPtr<engine::Node> box(objects->newObject({{"id", Value("7")}, {"hp", Value("4")}}, kBox));
    ASSERT_TRUE(box);
    EXPECT_NE(box->getComponent<Brain>(PhysicsComponent::kName), nullptr);
    EXPECT_EQ(box->getTag(), 7);
    auto* config = box->getComponent<ConfigComponent>(ConfigComponent::kName);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getInt("hp", 0), 4);
    EXPECT_EQ(config->getSize(), engine::Size(32, 32));
    EXPECT_EQ(config->getType(), kBox);
    auto* sound = box->getComponent<SoundTargetComponent>(SoundComponent::kName);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isEnableUpdateSoundTarget());

    // No creator: still a node with sound and configuration, defaults {"type": id}.
    RefPtr<engine::Node> plain(objects->newObject({}, 1));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getTag(), -1);
    EXPECT_EQ(plain->getComponent(PhysicsComponent::kName), nullptr);
    EXPECT_EQ(plain->getComponent<ConfigComponent>(ConfigComponent::kName)->getDefaults(), (ValueMap{{"type", Value(1)}}));
    // Members without an integer type are not defaults of anything.
    EXPECT_EQ(objects->getObjectConfig(991).asValueMap(), (ValueMap{{"type", Value(991)}}));
}

TEST_F(FactoryTest, EnemiesReadTheirConfigurationBeforeAnySiblingInitialises) {
    EnemyManager* enemies = EnemyManager::getInstance();
    // Type 150 gives no node at all, whereas object type 1 above still gave one without a creator.
    EXPECT_EQ(enemies->newEnemy({}, 150), nullptr);
    // Opened so that Brain is queued and not initialised yet, which makes the order between it and
    // the configuration visible.
    BaseComponent::startMapInit();
    RefPtr<engine::Node> grunt(enemies->newEnemy({{"x", Value(10.0f)}}, kGrunt));
    ASSERT_TRUE(grunt);
    auto* config = grunt->getComponent<EnemyConfig>(ConfigComponent::kName);
    ASSERT_NE(config, nullptr);
    // The factory initialises the configuration itself, without waiting for endMapInit(). That is
    // what lets siblings read it in their own lazyInit().
    EXPECT_TRUE(config->isInitialized());
    EXPECT_EQ(config->getEnemyType(), kGrunt);
    EXPECT_NE(grunt->getComponent<EnemyState>(EnemyState::kName), nullptr);
    EXPECT_NE(grunt->getComponent<EnemyAnimation>(SpineComponent::kName), nullptr);
    EXPECT_NE(grunt->getComponent<EnemySound>(SoundComponent::kName), nullptr);
    auto* brain = grunt->getComponent<Brain>(PhysicsComponent::kName);
    EXPECT_FALSE(brain->isInitialized());  // waits for the map
    BaseComponent::endMapInit();
    // The map gave no hp, so 5 is the default from enemies.json, and Brain found it already in
    // place.
    EXPECT_EQ(brain->hpSeenAtInit, 5);

    // The configuration name taken by something else: no enemy rather than one without it.
    EXPECT_EQ(enemies->newEnemy({}, kStubborn), nullptr);
}

TEST_F(FactoryTest, HardModeTakesItsOwnDefaultsAndBothStayCached) {
    EnemyManager* enemies = EnemyManager::getInstance();
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // The setting is looked up on each call, so switching it takes effect on the same manager at
    // once.
    settings.setBoolForKey(EnemyManager::kHardModeSetting, true);
    EXPECT_EQ(enemies->getEnemyConfig(kGrunt).asValueMap().at("hp").asInt(), 50);
    settings.setBoolForKey(EnemyManager::kHardModeSetting, false);
    // Changes the file and empties the parser's cache. The 50 read at the end can then only come
    // from the manager's own copy; a fresh read would give 70.
    engine.writeResource("configs/enemies_hardmode.json", R"({"grunt": {"type": 290, "hp": 70}})");
    JSONParser::clearFileCache();
    // The normal mode must not receive the hard mode defaults cached a moment ago, so each mode
    // needs its own entry.
    EXPECT_EQ(enemies->getEnemyConfig(kGrunt).asValueMap().at("hp").asInt(), 5);
    settings.setBoolForKey(EnemyManager::kHardModeSetting, true);
    EXPECT_EQ(enemies->getEnemyConfig(kGrunt).asValueMap().at("hp").asInt(), 50);  // not read again
}

TEST_F(FactoryTest, TheTargetIsTheHeroAndItsPhysics) {
    EnemyManager* enemies = EnemyManager::getInstance();
    RefPtr<engine::Node> hero(engine::Node::create());
    PlayerPhysics* physics = attachComponent<PlayerPhysics>(hero.get());
    // setTarget() finds the physics on the node by itself, so the component is attached
    // beforehand.
    enemies->setTarget(hero.get());
    EXPECT_EQ(enemies->_target, hero.get());
    EXPECT_EQ(enemies->_targetPhysics, physics);
    // Null clears both pointers; otherwise the physics would still point to the former hero.
    enemies->setTarget(nullptr);
    EXPECT_EQ(enemies->_target, nullptr);
    EXPECT_EQ(enemies->_targetPhysics, nullptr);
}

}  // namespace
