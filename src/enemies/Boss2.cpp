#include "enemies/Boss2.h"

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "core/SoundUtils.h"
#include "core/SpineManager.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "enemies/Boss2FireBall.h"
#include "enemies/Boss2Metor.h"
#include "enemies/Boss2Soul.h"
#include "enemies/EnemyAttackBoxPhysics.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "enemies/ProjectilePool.h"
#include "objects/ObjectComponent.h"
#include "objects/PlayerPhysics.h"
#include "spine/SkeletonAnimation.h"
#include "world/EnemyManager.h"

namespace {

const GlobalInitFunction registerBoss2([] { EnemyManager::addNewEnemyHandler(Boss2::kType, createMapObject<Boss2>); });

constexpr const char* kNormalAttack = "attack";
constexpr const char* kFireBallOrSoul = "death_penalty";
constexpr const char* kMeteors = "death_ball";
constexpr int kReleaseTag = 2101;
constexpr int kChargeWhenLow = 2;
constexpr float kWaitAfterFirstHit = 5.0f;
constexpr float kWaitBeforeFirstHit = 10.0f;
constexpr float kWaitAfterSkill = 7.0f;
constexpr float kMeteorEvery = 0.3f;
constexpr float kMeteorSpacing = 128.0f;
constexpr float kMeteorFirstOffset = 120.0f;
constexpr float kPortalHeight = 270.0f;

PlayerPhysics* heroBody() { return EnemyManager::getInstance()->_targetPhysics; }

// Made into strings once: a long name would be built anew at every attack.
const std::string kAttackEffect = "attack";
const std::string kNormalAttackSound = "sfx_attack_boss2";
const std::string kPortalSound = "sfx_deathgate_boss2";
const std::string kNormalAttackHitSound = "sounds/ingame/sfx_normalatk_hit.mp3";
const std::string kFireBallNodeName = Boss2::kFireBallName;

}  // namespace

Boss2::Boss2() {
    _moveMode = kChargeWhenLow;
    BroadcastEvent* events = BroadcastEvent::getInstance();
    events->addListener("hookedPlayer", [this](const std::string&, const engine::Value&) { hookedPlayer(); }, this);
    events->addListener("boss_wait_end", [this](const std::string&, const engine::Value&) { endWait(false); }, this);
    events->addListener("reset_skill_fire_ball", [this](const std::string&, const engine::Value&) { resetSkill(); },
                        this);
}

Boss2::~Boss2() {
    BroadcastEvent::getInstance()->removeListener(this);
    // The portal it keeps must not open for a boss that is gone: it closes as it would have.
    if (_portal) {
        _portal->stopAllActions();
        if (_portalOpening) _portal->setAnimation(0, "dissapear", false);
    }
    // A hero still held when the boss goes would stay stunned. (The ghost is left to the map: a
    // boss goes while the map is torn down, whose children must not change meanwhile.)
    if (_releasePending || _pullingHero) {
        if (PlayerPhysics* hero = heroBody()) hero->endHooked();
    }
}

void Boss2::lazyInit() {
    EnemyAI::lazyInit();
    // 1. and 2. The phases and the skills; a skill's phase and cooldown carry over from the one
    //    before it.
    if (_config) {
        for (const engine::ValueMap& entry : readEntries(_config->getValue("phases"), {"activate_at_hp", "charge_speed"})) {
            _phases.push_back({intOf(entry, "activate_at_hp"), intOf(entry, "charge_speed")});
        }
        for (const engine::ValueMap& entry : readEntries(_config->getValue("skills"), {"phase", "cool_down"})) {
            Boss2Skill skill;
            skill.properties = entry;
            skill.attackBox = rectOf(entry, "attack_box");
            skill.skillBox = rectOf(entry, "skill_box");
            skill.animation = stringOf(entry, "animation");
            skill.portal = boolOf(entry, "portal");
            skill.phase = intOf(entry, "phase");
            skill.coolDown = floatOf(entry, "cool_down");
            skill.chargeSpeed = floatOf(entry, "charge_speed");
            skill.duration = floatOf(entry, "duration");
            _skills.push_back(std::move(skill));
        }
        _dashSpeed = _config->getFloat("dash_speed", 0.0f);
    }
    _skillCooldowns.assign(_skills.size(), 0.0f);
    // 3. Its blows strike like lightning, through a dash and invisibility.
    if (_attackBox) {
        HitInfo hit = _attackBox->getHitInfo();
        hit.effect = HitEffect::Electric;
        hit.hitType = HitType::Unavoidable;
        _attackBox->setHitInfo(hit);
    }
    // 4.
    if (_sound) {
        _sound->setSoundEffect("attack", "sfx_attack_boss2");
        _sound->setSoundEffect("die", "sfx_die_boss2");
    }
    _skillSounds = {{kNormalAttack, "sfx_normalatk_pre"},
                    {"dash", "sfx_dash_boss2"},
                    {kFireBallOrSoul, "sfx_deathpenalty_boss2_1"},
                    {kMeteors, "sfx_deaththunder_pre"}};
    SoundComponent::prepareSounds(_skillSounds);
    SoundComponent::prepareSound(kPortalSound);
}

