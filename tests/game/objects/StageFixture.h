#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/enemies/EnemyAI.h"
#include "src/enemies/EnemyState.h"
#include "src/objects/PlayerBulletPhysics.h"
#include "src/objects/PlayerPhysics.h"
#include "src/objects/PlayerState.h"
#include "src/world/EnemyManager.h"
#include "tests/support/StageHarness.h"
#include "tests/support/TestEngine.h"

namespace objects_tests {

using testing_support::MapBuilder;

// An enemy that records what hits it and answers the questions the hero asks as told. It wakes and
// sleeps with the screen like any enemy, but thinks nothing: its state and motion are the test's.
class RecordingEnemy : public EnemyAI {
public:
    ENGINE_CREATE_FUNC(RecordingEnemy)

    void updateEnemy(float) override {}
    void hit(HitInfo& hit, const engine::Vec2&) override { hits.push_back(hit); }
    void bulletHit(HitInfo& hit, PhysicsComponent*) override { bulletHits.push_back(hit); }
    bool isBoss() override { return boss; }
    bool isDieByDash() override { return dieByDash; }
    bool isEnemyShadow() override { return shadow; }

    std::vector<HitInfo> hits;
    std::vector<HitInfo> bulletHits;
    bool boss = false;
    bool dieByDash = false;
    bool shadow = false;
};

// A type id no game class uses.
constexpr EnemyType kRecordingEnemyType = 295;

// A map object of kind T that counts the moves of its body (the test resets the count).
template <class T>
class MoveCounting : public T {
public:
    ENGINE_CREATE_FUNC(MoveCounting)
    void setBodyTransform(const engine::Vec2& position, float degrees) override {
        ++moves;
        T::setBodyTransform(position, degrees);
    }
    int moves = 0;
};

// A stage on the sample content pack with a recording enemy kind registered.
class StageTest : public ::testing::Test {
protected:
    StageTest() {
        EnemyManager::addNewEnemyHandler(kRecordingEnemyType, [](engine::Node* node) {
            if (!node->getComponent(PhysicsComponent::kName)) {
                attachComponent<RecordingEnemy>(node, PhysicsComponent::kName);
            }
        });
    }

    bool load(const MapBuilder& map) { return stage.loadMapXml(map.xml()); }
    // A floor 64 px high across the whole map, the hero standing on it at x.
    static MapBuilder floorMap(float heroX = 300.0f, int widthInTiles = 80) {
        MapBuilder map(widthInTiles, 25);
        map.ground(1, 0, 0, 32.0f * static_cast<float>(widthInTiles), 64).spawn(heroX, 64);
        return map;
    }
    // Loads the map and lets the hero settle on its floor.
    void loadAndSettle(const MapBuilder& map) {
        ASSERT_TRUE(load(map));
        ASSERT_NE(hero(), nullptr);
        stage.advance(0.3f);
    }
    // Puts the hero's body at a point in the air, falling at vy, facing one way; the node goes
    // where the hero's frame would put it while running (12.5 px behind the body).
    void placeInAir(const engine::Vec2& feet, float vy, bool facingRight) {
        hero()->setFaceDirection(facingRight);
        hero()->setBodyTransform(feet, 0.0f);
        stage.hero()->setPosition(feet + engine::Vec2(facingRight ? -12.5f : 12.5f, 0.0f));
        hero()->setVelocity(engine::Vec2(0, vy));
        hero()->groundContacts.clear();
    }
    PlayerPhysics* hero() const { return stage.heroPhysics(); }
    PlayerState* heroState() const { return stage.heroComponent<PlayerState>(StateComponent::kName); }
    int state() const { return heroState() ? heroState()->getState() : State::None; }
    RecordingEnemy* enemy(int id) const {
        engine::Node* node = stage.object(id);
        return node ? node->getComponent<RecordingEnemy>(PhysicsComponent::kName) : nullptr;
    }
    // A recording enemy standing with its feet at (x, y), its body 40 x 80.
    static MapBuilder& addEnemy(MapBuilder& map, int id, float x, float y) {
        return map.object(kRecordingEnemyType, id, x - 20.0f, y, 40.0f, 80.0f,
                          {{"body_box", R"({"width": 40, "height": 80})"}});
    }

    // Holds an enemy still at a point (feet), out of reach of gravity and of the grounds.
    static void pin(RecordingEnemy* enemy, const engine::Vec2& feet) {
        ASSERT_NE(enemy, nullptr);
        enemy->setBodyType(b2_kinematicBody);
        enemy->setBodyTransform(feet, 0.0f);
        enemy->setVelocity(engine::Vec2::ZERO);
        enemy->updateNodeTransform(engine::Vec2::ZERO);
        // Awake at once: a sleeping enemy's body touches nothing.
        enemy->setActive(true);
    }
    // The thrown weapons flying on the map.
    std::vector<engine::Node*> thrownWeapons() const {
        std::vector<engine::Node*> weapons;
        for (engine::Node* child : stage.mapNode()->getChildren()) {
            auto* weapon = child->getComponent<PlayerBulletPhysics>(PhysicsComponent::kName);
            if (weapon && child->isVisible()) weapons.push_back(child);
        }
        return weapons;
    }

    testing_support::TestEngine engine;
    testing_support::StageHarness stage{engine};
};

}  // namespace objects_tests
