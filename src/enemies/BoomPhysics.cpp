/*
 * Drives a bomb from its placement through a short fuse to its blast. The frame update burns the
 * fuse down and then calls explode, which starts the animation, deals the damage through attack
 * and has the node removed once the animation completes. The damage itself is in the static blast,
 * which needs no bomb: it first collects the bodies in a square, then hurts them.
 */
#include "enemies/BoomPhysics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/SpineManager.h"
#include "engine/actions/ActionInstant.h"
#include "enemies/EnemyAI.h"
#include "objects/PlayerPhysics.h"
#include "spine/SkeletonAnimation.h"
#include "world/ConfigComponent.h"
#include "world/EnemyManager.h"
#include "world/PhysicsCategory.h"

BoomPhysics::BoomPhysics() {
    _categoryBits = PhysicsCategory::Bomb;
    // With only Ground in its mask the solid ball does not push the hero or enemies; the blast
    // finds them by area instead.
    _maskBits = PhysicsCategory::Ground;
    _radius = kRadius;
    // Solid: it rests on the ground.
    _isSensor = false;
}

void BoomPhysics::lazyInit() {
    // A bomb placed on a map starts in the middle of its map rectangle.
    auto* config = getComponent<ConfigComponent>(ConfigComponent::kName);
    // A configured position of zero counts as not placed, and the node stays where it is.
    if (config && _owner && config->getPosition() != engine::Vec2::ZERO) _owner->setPosition(config->getPositionCenter());
    EnemyBulletPhysics::lazyInit();
    // It falls, unlike other projectiles.
    changeWhenUnlocked([this] {
        setGravityScale(1.0f);
        setActive(true);
    });
}

void BoomPhysics::onBeginContact(b2Fixture*, b2Contact*) {}

void BoomPhysics::initImage() {
    if (!_owner) return;
    spine::SkeletonAnimation* skeleton = SpineManager::getInstance()->newAnim(kSkeleton, 1.0f);
    // Without art the bomb still works: _skeleton stays null and explode copes with that.
    if (!skeleton) return;
    skeleton->setAnimation(0, "bomb", true);
    _owner->addChild(skeleton);
    _skeleton = skeleton;
}

void BoomPhysics::onUpdate(float dt) {
    // Following the body, and gone once off screen.
    EnemyBulletPhysics::onUpdate(dt);
    // The base update may have taken the node off the stage. A spent fuse also stops here, so the
    // bomb explodes once: at a dt of 0.03, a fuse of 0.1 runs out on the fourth update.
    if (!_owner || !_owner->getParent() || _fuseTime <= 0.0f) return;
    _fuseTime -= dt;
    if (_fuseTime <= 0.0f) explode();
}

void BoomPhysics::explode() {
    spine::TrackEntry* blastShown = nullptr;
    if (_skeleton) {
        _skeleton->clearTracks();
        blastShown = _skeleton->setAnimation(0, "explode", false);
    }
    attack();
    if (!_owner) return;
    engine::Node* owner = _owner;
    // Art without the explosion still lets the bomb go.
    if (!blastShown) {
        owner->runAction(engine::RemoveSelf::create());
        return;
    }
    // Removal is left to an action because the listener is called from the skeleton, a child of
    // the node being removed.
    blastShown->setCompleteListener([owner](spine::TrackEntry*) { owner->runAction(engine::RemoveSelf::create()); });
}

void BoomPhysics::attack() {
    if (_owner) blast(_physicsWorld, _areaQuery, _owner->getPosition(), _blastSize, _hitInfo);
}

void BoomPhysics::blast(GamePhysicsWorld* world, GetObjectByRect& query, const engine::Vec2& centre, float side,
                        const HitInfo& hit) {
    if (!world) return;
    // A negative, infinite or NaN side shrinks the square to its centre point.
    if (!std::isfinite(side) || side < 0.0f) side = 0.0f;
    // 1. and 2. Every hero or enemy body in the square, once.
    std::vector<b2Body*> bodies;
    query.setCallback([&bodies](b2Fixture* fixture) {
        if (fixture->GetFilterData().categoryBits & (PhysicsCategory::Player | PhysicsCategory::Enemy)) {
            b2Body* body = fixture->GetBody();
            // A body is reported once per fixture, so without this test it could be hit several
            // times.
            if (std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.push_back(body);
        }
        return true;
    });
    // Centre (500, 300) and side 200 give the rectangle from (400, 200) to (600, 400).
    query.query(world, engine::Rect(centre.x - side / 2.0f, centre.y - side / 2.0f, side, side));
    // The query object outlives this call, while its callback refers to the local list.
    query.setCallback(nullptr);
    // 3. Enemies die; the hero is hit. Nothing else counts as the hero.
    PlayerPhysics* hero = EnemyManager::getInstance()->_targetPhysics;
    for (b2Body* body : bodies) {
        PhysicsComponent* owner = PhysicsComponent::fromBody(body);
        if (auto* enemy = dynamic_cast<EnemyAI*>(owner)) {
            if (!enemy->_deathStarted && !enemy->isDead() && !enemy->isBoss()) enemy->onEnemyDie();
        } else if (hero && owner == hero && hero->getBody() == body) {
            hero->takeDamage(hit);
        }
    }
}
