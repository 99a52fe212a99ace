/*
 * Gives the base melee brain a second attack for a hero above its body. attackTarget picks the
 * attack by height; the high one plays "up" on its own track and schedules strikeFromAbove, which
 * freezes the neck and enters the Attack state. When that animation ends, onEndAnimation starts
 * "down" from _neckTrackTime, and its completion clears the raised and attacking flags. The
 * delayed steps hold only a weak reference, since the enemy can be gone before they run.
 */
#include "enemies/EnemyLongNeck.h"

#include <algorithm>

#include "app/GlobalInitFunction.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "enemies/EnemyAnimation.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "objects/ObjectComponent.h"
#include "objects/PlayerPhysics.h"
#include "spine/SkeletonAnimation.h"
#include "world/EnemyManager.h"

namespace {

const GlobalInitFunction registerLongNeck([] {
    EnemyManager::addNewEnemyHandler(EnemyLongNeck::kType, createMapObject<EnemyLongNeck>);
});

// Both neck animations use this one track, so starting "down" replaces "up" while the body's
// animation goes on.
constexpr int kNeckTrack = SpineComponent::kHandTrack;

bool hasArea(const engine::Rect& rect) { return rect.size.width > 0.0f && rect.size.height > 0.0f; }

}  // namespace

void EnemyLongNeck::lazyInit() {
    EnemyAI::lazyInit();
    _neckRaised = false;
    _neckTrackTime = 0.0f;
    if (!_sound) return;
    _sound->setSoundEffect("attack", "enemy_9_atk");
    _sound->setSoundEffect("die", "enemy_9_die");
}

void EnemyLongNeck::onUpdate(float dt) {
    // A time stop snaps a raised neck down at once.
    if (_freezeTime > 0.0f) {
        // Refilled on every frozen frame, so a full delay still lies ahead when time resumes.
        _attackCooldown = _config ? _config->delayAttack : 0.0f;
        // "down" lasts one second, so 1.0 starts it at its end.
        lowerNeck(1.0f);
    }
    EnemyAI::onUpdate(dt);
}

// ---- perception and movement

bool EnemyLongNeck::checkTargetOnVision() {
    // The brain's test, with no wall in the way of its sight.
    if (!_targetPhysics || !_targetPhysics->isEnabled() || _targetPhysics->invisibleActive) return false;
    if (_targetPhysics->isPlayerDie() || !_config || !hasArea(_config->visionRect)) return false;
    return rectInParent(_config->visionRect).intersectsRect(_targetPhysics->bodyRectInParent);
}

bool EnemyLongNeck::checkTargetOnAttackRange() {
    if (!_targetPhysics || !_targetPhysics->isEnabled()) return false;
    return EnemyAI::checkTargetOnAttackRange();
}

void EnemyLongNeck::updateMoving() {
    // Seeing the hero through a wall, it stops in front of it rather than walking into it.
    const bool standing = _attacking || _holdTimer > 0.0f || (_targetInAttackRange && _attackCooldown > 0.0f);
    // The cases in which it stands anyway are left to the base; only an approach to a hero in
    // sight is stopped here.
    if (!standing && _targetInVision && !checkMovingOnGroundWithoutTrap()) {
        setEnemyState(State::Idle);
        zeroVelocity();
        return;
    }
    EnemyAI::updateMoving();
}

// ---- the attack

void EnemyLongNeck::attackTarget() {
    // A missing hero or owner counts as no height difference, which leads to the ordinary attack.
    const float rise = _targetPhysics && _owner ? _targetPhysics->getPosition().y - _owner->getPositionY() : 0.0f;
    // With a body 120 px high, a rise of 120 still gets the ordinary attack and 121 raises the
    // neck.
    if (rise <= getBodyEnemy().height) {
        EnemyAI::attackTarget();
        return;
    }
    // 3. The high attack: it stands (and counts as attacking) while the neck rises.
    _charging = false;
    _attacking = true;
    _neckRaised = true;
    _chargeTimer = 0.0f;
    zeroVelocity();
    setEnemyState(State::Idle);
    spine::SkeletonAnimation* skeleton = _animation ? _animation->getCurrentSpine() : nullptr;
    _neckRise = skeleton ? skeleton->setAnimation(kNeckTrack, "up", false) : nullptr;
    // A rise of 100 px takes 0.25 s, so "down" starts at 0.75 and has 0.25 s left to play. From
    // 400 px up the clamp gives 0: at 600 px the strike comes after 1.5 s and "down" plays in
    // full.
    _neckTrackTime = std::clamp(1.0f - rise / kNeckSpeed, 0.0f, 1.0f);
    if (!_owner) return;
    std::weak_ptr<EnemyAI*> self = weakSelf();
    _owner->runAction(engine::Sequence::create(engine::DelayTime::create(rise / kNeckSpeed),
                                               engine::CallFunc::create([self] {
                                                   if (auto alive = self.lock(); alive && *alive) {
                                                       static_cast<EnemyLongNeck*>(*alive)->strikeFromAbove();
                                                   }
                                               })));
}

void EnemyLongNeck::strikeFromAbove() {
    // The enemy may have died during the delay, and a strike would then disturb its death.
    if (_deathStarted || isDead()) return;
    // A time scale of zero holds the pose reached so far, which keeps the neck at the hero's
    // height during the blow.
    if (_neckRise) _neckRise->setTimeScale(0.0f);
    _neckRise = nullptr;
    if (_sound) _sound->playSoundEffect("attack", false);
    restartEnemyState(State::Attack);
}

void EnemyLongNeck::lowerNeck(float trackTime) {
    _neckRise = nullptr;
    spine::SkeletonAnimation* skeleton = _animation ? _animation->getCurrentSpine() : nullptr;
    spine::TrackEntry* down = skeleton ? skeleton->setAnimation(kNeckTrack, "down", false) : nullptr;
    if (!down) {
        // Art without the lowering: the neck counts as down.
        _neckRaised = false;
        return;
    }
    down->setTrackTime(trackTime);
    std::weak_ptr<EnemyAI*> self = weakSelf();
    down->setCompleteListener([self](spine::TrackEntry*) {
        auto alive = self.lock();
        if (!alive || !*alive) return;
        auto* neck = static_cast<EnemyLongNeck*>(*alive);
        neck->_neckRaised = false;
        // A time stop can lower the neck before any attack animation has ended, so the attack is
        // closed here too.
        neck->_attacking = false;
    });
}

void EnemyLongNeck::onSpineEvent(const std::string& eventName) { switchAttackBoxByEvent(eventName); }

void EnemyLongNeck::onEndAnimation(int state) {
    if (state == State::Attack) {
        _attacking = false;
        _attackCooldown = _config ? _config->delayAttack : 0.0f;
        // Uses the time stored by attackTarget; a dead enemy keeps its neck where it is.
        if (_neckRaised && !isDead()) lowerNeck(_neckTrackTime);
        // The exact comparison works because the value was just copied, not counted down. With a
        // delay set, nothing resumes at this point.
        if (_attackCooldown == 0.0f) resumeAfterAttack();
    }
    EnemyAI::onEndAnimation(state);
}
