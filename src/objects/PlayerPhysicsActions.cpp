// The hero's actions and skills: sword and throw, the bomb, the dash, invisibility, the time
// stop, buffs, the sword box, the skeleton's news and the stage end.

#include "objects/PlayerPhysics.h"

#include <algorithm>

#include "core/BroadcastEvent.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "enemies/EnemyAI.h"
#include "objects/PlayerAnimation.h"
#include "objects/PlayerAttackBoxPhysics.h"
#include "objects/PlayerBombPhysics.h"
#include "objects/PlayerBulletPhysics.h"
#include "objects/PlayerConfig.h"
#include "objects/PlayerState.h"
#include "progression/Commons.h"
#include "scene/TutorialManager.h"
#include "services/Admob.h"
#include "world/GamePhysicsWorld.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

namespace {

// These keys name the callbacks scheduled on the hero's node; the walk check takes itself off by
// its key.
constexpr const char* kSecondThrowKey = "throwShuriken";
constexpr const char* kDeathReportKey = "send_Event";
constexpr const char* kWalkCheckKey = "checkOnGround";
constexpr float kDeathReportDelay = 0.25f;
constexpr float kSecondThrowDelay = 0.1f;
constexpr float kWalkSeconds = 1.5f;
// Both names are compared with weapon.image, not with the name that setSkinInfo looks a weapon up
// by.
constexpr const char* kTwinThrowWeapon = "skin_shuriken_3";
constexpr const char* kTurnedWeapon = "skin_shuriken_4";
// Written for a hero facing right; createBomb turns x for the left side and once more on a wall.
const engine::Vec2 kBombVelocity(450.0f, 200.0f);
constexpr float kBombRadius = 15.0f;

void post(const char* name, const engine::Value& value = engine::Value::Null) {
    BroadcastEvent::getInstance()->postEvent(name, value);
}

}  // namespace

// The callback answers true to go on and false to stop at the first match. The category bit alone
// is not enough: a fixture whose body carries no EnemyAI is passed over.
bool PlayerPhysics::enemyInRect(const engine::Rect& rect) {
    bool found = false;
    objectQuery.setCallback([&found](b2Fixture* fixture) {
        if (!(fixture->GetFilterData().categoryBits & PhysicsCategory::Enemy)) return true;
        if (!dynamic_cast<EnemyAI*>(fromBody(fixture->GetBody()))) return true;
        found = true;
        return false;
    });
    objectQuery.query(_physicsWorld, rect);
    // The callback holds a reference to the local found, so it must not outlive this call.
    objectQuery.setCallback(nullptr);
    return found;
}

// ---- sword and throw

