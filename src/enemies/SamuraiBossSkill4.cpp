/*
 * Burns a strip of ground with a box that is rebuilt each frame while it grows, then held, then
 * removed. _elapsed decides the box's size and its end, while the node itself leaves only when its
 * animation completes. _direction must be set before the first box is made, and a touch hands the
 * hero a copy of the hit marked as fire.
 */
#include "enemies/SamuraiBossSkill4.h"

#include "core/SoundUtils.h"
#include "objects/PlayerPhysics.h"
#include "spine/SkeletonAnimation.h"
#include "world/EnemyManager.h"
#include "world/PhysicsCategory.h"

namespace {
constexpr float kFirstWidth = 580.0f;
constexpr float kFirstHeight = 40.0f;
constexpr float kGrowthPerSecond = 3040.0f;
constexpr float kStartHeight = 150.0f;
constexpr float kFlatteningPerSecond = 310.0f;
}  // namespace

void SamuraiBossSkill4::lazyInit() {
    EnemyBulletPhysics::lazyInit();
    const float d = static_cast<float>(_direction);
    addBoxShape(kFirstWidth, kFirstHeight, engine::Vec2(kFirstWidth / 2.0f * d, kFirstHeight / 2.0f));
}

void SamuraiBossSkill4::initImage() {
    if (!_owner) return;
    if (addSkeleton(kSkeleton)) startAnimations();
    static const std::string kSound = "sounds/ingame/sfx_fireeffect_skill.mp3";
    SoundUtils::playSound(kSound);
}

void SamuraiBossSkill4::playAnimations(spine::SkeletonAnimation* skeleton) {
    if (spine::TrackEntry* entry = skeleton->setAnimation(0, "skill4_fire", false)) {
        entry->setCompleteListener([this](spine::TrackEntry*) { runOwnAction(removalAction()); });
    }
}

// A reused wave that kept an _elapsed of 2.5 would lose its box in its first frame.
void SamuraiBossSkill4::resetForReuse() {
    EnemyBulletPhysics::resetForReuse();
    _direction = 1;
    _elapsed = 0.0f;
}

void SamuraiBossSkill4::onUpdate(float dt) {
    if (!inFlight()) return;
    // The wave stands where it was made: the node does not follow the body.
    if (_elapsed >= kBurnSeconds) {
        removeAllShape();
        return;
    }
    _elapsed += dt;
    if (_elapsed > 0.0f && _elapsed < kGrowSeconds) {
        // At 0.1 s the box is 304 wide and 119 high, centred 152 ahead, so its near edge stays at
        // the node. Growth stops at 0.315 s with the height still above 52, so it never reaches
        // zero.
        const float height = kStartHeight - kFlatteningPerSecond * _elapsed;
        removeAllShape();
        addBoxShape(kGrowthPerSecond * _elapsed, height,
                    engine::Vec2(kGrowthPerSecond / 2.0f * _elapsed * static_cast<float>(_direction), height / 2.0f));
    }
}

void SamuraiBossSkill4::onBeginContact(b2Fixture* other, b2Contact*) {
    if (!other || other->GetFilterData().categoryBits != PhysicsCategory::Player) return;
    PlayerPhysics* hero = EnemyManager::getInstance()->_targetPhysics;
    if (!hero) return;
    HitInfo burn = _hitInfo;
    burn.effect = HitEffect::Fire;
    hero->takeDamage(burn);
}