bool Boss2::bossDead() const { return _hp < 1 || _deathStarted || (_state && _state->isDead()); }

void Boss2::restartCooldown(std::size_t index) {
    if (index < _skills.size() && index < _skillCooldowns.size()) _skillCooldowns[index] = _skills[index].coolDown;
}

// ---- the frame

void Boss2::onUpdate(float dt) {
    if (_hp < 1) return;
    if (_pullingHero) dragHero();
    EnemyAI::onUpdate(dt);
    turnFireBallToHero();
}

void Boss2::dragHero() {
    PlayerPhysics* hero = heroBody();
    if (!hero || !_owner) return;
    const float bossX = _owner->getPositionX();
    hero->setVelocity(engine::Vec2(_summonFacingRight ? -kDragSpeed : kDragSpeed, 0.0f));
    if (_hookGhost) _hookGhost->setPosition(hero->getPosition());
    const float heroX = hero->getPosition().x;
    const float vx = hero->getVelocity().x;
    const bool arrived = (vx > 0.0f && heroX >= bossX - kDragStopDistance) || (vx < 0.0f && heroX <= bossX + kDragStopDistance);
    if (!arrived) return;
    // 1. to 3. Close enough: the blow.
    hero->setVelocity(engine::Vec2::ZERO);
    _pullingHero = false;
    _attacking = false;
    if (_skills.size() >= 4) restartCooldown(3);
    attackTarget(3);
    // 4. and 5. He is let go a little later.
    _releasePending = true;
    // Made at the first hook and run again at each.
    if (!_release || _release->getTarget()) {
        _release = engine::Sequence::create(engine::DelayTime::create(kReleaseSeconds), engine::CallFunc::create([this] {
                                                _releasePending = false;
                                                if (PlayerPhysics* held = heroBody()) held->endHooked();
                                            }));
        _release->setTag(kReleaseTag);
    }
    _owner->runAction(_release.get());
    if (_hookGhost) {
        _hookGhost->removeFromParent();
        _hookGhost = nullptr;
    }
}

void Boss2::stopDrag() {
    if (!_pullingHero) return;
    _pullingHero = false;
    if (PlayerPhysics* hero = heroBody()) hero->setVelocity(engine::Vec2::ZERO);
    if (_hookGhost) {
        _hookGhost->removeFromParent();
        _hookGhost = nullptr;
    }
    // The hero it held is let go with the release.
    _releasePending = true;
}

void Boss2::releaseHero() {
    stopDrag();
    if (!_releasePending) return;
    _releasePending = false;
    if (_owner) _owner->stopAllActionsByTag(kReleaseTag);
    if (PlayerPhysics* hero = heroBody()) hero->endHooked();
}

void Boss2::turnFireBallToHero() {
    // Looked up every frame: the names are made into strings once.
    static const std::string fireBallName(kFireBallName);
    engine::Node* parent = layer();
    engine::Node* ball = parent ? parent->getChildByName(fireBallName) : nullptr;
    static const std::string physicsName(PhysicsComponent::kName);
    auto* physics = ball ? dynamic_cast<BaseComponent*>(ball->getComponent(physicsName)) : nullptr;
    if (!physics || !_target) return;
    physics->setFaceDirection(ball->getPositionX() <= _target->getPositionX());
}

void Boss2::updateEnemy(float dt) {
    EnemyAI::updateEnemy(dt);
    countDown(_skillCooldowns, _skillWait, dt);
}

// ---- perception

