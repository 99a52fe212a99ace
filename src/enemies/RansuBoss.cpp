/*
 * Runs the boss's fight as a round of choosing, striking and waiting. checkTargetOnAttackRange
 * picks a skill, attackTarget starts its animation, and that animation's events, taken in
 * onSpineEvent, move him and switch the attack boxes. A skill's end sets _skillWait, and until it
 * runs out he has only the normal blow. _hidden and _leapPending suspend onUpdate, so each must be
 * cleared again, by the events or by endAttackMoves when an attack ends or is broken off. The last
 * hit point freezes him, and the fatal hit turns his idle animation into the dying one, whose end
 * brings the death.
 */
#include "enemies/RansuBoss.h"

#include <cmath>

#include "app/GlobalInitFunction.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/RandomEngine.h"
#include "enemies/EnemyAnimation.h"
#include "enemies/EnemyAttackBoxPhysics.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "objects/ObjectComponent.h"
#include "world/EnemyManager.h"

namespace {

const GlobalInitFunction registerRansu([] { EnemyManager::addNewEnemyHandler(RansuBoss::kType, createMapObject<RansuBoss>); });

constexpr const char* kNormalAttack = "normal_attack";
constexpr const char* kSwing = "skill1";
constexpr const char* kOtherSwing = "skill2";
constexpr const char* kLeap = "skill3";
constexpr const char* kDashAttack = "skill4.1";
constexpr const char* kFatalAnimation = "die2";
constexpr const char* kImpactSound = "sfx_impact_human_shuriken";
constexpr float kWaitAfterSkill = 5.0f;
constexpr float kRiseSeconds = 0.1f;
constexpr float kDropSeconds = 0.25f;
constexpr float kDashSpeed = 1000.0f;
constexpr float kDashAttackSpeed = 700.0f;
constexpr float kLeapFactor = 1.5f;
constexpr float kNear = 100.0f;
constexpr float kFar = 300.0f;
constexpr float kDyingWidth = 50.0f;
constexpr float kDyingHeight = 100.0f;
// A first swing of this draw from 0 to 100, or lower, is "skill1".
constexpr int kFirstSwingBelow = 51;

}  // namespace

void RansuBoss::lazyInit() {
    EnemyAI::lazyInit();
    // 1. The phases and the skills.
    if (_config) {
        for (const engine::ValueMap& entry : readEntries(_config->getValue("phases"), {"activate_at_hp"})) {
            _phases.push_back({intOf(entry, "activate_at_hp")});
        }
        for (const engine::ValueMap& entry : readEntries(_config->getValue("skills"), {"phase", "cool_down"})) {
            _skills.push_back({entry, rectOf(entry, "attack_box"), stringOf(entry, "animation"), intOf(entry, "phase"),
                               floatOf(entry, "cool_down")});
        }
    }
    // One timer for each skill, under the same index as in _skills; at zero, each skill is ready
    // from the start.
    _skillCooldowns.assign(_skills.size(), 0.0f);
    // 2. Both boxes hurt as a boss's blows.
    HitInfo hit = _attackBox ? _attackBox->getHitInfo() : (_config ? _config->hitInfo : HitInfo());
    hit.effect = HitEffect::Normal;
    hit.hitType = HitType::BossHit;
    if (_attackBox) _attackBox->setHitInfo(hit);
    _secondAttackBox = attachSecondAttackBox(hit);
    // 3. and 4.
    if (_sound) {
        _sound->setSoundEffect("attack", "sfx_samuraiboss_atk");
        _sound->setSoundEffect("die", "ransu_die2");
    }
    if (_state) {
        StateInfo death = _state->getStateInfo(State::Die);
        death.animationName = "die3";
        _state->setStateInfo(State::Die, death);
        StateInfo idle = _state->getStateInfo(State::Idle);
        idle.animationName = "idle2";
        _state->setStateInfo(State::Idle, idle);
    }
    // 5.
    _skillSounds = {{kNormalAttack, "ransu_normal_atk"},
                    {kDashAttack, "ransu_skill4"},
                    {kOtherSwing, "ransu_skill2"},
                    {kLeap, "ransu_skill3"},
                    {kSwing, "ransu_skill1"}};
    SoundComponent::prepareSounds(_skillSounds);
}

// ---- the frame

