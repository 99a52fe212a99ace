#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/enemies/EnemyAI.h"
#include "src/enemies/EnemyState.h"
#include "src/objects/PlayerPhysics.h"
#include "src/objects/PlayerState.h"
#include "src/world/EnemyManager.h"
#include "tests/support/StageHarness.h"
#include "tests/support/TestEngine.h"

namespace objects_tests {

using testing_support::MapBuilder;

// An enemy that records what hits it and answers the questions the hero asks as told.
class RecordingEnemy : public EnemyAI {
public:
    ENGINE_CREATE_FUNC(RecordingEnemy)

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

    testing_support::TestEngine engine;
    testing_support::StageHarness stage{engine};
};

}  // namespace objects_tests
