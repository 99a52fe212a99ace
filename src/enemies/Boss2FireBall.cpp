#include "enemies/Boss2FireBall.h"

#include <cmath>

#include "core/BroadcastEvent.h"
#include "engine/director/Scheduler.h"
#include "objects/PlayerPhysics.h"
#include "spine/SkeletonAnimation.h"

namespace {
constexpr float kBodyRadius = 40.0f;
constexpr float kBlastRadius = 80.0f;
constexpr float kFlareBelow = 3.25f;
constexpr float kBurstBelow = 0.5f;
constexpr float kLifeAfterTouch = 0.45f;
constexpr float kBlastAfter = 0.1f;
constexpr float kGoneAfter = 0.4f;
}  // namespace

Boss2FireBall::Boss2FireBall() = default;

Boss2FireBall::~Boss2FireBall() {
    // A parked fire ball has told its end already, unless it goes before its next frame.
    if (!isParked() || _endUntold) BroadcastEvent::getInstance()->postEvent("reset_skill_fire_ball");
}

void Boss2FireBall::lazyInit() {
    BossBulletPhysics::lazyInit();
    if (PlayerPhysics* target = hero()) _targetPoint = target->getPosition();
    _touchedHero = false;
    _exploding = false;
    initImage();
}

void Boss2FireBall::initImage() {
    if (addSkeleton(kSkeleton, engine::Vec2::ZERO, kSkeletonName)) startAnimations();
    addCircleShape(kBodyRadius);
    updatePhysicsTransform(engine::Vec2::ZERO);
}

void Boss2FireBall::playAnimations(spine::SkeletonAnimation* skull) { skull->setAnimation(0, "idle", true); }

void Boss2FireBall::onUpdate(float dt) {
    // Gone at the frame's action step: told now, in the fire ball's own slot of the frame.
    tellEnd();
    if (!inFlight()) return;
    if (countBurst(dt)) {
        tellEnd();
        return;
    }
    PlayerPhysics* target = hero();
    // 1. The boss has died, or the hero died before it reached him.
    if (target && (!target->vulnerable || (target->isPlayerDie() && !_touchedHero))) {
        removeByAction();
        return;
    }
    // 2. - 4. Its life runs out in a burst.
    _lifeTime -= dt;
    if (_lifeTime < 0.0f) {
        // Art that cannot burst would leave it hanging there for ever.
        if (!_burstStarted) removeByAction();
        return;
    }
    if (_lifeTime < kBurstBelow && _exploding && _owner && _owner->getChildByName(kSkeletonName)) burst();
    if (_lifeTime <= 0.0f) return;
    // 5.
    auto* skull = _owner ? _owner->getChildByName<spine::SkeletonAnimation>(kSkeletonName) : nullptr;
    if (_lifeTime <= kFlareBelow && !_exploding) {
        _exploding = true;
        if (skull) skull->setAnimation(0, "explode", true);
    }
    // 6. It waits for an invisible hero.
    if (target && target->invisibleActive) {
        updatePhysicsTransform(engine::Vec2::ZERO);
        setVelocity(engine::Vec2::ZERO);
        return;
    }
    // 7. Homing.
    if (target) _targetPoint = target->getPosition();
    updateNodeTransform(engine::Vec2::ZERO);
    setVelocity(homingVelocity());
}

engine::Vec2 Boss2FireBall::homingVelocity() const {
    const engine::Vec2 p = getPosition();
    const float dx = p.x - _targetPoint.x;
    const float dy = p.y - _targetPoint.y - kAimAbove;
    if (dy == 0.0f) {
        if (dx > 0.0f) return {-kSpeed, 0.0f};
        if (dx < 0.0f) return {kSpeed, 0.0f};
        return engine::Vec2::ZERO;
    }
    const float k = dx / dy;
    float vy = std::sqrt(kSpeed * kSpeed / (k * k + 1.0f));
    float vx = k * vy;
    if (dy > 0.0f) {
        vx = -vx;
        vy = -vy;
    }
    return {vx, vy};
}

void Boss2FireBall::burst() {
    auto* skull = _owner->getChildByName<spine::SkeletonAnimation>(kSkeletonName);
    _burstStarted = true;
    _lifeTime = -1.0f;
    setVelocity(engine::Vec2::ZERO);
    spine::TrackEntry* idle = skull ? skull->setAnimation(0, "idle", false) : nullptr;
    if (!idle) {
        removeByAction();
        return;
    }
    idle->setCompleteListener([this, skull](spine::TrackEntry*) {
        skull->setAnimation(0, "explode2", false);
        // Counted from the next frame on, as timers set now would be: this comes after the fire
        // ball's own update of the frame.
        _burstElapsed = 0.0;
        _blastShaped = false;
    });
}

bool Boss2FireBall::countBurst(float dt) {
    if (_burstElapsed < 0.0) return false;
    _burstElapsed += dt;
    const double reached = _burstElapsed + engine::Scheduler::kTimeTolerance;
    if (!_blastShaped && reached >= kBlastAfter) {
        _blastShaped = true;
        removeAllShape();
        addCircleShape(kBlastRadius);
    }
    if (reached < kGoneAfter) return false;
    _burstElapsed = -1.0;
    removeFromStage();
    return true;
}

void Boss2FireBall::onPark() { _endUntold = true; }

void Boss2FireBall::resetForReuse() {
    BossBulletPhysics::resetForReuse();
    tellEnd();
    _targetPoint = engine::Vec2::ZERO;
    _touchedHero = false;
    _exploding = false;
    _lifeTime = kLifeSeconds;
    _burstStarted = false;
    _blastShaped = false;
    _burstElapsed = -1.0;
}

void Boss2FireBall::tellEnd() {
    if (!_endUntold) return;
    _endUntold = false;
    BroadcastEvent::getInstance()->postEvent("reset_skill_fire_ball");
}

void Boss2FireBall::onBeginContact(b2Fixture* other, b2Contact*) {
    // Only the hero counts: ground and walls do not stop it.
    if (!isHero(other)) return;
    PlayerPhysics* target = hero();
    if (!target) return;
    if (target->isPlayerDie()) {
        removeByAction();
        return;
    }
    if (_owner && _owner->getChildByName(kSkeletonName)) {
        setVelocity(engine::Vec2::ZERO);
        _touchedHero = true;
        _exploding = true;
        if (_lifeTime > kLifeAfterTouch) _lifeTime = kLifeAfterTouch;
    }
    HitInfo burn = _hitInfo;
    burn.effect = HitEffect::Fire;
    burn.hitType = HitType::Unavoidable;
    target->takeDamage(burn);
    if (target->invisibleActive) target->cancelInvisible();
}
