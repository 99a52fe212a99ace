#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkeletonTable.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Node.h"
#include "engine/platform/RandomEngine.h"
#include "spine/SkeletonAnimation.h"
#include "src/enemies/EnemyAI.h"
#include "src/enemies/EnemyAnimation.h"
#include "src/enemies/EnemyAttackBoxPhysics.h"
#include "src/enemies/EnemyBulletPhysics.h"
#include "src/enemies/EnemyConfig.h"
#include "src/enemies/EnemySound.h"
#include "src/enemies/EnemyState.h"
#include "src/objects/PlayerPhysics.h"
#include "src/objects/PlayerState.h"
#include "src/progression/Commons.h"
#include "src/world/ConfigComponent.h"
#include "src/world/EnemyManager.h"
#include "tests/support/StageHarness.h"
#include "tests/support/TestEngine.h"

namespace enemy_tests {

using testing_support::MapBuilder;
using Properties = MapBuilder::Properties;

constexpr int kLumberjack = 101;
constexpr int kBowman = 102;
constexpr int kAmbushBowman = 103;
constexpr float kFloorTop = 64.0f;

// A stage on the sample content pack, with the camera held still at the bottom-left of the map
// (world and map coordinates are the same) unless a test moves it.
class EnemyStageTest : public ::testing::Test {
protected:
    EnemyStageTest() {
        engine::RandomEngine::getInstance().clearQueued();
        stage.cameraFollows = false;
    }
    ~EnemyStageTest() override {
        engine::RandomEngine::getInstance().clearQueued();
        Commons::setTimeDelayEnemy(0.0f);
    }

    // A floor 64 px high over the whole map, the hero standing on it at x.
    static MapBuilder floorMap(float heroX = 200.0f, int widthInTiles = 120) {
        MapBuilder map(widthInTiles, 25);
        map.ground(1, 0, 0, 32.0f * static_cast<float>(widthInTiles), kFloorTop).spawn(heroX, kFloorTop);
        return map;
    }
    // An enemy of a type whose feet stand at (x, y); the map object's x is the body's left edge.
    static MapBuilder& place(MapBuilder& map, int type, int id, float x, const Properties& properties = {},
                             float y = kFloorTop) {
        return map.object(type, id, x - 30.0f, y, 60.0f, 140.0f, properties);
    }

    bool load(const MapBuilder& map) { return stage.loadMapXml(map.xml()); }
    void loadAndSettle(const MapBuilder& map) {
        ASSERT_TRUE(load(map));
        ASSERT_NE(hero(), nullptr);
        stage.advance(0.2f);
    }

    template <class T = EnemyAI>
    T* enemy(int id) const {
        engine::Node* node = stage.object(id);
        return node ? node->getComponent<T>(PhysicsComponent::kName) : nullptr;
    }
    static EnemyConfig* configOf(EnemyAI* enemy) { return enemy ? enemy->getConfig() : nullptr; }
    static int stateOf(EnemyAI* enemy) { return enemy && enemy->getState() ? enemy->getState()->getState() : State::None; }
    PlayerPhysics* hero() const { return stage.heroPhysics(); }
    PlayerState* heroState() const { return stage.heroComponent<PlayerState>(StateComponent::kName); }
    bool heroDead() const { return hero() && hero()->isPlayerDie(); }

    // Puts the hero's feet at a point, standing still.
    void placeHero(const engine::Vec2& feet) {
        hero()->setBodyTransform(feet, 0.0f);
        hero()->setVelocity(engine::Vec2::ZERO);
        stage.tick();
    }
    // Invisible for as long as the test wants, whoever stands near.
    void heroInvisible(bool invisible) {
        hero()->invisibleActive = invisible;
        hero()->invisibleDetectTimer = invisible ? 1e6f : 0.0f;
    }
    // The hero's body as the enemies see it, for a test that calls the brain's tests directly.
    void heroBodyAt(const engine::Rect& rect) { hero()->bodyRectInParent = rect; }

    // Writes skeletons from a table of the skeleton tool into the stage's content.
    void writeSkeletons(const std::string& table) {
        skeleton_tool::Table parsed;
        std::string error;
        ASSERT_TRUE(skeleton_tool::parseTable(table, parsed, error)) << error;
        for (const skeleton_tool::SkeletonRow& skeleton : parsed.skeletons) {
            engine.writeResource("anims/" + skeleton.name + ".json", skeleton_tool::writeSkeletonJson(skeleton));
            engine.writeResource("anims/" + skeleton.name + ".atlas", skeleton_tool::writeAtlas(skeleton));
            engine.writePng("anims/" + skeleton.name + ".png", 128, 256);
        }
    }

    // The skeletons among a node's children that have that animation.
    static std::vector<spine::SkeletonAnimation*> skeletonsWith(engine::Node* parent, const std::string& animation) {
        std::vector<spine::SkeletonAnimation*> found;
        if (!parent) return found;
        for (engine::Node* child : parent->getChildren()) {
            auto* skeleton = dynamic_cast<spine::SkeletonAnimation*>(child);
            if (skeleton && skeleton->findAnimation(animation)) found.push_back(skeleton);
        }
        return found;
    }

    // A projectile that has left the stage: taken off its layer, or parked there by the layer's
    // pool (hidden, out of the physics, without a shape) to be sent again.
    static bool offStage(engine::Node* node) {
        if (!node || !node->getParent()) return true;
        auto* projectile = node->getComponent<EnemyBulletPhysics>(PhysicsComponent::kName);
        if (!projectile || !projectile->isParked() || node->isVisible() || projectile->isActive()) return false;
        return !projectile->getBody() || !projectile->getBody()->GetFixtureList();
    }
    // A projectile's trail that went with it: off the layer, or hidden there with nothing to draw.
    static bool trailOffStage(engine::Node* trail) {
        if (!trail || !trail->getParent()) return true;
        auto* streak = dynamic_cast<engine::MotionStreak*>(trail);
        return streak && !streak->isVisible() && streak->getPoints().empty();
    }

    // The map node's children that are map objects of that type.
    std::vector<engine::Node*> objectsOfType(int type) const {
        std::vector<engine::Node*> found;
        for (engine::Node* child : stage.mapNode()->getChildren()) {
            auto* config = child->getComponent<ConfigComponent>(ConfigComponent::kName);
            if (config && config->getType() == type) found.push_back(child);
        }
        return found;
    }

    testing_support::TestEngine engine;
    testing_support::StageHarness stage{engine};
};

}  // namespace enemy_tests