void PlayerPhysics::doAttack() {
    if (!_owner || !state || isPlayerDie() || currentState() == State::UseTimeStop) return;
    // 2. and 3. The reach in front of the hero, at the height of its feet.
    const engine::Vec2 p = _owner->getPosition();
    const float reach = config ? config->meleeAttackRange : 0.0f;
    // A quarter of the body's height keeps the sword low: a box 60 high gives a strip of 15 above
    // the node's y.
    const float height = bodyRectInParent.size.height / 4.0f;
    // The rectangle starts at its left edge, so facing left it begins one reach earlier. With x at
    // 500 and a reach of 80 it covers 500 to 580 facing right and 420 to 500 facing left.
    const engine::Rect area(getFaceDirection() ? p.x : p.x - reach, p.y, reach, height);
    bool found = false;
    bool boss = false;
    bool dieByDash = false;
    objectQuery.setCallback([&](b2Fixture* fixture) {
        if (!(fixture->GetFilterData().categoryBits & PhysicsCategory::Enemy)) return true;
        auto* enemy = dynamic_cast<EnemyAI*>(fromBody(fixture->GetBody()));
        if (!enemy) return true;
        found = true;
        if (enemy->isBoss()) {
            boss = true;
            dieByDash = enemy->isDieByDash();
        }
        // The first enemy reported ends the query, so that one alone decides whether the swing
        // counts as a boss hit.
        return false;
    });
    objectQuery.query(_physicsWorld, area);
    objectQuery.setCallback(nullptr);
    // 4. to 6. From a wall the hero always throws.
    if (currentState() == State::Stick) {
        state->setHandState(HandState::ThrowFromWall);
    } else if (found) {
        // Starts as a copy of the weapon's hit, so fields not overwritten below carry over to the
        // sword. A boss that isDieByDash does not accept gets kBossSwordDamage; any other enemy
        // gets the dash damage.
        HitInfo sword = config ? config->weaponHit : HitInfo();
        sword.damage = boss && !dieByDash ? kBossSwordDamage : (config ? config->dashDamage : 0);
        sword.poison = 0.0f;
        sword.hitType = HitType::Sword;
        // The dash puts its own hit into this same box, so each attack must set its hit before the
        // box goes active.
        if (attackBox) attackBox->setHitInfo(sword);
        state->setHandState(HandState::Sword);
        if (sound) sound->playSoundEffect("melee_attack", false);
    } else {
        // No weapon is created here: this sets only the hand state, and thowShuriken makes the
        // projectile.
        state->setHandState(HandState::Throw);
    }
}

void PlayerPhysics::thowShuriken() {
    if (!_owner) return;
    addShuriken();
    if (weapon.image == kTwinThrowWeapon) {
        // The second weapon is built when the delay is over, so it takes the hero's position,
        // facing and state of that moment, not those of the first throw.
        _owner->scheduleOnce([this](float) { addShuriken(); }, kSecondThrowDelay, kSecondThrowKey);
    }
    if (sound) sound->playSoundEffect("attack", false);
}

void PlayerPhysics::addShuriken() {
    engine::Node* layer = _owner ? _owner->getParent() : nullptr;
    if (!layer) return;
    // Added beside the hero, not under it, so the hero's later movement does not drag the weapon
    // along.
    if (engine::Node* shuriken = createShuriken()) layer->addChild(shuriken, _owner->getLocalZOrder());
}

engine::Node* PlayerPhysics::createShuriken() {
    if (!_owner) return nullptr;
    engine::Node* node = engine::Node::create();
    auto* bullet = node ? attachComponent<PlayerBulletPhysics>(node, PhysicsComponent::kName) : nullptr;
    if (!bullet) return nullptr;
    const bool right = getFaceDirection();
    engine::Vec2 offset = config ? config->bulletOffset : engine::Vec2::ZERO;
    engine::Vec2 velocity = config ? config->bulletVelocity : engine::Vec2::ZERO;
    if (!right) {
        offset.x = -offset.x;
        velocity.x = -velocity.x;
    }
    // Thrown from a wall slide, the weapon leaves away from the wall.
    if (currentState() == State::Stick) {
        // The second turn undoes the first for a hero facing left: a configured x velocity of 600
        // becomes -600 above and 600 again here. Offset and velocity must turn together, or the
        // weapon would start on one side and fly to the other.
        offset.x = -offset.x;
        velocity.x = -velocity.x;
    }
    node->setPosition(_owner->getPosition() + offset);
    bullet->setHitInfo(weaponHit);
    // An outline takes precedence; the weapon's radius counts only when it has no points.
    if (weapon.points.empty()) {
        bullet->setRadius(static_cast<float>(weapon.radius));
    } else {
        bullet->setPolygon(weapon.points, right ? 1 : -1);
    }
    bullet->setStrokeWidth(weapon.strokeWidth);
    bullet->setImage(weapon.image, weapon.scale);
    bullet->setMove(velocity);
    if (weapon.image == kTurnedWeapon) node->setRotation(45.0f);
    return node;
}

// ---- bomb

