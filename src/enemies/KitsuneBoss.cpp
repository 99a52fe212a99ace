/*
 * Runs the boss fight as hit-point phases. hit() lowers the hit points and advances the phase,
 * updateEnemy() runs that phase's cooldowns, checkTargetOnAttackRange() picks a skill and
 * attackTarget() plays it. Events raised by the animation switch the attack boxes and send out
 * skulls and smoke; the end of an attack counts down the run and may drop rocks. _currentSkill
 * indexes _skills, _skillStates and _repeatsLeft alike, so the three must keep the same length and
 * order. _attacking holds back both new skills and a waiting change of form, so code that cuts an
 * attack short has to clear it.
 */
#include "enemies/KitsuneBoss.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/platform/RandomEngine.h"
#include "enemies/EnemyAnimation.h"
#include "enemies/EnemyAttackBoxPhysics.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "enemies/KitsunePoison.h"
#include "enemies/KitsuneSkillRock.h"
#include "enemies/KitsuneSkillSkull.h"
#include "enemies/ProjectilePool.h"
#include "objects/ObjectComponent.h"
#include "spine/SkeletonAnimation.h"
#include "world/EnemyManager.h"

namespace {

const GlobalInitFunction registerKitsune([] {
    EnemyManager::addNewEnemyHandler(KitsuneBoss::kType, createMapObject<KitsuneBoss>);
});

constexpr const char* kSwordFromAfar = "normal_attack_2";
constexpr const char* kSword = "sword_attack_2";
constexpr const char* kTailRush = "tail_attack_2";
constexpr const char* kRocks = "tail_attack";
constexpr const char* kImpactSound = "sfx_impact_human_shuriken";
constexpr float kSwordDistance = 480.0f;
constexpr float kRushSpeed = 600.0f;
constexpr int kRushStopNearest = 64;
constexpr int kRushStopFarthest = 224;
constexpr float kAfterRushCooldown = 0.5f;
constexpr float kNoChargeFrom = 640.0f;
constexpr float kSecondFormWidth = 40.0f;
constexpr float kSecondFormHeight = 120.0f;
constexpr int kSkullZOrder = 1000;
constexpr float kSmokeBelow = 10.0f;
constexpr float kRockEvery = 0.2f;
constexpr float kRockHeight = 720.0f;
constexpr int kHeal = 100;
constexpr int kHealUpTo = 700;
constexpr int kHealCap = 800;

}  // namespace

void KitsuneBoss::lazyInit() {
    EnemyAI::lazyInit();
    // 1. The second attack box.
    _attackBox2 = attachSecondAttackBox(_config ? _config->hitInfo : HitInfo());
    if (_config) {
        // 2. The phases; a missing value carries over from the phase before.
        for (const engine::ValueMap& entry :
             readEntries(_config->getValue("phases"), {"activate_at_hp", "charge_speed", "move_speed"})) {
            _phases.push_back({intOf(entry, "activate_at_hp"), intOf(entry, "charge_speed"), intOf(entry, "move_speed")});
        }
        // With 1000 configured hit points hit() refuses blows from 500 down, so a threshold of 40
        // % (400) could leave the untransformed fox stuck between the two. At 50 % the phase
        // starts where the refusal does.
        if (_phases.size() > 1 && _phases[1].activateAtHp < kLowestSecondPhase) {
            engine::log::error(engine::log::format(
                "fox boss: its second phase at %d %% of its hit points would never come (it stops taking hits "
                "untransformed at half); it starts at %d %%",
                _phases[1].activateAtHp, kLowestSecondPhase));
            _phases[1].activateAtHp = kLowestSecondPhase;
        }
        // 3. The skills, their cooldown states and runs, and their sounds.
        for (const engine::ValueMap& entry :
             readEntries(_config->getValue("skills"), {"phase", "consecutive", "cool_down"})) {
            KitsuneBossSkill skill{entry,
                                   rectOf(entry, "attack_box"),
                                   stringOf(entry, "animation"),
                                   intOf(entry, "phase"),
                                   intOf(entry, "consecutive"),
                                   floatOf(entry, "cool_down"),
                                   intOf(entry, "repeat")};
            // One entry goes into each list per skill, which keeps their indexes matched. The move
            // into _skills comes last because the lines before it still read the skill's animation
            // name.
            _skillStates.push_back({skill.phase, 0.0f, skill.repeat});
            _repeatsLeft.push_back(0);
            _skillSounds[skill.animation] = "sfx_kitsune_" + skill.animation;
            _skills.push_back(std::move(skill));
        }
    }
    // 4. Both forms: the first shown, the second behind it.
    if (_animation) {
        _animation->setFaceDirection(true);
        _animation->addNewSpine(kFirstForm, -1);
        _animation->addNewSpine(kSecondForm, 1);
        _animation->selectSpineData(0);
    }
    // 5.
    _transforming = _transformed = _rockSkillActive = false;
    if (_sound) {
        _sound->setSoundEffect("change", "sfx_kitsune_transfiguration");
        _sound->setSoundEffect("die", "sfx_kitsune_die");
    }
    // attackTarget() swaps this animation in for another skill's, so its sound needs an entry of
    // its own, made before the whole map is prepared.
    _skillSounds[kSword] = "sfx_kitsune_sword_attack_2";
    SoundComponent::prepareSounds(_skillSounds);
    _nextSkullTag = kFirstSkullTag;
    // 6. A volley of skulls made ready, so that the first one builds nothing while the fight plays.
    ProjectilePool::prepare<KitsuneSkillSkull>(layer(), kSkullCount);
}

