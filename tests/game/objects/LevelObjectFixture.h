#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/platform/RandomEngine.h"
#include "engine/platform/UserDefault.h"
#include "src/core/BroadcastEvent.h"
#include "src/objects/PlayerAttackBoxPhysics.h"
#include "src/objects/PlayerBulletPhysics.h"
#include "src/world/PhysicsCategory.h"
#include "tests/game/objects/StageFixture.h"

namespace objects_tests {

// An enemy that counts the deaths it is given and answers whether it is already dying as told.
class DyingEnemy : public EnemyAI {
public:
    ENGINE_CREATE_FUNC(DyingEnemy)

    void onEnemyDie() override { ++deaths; }
    bool isDead() override { return dying; }

    int deaths = 0;
    bool dying = false;
};

// A type id no game kind and no other test uses.
constexpr EnemyType kDyingEnemyType = 289;

// A stage for the level objects: the sample content pack, a dying enemy kind, a floor the hero
// stands on, and the hero's weapons made by hand.
class LevelObjectTest : public StageTest {
protected:
    static constexpr float kFloorTop = 64.0f;

    LevelObjectTest() {
        EnemyManager::addNewEnemyHandler(kDyingEnemyType, [](engine::Node* node) {
            if (!node->getComponent(PhysicsComponent::kName)) attachComponent<DyingEnemy>(node, PhysicsComponent::kName);
        });
        engine::RandomEngine::getInstance().clearQueued();
    }
    ~LevelObjectTest() override {
        BroadcastEvent::getInstance()->removeListener(this);
        engine::RandomEngine::getInstance().clearQueued();
    }

    // The stored integer setting `key` as it is each time `event` is posted, in order.
    const std::vector<int>& settingWhenPosted(const std::string& event, const std::string& key) {
        std::vector<int>& seen = _settingsSeen.emplace_back();
        BroadcastEvent::getInstance()->addListener(
            event, [&seen, key](const std::string&, const engine::Value&) {
                seen.push_back(engine::UserDefault::getInstance().getIntegerForKey(key.c_str(), -1));
            },
            this);
        return seen;
    }

    // A map with a floor 64 px high across it and the hero standing at x.
    static MapBuilder floorMap(float heroX = 200.0f, int widthInTiles = 80) {
        MapBuilder map(widthInTiles, 24);
        map.ground(1, 0, 0, static_cast<float>(widthInTiles) * 32.0f, kFloorTop).spawn(heroX, kFloorTop);
        return map;
    }
    // The map with empty tile layers of these names before its objects, in order (widthInTiles by
    // 24 tiles, as the maps of floorMap).
    static std::string withLayers(const MapBuilder& map, const std::vector<std::string>& names, int widthInTiles = 80) {
        std::string layers;
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::string cells;
            for (int cell = 0; cell < widthInTiles * 24; ++cell) cells += cell ? ",0" : "0";
            layers += " <layer id=\"" + std::to_string(10 + i) + "\" name=\"" + names[i] + "\" width=\"" +
                      std::to_string(widthInTiles) + "\" height=\"24\">\n  <data encoding=\"csv\">\n" + cells +
                      "\n</data>\n </layer>\n";
        }
        std::string xml = map.xml();
        xml.insert(xml.find(" <objectgroup"), layers);
        return xml;
    }
    // Loads and lets the hero land on its feet.
    void loadAndSettle(const MapBuilder& map) {
        ASSERT_TRUE(load(map));
        stage.advance(0.3f);
    }
    template <class T>
    T* objectOf(int id) const {
        engine::Node* node = stage.object(id);
        return node ? dynamic_cast<T*>(node->getComponent(PhysicsComponent::kName)) : nullptr;
    }
    DyingEnemy* dyingEnemy(int id) const { return objectOf<DyingEnemy>(id); }
    static MapBuilder& addDyingEnemy(MapBuilder& map, int id, float x, float y) {
        return map.object(kDyingEnemyType, id, x - 20.0f, y, 40.0f, 80.0f,
                          {{"body_box", R"({"width": 40, "height": 80})"}});
    }

    // A thrown weapon of the hero flying from a point, dealing `damage` without a critical roll.
    PlayerBulletPhysics* throwWeapon(const engine::Vec2& from, const engine::Vec2& velocity, int damage = 1,
                                     int hitType = HitType::ThrownWeapon) {
        engine::Node* node = engine::Node::create();
        auto* weapon = attachComponent<PlayerBulletPhysics>(node, PhysicsComponent::kName);
        HitInfo hit;
        hit.damage = damage;
        hit.hitType = hitType;
        weapon->setHitInfo(hit);
        weapon->setRadius(8.0f);
        node->setPosition(from);
        stage.mapNode()->addChild(node);
        weapon->setMove(velocity);
        return weapon;
    }
    // A sword box of the hero over a square of that side centred on a point, from the next frame.
    PlayerAttackBoxPhysics* swingSword(const engine::Vec2& centre, float side = 40.0f) {
        engine::Node* node = engine::Node::create();
        auto* box = attachComponent<PlayerAttackBoxPhysics>(node, PhysicsComponent::kName);
        HitInfo hit;
        hit.damage = 1;
        hit.hitType = HitType::Sword;
        box->setHitInfo(hit);
        node->setPosition(centre);
        stage.mapNode()->addChild(node);
        box->initComponent();
        const float h = side / 2.0f;
        box->updateAttackBox({{-h, -h}, {h, -h}, {h, h}, {-h, h}}, engine::Vec2::ZERO);
        return box;
    }
    // A body of the hero's category that is not the hero, resting with its feet at a point.
    engine::Node* heroLookalike(const engine::Vec2& feet) {
        engine::Node* node = engine::Node::create();
        auto* body = attachComponent<PhysicsComponent>(node, PhysicsComponent::kName);
        body->setCategoryBits(PhysicsCategory::Player);
        body->setMaskBits(0x00EC);
        body->initComponent();
        // Dynamic, so that resting map objects meet it, and floating where it is put.
        body->setBodyType(b2_dynamicBody);
        body->setGravityScale(0.0f);
        body->setBodyTransform(feet, 0.0f);
        body->addBoxShape(40, 90, engine::Vec2(0, 45));
        stage.mapNode()->addChild(node);
        return node;
    }
    // The hero's body moved to stand (or hang) with its feet at a point, at rest.
    void placeHero(const engine::Vec2& feet) {
        hero()->setBodyTransform(feet, 0.0f);
        hero()->setVelocity(engine::Vec2::ZERO);
        hero()->updateNodeTransform(engine::Vec2::ZERO);
    }
    // Ticks until the hero's feet pass x (running right); false when it takes longer than that.
    bool runTo(float x, float maxSeconds = 5.0f) {
        stage.send(EventId::MOVE_RIGHT);
        return stage.tickUntil([this, x] { return hero()->getPosition().x >= x; }, maxSeconds);
    }
    static engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }
    static bool nodeGone(const engine::Node* node) { return node->getParent() == nullptr; }

private:
    std::deque<std::vector<int>> _settingsSeen;
};

}  // namespace objects_tests
