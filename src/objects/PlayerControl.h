#pragma once

#include "core/EventManager.h"
#include "world/BaseComponent.h"

class PlayerPhysics;
class StateComponent;

// Turns the numbered touch commands of the id-keyed bus into calls on the hero's driving
// component, refusing them while the hero is dead, stunned (hooked) or this component is
// disabled. It listens to the nine commands from its construction to its destruction.
class PlayerControl : public BaseComponent, public EventHandler {
public:
    static constexpr const char* kName = "PlayerControl";

    ENGINE_CREATE_FUNC(PlayerControl)
    PlayerControl();
    ~PlayerControl() override;

    void lazyInit() override;
    void handleEvent(crv::Event& event) override;
    // Whether a command sent now would be acted on: what is paid for a command (a time stop, a
    // bomb) is paid only then.
    bool acceptsCommands() const;

    PlayerPhysics* _physics = nullptr;
    StateComponent* _state = nullptr;
};
