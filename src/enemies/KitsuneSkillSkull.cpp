/*
 * Carries one skull from launch through flight to its end as a puddle. initImage sets the flying
 * box and velocity; the first ground contact stops it, swaps the animation and starts the timed
 * removal. The change of shape is split in two: the contact sets _landed, and the next onUpdate in
 * flight builds the puddle's box and sets _reshaped. Hitting the hero ends it at either stage.
 */
#include "enemies/KitsuneSkillSkull.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/RandomEngine.h"
#include "objects/PlayerPhysics.h"
#include "spine/SkeletonAnimation.h"

namespace {
constexpr const char* kSkeletonName = "skull";
constexpr float kFlyingWidth = 50.0f;
constexpr float kFlyingHeight = 30.0f;
constexpr float kPuddleWidth = 50.0f;
constexpr float kPuddleHeight = 70.0f;
constexpr float kPuddleCentreX = 5.0f;  // behind its facing
constexpr float kPuddleCentreY = 30.0f;
constexpr int kSlowest = 250;
constexpr int kFastest = 400;
constexpr float kFallSpeed = 200.0f;
const engine::Vec2 kSkeletonPosition(0.0f, -10.0f);
}  // namespace

void KitsuneSkillSkull::lazyInit() {
    BossBulletPhysics::lazyInit();
    initImage();
    _onMovingGround = false;
    _hero = hero();
}

void KitsuneSkillSkull::initImage() {
    if (addSkeleton(kSkeleton, kSkeletonPosition, kSkeletonName)) startAnimations();
    addBoxShape(kFlyingWidth, kFlyingHeight, engine::Vec2(0.0f, 10.0f));
    updatePhysicsTransform(engine::Vec2::ZERO);
    _reshaped = false;
    _landed = false;
    // Only the sideways part is drawn: at 400 it sets out 2 px across for each px down, at 250
    // only 1.25.
    const float speed = static_cast<float>(engine::RandomEngine::getInstance().randomInt(kSlowest, kFastest));
    setVelocity(engine::Vec2(getFaceDirection() ? speed : -speed, -kFallSpeed));
}

void KitsuneSkillSkull::playAnimations(spine::SkeletonAnimation* skull) { skull->setAnimation(0, "skull", true); }

void KitsuneSkillSkull::buildKeptImages() {
    // Its track and its puddle's time made now, so that its first life makes none.
    if (spine::SkeletonAnimation* skull = addSkeleton(kSkeleton, kSkeletonPosition, kSkeletonName)) {
        if (skull->setAnimation(0, "skull", true)) skull->clearTracks();
    }
    puddleTime();
}

engine::Action* KitsuneSkillSkull::puddleTime() {
    // The RefPtr keeps the sequence alive after it has run, so a reused skull runs the same one
    // again.
    if (!_puddleTime) {
        _puddleTime = engine::Sequence::create(engine::DelayTime::create(kPuddleSeconds),
                                               engine::CallFunc::create([this] { removeFromStage(); }));
    }
    return _puddleTime.get();
}

void KitsuneSkillSkull::resetForReuse() {
    BossBulletPhysics::resetForReuse();
    _reshaped = false;
    _landed = false;
    _onMovingGround = false;
    _hero = nullptr;
}

void KitsuneSkillSkull::onUpdate(float) {
    if (!inFlight()) return;
    // The stage may have let go of the hero since the skull was made.
    _hero = hero();
    // Box2D locks its world during contact callbacks, when fixtures can't be made or destroyed, so
    // the new box waits for this update.
    if (_landed && !_reshaped) {
        removeAllShape();
        addBoxShape(kPuddleWidth, kPuddleHeight, engine::Vec2(getFaceDirection() ? -kPuddleCentreX : kPuddleCentreX, kPuddleCentreY));
        _reshaped = true;
    }
    if (_hero && _onMovingGround && _hero->isPlayerRevival()) removeByAction();
    updateNodeTransform(engine::Vec2::ZERO);
}

void KitsuneSkillSkull::onBeginContact(b2Fixture* other, b2Contact*) {
    if (!other) return;
    if (isHero(other)) {
        _hero = hero();
        if (_hero) _hero->takeDamage(_hitInfo);
        removeByAction();
    }
    // One landing per life: a second ground contact would start the puddle's time again.
    if (_reshaped || _landed || !_owner || !_owner->getChildByName(kSkeletonName)) return;
    // Tested before plain ground, so that onUpdate knows to end this puddle when the hero revives.
    if (other->GetFilterData().maskBits == kSpecialGroundMask) {
        _onMovingGround = true;
        land();
    } else if (isGround(other)) {
        land();
    }
}

void KitsuneSkillSkull::land() {
    setVelocity(engine::Vec2::ZERO);
    _landed = true;
    if (auto* skull = _owner->getChildByName<spine::SkeletonAnimation>(kSkeletonName)) skull->setAnimation(0, "poison", true);
    runOwnAction(puddleTime());
}