void RansuBoss::onUpdate(float dt) {
    // Up in the air, or about to leap: the animation leads.
    if (_hidden || _leapPending) return;
    if (_hp > 1) {
        EnemyAI::onUpdate(dt);
        // Checked after the base update, so that it also cancels a velocity set there in this
        // frame.
        if (bossCheckWall(_wallCheckDistance)) zeroVelocity();
        return;
    }
    // Its last hit point: frozen, in a smaller body.
    if (!_dying) {
        // The capsule is changed once only; the lines below the block run again in each later
        // frame.
        _dying = true;
        changeCapsuleShape(kDyingWidth, kDyingHeight,
                           engine::Vec2(getFaceDirection() ? 10.0f : -12.5f, kDyingHeight / 2.0f));
    }
    zeroVelocity();
    disableAttackBox();
}

void RansuBoss::updateEnemy(float dt) {
    EnemyAI::updateEnemy(dt);
    countDown(_skillCooldowns, _skillWait, dt);
}

bool RansuBoss::bossCheckWall(float distance) {
    // A distance of 0 switches the check off, as "start_up" does for the rise. Otherwise a level
    // ray goes out from half the body's height on the side he faces.
    if (!_body || distance <= 0.0f) return false;
    const engine::Vec2 from = getPosition() + engine::Vec2(0.0f, getBodyEnemy().height / 2.0f);
    return groundOnRay(from, from + engine::Vec2(facingSign() * distance, 0.0f));
}

// ---- perception

bool RansuBoss::checkInScreen() { return !_hidden; }

// At the last hit point he no longer sees the hero, which goes with the freeze in onUpdate.
bool RansuBoss::checkTargetOnVision() { return _hp > 1 && EnemyAI::checkTargetOnVision(); }

void RansuBoss::faceToTarget() {
    if (_hp > 1) EnemyAI::faceToTarget();
}

bool RansuBoss::checkTargetOnAttackRange() {
    // A blow under way is not replaced: _currentSkill must stay the same until its events have
    // been handled, since onSpineEvent reads it.
    if (_attacking) return false;
    if (_hp <= 1) {
        disableAttackBox();
        return false;
    }
    // The normal attack reaches as far as the fourth skill's box.
    if (_skillWait > 0.0f) return _skills.size() >= 4 && reachesHero(_skills[3].attackBox);
    // The order of the list is the priority: the first skill that is open in this phase, cooled
    // down and in reach wins. With the first still cooling, the second is tried in the same pass.
    for (std::size_t i = 0; i < _skills.size(); ++i) {
        if (_skills[i].phase > _currentPhase || _skillCooldowns[i] > 0.0f || !reachesHero(_skills[i].attackBox)) continue;
        _currentSkill = static_cast<int>(i);
        return true;
    }
    return false;
}

// ---- attacks

std::string RansuBoss::nextSwingAnimation() {
    // Only the first swing is drawn by chance; after that the two take turns. A draw of 50 gives
    // "skill1" and stores "skill2", so the next calls give "skill2", "skill1" and so on; a draw of
    // 51 starts with "skill2".
    bool first = _nextSwing == kSwing;
    if (_nextSwing.empty()) first = engine::RandomEngine::getInstance().randomInt(0, 100) < kFirstSwingBelow;
    _nextSwing = first ? kOtherSwing : kSwing;
    return first ? kSwing : kOtherSwing;
}

void RansuBoss::attackTarget() {
    if (_skills.empty() || !validSkill(_currentSkill)) return;
    HitInfo hit = _attackBox ? _attackBox->getHitInfo() : HitInfo();
    // Set anew at each attack, because a normal blow leaves DashThrough in the box and the next
    // skill would otherwise keep it.
    hit.hitType = HitType::BossHit;
    if (_skillWait > 0.0f) {
        // The normal blow: a dash passes through it.
        setAttackAnimation(kNormalAttack);
        hit.hitType = HitType::DashThrough;
        // Made into a string once: the long name would be built anew at every blow.
        static const std::string normalAttackSound("ransu_normal_atk");
        if (_skillSounds.count(kNormalAttack) && _sound) _sound->setSoundEffect("attack", normalAttackSound);
    } else {
        const RansuBossSkill& skill = _skills[_currentSkill];
        // The skill's own cooldown runs from the start of the attack, while the wait shared by all
        // skills is set only at "end_attack".
        _skillCooldowns[_currentSkill] = skill.coolDown;
        const std::string animation = skill.animation == kSwing ? nextSwingAnimation() : skill.animation;
        if (animation == kLeap) {
            setActive(false);
            // Holds onUpdate back until "start_attack" launches the leap, or endAttackMoves gives
            // it up.
            _leapPending = true;
        }
        setAttackAnimation(animation);
        auto sound = _skillSounds.find(animation);
        if (sound != _skillSounds.end() && _sound) _sound->setSoundEffect("attack", sound->second);
    }
    if (_attackBox) _attackBox->setHitInfo(hit);
    EnemyAI::attackTarget();
}

