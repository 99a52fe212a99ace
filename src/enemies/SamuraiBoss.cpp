/*
 * Runs a boss fight from configured skills that unlock by hit-point phase, with one timer,
 * _skillWait, choosing between the normal attack and a skill. Each frame counts the timers down;
 * checkTargetOnAttackRange then picks _currentSkill, attackTarget plays it, and the skeleton
 * events of that animation switch the attack box, start the dash or throw the projectiles. The
 * range check has to come before the attack, because attackTarget uses the index it left behind.
 * The end of a skill, a hit and the hero's death each change the wait, and so what the next attack
 * may be.
 */
#include "enemies/SamuraiBoss.h"

#include "app/GlobalInitFunction.h"
#include "enemies/EnemyAttackBoxPhysics.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "enemies/ProjectilePool.h"
#include "enemies/SamuraiBossSkill3.h"
#include "enemies/SamuraiBossSkill4.h"
#include "objects/ObjectComponent.h"
#include "world/EnemyManager.h"

namespace {

const GlobalInitFunction registerSamurai([] {
    EnemyManager::addNewEnemyHandler(SamuraiBoss::kType, createMapObject<SamuraiBoss>);
});

constexpr const char* kNormalAttack = "normal_attack";
constexpr const char* kDash = "skill2";
constexpr const char* kThrow = "skill3";
constexpr const char* kNormalAttackSound = "sfx_samuraiboss_atk";
constexpr float kFireOffsetX = 100.0f;
constexpr int kFireZOrder = 5;

}  // namespace

void SamuraiBoss::lazyInit() {
    EnemyAI::lazyInit();
    // 1. The phases and the skills.
    if (_config) {
        for (const engine::ValueMap& entry : readEntries(_config->getValue("phases"), {"activate_at_hp"})) {
            _phases.push_back({intOf(entry, "activate_at_hp")});
        }
        for (const engine::ValueMap& entry : readEntries(_config->getValue("skills"), {"phase", "cool_down"})) {
            // The braces fill SamuraiBossSkill in the order its fields are declared, so the two
            // must be changed together.
            _skills.push_back({entry, rectOf(entry, "attack_box"), stringOf(entry, "animation"), intOf(entry, "phase"),
                               floatOf(entry, "cool_down")});
        }
        _dashSpeed = _config->getFloat("dash_speed", 0.0f);
        _delayTimeSkill = _config->getFloat("delay_time_skill", 0.0f);
    }
    // Sized only after the skills are read: both lists are indexed with the same number. Zero
    // means that each skill starts ready.
    _skillCooldowns.assign(_skills.size(), 0.0f);
    // 2. Its blows are a boss's: neither a dash nor invisibility avoids them.
    if (_attackBox) {
        // A local copy: the change counts only once setHitInfo hands it back, and the damage stays
        // as it was.
        HitInfo hit = _attackBox->getHitInfo();
        hit.effect = HitEffect::Normal;
        hit.hitType = HitType::BossHit;
        _attackBox->setHitInfo(hit);
    }
    // 4. and 5. Its sounds.
    if (_sound) {
        _sound->setSoundEffect("attack", kNormalAttackSound);
        _sound->setSoundEffect("die", "sfx_samuraiboss_die");
    }
    _skillSounds = {{kNormalAttack, "sfx_normalatk_boss1"},
                    {"skill4", "sfx_skill4_boss1"},
                    {kDash, "sfx_samuraiboss_skill2"},
                    {kThrow, "sfx_skill3_boss1"}};
    SoundComponent::prepareSounds(_skillSounds);
}

// ---- the frame

void SamuraiBoss::onUpdate(float dt) {
    // Its death plays on by itself.
    if (_hp < 1) return;
    EnemyAI::onUpdate(dt);
}

void SamuraiBoss::updateEnemy(float dt) {
    EnemyAI::updateEnemy(dt);
    countDown(_skillCooldowns, _skillWait, dt);
}

bool SamuraiBoss::checkTargetOnAttackRange() {
    // _currentSkill must not change during an attack: onSpineEvent and createProjectTile read it
    // again when the events come.
    if (_attacking) return false;
    // The normal attack reaches as far as the fourth skill's box.
    if (_skillWait > 0.0f) return _skills.size() >= 4 && reachesHero(_skills[3].attackBox);
    // Only the first ready skill is tried.
    for (std::size_t i = 0; i < _skills.size(); ++i) {
        if (_skills[i].phase > _currentPhase || _skillCooldowns[i] > 0.0f) continue;
        // Giving up here instead of trying the next makes the configured order a priority: with
        // skills 0 and 2 ready and only 2 in reach, the boss does not attack.
        if (!reachesHero(_skills[i].attackBox)) return false;
        _currentSkill = static_cast<int>(i);
        return true;
    }
    return false;
}

