#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "enemies/EnemyAI.h"

// The archer (type 102): the base brain's patrol, charge and attack, but its attack shoots an
// arrow when the animation fires its "attack" event. An attack that ends with the hero out of
// range leaves it idle at once, ready to shoot again without the attack pause.
class EnemyBowman : public EnemyAI {
public:
    static constexpr int kType = 102;

    ENGINE_CREATE_FUNC(EnemyBowman)

    void lazyInit() override;
    void onEnemyDie() override;
    void attackTarget() override;
    void onSpineEvent(const std::string& eventName) override;
    void onEndAnimation(int state) override;

    // Shoots one arrow from the bow; null when it could not.
    virtual engine::Node* createArrow();

    const engine::Vec2& getBulletOffset() const { return _bulletOffset; }
    const engine::Vec2& getBulletVelocity() const { return _bulletVelocity; }

protected:
    // For a bowman facing right; mirrored when it faces left.
    engine::Vec2 _bulletOffset;
    engine::Vec2 _bulletVelocity;
    std::vector<engine::Vec2> _bulletShape;
};
