#include "enemies/SamuraiBossSkill3.h"

#include "enemies/BossAI.h"
#include "spine/SkeletonAnimation.h"

void SamuraiBossSkill3::initImage() {
    _hitInfo.hitType = HitType::BossHit;
    if (!_owner) return;
    if (addSkeleton(kSkeleton)) startAnimations();
}

void SamuraiBossSkill3::playAnimations(spine::SkeletonAnimation* skeleton) { skeleton->setAnimation(0, "effect", true); }

void SamuraiBossSkill3::onUpdate(float) {
    if (!inFlight() || !_owner || _spent) return;
    updateNodeTransform(engine::Vec2::ZERO);
    // Only a contact ends a blade, so one that can touch nothing, or that flew off the map, would
    // fly for ever.
    if (!_body || !_body->GetFixtureList() || BossAI::outsideMap(_owner)) spend();
}
