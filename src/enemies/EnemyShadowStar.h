#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "enemies/EnemyAI.h"

// The shadow star thrower (type 114): each "start_attack" of its attack animation throws a star,
// and after two throws at a hero in sight it rests 5 s before it may attack again. Standing idle
// it is a shadow: the hero's thrown weapons pass through it. It never uses its attack box.
class EnemyShadowStar : public EnemyAI {
public:
    static constexpr int kType = 114;
    static constexpr int kThrowsBeforeRest = 2;
    static constexpr float kRestSeconds = 5.0f;

    ENGINE_CREATE_FUNC(EnemyShadowStar)

    void lazyInit() override;
    bool isEnemyShadow() override;
    bool checkTargetOnAttackRange() override;
    void updateEnemy(float dt) override;
    void onSpineEvent(const std::string& eventName) override;
    void onEndAnimation(int state) override;

    // Throws one star from the hand; null when it could not.
    virtual engine::Node* createArrow();

    float getRestTimer() const { return _restTimer; }
    int getThrowCount() const { return _throwCount; }

protected:
    // For an enemy facing right; mirrored when it faces left.
    engine::Vec2 _bulletOffset;
    engine::Vec2 _bulletVelocity;
    std::vector<engine::Vec2> _bulletShape;
    // While above 0 the hero counts as out of reach.
    float _restTimer = 0.0f;
    // Stars thrown since the hero came into sight or since the last rest.
    int _throwCount = 0;
};