void SamuraiBoss::attackTarget() {
    if (!validSkill(_currentSkill)) return;
    if (_skillWait > 0.0f) {
        setAttackAnimation(kNormalAttack);
        // Made into a string once: the long name would be built anew at every blow.
        static const std::string normalAttackSound(kNormalAttackSound);
        if (_skillSounds.count(kNormalAttack) && _sound) _sound->setSoundEffect("attack", normalAttackSound);
    } else {
        const SamuraiBossSkill& skill = _skills[_currentSkill];
        // The cooldown starts with the attack, not at its end, so a skill that is cut short has
        // still used it up.
        _skillCooldowns[_currentSkill] = skill.coolDown;
        setAttackAnimation(skill.animation);
        auto sound = _skillSounds.find(skill.animation);
        if (sound != _skillSounds.end() && _sound) _sound->setSoundEffect("attack", sound->second);
    }
    // Comes last, so that the animation and the sound are already chosen when the attack begins.
    EnemyAI::attackTarget();
}

void SamuraiBoss::onSpineEvent(const std::string& eventName) {
    // Asked of the animation, since _currentSkill keeps the last skill chosen while normal blows
    // are played.
    const bool skill = attackAnimation() != kNormalAttack;
    const std::string animation = validSkill(_currentSkill) ? _skills[_currentSkill].animation : std::string();
    if (eventName == "start_attack") {
        enableAttackBox();
        if (!skill || animation.empty()) return;
        if (animation == kThrow) {
            createProjectTile();
        } else if (animation == kDash) {
            setVelocity(engine::Vec2(facingSign() * _dashSpeed, 0.0f));
        }
    } else if (eventName == "end_attack") {
        disableAttackBox();
        // A dash ends here, also when a normal blow ends while the dash is the last skill chosen.
        if (animation == kDash) zeroVelocity();
        // The pause between skills runs from the end of the blow; a normal blow leaves it alone.
        // With no "delay_time_skill" it is 0 and the next attack may be a skill at once.
        if (skill) _skillWait = _delayTimeSkill;
    } else if (eventName == "creat_fire") {
        createFire();
    }
}

// ---- hits and the hero's death

void SamuraiBoss::hit(HitInfo& hit, const engine::Vec2& contactPoint) {
    if (_deathStarted) return;
    // Being hit brings the skills back sooner.
    if (_skillWait > _delayTimeSkill) _skillWait = _delayTimeSkill;
    EnemyAI::hit(hit, contactPoint);
    // Follows the base hit, so that the phase is judged by the hit points left: with 1000
    // configured and a phase at 50, the hit that brings it to 500 starts that phase.
    advancePhase(_phases, _currentPhase);
}

void SamuraiBoss::onPlayerEndAnimDie() {
    _skillWait = kWaitUntilHit;
    returnToStart();
}

void SamuraiBoss::dropResources() { _reward.dropResources(*this); }

// ---- what leaves the boss

bool SamuraiBoss::dyingOrDead() const { return _deathStarted || (_state && _state->isDead()); }

engine::Node* SamuraiBoss::createProjectTile() {
    engine::Node* parent = layer();
    if (dyingOrDead() || !parent || !validSkill(_currentSkill)) return nullptr;
    // The first blade fixes the settings for the whole fight.
    const engine::ValueMap& properties = _skills[_currentSkill].properties;
    // Zero marks a setting not read yet, so an offset configured as (0, 0) is looked up again at
    // each throw, from the skill chosen then.
    if (_bulletOffset == engine::Vec2::ZERO) _bulletOffset = ConfigComponent::pointFromValue(valueOf(properties, "bullet_offset"));
    if (_bulletVelocity == engine::Vec2::ZERO) {
        _bulletVelocity = ConfigComponent::pointFromValue(valueOf(properties, "bullet_velocity"));
    }
    if (_bulletShape.empty()) _bulletShape = ConfigComponent::vectorPointFromValue(valueOf(properties, "bullet_shape"));

    // Mirrored with the boss's facing, hurting with its hit.
    return shootProjectile<SamuraiBossSkill3>(_bulletOffset, _bulletVelocity, _bulletShape);
}

engine::Node* SamuraiBoss::createFire() {
    engine::Node* parent = layer();
    if (dyingOrDead() || !parent) return nullptr;
    auto* wave = ProjectilePool::take<SamuraiBossSkill4>(parent);
    if (!wave) return nullptr;
    engine::Node* node = wave->getOwner();
    const int direction = getFaceDirection() ? 1 : -1;
    // The wave's boxes take their side from _direction, so it is set before the node is placed on
    // the layer. The scale below only turns the picture.
    wave->_direction = direction;
    node->setScaleX(static_cast<float>(direction));
    ProjectilePool::place(parent, node, kFireZOrder);
    // In front of the boss on either side: standing at x 500 and facing left, it makes the wave at
    // 400.
    node->setPosition(_owner->getPosition() + engine::Vec2(kFireOffsetX * static_cast<float>(direction), 0.0f));
    return node;
}