// Gives the speed for a distance to the hero: the caller's value beyond 300 px, 300 from 100 to
// 300, and 0 nearer than 100. The leap passes 1.5 times the distance, so 400 px gives 600 px/s,
// 200 px gives 300, and at 50 px he stays where he is.
float RansuBoss::speedFor(float distance, float far) {
    if (distance > kFar) return far;
    if (distance < kNear) return 0.0f;
    return kFar;
}

float RansuBoss::heroBodyX() const { return heroPosition().x; }

void RansuBoss::onSpineEvent(const std::string& eventName) {
    const std::string animation = attackAnimation();
    // False for the normal blow, which shares "start_attack" with the skills but must not get
    // their speeds or their longer wall check.
    const bool skill = animation != kNormalAttack && validSkill(_currentSkill);
    const float nodeX = _owner ? _owner->getPositionX() : 0.0f;
    if (eventName == "start_up") {
        _wallCheckDistance = 0.0f;
        enableAttackBox();
        setActive(false);
        setEnabled(false);
        // From here onUpdate returns at once, and checkInScreen reports him off the screen, until
        // comeDown has landed him.
        _hidden = true;
        if (_owner) _owner->runAction(engine::MoveBy::create(kRiseSeconds, engine::Vec2(0.0f, kAirHeight)));
        updatePhysicsTransform(engine::Vec2::ZERO);
    } else if (eventName == "start_down") {
        comeDown();
    } else if (eventName == "end_rotate") {
        setActive(true);
    } else if (eventName == "start_dash") {
        setVelocity(engine::Vec2(facingSign() * kDashSpeed, 0.0f));
    } else if (eventName == "end_dash" || eventName == "end_move") {
        zeroVelocity();
    } else if (eventName == "start_move") {
        const float dx = heroBodyX() - nodeX;
        // Faces the hero first, since facingSign gives the speed below its direction. That speed
        // is doubled: 400 px away gives 800 px/s, 200 px gives 600.
        setFaceDirection(dx >= 0.0f);
        setVelocity(engine::Vec2(facingSign() * 2.0f * speedFor(std::fabs(dx), std::fabs(dx)), 0.0f));
    } else if (eventName == "start_attack") {
        _wallCheckDistance = kWallCheck;
        enableAttackBox();
        if (!skill) return;
        _wallCheckDistance = kWallCheckInSkill;
        if (animation == kDashAttack) {
            setVelocity(engine::Vec2(facingSign() * kDashAttackSpeed, 0.0f));
        } else if (animation == kLeap) {
            _leapPending = false;
            const float distance = std::fabs(heroBodyX() - nodeX);
            setVelocity(engine::Vec2(facingSign() * speedFor(distance, kLeapFactor * distance), 0.0f));
        }
    } else if (eventName == "end_attack") {
        disableAttackBox();
        if (animation != kNormalAttack) {
            // Starts the 5 s in which only the normal blow is used. A normal blow leaves the wait
            // alone, so it can't prolong it.
            _skillWait = kWaitAfterSkill;
            if (animation == kDashAttack || animation == kLeap) zeroVelocity();
        }
        _wallCheckDistance = kWallCheck;
    }
}

void RansuBoss::comeDown() {
    // "start_down" and endAttackMoves can both ask for the same drop. A second one would take
    // kAirHeight off again from a height already falling, and he would land too low.
    if (!_owner || _comingDown) return;
    _comingDown = true;
    // The hero's place is taken once, as the drop begins; if he moves during the 0.25 s, the boss
    // still lands where he was.
    const float heroX = heroBodyX();
    const float landingY = _owner->getPositionY() - kAirHeight;
    auto* turn = engine::CallFunc::create([this, heroX] {
        if (heroX > _owner->getPositionX()) setFaceDirection(true);
    });
    auto* landed = engine::CallFunc::create([this] {
        updatePhysicsTransform(engine::Vec2::ZERO);
        // Cleared only on landing, so that onUpdate stays suspended while the action moves the
        // node.
        _hidden = false;
        _comingDown = false;
        setActive(true);
        setEnabled(true);
        // A drop onto the hero brings the skills at once.
        _skillWait = -1.0f;
    });
    _owner->runAction(engine::Sequence::create(turn, engine::MoveTo::create(kDropSeconds, engine::Vec2(heroX, landingY)),
                                               landed));
    updatePhysicsTransform(engine::Vec2::ZERO);
}

