#pragma once

#include "enemies/EnemyAI.h"

// The lurking monster (type 107): it lies hidden, drawn low and with no body to touch or hit,
// until the hero comes into its vision box; then it bursts out ("appear") and from then on fights
// as an ordinary enemy. Its emergence and its charge ("runattack") both hurt through its attack
// box.
class MonsterLurk : public EnemyAI {
public:
    static constexpr int kType = 107;
    // Drawing order while hidden and once out.
    static constexpr int kHiddenZOrder = 1;
    static constexpr int kEmergedZOrder = 1000;

    ENGINE_CREATE_FUNC(MonsterLurk)

    void lazyInit() override;
    void onInScreen() override;
    void updateEnemy(float dt) override;
    void updateTargetInVision() override;
    void updateTargetOutVision() override;
    void onSpineEvent(const std::string& eventName) override;
    void onEndAnimation(int state) override;
    void onLeaveState(int left, int entered) override;

    // The emergence.
    virtual void setStateActive();

    bool hasAppeared() const { return _appeared; }

protected:
    // The emergence has finished (or a time stop cut it short).
    bool _appeared = false;
};
