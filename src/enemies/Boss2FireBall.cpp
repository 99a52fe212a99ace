#include "enemies/Boss2FireBall.h"

#include <cmath>

#include "core/BroadcastEvent.h"
#include "engine/base/RefPtr.h"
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

Boss2FireBall::~Boss2FireBall() { BroadcastEvent::getInstance()->postEvent("reset_skill_fire_ball"); }

void Boss2FireBall::lazyInit() {
    BossBulletPhysics::lazyInit();
    if (PlayerPhysics* target = hero()) _targetPoint = target->getPosition();
    _touchedHero = false;
    _exploding = false;
    initImage();
}

void Boss2FireBall::initImage() {
    if (spine::SkeletonAnimation* skull = addSkeleton(kSkeleton, engine::Vec2::ZERO, kSkeletonName)) {
        skull->setAnimation(0, "idle", true);
    }
    addCircleShape(kBodyRadius);
    updatePhysicsTransform(engine::Vec2::ZERO);
}

void Boss2FireBall::onUpdate(float dt) {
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
    engine::Node* node = _owner;
    idle->setCompleteListener([this, node, skull](spine::TrackEntry*) {
        skull->setAnimation(0, "explode2", false);
        node->scheduleOnce(
            [this](float) {
                removeAllShape();
                addCircleShape(kBlastRadius);
            },
            kBlastAfter, "change_shape_object");
        node->scheduleOnce(
            [node](float) {
                engine::RefPtr<engine::Node> keep(node);
                keep->removeFromParent();
            },
            kGoneAfter, "remove_object");
    });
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