bool KitsuneBoss::currentSkillIs(const char* animation) const {
    // The index is checked first because _currentSkill starts at 0 even when no skill was read.
    // The comparison uses the skill's configured animation, not the one attackTarget() may have
    // played in its place.
    return validSkill(_currentSkill) && _skills[_currentSkill].animation == animation;
}

// ---- the frame

void KitsuneBoss::updateEnemy(float dt) {
    if (isDead() || _deathStarted) return;
    // 1. A new phase began during an attack: the change waits for its end.
    if (!_attacking && _currentPhase >= 1 && !_transformed) startTransfiguration(false);
    // 2. Changing: nothing else.
    if (currentState() == State::Transfiguration) {
        updateAttackBox();
        return;
    }
    // 3. Only the current phase's cooldowns run.
    for (KitsuneSkillState& skill : _skillStates) {
        // A timer may end a little below 0; checkTargetOnAttackRange() takes anything not above 0
        // as ready.
        if (skill.phase == _currentPhase && skill.timeLeft > 0.0f) skill.timeLeft -= dt;
    }
    tailRush();
    EnemyAI::updateEnemy(dt);
}

void KitsuneBoss::tailRush() {
    if (currentState() != State::Attack || !currentSkillIs(kTailRush) || !_target) return;
    const float distance = std::fabs(getPosition().x - _target->getPositionX());
    // The stopping distance is drawn again on each frame of the rush. From 224 on the fox keeps
    // running and below 64 it stops; in between it is chance: at 150 it stops on 74 of the 161
    // possible values (151 to 224).
    const int stop = engine::RandomEngine::getInstance().randomInt(kRushStopNearest, kRushStopFarthest);
    if (distance >= static_cast<float>(stop)) {
        setHorizontalVelocity(facingSign() * kRushSpeed);
        return;
    }
    // The rush is ended by hand here, so the box, the cooldown and _attacking are settled at once.
    // _repeatsLeft is not lowered on this path; onEndAnimation() does that for an attack played to
    // its end.
    setEnemyState(State::Idle);
    disableAttackBox();
    _attackCooldown = kAfterRushCooldown;
    _attacking = false;
}

void KitsuneBoss::startTransfiguration(bool fromHit) {
    // _transformed is raised at the start, so neither updateEnemy() nor hit() begins a second
    // change. _transforming stays up until finishTransfiguration(), and _attacking keeps new
    // skills from being chosen meanwhile.
    _attacking = _transforming = _transformed = true;
    setEnemyState(State::Transfiguration);
    if (_sound) _sound->playSoundEffect("change", false);
    if (fromHit) BroadcastEvent::getInstance()->postEvent("skill_vibrate", engine::Value(true));
    zeroVelocity();
}

// ---- perception and attacks

