#include "enemies/EnemyDagger.h"

#include <algorithm>
#include <cmath>

#include "app/GlobalInitFunction.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "enemies/EnemyAnimation.h"
#include "enemies/EnemyAttackBoxPhysics.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "objects/ObjectComponent.h"
#include "objects/PlayerPhysics.h"
#include "spine/SkeletonAnimation.h"
#include "world/EnemyManager.h"
#include "world/PhysicsCategory.h"

namespace {

const GlobalInitFunction registerDagger([] {
    EnemyManager::addNewEnemyHandler(EnemyDagger::kType, createMapObject<EnemyDagger>);
});

// The rope hangs this far above the hand.
constexpr float kRopeLift = 16.0f;
constexpr int kSpriteZOrder = -10;
constexpr float kAheadReach = 40.0f;
constexpr float kDegrees = 180.0f / 3.14159265358979f;

engine::Sprite* hiddenSprite(engine::Node* owner, const char* frame, const engine::Vec2& position) {
    if (!owner || !engine::SpriteFrameCache::getInstance().hasSpriteFrame(frame)) return nullptr;
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    sprite->setPosition(position);
    sprite->setVisible(false);
    owner->addChild(sprite, kSpriteZOrder);
    return sprite;
}

}  // namespace

void EnemyDagger::lazyInit() {
    // 1. The brain, the reach and the hand.
    EnemyAI::lazyInit();
    if (_config) {
        _attackRadius = _config->getFloat("attack_radius", 0.0f);
        _daggerOffset = _config->getPoint("dagger_offset");
        _weaponShape = _config->getVectorPoint("weapon_shape");
    }
    // 2. and 3. The attack loops while the hero stays within reach; the rope and the dagger wait
    //    hidden at the hand.
    _ropeSprite = hiddenSprite(_owner, kRopeFrame, _daggerOffset + engine::Vec2(0.0f, kRopeLift));
    _weaponSprite = hiddenSprite(_owner, kWeaponFrame, _daggerOffset);
    if (_state) {
        StateInfo attack = _state->getStateInfo(State::Attack);
        attack.animationName = "active";
        attack.loop = true;
        _state->setStateInfo(State::Attack, attack);
    }
    // 4. The attack itself is silent; the throw and the rope's roll are heard.
    if (!_sound) return;
    _sound->removeSoundEffect("attack");
    _sound->setSoundEffect("throw", "sfx_dagger_whip_atk");
    _sound->setSoundEffect("roll", "sfx_dagger_whip_roll");
    _sound->setSoundEffect("die", "sfx_dagger_die");
    _sound->setHitSounds({"sfx_dagger_hit1", "sfx_dagger_hit2"});
    _sound->setChargeSounds({"sfx_dagger_run1", "sfx_dagger_run2"});
}

// ---- reach and aim

bool EnemyDagger::checkTargetOnAttackRange() {
    if (!_targetPhysics || !_owner) return false;
    // The hand keeps its offset whichever way the enemy faces.
    const engine::Vec2 hand = _owner->getPosition() + _daggerOffset;
    const engine::Rect& body = _targetPhysics->bodyRectInParent;
    const engine::Vec2 nearest(std::clamp(hand.x, body.getMinX(), body.getMaxX()),
                               std::clamp(hand.y, body.getMinY(), body.getMaxY()));
    return hand.distance(nearest) <= _attackRadius;
}

bool EnemyDagger::checkWallAhead(bool towardsTarget) {
    if (!_physicsWorld || !_body) return false;
    _aimOrigin = getPosition() + engine::Vec2(0.0f, _daggerOffset.y);
    if (towardsTarget) {
        if (!_targetPhysics) return false;
        // A quarter up the hero's body, never below the hand: it never throws downwards.
        _aimPoint = _targetPhysics->getPosition() +
                    engine::Vec2(0.0f, _targetPhysics->bodyRectInParent.size.height / 4.0f);
        _aimPoint.y = std::max(_aimPoint.y, _aimOrigin.y);
    } else {
        _aimPoint = _aimOrigin + engine::Vec2(facingSign() * (_bodySize.width / 2.0f + kAheadReach), 0.0f);
    }
    return groundOnRay(_aimOrigin, _aimPoint);
}

// ---- the attack

void EnemyDagger::attackTarget() {
    EnemyAI::attackTarget();
    if (_sound) _sound->playSoundEffect("roll", true);
}

void EnemyDagger::onSpineEvent(const std::string& eventName) {
    if (_attackCooldown > 0.0f) return;
    if (eventName == "throw") throwDaggerToTarget();
}

