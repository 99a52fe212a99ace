#pragma once

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "spine/SkeletonAnimation.h"
#include "src/enemies/EnemyAttackBoxPhysics.h"
#include "src/objects/PlayerBuff.h"
#include "src/objects/PlayerBulletPhysics.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace enemy_tests {

constexpr int kShieldman = 104;
constexpr int kSuicideBomber = 105;
constexpr int kDagger = 106;
constexpr int kMonsterLurk = 107;
constexpr int kCrazySolider = 108;
constexpr int kSkeleton = 109;
constexpr int kBomb = 110;
constexpr int kShadowSword = 113;
constexpr int kShadowStar = 114;
constexpr int kSpikedShieldman = 115;
constexpr int kLongNeck = 116;

// The properties with more after them (a later one wins).
inline Properties with(Properties properties, const Properties& more) {
    properties.insert(properties.end(), more.begin(), more.end());
    return properties;
}

// Stages for the enemy kinds: what their skeletons play, the hero's weapons and blows, and a hero
// that enemies see and attack but cannot hurt.
class EnemyKindTest : public EnemyStageTest {
protected:
    // The animation a track of the enemy's current skeleton plays ("" for none).
    static std::string animationOn(EnemyAI* enemy, int track = 0) {
        spine::TrackEntry* entry = trackOf(enemy, track);
        return entry && entry->getAnimation() ? entry->getAnimation()->getName() : std::string();
    }
    static spine::TrackEntry* trackOf(EnemyAI* enemy, int track = 0) {
        spine::SkeletonAnimation* skeleton =
            enemy && enemy->getAnimation() ? enemy->getAnimation()->getCurrentSpine() : nullptr;
        return skeleton ? skeleton->getCurrent(track) : nullptr;
    }
    static HitInfo blow(int damage, int type = HitType::Sword) {
        HitInfo hit;
        hit.damage = damage;
        hit.hitType = type;
        return hit;
    }
    // Seen and attacked, never hurt.
    void heroImmune() { hero()->takeBuff({PlayerBuff::Immortal, 1000.0f}, false); }
    // One of the hero's thrown weapons, with the hero's own hit, at a point and flying.
    PlayerBulletPhysics* throwWeapon(const engine::Vec2& from, const engine::Vec2& velocity) {
        engine::Node* node = engine::Node::create();
        auto* weapon = attachComponent<PlayerBulletPhysics>(node, PhysicsComponent::kName);
        weapon->setHitInfo(blow(5, HitType::ThrownWeapon));
        weapon->setRadius(8.0f);
        node->setPosition(from);
        stage.mapNode()->addChild(node);
        weapon->setMove(velocity);
        return weapon;
    }
    // The map node's children that carry a component of that class under PhysicsComponent::kName
    // and are on the stage (not parked projectiles).
    template <class T>
    std::vector<T*> onMap() const {
        std::vector<T*> found;
        for (engine::Node* child : stage.mapNode()->getChildren()) {
            T* component = child->getComponent<T>(PhysicsComponent::kName);
            if (component && !offStage(child)) found.push_back(component);
        }
        return found;
    }
    // Moves the camera so that the window's centre shows that map point.
    void lookAt(const engine::Vec2& point) {
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        stage.mapNode()->getParent()->setPosition(engine::Vec2(window.width / 2.0f, window.height / 2.0f) - point);
    }
    // The feet of an enemy, in map coordinates.
    static engine::Vec2 feetOf(EnemyAI* enemy) { return enemy->getOwner()->getPosition(); }
};

}  // namespace enemy_tests