void PlayerPhysics::thowBom() {
    // Unlike doAttack, this creates the projectile in the same call that sets the hand state.
    if (!_owner || isPlayerDie()) return;
    if (state) state->setHandState(HandState::Bomb);
    engine::Node* layer = _owner->getParent();
    engine::Node* bomb = layer ? createBomb() : nullptr;
    if (bomb) layer->addChild(bomb, _owner->getLocalZOrder());
    if (sound) sound->playSoundEffect("attack", false);
}

engine::Node* PlayerPhysics::createBomb() {
    if (!_owner) return nullptr;
    engine::Node* node = engine::Node::create();
    auto* bomb = node ? attachComponent<PlayerBombPhysics>(node, PhysicsComponent::kName) : nullptr;
    if (!bomb) return nullptr;
    const bool right = getFaceDirection();
    const bool fromWall = currentState() == State::Stick;
    // With a bullet offset of (20, 30), a hero facing left starts the bomb at (-20, 40) with
    // velocity (-450, 200). On a wall both x values turn again, to 20 and 450; the upward part
    // stays the same.
    engine::Vec2 velocity(right ? kBombVelocity.x : -kBombVelocity.x, kBombVelocity.y);
    engine::Vec2 offset = config ? config->bulletOffset : engine::Vec2::ZERO;
    if (!right) offset.x = -offset.x;
    if (fromWall) {
        velocity.x = -velocity.x;
        offset.x = -offset.x;
    }
    offset.y += 10.0f;
    node->setPosition(_owner->getPosition() + offset);
    // The bomb borrows the equipped weapon's outline, but without one it uses its own fixed
    // radius, not weapon.radius.
    if (weapon.points.empty()) {
        bomb->setRadius(kBombRadius);
    } else {
        bomb->setPolygon(weapon.points, right ? 1 : -1);
    }
    bomb->setMove(velocity);
    return node;
}

// ---- dash

void PlayerPhysics::dash() {
    const int now = currentState();
    // A time stop refuses the dash silently, while a hide answers with an event; in both cases
    // nothing of the dash has been set yet.
    if (now == State::UseTimeStop) return;
    if (now == State::Hide) {
        post("remove_dash_cd");
        return;
    }
    // Built from an empty HitInfo, not from the weapon's, so the dash carries none of the weapon's
    // other hit values.
    HitInfo hit;
    hit.damage = config ? config->dashDamage : 0;
    hit.hitType = HitType::Dash;
    if (attackBox) attackBox->setHitInfo(hit);
    dashing = true;
    // Without gravity the dash does not sink, and zeroing the velocity drops what a run or fall
    // had built up. cancelDash must follow to restore the configured scale. The attack box stays
    // as it is until the skeleton sends "startDash".
    setGravityScale(0.0f);
    setVelocity(engine::Vec2::ZERO);
    if (state) state->setState(State::Dash);
    if (sound) sound->playSoundEffect("dash", false);
}

// Undoes what dash() set on the body but leaves the state alone, so the animation can play its
// tail. It also zeroes the velocity, which is why callers outside the dash state test dashing
// first.
void PlayerPhysics::cancelDash() {
    dashing = false;
    setVelocity(engine::Vec2::ZERO);
    setGravityScale(config ? config->gravityScale : 0.0f);
    disableAttackBox();
}

void PlayerPhysics::endDash(int entered) {
    // The dash's own "endDash" may have stopped it already; its tail ends here.
    if (dashing) cancelDash();
    if (givesControlBack(entered)) post("disable_button_timestop", engine::Value(false));
}

// ---- invisibility

void PlayerPhysics::invisible() {
    if (currentState() == State::UseTimeStop) return;
    invisibleActive = true;
    // Arms the effect for this use; without the reset, startInvisibleEffect would return at once
    // on the second hide.
    _invisibleEffectStarted = false;
    // Before the state: a hide that cannot play ends at once and gives the control back.
    _hiding = true;
    controlEnabled = false;
    if (state) state->setState(State::Hide);
    if (sound) sound->playSoundEffect("invisible", false);
}

