/*
 * Takes a thrown bomb from flight to blast. lazyInit builds the sensor body from the stored radius
 * and outline, so these must be set before it. onUpdate moves the node with the body and applies
 * the fall until a contact with ground or an enemy calls attack. That starts the explosion, hits
 * the enemies around the node and leaves the removal to the end of the animation. _exploded and
 * _landedState are not reset here, so a bomb goes off once.
 */
#include "objects/PlayerBombPhysics.h"

#include <algorithm>

#include "core/SoundUtils.h"
#include "core/SpineManager.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "enemies/EnemyAI.h"
#include "objects/PlayerBulletPhysics.h"
#include "world/PhysicsCategory.h"

PlayerBombPhysics::PlayerBombPhysics() {
    _categoryBits = PhysicsCategory::Bomb;
    _maskBits = PhysicsCategory::Enemy | PhysicsCategory::Ground;
    _isSensor = true;
}

void PlayerBombPhysics::lazyInit() {
    PhysicsComponent::lazyInit();
    changeWhenUnlocked([this] { setUpThrownBody(*this, _radius, _polygon, _velocity); });
    initImage();
}

void PlayerBombPhysics::initImage() {
    if (!_owner) return;
    spine::SkeletonAnimation* skeleton = SpineManager::getInstance()->newAnim(kSkeleton, 1.0f);
    if (!skeleton) return;
    skeleton->setAnimation(0, "boom", true);
    skeleton->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.05f, 35.0f)));
    _owner->addChild(skeleton);
    _skeleton = skeleton;
}

void PlayerBombPhysics::onUpdate(float) {
    if (!_owner) return;
    // A bomb that meets nothing would fall forever; below -20 it is removed without a blast.
    if (_owner->getPositionY() < -20.0f) {
        _owner->removeFromParent();
        return;
    }
    updateNodeTransform(engine::Vec2::ZERO);
    // After landing the speed stays zero; without this return the fall would start again during
    // the explosion.
    if (_landedState > 0) return;
    // Its own fall: a fixed step every frame, whatever the frame time.
    _velocity.y -= kFallPerFrame;
    setVelocity(_velocity);
}

void PlayerBombPhysics::onBeginContact(b2Fixture* other, b2Contact*) {
    // One step can report several contacts. attack sets _exploded, so the first one that counts
    // makes the blast and the rest are ignored.
    if (_exploded || !other || !fromBody(other->GetBody())) return;
    const std::uint16_t category = other->GetFilterData().categoryBits;
    if (category & PhysicsCategory::Ground) {
        _velocity = engine::Vec2::ZERO;
        setVelocity(_velocity);
        _landedState = kLanded;
        attack(kBlastSize);
    } else if (category & PhysicsCategory::Enemy) {
        attack(kBlastSize);
        _velocity = engine::Vec2::ZERO;
        setVelocity(_velocity);
        _landedState = kLanded;
    }
}

void PlayerBombPhysics::attack(float size) {
    // 1. and 2. The blast, seen and heard.
    SoundUtils::playSound(kExplosionSound, false);
    _exploded = true;
    bool showsBlast = false;
    if (_skeleton) {
        // The endless spin from initImage is stopped and the angle reset, so that the explosion
        // plays upright.
        _skeleton->stopAllActions();
        _skeleton->setRotation(0.0f);
        if (spine::TrackEntry* blast = _skeleton->setAnimation(0, "active", false)) {
            // The skeleton is the node's child: it cannot outlive this component.
            blast->setCompleteListener([this](spine::TrackEntry*) { removeBomb(); });
            showsBlast = true;
        }
    }
    // A bomb without its explosion animation still goes.
    if (!showsBlast && _owner) _owner->runAction(engine::RemoveSelf::create());
    // 3. Every body in the square, once.
    if (!_owner || !_physicsWorld) return;
    const engine::Vec2 center = _owner->getPosition();
    std::vector<b2Body*> bodies;
    // A body with several fixtures is reported once for each, so the list is searched before
    // adding; otherwise an enemy would be hit more than once. The hits wait until the query is
    // over, as they may change the world being searched.
    _objectQuery.setCallback([&bodies](b2Fixture* fixture) {
        if (fixture->GetFilterData().categoryBits & (PhysicsCategory::Player | PhysicsCategory::Enemy)) {
            if (std::find(bodies.begin(), bodies.end(), fixture->GetBody()) == bodies.end()) {
                bodies.push_back(fixture->GetBody());
            }
        }
        return true;
    });
    // The square is centred on the node: size 100 at (200, 80) covers x from 150 to 250 and y from
    // 30 to 130.
    _objectQuery.query(_physicsWorld, engine::Rect(center.x - size / 2.0f, center.y - size / 2.0f, size, size));
    // The callback holds a reference to the local list, so it is cleared before that list goes
    // away.
    _objectQuery.setCallback(nullptr);
    // 4. Enemies are hit; the hero is no enemy.
    for (b2Body* body : bodies) {
        auto* enemy = dynamic_cast<EnemyAI*>(fromBody(body));
        if (!enemy) continue;
        HitInfo blast;
        blast.damage = kBlastDamage;
        blast.hitType = HitType::BombOrFireWave;
        enemy->hit(blast, engine::Vec2::ZERO);
    }
}

void PlayerBombPhysics::removeBomb() {
    if (!_owner) return;
    _owner->setVisible(false);
    _owner->removeFromParent();
}

// The picture is mirrored only if the node already exists, and a later move to the right does not
// turn it back.
void PlayerBombPhysics::setMove(const engine::Vec2& velocity) {
    _velocity = velocity;
    if (velocity.x < 0.0f && _owner) _owner->setScaleX(-1.0f);
}

// Read when lazyInit sets up the body; a later call does not reshape it.
void PlayerBombPhysics::setRadius(float radius) { _radius = radius; }

void PlayerBombPhysics::setImage(const std::string& name, float scale) {
    _image = name;
    _imageScale = scale;
}

void PlayerBombPhysics::setPolygon(const std::vector<engine::Vec2>& points, int direction) {
    _polygon = outlineFacing(points, direction);
}

void PlayerBombPhysics::setHitInfo(const HitInfo& hit) { _hitInfo = hit; }
