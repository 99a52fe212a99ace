/*
 * Runs one bolt from set-up to removal, paced by its animation instead of a timer. The set-up here
 * adds no shape; the column comes when an event on the track calls strike(). After that a contact
 * or the track's completion removes the bolt, while onUpdate may end it sooner because of the
 * hero's state.
 */
#include "enemies/Boss2Metor.h"

#include "core/SoundUtils.h"
#include "objects/PlayerPhysics.h"
#include "spine/SkeletonAnimation.h"

namespace {
constexpr float kSkeletonScale = 0.8f;
constexpr const char* kStrike = "lightning";
}  // namespace

void Boss2Metor::lazyInit() {
    BossBulletPhysics::lazyInit();
    initImage();
}

void Boss2Metor::initImage() {
    spine::SkeletonAnimation* bolt = addSkeleton(kSkeleton);
    if (!bolt || !bolt->findAnimation(kStrike)) {
        // Without its animation the bolt would never strike nor end.
        removeByAction();
        return;
    }
    bolt->setScale(kSkeletonScale);
    startAnimations();
}

void Boss2Metor::playAnimations(spine::SkeletonAnimation* bolt) {
    spine::TrackEntry* lightning = bolt->setAnimation(0, kStrike, false);
    if (!lightning) return;
    lightning->setEventListener([this](spine::TrackEntry*, const spine::Event&) { strike(); });
    lightning->setCompleteListener([this](spine::TrackEntry*) { removeByAction(); });
}

void Boss2Metor::resetForReuse() {
    BossBulletPhysics::resetForReuse();
    // Otherwise hasStruck() would still report the previous use's strike.
    _struck = false;
}

void Boss2Metor::strike() {
    static const std::string kStrikeSound = "sounds/ingame/sfx_deaththunder_hit.mp3";
    SoundUtils::playSound(kStrikeSound);
    // The offset is the box's centre: 380 / 2 = 190 px up, so the column spans 0 to 380 px above
    // the origin.
    addBoxShape(kColumnWidth, kColumnHeight, engine::Vec2(0.0f, kColumnHeight / 2.0f));
    updatePhysicsTransform(engine::Vec2::ZERO);
    _struck = true;
}

void Boss2Metor::onUpdate(float) {
    if (!inFlight()) return;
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
        // A dead hero does not spend the bolt here; onUpdate removes it instead.
        if (target && target->isPlayerDie()) return;
        if (target) {
            // Changed on a copy, so _hitInfo keeps its own effect and hit type.
            HitInfo strikeHit = _hitInfo;
            strikeHit.effect = HitEffect::Electric;
            strikeHit.hitType = HitType::Unavoidable;
            target->takeDamage(strikeHit);
        }
    }
    // Spent, but a hero met in the same step as the ground is still struck.
    removeByAction();
}