void PlayerPhysics::startInvisibleEffect() {
    // Both a skeleton event during the hide and endHide lead here; whichever comes first starts
    // the effect and the timer.
    if (_invisibleEffectStarted || !_owner) return;
    _invisibleEffectStarted = true;
    if (animation) animation->showEffectInvisible();
    auto* over = engine::CallFunc::create([this] {
        invisibleActive = false;
        if (animation) animation->endEffectInvisible();
    });
    auto* timer = engine::Sequence::create(engine::DelayTime::create(config ? config->invisibleTime : 0.0f), over);
    if (timer) {
        // The tag lets cancelInvisible and updateSkillInvisible stop this timer. Left running, it
        // could end a later invisibility too early.
        timer->setTag(kInvisibleActionTag);
        _owner->runAction(timer);
    }
    invisibleDetectTimer = config ? config->detectionTime : 0.0f;
}

void PlayerPhysics::endHide(int entered) {
    // The animation's end and the leaving of the state can both call this for one hide; the flag
    // lets only the first through.
    if (!_hiding) return;
    _hiding = false;
    // A hide cut short before it said anything still hides the hero for its time.
    if (invisibleActive) startInvisibleEffect();
    // A hide broken by a hook leaves the control off here, and endHooked gives it back later; a
    // death keeps it off as well.
    if (!givesControlBack(entered)) return;
    post("disable_button_timestop", engine::Value(false));
    controlEnabled = true;
}

void PlayerPhysics::updateSkillInvisible(float dt) {
    if (!_owner || currentState() == State::UseTimeStop) return;
    // Sent before the test of invisibleActive, so the button follows the ground contact while the
    // hero is visible too.
    post("update_btn_invisible", engine::Value(isOnGround() ? 1 : 0));
    // Refilled on each call, so detection cannot run out during a tutorial with normal frames: 1.0
    // less 0.016 is 0.984, then 1.0 again.
    if (TutorialManager::getInstance()->hasTutorial()) invisibleDetectTimer = 1.0f;
    if (!invisibleActive) return;
    const engine::Vec2 p = _owner->getPosition();
    const float range = config ? config->detectionRange : 0.0f;
    // Looks to both sides whatever the facing: with x at 300 and a range of 100 it covers 200 to
    // 400.
    if (!enemyInRect(engine::Rect(p.x - range, p.y, 2.0f * range, bodyRectInParent.size.height))) {
        // Only an unbroken stay near an enemy counts. With a detection time of 0.5 s, 0.4 s in
        // range followed by one clear frame puts the full 0.5 s back.
        invisibleDetectTimer = config ? config->detectionTime : 0.0f;
        return;
    }
    invisibleDetectTimer -= dt;
    if (invisibleDetectTimer > 0.0f) return;
    // Seen for too long: the hero shows again.
    invisibleActive = false;
    if (animation) animation->endEffectInvisible();
    _owner->stopActionByTag(kInvisibleActionTag);
}

// ---- time stop

void PlayerPhysics::useTimeStop() {
    post("disable_button_timestop", engine::Value(true));
    // Set before the state change, like the hide's flag, because endTimeStop does nothing without
    // it. If this cuts a hide short, endHide sees UseTimeStop as the next state and leaves the
    // control off.
    _stoppingTime = true;
    controlEnabled = false;
    if (state) state->setState(State::UseTimeStop);
    if (sound) sound->playSoundEffect("time_stop", false);
}

void PlayerPhysics::endTimeStop(int entered) {
    // Cut short by a hook, a death or the stage end, the time stop is still spent and still
    // freezes: the buttons come back and the enemies stand still for its time.
    if (!_stoppingTime) return;
    _stoppingTime = false;
    post("update_btn_use_time_stop", engine::Value(1));
    if (givesControlBack(entered)) controlEnabled = true;
    // Adds to the time still left: 4 s remaining become 14. The freeze is granted when the skill
    // ends, not when it is pressed.
    Commons::setTimeDelayEnemy(Commons::getTimeDelayEnemy() + kTimeStopSeconds);
}