bool KitsuneBoss::checkTargetOnAttackRange() {
    if (_attacking) return false;
    // At its last hit point it keeps both boxes live and starts nothing.
    if (_hp <= 1) {
        updateAttackBox();
        enableAttackBox();
        return false;
    }
    // A run goes on whatever the cooldown, as long as the hero stays in the box.
    if (validSkill(_currentSkill) && _repeatsLeft[_currentSkill] >= 1 && _skills[_currentSkill].phase == _currentPhase) {
        // Neither the cooldown nor the counter is touched here: both were set when the run was
        // chosen. With a repeat of 3 the counter goes 3, 2, 1, 0 as attacks end, which gives three
        // attacks before a new choice.
        return reachesHero(_skills[_currentSkill].attackBox);
    }
    // The order of the list is the priority. Skills of another phase or still cooling down are
    // passed over, but a ready skill out of reach ends the search: with the first cooling and the
    // second too far, the third is not tried.
    for (std::size_t i = 0; i < _skills.size(); ++i) {
        const KitsuneBossSkill& skill = _skills[i];
        if (skill.phase != _currentPhase || _skillStates[i].timeLeft > 0.0f) continue;
        if (reachesHero(skill.attackBox)) {
            _currentSkill = static_cast<int>(i);
            // The cooldown starts at the choice, not at the end of the run, so it already runs
            // down during the attacks: 5 s with a run of 3 s leaves about 2 s of waiting.
            _skillStates[i].timeLeft = skill.coolDown;
            _repeatsLeft[i] = skill.repeat;
            return true;
        }
        // Only a rush that does not reach lets a later skill try.
        if (skill.animation != kTailRush) return false;
    }
    return false;
}

void KitsuneBoss::attackTarget() {
    if (!validSkill(_currentSkill)) return;
    // A copy, so that swapping the animation below leaves the skill's own name as it was for
    // currentSkillIs().
    std::string animation = _skills[_currentSkill].animation;
    if (animation == kSwordFromAfar && _owner && _target &&
        std::fabs(_owner->getPositionX() - _target->getPositionX()) >= kSwordDistance) {
        animation = kSword;
    }
    setAttackAnimation(animation);
    auto sound = _skillSounds.find(animation);
    // The single effect name "attack" is pointed at this animation's sound before the base class
    // starts the attack.
    if (sound != _skillSounds.end() && _sound) _sound->setSoundEffect("attack", sound->second);
    EnemyAI::attackTarget();
}

void KitsuneBoss::faceToTarget() {
    // The test is on the skill, so the fox keeps its facing whether the near blow or the far one
    // in its place is playing.
    if (_attacking && currentSkillIs(kSwordFromAfar)) return;
    EnemyAI::faceToTarget();
}

void KitsuneBoss::onSpineEvent(const std::string& eventName) {
    if (eventName == "start_attack") enableAttackBox();
    if (eventName == "end_attack") disableAttackBox();
    // This pair of events concerns the first box alone, unlike "start_attack" and "end_attack",
    // which switch both.
    if (eventName == "start_attack_1" && _attackBox) _attackBox->setActive(true);
    if (eventName == "end_attack_2") switchOffBox(_attackBox);
    // The comparison is exact, so the space inside the name counts. The flag lets a repeated event
    // shake the screen only once per rock skill.
    if (eventName == "start _rock" && !_rockSkillActive) {
        BroadcastEvent::getInstance()->postEvent("skill_vibrate", engine::Value(false));
        _rockSkillActive = true;
    }
    if (eventName == "end_skull") {
        createSkull();
        disableAttackBox();
    }
    if (eventName == "end_rock") {
        // Smoke needs a "start _rock" earlier in the same attack, since leaving the attack state
        // clears the flag.
        if (_rockSkillActive) createSmokePoison();
        _rockSkillActive = false;
    }
    // The first form's body goes with the change; the new one is made when it ends.
    if (_transformed && _transforming) _capsuleFixtures.clear();
}

void KitsuneBoss::onEndAnimation(int state) {
    if (state == State::Transfiguration) {
        // Leaving the state is what completes the change: onLeaveState() calls
        // finishTransfiguration(), so a change that is cut short takes the same path.
        setEnemyState(State::Idle);
    } else if (state == State::Attack) {
        if (currentSkillIs(kRocks)) createRock();
        // Each skill's counter drops, not just the running one's. Values below 0 mean the same as
        // 0, no run, and choosing a skill sets its counter afresh.
        for (int& left : _repeatsLeft) --left;
    }
    EnemyAI::onEndAnimation(state);
}

void KitsuneBoss::onLeaveState(int left, int entered) {
    EnemyAI::onLeaveState(left, entered);
    if (left == State::Transfiguration) finishTransfiguration();
    // A rock skill cut short before its "end_rock" leaves no smoke and no skill running.
    if (left == State::Attack) _rockSkillActive = false;
}

void KitsuneBoss::finishTransfiguration() {
    if (_transformed && _transforming) {
        // The offset of half the height, 60, raises the shape so that it stands on the node's
        // origin instead of being centred on it.
        changeCapsuleShape(kSecondFormWidth, kSecondFormHeight, engine::Vec2(0.0f, kSecondFormHeight / 2.0f));
        if (_animation) _animation->selectSpineData(1);
        _transforming = false;
        _attacking = false;
    }
    if (_state) {
        // The entry is a copy and has to be written back. Only the animation name changes; the run
        // keeps the time scale it had.
        StateInfo run = _state->getStateInfo(State::Run);
        run.animationName = "move";
        _state->setStateInfo(State::Run, run);
    }
}