bool Boss2::checkTargetOnAttackRange() {
    if (_attacking) return false;
    // While skills wait, the fifth skill's box is the reach of the normal attack.
    if (_skillWait > 0.0f) return _skills.size() > 4 && reachesHero(_skills[4].attackBox);
    // The first ready skill that reaches; one that does not lets the search go on.
    for (std::size_t i = 0; i < _skills.size(); ++i) {
        const Boss2Skill& skill = _skills[i];
        if (skill.phase > _currentPhase || _skillCooldowns[i] > 0.0f || skill.attackBox.size.height == 0.0f) continue;
        if (!reachesHero(skill.attackBox)) continue;
        _currentSkill = static_cast<int>(i);
        return true;
    }
    return false;
}

void Boss2::updateTargetInVision() {
    _targetInAttackRange = checkTargetOnAttackRange();
    if (_attacking) return;
    faceToTarget();
    if (_targetInAttackRange) {
        if (_attackCooldown <= 0.0f) {
            attackTarget(0);
        } else {
            _charging = false;
            _chargeTimer = 0.0f;
            setEnemyState(State::Idle);
        }
        return;
    }
    if (!canMove()) return;
    _chargeTimer = _config ? _config->chargeTime : 0.0f;
    if (!_charging && !_chargeSkillActive) {
        _charging = true;
        setEnemyState(State::Run);
        if (_sound) _sound->playChargeSound();
    }
}

void Boss2::updateTargetOutVision() {
    EnemyAI::updateTargetOutVision();
    // The hero slipped away from a dash.
    if (!_chargeSkillActive) return;
    _chargeSkillActive = false;
    if (_skills.size() >= 2) restartCooldown(1);
    setEnemyState(State::Move);
}

void Boss2::updateMoving() {
    EnemyAI::updateMoving();
    if (_chargeSkillActive && validSkill(_currentSkill)) {
        setHorizontalVelocity(facingSign() * _skills[_currentSkill].chargeSpeed);
    }
}

// ---- attacks

void Boss2::attackTarget(int k) {
    const int n = static_cast<int>(_skillCooldowns.size());
    if (k < 0 || k >= n || _currentSkill >= n) return;
    if (k != 0) {
        _currentSkill = k;
        restartCooldown(static_cast<std::size_t>(k));
    }
    // The normal attack while skills wait.
    if (_skillWait > 0.0f) {
        setAttackAnimation(kNormalAttack);
        if (_skillSounds.count(kNormalAttack) && _sound) _sound->setSoundEffect(kAttackEffect, kNormalAttackSound);
        EnemyAI::attackTarget();
        return;
    }
    if (!validSkill(_currentSkill)) return;
    const Boss2Skill& skill = _skills[_currentSkill];
    restartCooldown(static_cast<std::size_t>(_currentSkill));
    if (_chargeSkillActive) {
        _chargeSkillActive = false;
        if (n > 2) restartCooldown(2);
    }
    // A dash runs in the run state, driven by the movement.
    if (skill.chargeSpeed != 0.0f) {
        _chargeSkillActive = true;
        _charging = false;
        _chargeTimer = 0.0f;
        zeroVelocity();
        setEnemyState(State::Run);
        return;
    }
    setAttackAnimation(skill.animation);
    auto sound = _skillSounds.find(skill.animation);
    if (sound != _skillSounds.end() && _sound) {
        _sound->setSoundEffect(kAttackEffect, skill.portal ? kPortalSound : sound->second);
    }
    EnemyAI::attackTarget();
}

void Boss2::onSpineEvent(const std::string& eventName) {
    if (eventName == "start_attack") {
        if (attackAnimation() == kNormalAttack) SoundUtils::playSound(kNormalAttackHitSound);
        enableAttackBox();
    } else if (eventName == "end_attack") {
        disableAttackBox();
    } else if (eventName == "start_dash") {
        setVelocity(engine::Vec2(facingSign() * _dashSpeed, 0.0f));
    } else if (eventName == "end_dash") {
        zeroVelocity();
    } else if (eventName == "summon" && validSkill(_currentSkill)) {
        const Boss2Skill& skill = _skills[_currentSkill];
        if (skill.animation == kFireBallOrSoul) {
            if (skill.portal) {
                createFireBall();
                if (_skillCooldowns.size() >= 2) _skillCooldowns[1] = kFireBallBlocked;
            } else {
                createSoul();
            }
        } else if (skill.animation == kMeteors) {
            createMetor();
            if (!_skillCooldowns.empty()) restartCooldown(0);
        }
    }
}

