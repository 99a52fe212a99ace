// The hero's damage, death, revival, the soul boss's hook and the weapon equipped during a stage.

#include "objects/PlayerPhysics.h"

#include <algorithm>

#include "engine/platform/UserDefault.h"
#include "objects/PlayerAnimation.h"
#include "objects/PlayerConfig.h"
#include "objects/PlayerState.h"
#include "world/GamePhysicsWorld.h"
#include "world/SoundComponent.h"

namespace {
constexpr const char* kDisableEnemySetting = "disable_enemy";
constexpr const char* kAttackByEnemySetting = "attack_by_enemy";
}  // namespace

// The buff protects as long as its entry is in the list, until updateBuff or removeAllBuffs takes
// it out.
bool PlayerPhysics::isImmortal() {
    return endingStage || std::any_of(buffs.begin(), buffs.end(),
                                      [](const PlayerBuffStatus& buff) { return buff.kind == PlayerBuff::Immortal; });
}

void PlayerPhysics::takeDamage(const HitInfo& hit) {
    // The refusals, in this order.
    const int now = currentState();
    if (isPlayerDie()) return;
    if (hit.hitType == HitType::DashThrough && now == State::Dash) return;
    if (hit.hitType == HitType::EnemyAttack && (now == State::Dash || invisibleActive)) return;
    if (isImmortal()) return;  // the stage-end walk, or an immortal buff
    // A trap therefore kills through a dash, invisibility and vulnerable being false; only death
    // and immortality stop it. A BossHit also reaches a dashing or hidden hero, but needs
    // vulnerable.
    if (hit.hitType != HitType::Trap && !vulnerable) return;

    // Accepted: the hit kills.
    cancelInvisible();
    setVelocity(engine::Vec2::ZERO);
    // Must come after cancelInvisible, which goes to idle and may thereby end a hide and switch
    // the control back on.
    controlEnabled = false;
    setGravityScale(config ? config->gravityScale : 0.0f);
    if (state) state->playerDie(hit.effect);
    lives -= 1;
    if (_physicsWorld) {
        engine::RefPtr<PlayerPhysics> self(this);
        // A hit may arrive inside a physics step, where Box2D forbids removing fixtures, so the
        // box is emptied afterwards.
        _physicsWorld->addAction([self] { self->disableAttackBox(); });
    } else {
        disableAttackBox();
    }
    if (hit.hitType == HitType::EnemyAttack || hit.hitType == HitType::BossHit) {
        engine::UserDefault& settings = engine::UserDefault::getInstance();
        if (!settings.getBoolForKey(kDisableEnemySetting, false)) settings.setBoolForKey(kAttackByEnemySetting, true);
    }
}

void PlayerPhysics::cancelInvisible() {
    if (!invisibleActive) return;
    // Cleared first: the hide this cuts short must not start the effect on its way out.
    invisibleActive = false;
    // A timer left running would end the effect a second time, perhaps during a later hide.
    if (_owner) _owner->stopActionByTag(kInvisibleActionTag);
    if (animation) animation->endEffectInvisible();
    if (state) state->setState(State::Idle);
}

// ---- revival

void PlayerPhysics::reviveInPosition(const engine::Vec2& position) {
    if (sound) sound->playSoundEffect("revive", false);
    setFaceDirection(true);
    if (_owner) {
        _owner->setPosition(position);
        updatePhysicsTransform(engine::Vec2::ZERO);
        // Refreshed at once so that enemies do not test against the place of death.
        bodyRectInParent = _owner->getNodeToParentTransform().applyToRect(bodyRect);
    }
    vulnerable = true;
    // Without this the next death would post no "player_end_anim_die".
    _deathReported = false;
}

// ---- the soul boss's hook

void PlayerPhysics::getHooked(int side, engine::Node* hook) {
    if (!state || state->isDead() || state->isDisable()) return;
    if (sound) sound->playSoundEffect("stun", false);
    if (side == 1) {
        moveDirection = 1;
    } else {
        moveDirection = -1;
        if (hook) hook->setScaleX(-hook->getScaleX());
    }
    // Leaving a skill for Stun does not return the control, so it stays off until endHooked.
    controlEnabled = false;
    state->setState(State::Stun);
    if (animation) animation->getHooked(hook);
}

void PlayerPhysics::endHooked() {
    // Clears the pull direction that getHooked stored as a move.
    setMove(0);
    if (dashing) cancelDash();
    controlEnabled = true;
    if (state) state->setState(State::Idle);
}

// ---- weapon

void PlayerPhysics::setSkinInfo(const std::string& weaponName) {
    weapon = SkinManager::getInstance()->getSkinShurikenByName(weaponName);
    if (!config) return;
    config->equipNewWeapon(weapon);
    // Copied after equipNewWeapon has updated the config; createShuriken gives this hit to each
    // thrown weapon.
    weaponHit = config->weaponHit;
}
