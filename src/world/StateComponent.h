#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "world/BaseComponent.h"

class SpineComponent;

// The states an entity's state machine moves through; -1 is none.
namespace State {
constexpr int None = -1;
constexpr int Idle = 0;
constexpr int Move = 1;
constexpr int Run = 2;
constexpr int Jump1 = 3;
constexpr int Jump2 = 4;
constexpr int Fall = 5;
constexpr int FallLoop = 6;
constexpr int Stick = 7;
constexpr int Die = 8;
constexpr int Die2 = 9;
constexpr int Die3 = 10;
constexpr int Removed = 11;
constexpr int Attack = 12;
constexpr int Dash = 13;
constexpr int Hide = 14;
constexpr int Active = 15;
constexpr int Inactive = 16;
constexpr int EndStage = 17;
constexpr int Stun = 18;
constexpr int Revive = 19;
constexpr int Transfiguration = 20;
constexpr int CastSkill = 21;
constexpr int UseTimeStop = 23;
}  // namespace State

// A cross-fade into a state from an earlier one.
struct MixInfo {
    int fromState = State::None;
    float duration = 0.0f;
};

// One state's entry: which animation, looping or not, the state that follows a one-shot, its
// speed and its cross-fades.
struct StateInfo {
    StateInfo() = default;
    StateInfo(std::string name, bool loop, int next, std::vector<MixInfo> mixes = {})
        : animationName(std::move(name)), loop(loop), nextState(next), mixes(std::move(mixes)) {}

    std::string animationName;
    bool loop = false;
    int nextState = State::None;
    float timeScale = 1.0f;
    std::vector<MixInfo> mixes;
};

// An entity's state machine over its skeleton animations: plays a state's animation when the
// state changes, passes on the skeleton's events and animation ends, moves on to the next state
// when a one-shot ends, and removes the node when the entity reaches the removed state.
class StateComponent : public BaseComponent {
public:
    static constexpr const char* kName = "StateComponent";

    ENGINE_CREATE_FUNC(StateComponent)
    StateComponent();
    ~StateComponent() override;

    // Finds the node's skeleton component and initialises it at once.
    void lazyInit() override;

    // A change unless the state is the current one or the entity is dead.
    virtual void setState(int state);
    virtual void replaceStateInfo(int state, const StateInfo& info);
    virtual void setEventListener(const std::function<void(const std::string&)>& listener);
    virtual void setStateInfo(int state, const StateInfo& info);
    virtual void removeStateInfo(int state);
    virtual StateInfo getStateInfo(int state) const;
    virtual bool isDead() const;
    virtual bool isDisable() const;
    virtual bool isCastSKill() const;
    // The change, whatever the current state (revival).
    virtual void setNewState(int state);
    // The entry's animation name (empty text without an entry); valid until the table changes.
    virtual const std::string& getAnimationName(int state) const;
    virtual void onEvent(const std::string& name);
    virtual void onEndAnimation();

    int getState() const { return _state; }
    int getPreviousState() const { return _previousState; }
    SpineComponent* getSpine() const { return _spine.get(); }

    // Called with the current state whenever an animation this component started completes.
    std::function<void(int state)> _endAnimationListener;
    // Called when the current state gives way to another (not when a state starts again), with
    // the state left and the one entered, before the new one plays. What a state begins (a dash,
    // a hide, a lowered shield) ends here however the state is left: its animation's end or
    // event never comes once another state has replaced it. The listener must not change the
    // state itself.
    std::function<void(int left, int entered)> _leaveStateListener;

protected:
    void onAnimationCompleted(bool loop, int next);
    // Ends the entity on the engine's next action update.
    void removeByAction();

    int _state = State::None;
    int _previousState = State::None;
    engine::RefPtr<SpineComponent> _spine;
    std::map<int, StateInfo> _stateInfos;
    std::function<void(const std::string&)> _eventListener;

private:
    std::shared_ptr<StateComponent*> _self;
    // How deep the one-shots without animation that end at once are nested.
    std::size_t _instantEnds = 0;
};
