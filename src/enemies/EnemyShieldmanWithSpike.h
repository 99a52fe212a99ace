#pragma once

#include "engine/base/Geometry.h"
#include "enemies/EnemyAI.h"

class ShieldWithSpikePhysics;

// The spiked shieldman (type 115): it carries a spiked shield flat over its head until it first
// sees the hero, then holds it in front for good and rams the hero. It never plays an attack: its
// attack box, on from the start and outlining the spikes in every animation, does the damage, and
// keeps doing it from its remains. It turns at ledges earlier than others, even with the hero in
// sight, and at most once a second towards the hero.
class EnemyShieldmanWithSpike : public EnemyAI {
public:
    static constexpr int kType = 115;
    // The ground probe lies this much further ahead than the brain's.
    static constexpr float kEarlierTurn = 20.0f;
    // The flat shield rides this far forward and up.
    static constexpr float kFlatShieldAhead = 4.0f;
    static constexpr float kFlatShieldHeight = 90.0f;
    // The raised shield's centre is this far above the body's origin.
    static constexpr float kRaisedShieldLift = 5.0f;

    ENGINE_CREATE_FUNC(EnemyShieldmanWithSpike)

    void lazyInit() override;
    void die() override;
    void bulletHit(HitInfo& hit, PhysicsComponent* weapon) override;
    void updateMoving() override;
    bool checkMovingOnGround() override;
    void updateEnemy(float dt) override;
    void attackTarget() override;
    void faceToTarget() override;

    virtual void initShield();
    virtual void updateShieldPos();

    bool isShieldRaised() const { return _shieldRaised; }
    ShieldWithSpikePhysics* getShield() const { return _shield; }
    // How often the shield's fixture has been made: once per change of its form.
    int getShieldShapeChanges() const { return _shieldShapeChanges; }

protected:
    void raiseShield();
    // Gives the shield its fixture for the form, unless it has it already.
    void shapeShield(bool raised, bool facingRight);

    engine::Vec2 _shieldOffset;
    ShieldWithSpikePhysics* _shield = nullptr;  // owned by the node
    bool _shieldRaised = false;
    engine::Size _shieldSize;
    // The form the shield's fixture has: 0 none yet, else flat or raised, facing right or left.
    int _shieldForm = 0;
    int _shieldShapeChanges = 0;
};
