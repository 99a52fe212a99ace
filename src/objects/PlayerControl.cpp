/*
 * Passes commands from EventManager on to PlayerPhysics. Listening starts in the constructor, so
 * an event can arrive before lazyInit has found the siblings; acceptsCommands refuses it while
 * _physics is null. For some commands a button update goes out on BroadcastEvent before the hero
 * acts.
 */
#include "objects/PlayerControl.h"

#include "core/BroadcastEvent.h"
#include "objects/PlayerPhysics.h"
#include "world/StateComponent.h"

namespace {
// Attaching and detaching both walk this list, so a new command needs an entry here and a case in
// handleEvent.
constexpr EventId kCommands[] = {EventId::MOVE_RIGHT, EventId::MOVE_LEFT, EventId::STOP_MOVE,
                                 EventId::JUMP,       EventId::DASH,      EventId::ATTACK,
                                 EventId::INVISIBLE,  EventId::TIME_STOP, EventId::THROW_BOMB};
}  // namespace

PlayerControl::PlayerControl() {
    for (EventId id : kCommands) EventManager::getInstance()->attachEvent(id, this);
}

PlayerControl::~PlayerControl() {
    for (EventId id : kCommands) EventManager::getInstance()->detachEvent(id, this);
}

void PlayerControl::lazyInit() {
    _physics = getComponent<PlayerPhysics>(PhysicsComponent::kName);
    _state = getComponent<StateComponent>(StateComponent::kName);
}

bool PlayerControl::acceptsCommands() const {
    if (!isEnabled() || !_physics) return false;
    // A hero without a state component counts as able to act.
    return !_state || (!_state->isDead() && !_state->isDisable());
}

void PlayerControl::handleEvent(crv::Event& event) {
    if (!acceptsCommands()) return;
    BroadcastEvent* bus = BroadcastEvent::getInstance();
    switch (event.getId()) {
        // Only stores the direction; the speed follows in the next PlayerPhysics update.
        case EventId::MOVE_RIGHT: _physics->setMove(1); break;
        case EventId::MOVE_LEFT: _physics->setMove(-1); break;
        case EventId::STOP_MOVE: _physics->setMove(0); break;
        case EventId::JUMP: _physics->jump(false); break;
        case EventId::DASH:
            // Posted whether or not the dash starts. PlayerPhysics::onUpdate posts false again
            // once the hero is neither sliding, dashing, hiding nor stopping time.
            bus->postEvent("disable_button_timestop", engine::Value(true));
            _physics->dash();
            break;
        case EventId::ATTACK: _physics->doAttack(); break;
        case EventId::INVISIBLE:
            bus->postEvent("disable_button_timestop", engine::Value(true));
            _physics->invisible();
            break;
        case EventId::TIME_STOP:
            bus->postEvent("update_btn_use_time_stop", engine::Value(0));
            _physics->useTimeStop();
            break;
        case EventId::THROW_BOMB: _physics->thowBom(); break;
    }
}
