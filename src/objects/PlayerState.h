#pragma once

#include "engine/base/Geometry.h"
#include "world/HitInfo.h"
#include "world/StateComponent.h"

class PlayerAnimation;
class PlayerConfig;
class PlayerPhysics;
class SoundComponent;

// What the hero's hands do on the skeleton's hand track, over whatever the body plays.
namespace HandState {
constexpr int None = 0;
constexpr int Throw = 1;
constexpr int ThrowFromWall = 2;
constexpr int Sword = 3;
constexpr int Bomb = 4;
}  // namespace HandState

// The hero's state machine: the table from each hero state to its animation, the slide dust that
// goes with States 6 and 7, the hand track (throws and sword swings, whose skeleton events throw
// the weapon and switch the sword box), and the entries of death and revival.
class PlayerState : public StateComponent {
public:
    ENGINE_CREATE_FUNC(PlayerState)
    PlayerState();

    void lazyInit() override;
    void setNewState(int state) override;

    // Nothing when the hand already does that.
    virtual void setHandState(int handState);
    // The death with its animation and sound by the hit's effect (nothing when already dead).
    virtual void playerDie(HitEffect effect);
    // Idle again at the position; the control comes back when the revival effect ends.
    virtual void playerRevive(const engine::Vec2& position);
    // Always switches the sword box off first. False when the skeleton refuses the animation: the
    // hand is then free again (hand state 0).
    virtual bool setNewHandState(int handState);

    int getHandState() const { return _handState; }

    PlayerPhysics* _physics = nullptr;
    PlayerAnimation* _animation = nullptr;
    SoundComponent* _sound = nullptr;
    PlayerConfig* _config = nullptr;

protected:
    void onHandEvent(const std::string& name);

    int _handState = HandState::None;
};