void Boss2::onEndAnimation(int state) {
    if (state == State::Attack && attackAnimation() != kNormalAttack) _skillWait = kWaitAfterSkill;
    EnemyAI::onEndAnimation(state);
}

void Boss2::endWait(bool) {
    if (_pullingHero) return;
    _attacking = false;
    if (_skills.size() >= 4 && _skillCooldowns.size() >= 4) restartCooldown(3);
}

void Boss2::resetSkill() {
    if (_skillCooldowns.size() >= 2) _skillCooldowns[1] = kFireBallCooldown;
}

// ---- the soul and the hook

engine::Node* Boss2::createSoul() {
    engine::Node* parent = layer();
    if (bossDead() || !parent) return nullptr;
    _pullingHero = false;
    _summonFacingRight = getFaceDirection();
    // The first soul fixes its flight for the fight.
    if (validSkill(_currentSkill)) {
        const engine::ValueMap& properties = _skills[_currentSkill].properties;
        if (_bulletVelocity == engine::Vec2::ZERO) {
            _bulletVelocity = ConfigComponent::pointFromValue(valueOf(properties, "bullet_velocity"));
        }
        if (_bulletShape.empty()) _bulletShape = ConfigComponent::vectorPointFromValue(valueOf(properties, "bullet_shape"));
    }
    // From the boss's feet, mirrored with its facing.
    return shootProjectile<Boss2Soul>(engine::Vec2::ZERO, _bulletVelocity, _bulletShape);
}

void Boss2::hookedPlayer() {
    PlayerPhysics* hero = heroBody();
    if (!hero) return;
    // A boss that has died drags nobody: the hero the soul stunned is let go at once.
    if (bossDead() || !_owner) {
        hero->endHooked();
        return;
    }
    // 1. The ghost holding the hero.
    if (_hookGhost) _hookGhost->removeFromParent();
    _hookGhost = SpineManager::getInstance()->newAnim(kGhostSkeleton, 1.0f);
    if (_hookGhost) {
        _hookGhost->setAnimation(0, "catch", true);
        _hookGhost->setPosition(hero->getPosition());
    }
    // 2. to 4.
    hero->setVelocity(engine::Vec2::ZERO);
    const bool fromTheRight = _owner->getPositionX() > hero->getPosition().x;
    hero->getHooked(fromTheRight ? 1 : -1, _hookGhost.get());
    _pullingHero = true;
}

// ---- the meteors

void Boss2::createMetor() {
    if (bossDead() || !_owner) return;
    _summonFacingRight = getFaceDirection();
    _meteorRain.resize(2 * kMeteorsEachSide);
    std::size_t step = 0;
    for (int i = 1; i <= kMeteorsEachSide; ++i) {
        for (const bool left : {true, false}) {
            engine::RefPtr<engine::Action>& fall = _meteorRain[step++];
            // Made once and run again at each rain; one still running (a rain again within the
            // last) keeps running beside a new one.
            if (!fall || fall->getTarget()) {
                fall = engine::Sequence::create(engine::DelayTime::create(kMeteorEvery * static_cast<float>(i)),
                                                engine::CallFunc::create([this, i, left] { spawnMetor(i, left); }));
            }
            _owner->runAction(fall.get());
        }
    }
}

void Boss2::spawnMetor(int i, bool left) {
    PlayerPhysics* hero = heroBody();
    // 1. The boss died, or the hero came back: the rain stops, and a hero still held is let go.
    if (bossDead() || (hero && hero->isPlayerRevival())) {
        releaseHero();
        if (_owner) _owner->stopAllActions();
        return;
    }
    // 2. Within the arena only.
    engine::Node* parent = layer();
    if (!parent) return;
    const float step = kMeteorSpacing * static_cast<float>(i - 1) + kMeteorFirstOffset;
    const float x = _owner->getPositionX() + (left ? -step : step);
    if (left ? x < kMeteorLeftBound : x > kMeteorRightBound) return;
    // 3.
    auto* meteor = ProjectilePool::take<Boss2Metor>(parent);
    if (!meteor) return;
    engine::Node* node = meteor->getOwner();
    node->setPosition(engine::Vec2(x, _owner->getPositionY()));
    if (_config) meteor->setHitInfo(_config->hitInfo);
    ProjectilePool::place(parent, node, _owner->getLocalZOrder());
}