void RansuBoss::onEndAnimation(int state) {
    const std::string animation = _state ? _state->getAnimationName(state) : std::string();
    // Only the fatal hit gives the idle state this animation, so the end of an ordinary idle does
    // not kill him.
    if (state == State::Idle && animation == kFatalAnimation) {
        onEnemyDie();
    } else if (state == State::Attack) {
        endAttackMoves();
        // A "skill1" that ends against a wall turns him round, away from it.
        if (animation == kSwing && bossCheckWall(_wallCheckDistance)) setFaceDirection(!getFaceDirection());
    }
    EnemyAI::onEndAnimation(state);
}

void RansuBoss::onLeaveState(int left, int entered) {
    EnemyAI::onLeaveState(left, entered);
    // Also reached when an attack is broken off before its animation ends, where onEndAnimation
    // would not have tidied up.
    if (left != State::Attack) return;
    endAttackMoves();
    // What "end_attack" does when it never came.
    _wallCheckDistance = kWallCheck;
}

void RansuBoss::endAttackMoves() {
    // Without this, a leap cut short before "start_attack" would leave onUpdate suspended for
    // good.
    _leapPending = false;
    if (_hidden) {
        // The body is not made active here: the landing does it once he is down.
        comeDown();
    } else if (!_deathStarted) {
        setActive(true);
    }
}

// ---- the two attack boxes

void RansuBoss::enableAttackBox() {
    EnemyAI::enableAttackBox();
    if (_secondAttackBox) _secondAttackBox->setActive(true);
}

void RansuBoss::disableAttackBox() {
    EnemyAI::disableAttackBox();
    switchOffBox(_secondAttackBox);
}

void RansuBoss::updateAttackBox() {
    EnemyAI::updateAttackBox();
    // Shaped along with the first box, as both are switched on and off together.
    shapeSecondAttackBox(_secondAttackBox, false);
}

// ---- hits and the hero's death

void RansuBoss::hit(HitInfo& hit, const engine::Vec2& contactPoint) {
    // 1.
    if (_deathStarted || _hp < 1) return;
    // 2. Up in the air, thrown weapons and dashes pass.
    faceToTarget();
    if (!_hidden && hit.hitType == HitType::ThrownWeapon && _sound) _sound->playSound(kImpactSound, false);
    // Other kinds of hit still reach him in the air. This stands before the effects, so a blow
    // that passes shows none and costs no health.
    if (_hidden && (hit.hitType == HitType::ThrownWeapon || hit.hitType == HitType::Dash)) return;
    // 3.
    if (_animation) _animation->showEffectHit(hitEffectHeight(contactPoint));
    if (_sound) _sound->playHitSound();
    // 4. and 5.
    if (_skillWait > kWaitAfterSkill) _skillWait = kWaitAfterSkill;
    // A hit while he is walking makes him charge, if the config gives him a charge speed; in other
    // states he goes on as he was.
    if (currentState() == State::Move && _config && _config->chargeSpeed > 0.0f) {
        _charging = true;
        _chargeTimer = _config->chargeTime;
        setEnemyState(State::Run);
        if (_sound) _sound->playChargeSound();
    }
    // 6. and 7.
    const int damage = rollDamageAndSlow(hit);
    setHP(static_cast<float>(static_cast<double>(_hp) - damage));
    postBossRatio();
    // 8. The fatal hit plays "die2" standing; its end starts the death. The idle state being the
    //    current one, its entry is replaced so that it plays at once.
    if (_hp < 1) {
        // Reached once only, since the check at the top turns away hits when _hp is already below
        // 1. With exactly 1 left he is frozen but can still be hit.
        if (_sound) _sound->playSound("ransu_die1", false);
        if (_state) {
            StateInfo fatal = _state->getStateInfo(State::Idle);
            fatal.animationName = kFatalAnimation;
            // Played once and with no state to follow, so that its end reaches onEndAnimation and
            // starts the death.
            fatal.loop = false;
            fatal.nextState = State::None;
            _state->replaceStateInfo(State::Idle, fatal);
        }
        setEnemyState(State::Idle);
    }
    // 9.
    advancePhase(_phases, _currentPhase);
}

void RansuBoss::onPlayerEndAnimDie() {
    // In the air he is left alone: the drop under way still has to land him and clear _hidden.
    if (_hidden) return;
    // If this is longer than the 5 s after a skill, the next hit that counts cuts it down to them.
    _skillWait = kWaitUntilHit;
    returnToStart();
}

void RansuBoss::dropResources() { _reward.dropResources(*this); }
