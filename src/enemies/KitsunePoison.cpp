/*
 * Hurts the hero through a fixed box for as long as the two touch. The contact callbacks raise and
 * lower _touchingHero, and onUpdate() deals a hit on each frame while it is up. A timed action
 * ends the life, after which the object may be used again, so contact state must not carry over.
 */
#include "enemies/KitsunePoison.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "objects/PlayerPhysics.h"
#include "spine/SkeletonAnimation.h"

namespace {
constexpr float kWidth = 280.0f;
constexpr float kHeight = 15.0f;
constexpr float kWide = 5.5f;
constexpr float kFlat = 0.5f;
}  // namespace

void KitsunePoison::lazyInit() {
    BossBulletPhysics::lazyInit();
    addBoxShape(kWidth, kHeight, engine::Vec2(-15.0f, 25.0f));
    updatePhysicsTransform(engine::Vec2::ZERO);
    setVelocity(engine::Vec2::ZERO);
    initImage();
    _touchingHero = false;
    _hero = hero();
}

void KitsunePoison::initImage() {
    if (spine::SkeletonAnimation* smoke = addSkeleton(kSkeleton)) {
        startAnimations();
        // The stretch applies to the picture alone; the box keeps its 280 by 15.
        smoke->setScaleX(kWide);
        smoke->setScaleY(kFlat);
    }
    if (!_owner) return;
    if (!_lifeTime) {
        _lifeTime = engine::Sequence::create(engine::DelayTime::create(kSeconds),
                                             engine::CallFunc::create([this] { removeFromStage(); }));
    }
    runOwnAction(_lifeTime.get());
}

void KitsunePoison::playAnimations(spine::SkeletonAnimation* smoke) { smoke->setAnimation(0, "poison", true); }

void KitsunePoison::resetForReuse() {
    BossBulletPhysics::resetForReuse();
    // A life can end while the hero still stands in the smoke. Left up, the flag would let the
    // next cloud hurt him without contact.
    _touchingHero = false;
    _hero = nullptr;
}

void KitsunePoison::onBeginContact(b2Fixture* other, b2Contact*) {
    if (!isHero(other)) return;
    _touchingHero = true;
    _hero = hero();
    if (_hero) _hero->takeDamage(_hitInfo);
}

void KitsunePoison::onEndContact(b2Fixture* other, b2Contact*) {
    if (isHero(other)) _touchingHero = false;
}

void KitsunePoison::onUpdate(float) {
    if (!inFlight()) return;
    updateNodeTransform(engine::Vec2::ZERO);
    // The stage may have let go of the hero since the smoke was made.
    _hero = hero();
    if (_touchingHero && _hero) _hero->takeDamage(_hitInfo);
}