// ---- the fire ball

engine::Node* Boss2::createFireBall() {
    engine::Node* parent = layer();
    if (bossDead() || !parent) return nullptr;
    // One portal for the fight, made at the first fire ball and opened again at each; a portal
    // still opening (or taken off the map) leaves the next one to a new portal.
    if (!_portal || _portal->getParent() != parent || _portalOpening) return openNewPortal(parent);
    ProjectilePool::place(parent, _portal.get(), 0);
    _portal->setPosition(_owner->getPosition() + engine::Vec2(0.0f, kPortalHeight));
    if (!_portal->findAnimation("appear")) return _portal.get();
    // Its clock already runs in this frame, while a new portal's would first move at the next: it
    // opens at the next frame's action step, as a new one would.
    _portalOpening = true;
    if (!_portalOpen) _portalOpen = engine::CallFunc::create([this] { openPortal(); });
    if (!_portalOpen->getTarget()) _portal->runAction(_portalOpen.get());
    return _portal.get();
}

spine::SkeletonAnimation* Boss2::openNewPortal(engine::Node* parent) {
    spine::SkeletonAnimation* portal = SpineManager::getInstance()->newAnim(kPortalSkeleton, 1.0f);
    if (!portal) return nullptr;
    portal->setPosition(_owner->getPosition() + engine::Vec2(0.0f, kPortalHeight));
    parent->addChild(portal);
    if (!_portalOpening) {
        // The boss's portal from now on.
        _portal = portal;
        openPortal();
        return portal;
    }
    spine::TrackEntry* appear = portal->setAnimation(0, "appear", false);
    if (!appear) return portal;
    // The boss may die while this portal opens: the completion holds it.
    engine::RefPtr<Boss2> self(this);
    appear->setCompleteListener([self, portal](spine::TrackEntry*) { self->portalOpened(portal); });
    return portal;
}

void Boss2::openPortal() {
    spine::TrackEntry* appear = _portal ? _portal->setAnimation(0, "appear", false) : nullptr;
    if (!appear) {
        _portalOpening = false;
        return;
    }
    _portalOpening = true;
    appear->setCompleteListener([this](spine::TrackEntry*) {
        _portalOpening = false;
        portalOpened(_portal.get());
    });
}

void Boss2::portalOpened(spine::SkeletonAnimation* portal) {
    portal->setAnimation(0, "idle", true);
    // A boss taken off the map has no siblings left to ask.
    engine::Node* map = layer();
    if (!map || bossDead()) {
        portal->setAnimation(0, "dissapear", false);
        return;
    }
    if (auto* ball = ProjectilePool::take<Boss2FireBall>(map)) {
        engine::Node* node = ball->getOwner();
        node->setPosition(portal->getPosition());
        if (_config) ball->setHitInfo(_config->hitInfo);
        ProjectilePool::place(map, node, _owner->getLocalZOrder());
        node->setName(kFireBallNodeName);
    }
    portal->setAnimation(0, "dissapear", false);
}

// ---- hits, death and the hero's death

void Boss2::hit(HitInfo& hit, const engine::Vec2& contactPoint) {
    if (_deathStarted) return;
    if (_skillWait > kWaitBeforeFirstHit) _skillWait = kWaitAfterFirstHit;
    EnemyAI::hit(hit, contactPoint);
    advancePhase(_phases, _currentPhase);
}

void Boss2::die() {
    // The hero can no longer be hurt but by traps; the boss's projectiles see it and go.
    if (PlayerPhysics* hero = heroBody()) hero->vulnerable = false;
    releaseHero();
    EnemyAI::die();
}

void Boss2::onEnemyDie() {
    if (_deathStarted) return;
    // The arena opens.
    if (engine::Node* parent = layer()) {
        for (const int id : kGateIds) {
            if (engine::Node* gate = parent->getChildByTag(id)) gate->runAction(engine::RemoveSelf::create());
        }
    }
    EnemyAI::onEnemyDie();
}

void Boss2::onPlayerEndAnimDie() {
    releaseHero();
    _skillWait = kWaitUntilHit;
    returnToStart();
    BroadcastEvent::getInstance()->postEvent("update_boss_hp", engine::Value(getHPPercent() / 100.0f));
}

void Boss2::dropResources() { _reward.dropResources(*this); }
