/*
 * Drops a rock that hurts the hero on its way and breaks on the ground or on a dashing hero.
 * onBeginContact() chooses the outcome and breakUp() raises _broken; the next onUpdate() swaps the
 * shape and raises _shrunk, after which contacts are ignored.
 */
#include "enemies/KitsuneSkillRock.h"

#include "core/SoundUtils.h"
#include "objects/PlayerPhysics.h"
#include "spine/SkeletonAnimation.h"

namespace {
constexpr const char* kBreakSound = "rock_break.mp3";
constexpr float kWidth = 40.0f;
constexpr float kHeight = 150.0f;
constexpr float kLift = 45.0f;
constexpr float kBrokenSize = 75.0f;
}  // namespace

void KitsuneSkillRock::lazyInit() {
    BossBulletPhysics::lazyInit();
    initImage();
}

void KitsuneSkillRock::initImage() {
    addSkeleton(kSkeleton, engine::Vec2(0.0f, -30.0f), "anim");
    addBoxShape(kWidth, kHeight, engine::Vec2(0.0f, kLift));
    updatePhysicsTransform(engine::Vec2::ZERO);
    setVelocity(engine::Vec2(0.0f, -kFallSpeed));
    _shrunk = false;
    _broken = false;
}

void KitsuneSkillRock::resetForReuse() {
    BossBulletPhysics::resetForReuse();
    _shrunk = false;
    _broken = false;
}

void KitsuneSkillRock::onUpdate(float) {
    if (!inFlight()) return;
    if (_broken && !_shrunk) {
        // The swap waits for the update because Box2D locks its world while it reports contacts,
        // and fixtures cannot be made or destroyed then.
        removeAllShape();
        addBoxShape(kBrokenSize, kBrokenSize);
        _shrunk = true;
    }
    updateNodeTransform(engine::Vec2::ZERO);
    // Broken on a dashing hero it touches nothing more, so nothing else would end it.
    if (_owner && _owner->getPositionY() < 0.0f) removeByAction();
}

// Returns true only if the end of the crumbling animation will remove the rock. On false the
// caller must provide the end: the ground contact removes it at once, and a dashed rock falls
// until it is below 0.
bool KitsuneSkillRock::breakUp(bool removeWhenBroken) {
    _broken = true;
    SoundUtils::playSound(kBreakSound);
    auto* skeleton = _owner ? _owner->getChildByName<spine::SkeletonAnimation>("anim") : nullptr;
    spine::TrackEntry* crumble = skeleton ? skeleton->setAnimation(0, kSkeleton, false) : nullptr;
    if (!crumble || !removeWhenBroken) return false;
    crumble->setCompleteListener([this](spine::TrackEntry*) { removeByAction(); });
    return true;
}

void KitsuneSkillRock::onBeginContact(b2Fixture* other, b2Contact*) {
    if (_shrunk || !other) return;
    if (isHero(other)) {
        PlayerPhysics* target = hero();
        if (!target) return;
        // A dash breaks it without harm; otherwise it hurts and falls on.
        if (target->dashing) {
            breakUp(false);
            setVelocity(engine::Vec2(0.0f, -kBrokenFallSpeed));
            // Lowered for the one takeDamage() call below and raised right after it, so later hits
            // count again.
            target->vulnerable = false;
        }
        target->takeDamage(_hitInfo);
        target->vulnerable = true;
    } else if (isGround(other)) {
        setVelocity(engine::Vec2::ZERO);
        // Without the art to play the break, it goes at once.
        if (!breakUp(true)) removeByAction();
    }
}
