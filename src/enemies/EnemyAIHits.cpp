// The enemy brain's hits, death and drops.

#include "enemies/EnemyAI.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/BroadcastEvent.h"
#include "core/SpineManager.h"
#include "engine/actions/ActionInstant.h"
#include "engine/platform/RandomEngine.h"
#include "enemies/EnemyAnimation.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "progression/QuestManager.h"
#include "progression/SkinManager.h"
#include "spine/SkeletonAnimation.h"
#include "world/GamePhysicsWorld.h"
#include "world/ObjectManager.h"

namespace {

constexpr const char* kImpactSound = "sfx_impact_human_shuriken";
constexpr const char* kCriticalText = "text_critical";
constexpr int kCriticalTextZOrder = 1000;
// On an enemy already poisoned, hits weaker than this show no effect.
constexpr float kPoisonEffectDamage = 40.0f;
constexpr float kHitSlowSeconds = 1.0f;
constexpr ObjectType kGoldDrop = 9;
constexpr ObjectType kGemDrop = 10;
constexpr float kDropOffsetX = 16.0f;
constexpr int kDropSize = 32;

// Fractions are cut towards zero, so 22.5 becomes 22, and 3e9 becomes the int maximum. A double
// holds both int limits exactly, so the cast cannot overflow; NaN and infinity give 0.
int clampToInt(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

// The chance is a percentage: 25 wins on draws 0 to 24, 0 wins on none and 100 on all of them.
bool rolls(float chance) {
    return chance > static_cast<float>(engine::RandomEngine::getInstance().randomInt(0, 99));
}

}  // namespace

void EnemyAI::bulletHit(HitInfo& hit, PhysicsComponent* weapon) {
    engine::Node* node = weapon ? weapon->getOwner() : nullptr;
    // The parameter hides the method of the same name, hence this->. The weapon's node is expected
    // under the enemy's own parent, as hit reads the point in that space.
    this->hit(hit, node ? node->getPosition() : engine::Vec2::ZERO);
}

void EnemyAI::hit(HitInfo& hit, const engine::Vec2& contactPoint) {
    // 1. Once its death has begun, an enemy takes no more hits in this life.
    if (_deathStarted || _hp < 0) return;
    // 2. and 3. It turns to the hero; thrown weapons and dashes do nothing more off screen.
    faceToTarget();
    const bool inScreen = checkInScreen();
    if (inScreen && hit.hitType == HitType::ThrownWeapon && _sound) _sound->playSound(kImpactSound, false);
    // The enemy has already turned by now. Other kinds of hit go on and do damage off screen too.
    if (!inScreen && (hit.hitType == HitType::ThrownWeapon || hit.hitType == HitType::Dash)) return;
    // 4. and 5. The effect, at the height the hit landed.
    const float bodyHeight = getBodyEnemy().height;
    // A contact at y 130 on an enemy standing at y 100 gives 30; without a contact point, a body
    // 80 high gives 40.
    const float height = contactPoint == engine::Vec2::ZERO || !_owner ? bodyHeight / 2.0f
                                                                        : contactPoint.y - _owner->getPositionY();
    // The hit that poisons shows the toxic animation in place of the hit effect. Later hits,
    // poisonous or not, take the next branch.
    if (hit.poison > 0.0f && !_poisoned) {
        if (_animation) _animation->animToxic();
        _poisoned = true;
    } else if (_poisoned) {
        if (static_cast<float>(hit.damage) >= kPoisonEffectDamage && _animation) _animation->showEffectHitPoison(height);
    } else if (_animation) {
        _animation->showEffectHit(height);
    }
    // 6. A walker hit starts charging.
    if (currentState() == State::Move && _config && _config->chargeSpeed > 0.0f) {
        _charging = true;
        // With the timer set, updateTargetOutVision keeps the enemy running even if it cannot see
        // who hit it.
        _chargeTimer = _config->chargeTime;
        setEnemyState(State::Run);
        if (_sound) _sound->playChargeSound();
    }
    // 7. The critical roll; a thrown weapon's critical kills anything but a boss.
    int damage = hit.damage;
    if (hit.criticalChance > 0.0f && rolls(hit.criticalChance)) {
        // Damage 15 with a multiplier of 1.5 gives 22.
        damage = clampToInt(static_cast<double>(hit.criticalMultiplier) * damage);
        if (hit.hitType == HitType::ThrownWeapon && !isBoss()) {
            // Exactly the points left, so the subtraction below ends at 0 and onEnemyDie follows.
            damage = _hp;
            showCriticalText(contactPoint);
        }
    }
    // 8. The slow roll.
    if (hit.slowChance > 0.0f && rolls(hit.slowChance)) slowInTime(hit.slowAmount, kHitSlowSeconds);
    // 9. to 12.
    if (_sound) _sound->playHitSound();
    // Subtracted as doubles, because extreme values could overflow an int subtraction.
    _hp = clampToInt(static_cast<double>(_hp) - damage);
    // Sent before the death begins, so the last hit still reports a ratio of 0.
    if (isBoss()) postBossRatio();
    if (_hp <= 0) onEnemyDie();
}

void EnemyAI::showCriticalText(const engine::Vec2& point) {
    engine::Node* layer = _owner ? _owner->getParent() : nullptr;
    spine::SkeletonAnimation* text = layer ? SpineManager::getInstance()->newAnim(kCriticalText, 1.0f) : nullptr;
    spine::TrackEntry* entry = text ? text->setAnimation(0, "critical", false) : nullptr;
    // Without a layer, a skeleton or the "critical" animation, nothing is added to the scene.
    if (!entry) return;
    text->setPosition(point);
    layer->addChild(text, kCriticalTextZOrder);
    // The text is removed by an action and not directly, since the listener is called while the
    // skeleton is still processing its own animation.
    entry->setCompleteListener([text](spine::TrackEntry*) { text->runAction(engine::RemoveSelf::create()); });
}

void EnemyAI::postBossRatio() {
    BroadcastEvent::getInstance()->postEvent("update_boss_hp", engine::Value(hpRatio()));
}

void EnemyAI::slowInTime(float slowPercent, float seconds) {
    // A running slow is neither stacked nor renewed.
    if (_slowTimer > 0.0f) return;
    _slowTimer = seconds;
    // A percentage of the speed: 30 brings 100 down to 70 in updateMoving while the timer runs.
    _slowPercent = slowPercent;
}

// ---- death

void EnemyAI::onEnemyDie() {
    if (_deathStarted) return;
    // Set before any event is posted or loot dropped, so a call that comes back here during those
    // steps returns at once.
    _deathStarted = true;
    // 1. and 2. Where the loot falls; a boss pays out at the end of its death animation.
    _deathPosition = getPosition();
    // The position was stored first because the body is destroyed before a boss's loot is placed.
    if (isBoss()) {
        BroadcastEvent::getInstance()->postEvent("diable_btn_pause");
    } else {
        dropResources();
    }
    // 3. The body goes after the step.
    engine::RefPtr<EnemyAI> self(this);
    // The captured reference keeps this brain alive until the action runs. By then it may have
    // lost its owner, and nothing is left to do.
    auto finish = [self] {
        if (!self->getOwner()) return;
        self->disableAttackBox();
        self->die();
    };
    // A hit can arrive while the physics world is stepping, when Box2D does not allow a body to be
    // destroyed.
    if (_physicsWorld) {
        _physicsWorld->addAction(finish);
    } else {
        finish();
    }
    // 4.
    if (_sound) _sound->playSoundEffect("die", false);
}

// Destroys the body, so it must run outside a physics step; onEnemyDie sees to that. The state
// machine then takes over the death.
void EnemyAI::die() {
    destroyBody();
    disableAttackBox();
    if (_state) _state->enemyDie();
}

// Can still be false after _deathStarted is set, as the state machine learns of the death only
// when the queued die runs. Without a state machine the answer is false.
bool EnemyAI::isDead() { return _state && _state->isDead(); }

// A plain enemy gets here from onEnemyDie, a boss from onEndAnimation. The kill is counted even
// when nothing can be dropped.
void EnemyAI::dropResources() {
    engine::Node* layer = _owner ? _owner->getParent() : nullptr;
    // 1. Gold, and with luck the equipped weapon's gems.
    if (_config && _config->goldDrop >= 1 && isCreateGoldAfterDie() && layer) {
        const int zOrder = _owner->getLocalZOrder();
        const float y = _deathPosition.y;
        ObjectManager* objects = ObjectManager::getInstance();
        const ShurikenInfo weapon = SkinManager::getInstance()->getCurrentSkinShuriken();
        const int roll = engine::RandomEngine::getInstance().randomInt(1, 100);
        // A gemRate of 5 wins on rolls 1 to 5, and 0 on none. Gems need a two-number range and are
        // rolled only for an enemy that also drops gold.
        if (weapon.gemRate >= static_cast<float>(roll) && weapon.gemDrop.size() == 2) {
            const engine::ValueMap gem{{"gem_drop", engine::Value(EnemyConfig::drawFromRange(weapon.gemDrop))},
                                       {"x", engine::Value(_deathPosition.x + kDropOffsetX)},
                                       {"y", engine::Value(y)},
                                       {"width", engine::Value(kDropSize)},
                                       {"height", engine::Value(kDropSize)}};
            // Gem and gold land on either side of the death point, at 216 and 184 for x 200, with
            // the gem drawn above the gold.
            if (engine::Node* node = objects->newObject(gem, kGemDrop)) layer->addChild(node, zOrder + 2);
        }
        const engine::ValueMap gold{{"gold_drop", engine::Value(_config->goldDrop)},
                                    {"x", engine::Value(_deathPosition.x - kDropOffsetX)},
                                    {"y", engine::Value(y)},
                                    {"width", engine::Value(kDropSize)},
                                    {"height", engine::Value(kDropSize)}};
        if (engine::Node* node = objects->newObject(gold, kGoldDrop)) layer->addChild(node, zOrder + 1);
    }
    // 2. and 3. A kill, whatever it dropped.
    BroadcastEvent::getInstance()->postEvent("enemy_die");
    engine::ValueMap kill{{"quantity", engine::Value(1)}};
    // Without a configuration the kill is reported with a quantity but no target.
    if (_config) kill["target"] = engine::Value(_config->enemyType);
    QuestManager::getInstance()->addQuestProgress(QuestTargetType::KILL, kill);
}

// ---- the plain enemy's answers

bool EnemyAI::isBoss() { return false; }

bool EnemyAI::isCreateGoldAfterDie() { return true; }

bool EnemyAI::isDieByDash() { return false; }

bool EnemyAI::isEnemyShadow() { return false; }
