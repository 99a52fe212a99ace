#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spine/SkeletonAnimation.h"
#include "src/objects/ObjectComponent.h"
#include "src/objects/PlayerBulletPhysics.h"
#include "src/world/ConfigComponent.h"
#include "src/world/ObjectManager.h"
#include "src/world/SoundComponent.h"
#include "tests/game/objects/StageFixture.h"

namespace objects_tests {

// A map object that activates another (by its map id, "target") when the hero touches it, from
// inside the physics step, as an activation box does.
class ActivateOnTouch : public ObjectComponent {
public:
    ENGINE_CREATE_FUNC(ActivateOnTouch)
    void onBeginContact(b2Fixture* other, b2Contact*) override {
        if (!other || other->GetFilterData().categoryBits != 0x0001 || !_owner || !_owner->getParent() || !_config) return;
        engine::Node* target = _owner->getParent()->getChildByTag(_config->getInt("target", -1));
        if (auto* object = target ? target->getComponent<PhysicsComponent>(PhysicsComponent::kName) : nullptr) {
            lockedWhenActivating = _physicsWorld && _physicsWorld->isLocked();
            object->setActivate();
        }
    }
    bool lockedWhenActivating = false;
};
constexpr ObjectType kActivateOnTouchType = 94;

// A stage of traps over the hero's floor (64 px high): helpers to reach traps, their fixtures and
// what the hero suffers.
class TrapTest : public StageTest {
protected:
    TrapTest() { ObjectManager::addNewObjectHandler(kActivateOnTouchType, createMapObject<ActivateOnTouch>); }

    template <class T>
    T* trap(int id) const {
        engine::Node* node = stage.object(id);
        return node ? node->getComponent<T>(PhysicsComponent::kName) : nullptr;
    }
    // The box round every fixture of a body as it stands now, in pixels of the map (polygons by
    // their corners, without Box2D's skin).
    static engine::Rect bounds(const PhysicsComponent* component) {
        b2Body* body = component ? component->getBody() : nullptr;
        if (!body || !body->GetFixtureList()) return engine::Rect::ZERO;
        b2Vec2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
        auto take = [&](const b2Vec2& p, float r) {
            low = b2Min(low, p - b2Vec2(r, r));
            high = b2Max(high, p + b2Vec2(r, r));
        };
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (f->GetType() == b2Shape::e_circle) {
                const auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
                take(body->GetWorldPoint(circle->m_p), circle->m_radius);
            } else if (f->GetType() == b2Shape::e_polygon) {
                const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
                for (int i = 0; i < polygon->m_count; ++i) take(body->GetWorldPoint(polygon->m_vertices[i]), 0.0f);
            }
        }
        return engine::Rect(low.x * 32, low.y * 32, (high.x - low.x) * 32, (high.y - low.y) * 32);
    }
    static int fixtureCount(const PhysicsComponent* component) {
        int count = 0;
        b2Body* body = component ? component->getBody() : nullptr;
        for (b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext()) ++count;
        return count;
    }
    bool heroDead() const { return hero() && hero()->isPlayerDie(); }
    // The floor of floorMap, the hero spawning at (x, y).
    static MapBuilder floorWithHeroAt(float x, float y, int widthInTiles = 80) {
        MapBuilder map(widthInTiles, 25);
        map.ground(1, 0, 0, 32.0f * static_cast<float>(widthInTiles), 64).spawn(x, y);
        return map;
    }
    // Puts the settled hero's feet at a point: a touch from outside, as walking in would make it.
    void moveHeroTo(const engine::Vec2& feet) {
        stage.advance(0.1f);
        hero()->setBodyTransform(feet, 0.0f);
    }
    void makeHeroImmune(float seconds = 30.0f) { hero()->takeBuff({PlayerBuff::Immortal, seconds}, false); }
    // How many times a sound was started.
    int playCount(const std::string& sound) const {
        int count = 0;
        for (const std::string& played : stage.sounds()) count += played == sound ? 1 : 0;
        return count;
    }
    // A thrown weapon of the hero's at a point, flying at a velocity.
    PlayerBulletPhysics* throwWeapon(const engine::Vec2& from, const engine::Vec2& velocity) {
        engine::Node* node = engine::Node::create();
        auto* weapon = attachComponent<PlayerBulletPhysics>(node, PhysicsComponent::kName);
        weapon->setHitInfo(hero()->weaponHit);
        weapon->setRadius(8.0f);
        node->setPosition(from);
        stage.mapNode()->addChild(node);
        weapon->setMove(velocity);
        return weapon;
    }
    // The skeletons lying directly on the map (effects such as the boulder's dust).
    // The skeletons on show on the map layer (a played-out effect kept for later is hidden), or
    // every one of them.
    std::vector<spine::SkeletonAnimation*> mapSkeletons(bool hiddenToo = false) const {
        std::vector<spine::SkeletonAnimation*> found;
        for (engine::Node* child : stage.mapNode()->getChildren()) {
            auto* skeleton = dynamic_cast<spine::SkeletonAnimation*>(child);
            if (skeleton && (hiddenToo || skeleton->isVisible())) found.push_back(skeleton);
        }
        return found;
    }
    // Moves the camera so that the map point lies at the window's left edge (the harness's camera
    // is switched off first).
    void lookAt(float mapX) {
        stage.cameraFollows = false;
        stage.mapNode()->getParent()->setPosition(engine::Vec2(-mapX, 0));
    }
};

}  // namespace objects_tests