// ---- the two attack boxes

void KitsuneBoss::enableAttackBox() {
    EnemyAI::enableAttackBox();
    if (_attackBox2) _attackBox2->setActive(true);
}

void KitsuneBoss::disableAttackBox() {
    EnemyAI::disableAttackBox();
    switchOffBox(_attackBox2);
}

void KitsuneBoss::updateAttackBox() {
    // At exactly 1 hit point the second box is shaped in its other way, and if that succeeds the
    // first keeps the shape it had. Otherwise both are shaped as usual.
    if (_hp == 1 && shapeSecondAttackBox(_attackBox2, true)) return;
    EnemyAI::updateAttackBox();
    shapeSecondAttackBox(_attackBox2, false);
}

// ---- hits

void KitsuneBoss::hit(HitInfo& hit, const engine::Vec2& contactPoint) {
    if (_deathStarted) return;
    // 1. Untouchable while it changes and while it rushes.
    const int now = currentState();
    if (now == State::Transfiguration || (now == State::Attack && currentSkillIs(kTailRush))) return;
    // 2. Below half only once the change has begun.
    if (!_transformed && static_cast<float>(_hp) <= static_cast<float>(configuredHP()) / 2.0f) return;
    // 3.
    faceToTarget();
    const bool inScreen = checkInScreen();
    // Off screen just these two kinds of hit are dropped, and by then the fox has already turned
    // to the hero.
    if (!inScreen && (hit.hitType == HitType::ThrownWeapon || hit.hitType == HitType::Dash)) return;
    if (inScreen && hit.hitType == HitType::ThrownWeapon && _sound) _sound->playSound(kImpactSound, false);
    // 4.
    if (_animation) _animation->showEffectHit(hitEffectHeight(contactPoint));
    // 5. A patrol turns into a charge, except from afar in the first phase.
    if (now == State::Move && _config && _config->chargeSpeed > 0.0f) {
        _charging = true;
        _chargeTimer = _config->chargeTime;
        if (_currentPhase == 0 && _target && std::fabs(getPosition().x - _target->getPositionX()) >= kNoChargeFrom) {
            _chargeTimer = 0.0f;
        }
        setEnemyState(State::Run);
        if (_sound) _sound->playChargeSound();
    }
    // 6. and 7.
    const int damage = rollDamageAndSlow(hit);
    if (_sound) _sound->playHitSound();
    setHP(static_cast<float>(static_cast<double>(_hp) - damage));
    postBossRatio();
    // 8.
    if (_hp < 1) onEnemyDie();
    // 9. A new phase changes the fox at once, or when its attack is over.
    const int phase = _currentPhase;
    // The phase may move on during an attack; then updateEnemy() starts the change later. The test
    // of _deathStarted covers a blow that both crosses a threshold and kills.
    advancePhase(_phases, _currentPhase);
    if (_currentPhase != phase && !_attacking && !_transformed && !_deathStarted) startTransfiguration(true);
}

// ---- what the fox sends out

void KitsuneBoss::createSkull() {
    engine::Node* parent = layer();
    spine::SkeletonAnimation* skeleton = _animation ? _animation->getCurrentSpine() : nullptr;
    if (!parent || !skeleton) return;
    for (int i = 1; i <= kSkullCount; ++i) {
        char slotName[16];
        // The names run from "Dau lau 1a" to "Dau lau 9a": 10 characters and the terminator,
        // within the 16 of the buffer. A skeleton without one of these slots just sends out fewer
        // skulls.
        std::snprintf(slotName, sizeof slotName, "Dau lau %da", i);
        spine::Slot* slot = skeleton->findSlot(slotName);
        if (!slot) continue;
        // A bone's world position is in the skeleton's own space. It is taken to the stage's world
        // here and to the layer's space when the skull is positioned.
        const engine::Vec2 world = skeleton->convertToWorldSpace(slot->getBone().getWorldPosition());
        auto* skull = ProjectilePool::take<KitsuneSkillSkull>(parent);
        if (!skull) continue;
        engine::Node* node = skull->getOwner();
        node->setPosition(parent->convertToNodeSpace(world));
        if (_config) skull->setHitInfo(_config->hitInfo);
        ProjectilePool::place(parent, node, kSkullZOrder);
        // Tags count on from volley to volley: a full first one takes 10001 to 10009 and the next
        // begins at 10010. onEnemyDie() walks this range to find the skulls.
        node->setTag(_nextSkullTag++);
        // The fourth and the sixth fly the other way.
        const bool reversed = i == 4 || i == 6;
        // The inequality flips the facing for a reversed skull: true becomes false and false
        // becomes true.
        skull->setFaceDirection(getFaceDirection() != reversed);
    }
}

