#pragma once

#include "enemies/EnemyAI.h"

// The shadow swordsman (type 113): whenever it starts an attack it blinks next to the hero, 100 px
// in front of it at the hero's height, and strikes; its reach (the configured "attack_box") may
// be far longer than its blade. A strike that leaves the hero out of reach leaves it idle at once,
// ready to blink again with no attack pause; standing idle it is a shadow, and the hero's thrown
// weapons pass through it.
class EnemyShadowSword : public EnemyAI {
public:
    static constexpr int kType = 113;
    // How far from the hero it lands.
    static constexpr float kBlinkGap = 100.0f;

    ENGINE_CREATE_FUNC(EnemyShadowSword)

    void lazyInit() override;
    bool isEnemyShadow() override;
    void attackTarget() override;
    void onSpineEvent(const std::string& eventName) override;
    void onEndAnimation(int state) override;
};
