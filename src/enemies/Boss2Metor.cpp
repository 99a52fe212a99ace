#include "enemies/Boss2Metor.h"

#include "core/SoundUtils.h"
#include "objects/PlayerPhysics.h"
#include "spine/SkeletonAnimation.h"

namespace {
constexpr float kSkeletonScale = 0.8f;
}

void Boss2Metor::lazyInit() {
    BossBulletPhysics::lazyInit();
    initImage();
}

void Boss2Metor::initImage() {
    spine::SkeletonAnimation* bolt = addSkeleton(kSkeleton);
    spine::TrackEntry* lightning = bolt ? bolt->setAnimation(0, "lightning", false) : nullptr;
    if (!lightning) {
        // Without its animation the bolt would never strike nor end.
        removeByAction();
        return;
    }
    bolt->setScale(kSkeletonScale);
    lightning->setEventListener([this](spine::TrackEntry*, const spine::Event&) { strike(); });
    lightning->setCompleteListener([this](spine::TrackEntry*) { removeByAction(); });
}

void Boss2Metor::strike() {
    SoundUtils::playSound("sounds/ingame/sfx_deaththunder_hit.mp3");
    addBoxShape(kColumnWidth, kColumnHeight, engine::Vec2(0.0f, kColumnHeight / 2.0f));
    updatePhysicsTransform(engine::Vec2::ZERO);
    _struck = true;
}

void Boss2Metor::onUpdate(float) {
    PlayerPhysics* target = hero();
    if (target && !target->vulnerable) {
        removeByAction();
        return;
    }
    updateNodeTransform(engine::Vec2::ZERO);
    if (target && (target->isPlayerDie() || target->isPlayerRevival())) removeByAction();
}

void Boss2Metor::onBeginContact(b2Fixture* other, b2Contact*) {
    if (isHero(other)) {
        PlayerPhysics* target = hero();
        if (target && target->isPlayerDie()) return;
        if (target) {
            HitInfo strikeHit = _hitInfo;
            strikeHit.effect = HitEffect::Electric;
            strikeHit.hitType = HitType::Unavoidable;
            target->takeDamage(strikeHit);
        }
    }
    // Spent, but a hero met in the same step as the ground is still struck.
    removeByAction();
}
