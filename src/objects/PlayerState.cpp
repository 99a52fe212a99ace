/*
 * Runs the hero's body states through the StateComponent table and, beside them, a separate hand
 * track for throws and sword swings. The constructor fills the table, then lazyInit finds the
 * sibling components and enters Idle. Hand animations report back through callbacks: their events
 * drive the weapon in PlayerPhysics, and their end frees the hand. Death rewrites the Die entry of
 * the table just before entering it, so one state serves several animations and sounds. Any
 * sibling component may be missing, so the code tests each pointer before using it.
 */
#include "objects/PlayerState.h"

#include "core/BroadcastEvent.h"
#include "objects/PlayerAnimation.h"
#include "objects/PlayerConfig.h"
#include "objects/PlayerPhysics.h"
#include "world/SoundComponent.h"

namespace {

struct Death {
    const char* animation;
    const char* sound;  // null: silent
};

// Electric keeps the plain "die" animation and differs by its sound alone, while Poison has its
// own animation and no sound. Normal breaks out to the last return, which also covers a value
// outside the listed cases.
Death deathOf(HitEffect effect) {
    switch (effect) {
        case HitEffect::Fire: return {"die_fire", "die_fire"};
        case HitEffect::Poison: return {"die_poison", nullptr};
        case HitEffect::Electric: return {"die", "die_electric"};
        case HitEffect::Normal: break;
    }
    return {"die", "die_normal"};
}

}  // namespace

PlayerState::PlayerState() {
    // Shared by Fall and FallLoop, which both play "fall", so the two states blend the same way
    // into a run or a second jump.
    const std::vector<MixInfo> fallMixes = {{State::Move, 0.2f}, {State::Jump2, 0.3f}};
    setStateInfo(State::Idle, StateInfo("idle", true, State::None));
    setStateInfo(State::Move, StateInfo("move", true, State::None, {{State::Jump1, 0.2f}}));
    setStateInfo(State::Jump1, StateInfo("jump1", false, State::None, {{State::Fall, 0.1f}}));
    setStateInfo(State::Jump2, StateInfo("jump2", false, State::None));
    setStateInfo(State::Fall, StateInfo("fall", true, State::None, fallMixes));
    setStateInfo(State::FallLoop, StateInfo("fall", true, State::None, fallMixes));
    setStateInfo(State::Stick, StateInfo("stick", true, State::None));
    setStateInfo(State::Die, StateInfo("die", false, State::None));
    setStateInfo(State::Dash, StateInfo("dash", false, State::Idle));
    setStateInfo(State::Hide, StateInfo("hide", false, State::Idle));
    setStateInfo(State::EndStage, StateInfo("end", false, State::None));
    setStateInfo(State::Stun, StateInfo("stun", true, State::None));
    setStateInfo(State::UseTimeStop, StateInfo("use_time_stop", false, State::None));
}

void PlayerState::lazyInit() {
    StateComponent::lazyInit();
    _physics = getComponent<PlayerPhysics>(PhysicsComponent::kName);
    _animation = getComponent<PlayerAnimation>(SpineComponent::kName);
    _sound = getComponent<SoundComponent>(SoundComponent::kName);
    _config = getComponent<PlayerConfig>(ConfigComponent::kName);
    // Comes after the lookups, because entering a state uses _animation for the dust.
    setState(State::Idle);
}

void PlayerState::setNewState(int state) {
    StateComponent::setNewState(state);
    // The dust follows the slide; from 6 to 7 (or back) it is shown, then removed with the state left.
    if (!_animation) return;
    if (state == State::FallLoop || state == State::Stick) _animation->showEffectSliding();
    if (_previousState == State::FallLoop || _previousState == State::Stick) _animation->removeEffectSliding();
}

// ---- hand track

void PlayerState::setHandState(int handState) {
    if (handState == _handState) return;
    setNewHandState(handState);
}

bool PlayerState::setNewHandState(int handState) {
    // A new hand action can cut a swing short before its "end_attack" event arrives; without this
    // the sword box would stay on.
    if (_physics) _physics->disableAttackBox();
    if (handState != HandState::None) {
        // Throw and Bomb share "attack"; only the wall throw and the sword have animations of
        // their own.
        const char* name = handState == HandState::Sword           ? "attack3"
                           : handState == HandState::ThrowFromWall ? "attack2"
                                                                   : "attack";
        // The end callback goes through setHandState, so a finished swing passes through the None
        // branch: the box is switched off again and the track cleared. Without an animation
        // component the result is false and the action is refused.
        const bool playing =
            _animation && _animation->setHandAnimation(
                              name, false, [this](const std::string& event) { onHandEvent(event); },
                              [this] { setHandState(HandState::None); });
        if (!playing) {
            // The hand track is empty now: no end will come to free the hand.
            _handState = HandState::None;
            return false;
        }
    } else if (_animation) {
        _animation->clearHandTrack();
    }
    _handState = handState;
    return true;
}

// What an event does depends on the hand state at the moment it fires. Both throws ignore the
// name, so each event of their animation releases a shuriken; the sword reacts to its two named
// events only, and a bomb to none.
void PlayerState::onHandEvent(const std::string& name) {
    if (!_physics) return;
    switch (_handState) {
        case HandState::Throw:
        case HandState::ThrowFromWall: _physics->thowShuriken(); break;
        case HandState::Sword:
            if (name == "start_attack") _physics->enableAttackBox();
            if (name == "end_attack") _physics->disableAttackBox();
            break;
        default: break;
    }
}

// ---- death and revival

void PlayerState::playerDie(HitEffect effect) {
    // Keeps a second hit from replaying the death or posting its events again.
    if (isDead()) return;
    // A copy of the table entry: only its animation name changes, and it goes back into the table
    // before setState so that the new name is there when Die is entered. Each death sets the name
    // afresh, so a "die_fire" from an earlier death does not linger.
    StateInfo death = getStateInfo(State::Die);
    BroadcastEvent* bus = BroadcastEvent::getInstance();
    bus->postEvent("remove_invisible_cd");
    bus->postEvent("remove_dash_cd");
    const Death how = deathOf(effect);
    death.animationName = how.animation;
    if (how.sound && _sound) _sound->playSoundEffect(how.sound, false);
    setStateInfo(State::Die, death);
    setState(State::Die);
    if (_physics) {
        _physics->setMove(0);
        _physics->removeAllBuffs();
    }
    // Posted last: listeners find the hero already in Die, halted and without buffs.
    bus->postEvent("player_die");
}

void PlayerState::playerRevive(const engine::Vec2& position) {
    // Written directly, past setState, so that Idle is entered from None and not from Die.
    _state = State::None;
    setState(State::Idle);
    setFaceDirection(true);
    if (_physics) _physics->reviveInPosition(position);
    if (_animation) _animation->showEffectRevivie();
}