bool PlayerPhysics::givesControlBack(int entered) const {
    // Needed before the switch because hitEndGame passes through Idle or Fall, which would
    // otherwise count as states that return the control.
    if (endingStage) return false;
    switch (entered) {
        case State::Die:
        case State::Die2:
        case State::Die3:
        case State::Removed:
        case State::Hide:
        case State::UseTimeStop:
        case State::EndStage:
        case State::Stun: return false;
        default: return true;
    }
}

// ---- buffs

void PlayerPhysics::takeBuff(const PlayerBuffStatus& status, bool show) {
    if (isPlayerDie()) return;
    // The list holds one entry per kind. A renewal replaces the remaining time and does not add to
    // it: 3 s left and a new 10 s give 10, not 13.
    auto running = std::find_if(buffs.begin(), buffs.end(),
                                [&status](const PlayerBuffStatus& buff) { return buff.kind == status.kind; });
    if (running != buffs.end()) {
        *running = status;
        if (show && animation) animation->showEffectBuff(status.kind);
        return;
    }
    // A new kind shows its effect whatever show says; the flag matters only for a renewal.
    buffs.push_back(status);
    if (animation) animation->showEffectBuff(status.kind);
}

void PlayerPhysics::updateBuff(float dt) {
    for (auto it = buffs.begin(); it != buffs.end(); ++it) {
        it->seconds -= dt;
        // A buff ends below zero, not at it: 0.010 s less a frame of 0.016 s ends it, while
        // exactly 0 lasts one more frame.
        if (it->seconds >= 0.0f) continue;
        // One buff ends per frame; those behind it count on from the next frame.
        if (animation) animation->endEffectBuff(it->kind);
        // Erasing invalidates the iterator, so the loop must not go on after this.
        buffs.erase(it);
        return;
    }
}

void PlayerPhysics::removeAllBuffs() {
    if (animation) {
        // The effects end first because their kinds are read from the list that is cleared next.
        for (const PlayerBuffStatus& buff : buffs) animation->endEffectBuff(buff.kind);
    }
    buffs.clear();
}

// ---- sword box

void PlayerPhysics::enableAttackBox() {
    // Switches the box on without giving it a shape; updateAttackBox supplies the outline while it
    // is active.
    if (attackBox) attackBox->setActive(true);
}

void PlayerPhysics::disableAttackBox() {
    // Lets cancelDash and takeDamage call this without knowing whether an attack is running.
    if (!attackBox || !attackBox->isActive()) return;
    attackBox->removeAllShape();
    attackBox->setActive(false);
}

void PlayerPhysics::updateAttackBox() {
    if (!attackBox || !attackBox->isActive() || !animation) return;
    // The outline is read anew on each call, so the box follows the animation's attack slot; -1
    // mirrors it for a hero facing left.
    const std::vector<engine::Vec2>& points =
        attackBox->readSlotOutline(animation->getSlotAttackBox(), getFaceDirection() ? 1 : -1);
    attackBox->updateAttackBox(points, engine::Vec2::ZERO);
}

// ---- what the skeleton says

void PlayerPhysics::onSpineEvent(const std::string& name) {
    // An event is read in the light of the current state, so "startDash" arriving after the dash
    // was replaced does not switch the box on.
    switch (currentState()) {
        case State::Move:
            // The footsteps "step1" and "step2"; any other event of the run is silent.
            if (sound) sound->playSoundEffect(name, false);
            break;
        case State::Dash:
            if (name == "startDash") enableAttackBox();
            if (name == "endDash") cancelDash();
            break;
        case State::Hide: startInvisibleEffect(); break;
        case State::EndStage:
            if (name == "end_game") showVictory();
            break;
        default: break;
    }
    // Tested outside the switch because a death can be any of several states.
    if (name == "end_die") reportDeathAnimationEnd();
}