void EnemyDagger::throwDaggerToTarget() {
    // 3. and 6. The line to the hero, never downwards, and how long the dagger takes along it.
    const float dx = _aimPoint.x - _aimOrigin.x;
    const float dy = std::max(_aimPoint.y - _aimOrigin.y, 0.0f);
    const float speed = _config ? _config->getFloat("dagger_speed", 0.0f) : 0.0f;
    const float reach = std::min(std::sqrt(dx * dx + dy * dy), _attackRadius);
    // No speed, no reach or no line: nothing leaves the hand, and the throw counts as back.
    if (!(speed > 0.0f) || !(reach > 0.0f) || !std::isfinite(reach / speed)) {
        endThrow();
        return;
    }
    // 1. and 2.
    if (_sound) {
        _sound->stopSoundEffect("roll");
        _sound->playSoundEffect("throw", false);
    }
    faceToTarget();
    enableAttackBox();
    _daggerSpeed = speed;
    if (_attackBox && _config) _attackBox->updateAttackBox(_weaponShape, engine::Vec2::ZERO);
    const float a = std::atan2(dy, dx) * kDegrees;
    const float angle = getFaceDirection() ? a : 180.0f - std::fabs(a);
    // 4. The arm points along the throw: the "drag" pose from 0 to 90 degrees over its length.
    if (spine::SkeletonAnimation* skeleton = _animation ? _animation->getCurrentSpine() : nullptr) {
        if (spine::TrackEntry* drag = skeleton->setAnimation(SpineComponent::kBodyTrack, "drag", false)) {
            drag->setTimeScale(0.0f);
            drag->setTrackTime(angle / 90.0f * drag->getAnimationDuration());
        }
    }
    // 5.
    showDagger(true);
    if (_ropeSprite) _ropeSprite->setRotation(-angle);
    if (_weaponSprite) _weaponSprite->setRotation(-angle);
    // 6.
    _throwTime = reach / speed;
    _throwProgress = 0.0f;
    _throwDirection = 1;
}

void EnemyDagger::updateThrowDagger(float dt) {
    // 1. and 2. Out, then back along the same length twice as fast.
    _throwProgress += static_cast<float>(_throwDirection) * dt;
    if (_throwProgress > _throwTime) {
        _throwProgress *= 0.5f;
        _daggerSpeed *= 2.0f;
        _throwDirection = -1;
    }
    // 3. In the hand again.
    if (_throwProgress < 0.0f) {
        endThrow();
        return;
    }
    // 4. The dagger at the rope's end.
    const float length = daggerLength();
    const float radians = -ropeRotation() / kDegrees;
    const float ropeY = _daggerOffset.y + kRopeLift;
    _daggerTip = engine::Vec2(length * std::cos(radians), ropeY + length * std::sin(radians));
    if (_weaponSprite) _weaponSprite->setPosition(_daggerTip);
    if (_ropeSprite) {
        const float width = _ropeSprite->getContentSize().width;
        if (width > 0.0f) _ropeSprite->setScaleX(length / width);
    }
}

void EnemyDagger::endThrow() {
    _throwTime = 0.0f;
    _throwProgress = 0.0f;
    _attacking = false;
    showDagger(false);
    disableAttackBox();
    _attackCooldown = _config ? _config->delayAttack : 0.0f;
    onEndAnimation(State::Attack);
}

void EnemyDagger::showDagger(bool visible) {
    if (_ropeSprite) _ropeSprite->setVisible(visible);
    if (_weaponSprite) _weaponSprite->setVisible(visible);
}

float EnemyDagger::ropeRotation() const { return _ropeSprite ? _ropeSprite->getRotation() : 0.0f; }

void EnemyDagger::updateAttackBox() {
    if (!_attackBox || !_attackBox->isActive() || !_owner) return;
    const bool right = getFaceDirection();
    const engine::Vec2 tip(right ? _daggerTip.x : -_daggerTip.x, _daggerTip.y);
    const float rope = ropeRotation();
    _attackBox->setBodyTransform(_owner->getPosition() + tip, right ? -rope : rope + 180.0f);
}

void EnemyDagger::onEndAnimation(int state) {
    if (state != State::Attack) {
        EnemyAI::onEndAnimation(state);
        return;
    }
    // The hero still within reach: the attack goes on.
    if (_targetInAttackRange && _hp >= 1) {
        restartEnemyState(State::Attack);
        return;
    }
    EnemyAI::onEndAnimation(state);
    if (_sound) _sound->stopSoundEffect("roll");
}

void EnemyDagger::onLeaveState(int left, int entered) {
    EnemyAI::onLeaveState(left, entered);
    // The rope's roll is the attack's sound, however the attack ends.
    if (left == State::Attack && _sound) _sound->stopSoundEffect("roll");
}

// ---- the frame and the death

void EnemyDagger::updateEnemy(float dt) {
    EnemyAI::updateEnemy(dt);
    if (_throwTime <= 0.0f) return;
    updateThrowDagger(dt);
    if (isDead()) {
        attackAfterDie();
        updateAttackBox();
    }
}

void EnemyDagger::attackAfterDie() {
    if (!_weaponSprite || !_weaponSprite->isVisible() || !_owner) return;
    const engine::Vec2 from = _owner->getPosition() + engine::Vec2(0.0f, getBodyEnemy().height / 2.0f);
    const engine::Vec2 to = from + engine::Vec2(getFaceDirection() ? _daggerTip.x : -_daggerTip.x, 0.0f);
    if (!rayCastObject(from, to, PhysicsCategory::Player)) return;
    PlayerPhysics* hero = EnemyManager::getInstance()->_targetPhysics;
    if (!hero) return;
    HitInfo hit;
    hit.damage = 1;
    hit.hitType = HitType::EnemyAttack;
    hero->takeDamage(hit);
}

void EnemyDagger::onEnemyDie() {
    EnemyAI::onEnemyDie();
    if (_sound) _sound->stopSoundEffect("roll");
}