engine::Node* KitsuneBoss::createSmokePoison() {
    engine::Node* parent = layer();
    if (!parent) return nullptr;
    auto* smoke = ProjectilePool::take<KitsunePoison>(parent);
    if (!smoke) return nullptr;
    engine::Node* node = smoke->getOwner();
    node->setPosition(_owner->getPosition() + engine::Vec2(0.0f, -kSmokeBelow));
    if (_config) smoke->setHitInfo(_config->hitInfo);
    ProjectilePool::place(parent, node, 0);
    return node;
}

void KitsuneBoss::createRock() {
    if (!_owner) return;
    _rockFall.resize(kRockCount);
    for (int i = 0; i < kRockCount; ++i) {
        engine::RefPtr<engine::Action>& fall = _rockFall[static_cast<std::size_t>(i)];
        // Made once and run again at each rock skill; one still running (a skill again within the
        // fall) keeps running beside a new one.
        if (!fall || fall->getTarget()) {
            // Rock 0 falls without delay and rock 8 after 0.2 * 8 = 1.6 s.
            fall = engine::Sequence::create(engine::DelayTime::create(kRockEvery * static_cast<float>(i)),
                                            engine::CallFunc::create([this, i] { spawnRock(i); }));
        }
        _owner->runAction(fall.get());
    }
}

void KitsuneBoss::spawnRock(int i) {
    engine::Node* parent = layer();
    if (!parent) return;
    auto* rock = ProjectilePool::take<KitsuneSkillRock>(parent);
    if (!rock) return;
    engine::Node* node = rock->getOwner();
    // Across the map the places are fixed, from 3800 for rock 0 down to 1400 for rock 8, wherever
    // the fox stands. The height follows the fox at the moment the rock appears.
    node->setPosition(engine::Vec2(kFirstRockX - kRockSpacing * static_cast<float>(i), _owner->getPositionY() + kRockHeight));
    if (_config) rock->setHitInfo(_config->hitInfo);
    ProjectilePool::place(parent, node, _owner->getLocalZOrder());
}

// ---- death and the hero's death

void KitsuneBoss::onEnemyDie() {
    if (_deathStarted) return;
    // The skulls still lying about, and the map objects that go with the fox.
    if (engine::Node* parent = layer()) {
        std::vector<int> tags;
        for (int tag = kFirstSkullTag; tag < _nextSkullTag; ++tag) tags.push_back(tag);
        tags.insert(tags.end(), std::begin(kObjectIds), std::end(kObjectIds));
        // A tag whose skull has already left the layer finds nothing and is skipped. RemoveSelf
        // acts when the action is stepped, so the layer's children are not changed inside this
        // loop.
        for (const int tag : tags) {
            if (engine::Node* child = parent->getChildByTag(tag)) child->runAction(engine::RemoveSelf::create());
        }
    }
    EnemyAI::onEnemyDie();
}

void KitsuneBoss::onPlayerEndAnimDie() {
    // Ends a run in progress, so that the next attack is chosen afresh.
    if (validSkill(_currentSkill)) _repeatsLeft[_currentSkill] = 0;
    // This moves the node alone; the call at the end of the method brings the physics body after
    // it.
    if (_owner) _owner->setPosition(_startPosition);
    _attacking = false;
    disableAttackBox();
    // It heals, but never past its hit points and never out of its death.
    if (!_deathStarted && _hp >= 1) {
        // 650 becomes 750, 750 becomes 800, and 900 stays 900.
        int healed = _hp <= kHealUpTo ? _hp + kHeal : std::max(_hp, kHealCap);
        // With 600 configured, 550 would rise to 650 and is held at 600. The inner maximum keeps
        // hit points already above the configured number from being lowered by a heal.
        if (configuredHP() > 0) healed = std::min(healed, std::max(_hp, configuredHP()));
        setHP(static_cast<float>(healed));
    }
    postBossRatio();
    updatePhysicsTransform(engine::Vec2::ZERO);
}

void KitsuneBoss::dropResources() { _reward.dropResources(*this); }