void PlayerPhysics::onEndAnimation(int ended) {
    switch (ended) {
        case State::Die:
            moveDirection = 0;
            invisibleActive = false;
            if (dashing) cancelDash();
            // A death animation without "end_die" reports at its end.
            reportDeathAnimationEnd();
            break;
        // The time stop's state stays until the hero moves; its effect ends now.
        case State::UseTimeStop: endTimeStop(State::Idle); break;
        // Idle stands for a normal end, for which givesControlBack says yes unless the stage is
        // ending.
        case State::Hide: endHide(State::Idle); break;
        // The dash ends when the state machine leaves it for idle, right after this.
        case State::EndStage: showVictory(); break;
        default: break;
    }
}

// The second way to the same ends as onEndAnimation, for states cut short. A skill that ended
// normally comes through here too, and its own flag turns the repeat into a no-op.
void PlayerPhysics::onLeaveState(int left, int entered) {
    switch (left) {
        case State::Dash: endDash(entered); break;
        case State::Hide: endHide(entered); break;
        case State::UseTimeStop: endTimeStop(entered); break;
        // Reached the end gate, the stage is won whatever stops the end animation.
        case State::EndStage: showVictory(); break;
        default: break;
    }
}

void PlayerPhysics::reportDeathAnimationEnd() {
    if (_deathReported || !_owner) return;
    // Stays set until reviveInPosition clears it, so the event and the animation's end together
    // send one report per death.
    _deathReported = true;
    _owner->scheduleOnce([](float) { post("player_end_anim_die"); }, kDeathReportDelay, kDeathReportKey);
}

void PlayerPhysics::showVictory() {
    if (_victoryShown) return;
    _victoryShown = true;
    if (animation) {
        for (std::size_t i = 0; i < animation->getSpineCount(); ++i) animation->getSpine(i)->setVisible(false);
    }
    // The callback ignores its argument, so "victory" is posted whichever result the advertisement
    // reports.
    corvane::admob::showInterstitial(0, [](bool) { post("victory"); }, false);
}

// ---- stage end

void PlayerPhysics::hitEndGame(float halfWidth) {
    if (!_owner) return;
    controlEnabled = false;
    // Must be set before the state changes below: it makes the hero immortal and keeps a skill
    // that is cut short from returning the control.
    endingStage = true;
    setVelocity(engine::Vec2::ZERO);
    // A dash may have left gravity at zero, and a hero in the air could then not come down to the
    // gate's ground.
    setGravityScale(config ? config->gravityScale : 0.0f);
    if (isOnGround()) {
        if (state) state->setState(State::Idle);
        endGame();
    } else if (state) {
        state->setState(State::Fall);
    }
    engine::Node* node = _owner;
    node->schedule(
        [this, node, halfWidth](float) {
            if (!isOnGround()) return;
            // The walk ends 15 short of the given half width: 60 gives 45 to the right in 1.5 s.
            node->runAction(engine::MoveBy::create(kWalkSeconds, engine::Vec2(halfWidth - 15.0f, 0.0f)));
            // Ends the check after its first success; otherwise each further tick on the ground
            // would start another walk.
            node->unschedule(kWalkCheckKey);
        },
        kWalkCheckKey);
}

void PlayerPhysics::endGame() {
    if (currentState() == State::EndStage) return;
    updateNodeTransform(engine::Vec2::ZERO);
    if (state) state->setState(State::EndStage);
    if (!_physicsWorld) {
        destroyBody();
        return;
    }
    // Box2D does not allow a body to be destroyed during a step, so this waits in the world's
    // queue. The RefPtr keeps the component alive until then.
    engine::RefPtr<PlayerPhysics> self(this);
    _physicsWorld->addAction([self] { self->destroyBody(); });
}
