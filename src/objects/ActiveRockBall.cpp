/*
 * Runs a heavy ball that hangs still with gravity off until it is activated. Activation gives it a
 * spin, gravity and its rolling sounds. From then on the physics callbacks do the work: the
 * pre-solve step deals damage and passes ground contacts to the dust code. That code shares a
 * ground flag and a timer with the update and the end-of-contact handler.
 */
#include "objects/ActiveRockBall.h"

#include <cmath>

#include "app/GlobalInitFunction.h"
#include "core/SpineManager.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "enemies/EnemyAI.h"
#include "objects/PlayerPhysics.h"
#include "world/EnemyManager.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

namespace {
const GlobalInitFunction registerActiveRockBall([] {
    ObjectManager::addNewObjectHandler(ActiveRockBall::kType, createMapObject<ActiveRockBall>);
});
constexpr float kPi = 3.14159265358979f;
}  // namespace

ActiveRockBall::ActiveRockBall() { _categoryBits = PhysicsCategory::Bomb; }

void ActiveRockBall::lazyInit() {
    NormalRockBall::lazyInit();
    // The hero and the enemies both receive this damage, from onPreSolve.
    _hitInfo.damage = kCrushDamage;
    // It waits where it was placed.
    if (!_activated) setGravityScale(0.0f);
}

void ActiveRockBall::setActivate() {
    NormalRockBall::setActivate();
    if (!_player) _player = EnemyManager::getInstance()->_targetPhysics;
    // It rolls towards the hero.
    const bool heroOnTheRight = _player && _player->getOwner() && _owner &&
                                _player->getOwner()->getPositionX() > _owner->getPositionX();
    // With no hero known, or one at the same x, the comparison is false and the ball takes the
    // positive spin.
    setAngularVelocity(spin(heroOnTheRight ? -1.0f : 1.0f));
    setGravityScale(1.0f);
    playSound(kStartSound);
    if (_owner) {
        // The loop sound follows half a second after the start sound, and _sound is tested only
        // when the callback fires.
        _owner->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
                                                       if (_sound) _sound->playSound(kLoopSound, true);
                                                   })));
    }
}

// Once activated it counts as on screen wherever it is, and onOutScreen then does nothing.
bool ActiveRockBall::checkInScreen() { return _activated; }

void ActiveRockBall::onOutScreen() {
    if (!_activated) NormalRockBall::onOutScreen();
}

void ActiveRockBall::updateObject(float dt) {
    NormalRockBall::updateObject(dt);
    if (_onGround) _landTimer -= dt;
}

void ActiveRockBall::onBeginContact(b2Fixture* other, b2Contact* contact) {
    TrapComponent::onBeginContact(other, contact);
    // A hit does not change the boulder's spin.
    if (isPlayerAttack(other)) playSound(kImpactSound);
}

// The end of a contact with any fixture clears the flag, so the next ground step arms the timer
// afresh.
void ActiveRockBall::onEndContact(b2Fixture* other, b2Contact* contact) {
    TrapComponent::onEndContact(other, contact);
    _onGround = false;
}

// Box2D calls this at each step while two solid fixtures touch, so damage repeats for as long as
// the contact lasts.
void ActiveRockBall::onPreSolve(b2Fixture* other, b2Contact* contact, const b2Manifold*) {
    if (!other) return;
    const std::uint16_t category = other->GetFilterData().categoryBits;
    if (category == PhysicsCategory::Player) {
        if (PlayerPhysics* hero = EnemyManager::getInstance()->_targetPhysics) hero->takeDamage(_hitInfo);
    } else if (category == PhysicsCategory::Enemy) {
        auto* enemy = dynamic_cast<EnemyAI*>(fromBody(other->GetBody()));
        // A crushed enemy is not crushed again at every step of its death.
        if (enemy && !enemy->isDead()) {
            // The enemy gets a copy, so the call cannot alter the stored _hitInfo.
            HitInfo hit = _hitInfo;
            enemy->hit(hit, engine::Vec2::ZERO);
        }
    } else if (category == PhysicsCategory::Ground) {
        raiseDust(contact);
    }
}

void ActiveRockBall::raiseDust(b2Contact* contact) {
    if (!_onGround) {
        _onGround = true;
        _landTimer = kDustInterval;
        return;
    }
    if (_landTimer > 0.0f || !_owner || !_owner->getParent() || !contact || contact->GetManifold()->pointCount <= 0) return;
    const engine::Vec2 normal = getContactManifoldVector(contact);
    // A flat floor has a normal x of 0 and a 45 degree slope about 0.71, so both raise dust; a
    // vertical wall has 1 and does not. Returning before the timer restarts lets the next floor
    // contact raise dust at once.
    if (std::fabs(normal.x) >= kWallNormal) return;
    _landTimer = kDustInterval;
    spine::SkeletonAnimation* dust = _dust.play(_owner->getParent(), kDustAnimation, _owner->getLocalZOrder() + 1);
    if (!dust) return;
    dust->setAnchorPoint(engine::Vec2::ZERO);
    const engine::Vec2 velocity = getVelocity();
    const float angle = std::atan2(velocity.y, velocity.x) * 180.0f / kPi;
    // Moving left at (-3, 0) gives an angle of 180, so the mirrored picture gets rotation 0; at
    // (-3, -3) the angle is -135 and the rotation 315, a tilt down to the left.
    if (velocity.x < 0.0f) {
        dust->setScaleX(-1.0f);
        dust->setRotation(180.0f - angle);
    } else {
        dust->setRotation(-angle);
    }
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    dust->setPosition(toPixels(manifold.points[0]));
}
