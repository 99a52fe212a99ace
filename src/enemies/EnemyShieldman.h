#pragma once

#include "engine/base/Geometry.h"
#include "enemies/EnemyAI.h"

class EnemyShieldPhysics;
class EnemySound;

// The shieldman (type 104): it holds a plain shield ("shield_box", its centre at "shield_offset"
// for an enemy facing right) in front of it and lowers it for the blow, between its attack's
// "start_attack" and "end_attack". Thrown weapons from the front never hurt it, not even during
// the blow; swords, dashes and bombs do, and a throw from behind does.
class EnemyShieldman : public EnemyAI {
public:
    static constexpr int kType = 104;

    ENGINE_CREATE_FUNC(EnemyShieldman)

    void lazyInit() override;
    void die() override;
    void bulletHit(HitInfo& hit, PhysicsComponent* weapon) override;
    void onInScreen() override;
    void onOutScreen() override;
    void updateEnemy(float dt) override;
    void onSpineEvent(const std::string& eventName) override;
    void onLeaveState(int left, int entered) override;

    virtual void initShield();
    virtual void updateShieldPos();

    EnemyShieldPhysics* getShield() const { return _shield; }

protected:
    engine::Vec2 _shieldOffset;
    EnemyShieldPhysics* _shield = nullptr;  // owned by the node
};

// Both shieldmen's sounds.
void setShieldmenSounds(EnemySound* sound);
