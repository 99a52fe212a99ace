#pragma once

#include "engine/base/RefPtr.h"
#include "enemies/EnemyAI.h"
#include "spine/AnimationState.h"

// The long-necked enemy (type 116): a melee enemy that reaches a hero standing higher than its own
// body by stretching its neck. The neck rises on the skeleton's overlay track ("up", drawn as 400 px
// a second) for as long as the height difference takes, holds there while the attack strikes, and
// comes down over the same time ("down"). Walls do not hide the hero from it; while it sees the
// hero it stops in front of them rather than walking into them.
class EnemyLongNeck : public EnemyAI {
public:
    static constexpr int kType = 116;
    // How fast the neck rises, in px/s: "up" and "down" each cover this in one second.
    static constexpr float kNeckSpeed = 400.0f;

    ENGINE_CREATE_FUNC(EnemyLongNeck)

    void lazyInit() override;
    bool checkTargetOnVision() override;
    bool checkTargetOnAttackRange() override;
    void updateMoving() override;
    void attackTarget() override;
    void onSpineEvent(const std::string& eventName) override;
    void onEndAnimation(int state) override;

    bool isNeckRaised() const { return _neckRaised; }
    float getNeckTrackTime() const { return _neckTrackTime; }

protected:
    void onUpdate(float dt) override;
    // The rise has reached the hero's height: hold the neck there and strike.
    void strikeFromAbove();
    // Lowers the neck from that point of "down" (seconds).
    void lowerNeck(float trackTime);

    bool _neckRaised = false;
    // Where "down" starts so that it mirrors the rise, 0 to 1 s.
    float _neckTrackTime = 0.0f;
    // The rise, kept until the strike holds it.
    engine::RefPtr<spine::TrackEntry> _neckRise;
};
