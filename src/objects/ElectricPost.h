#pragma once

#include "engine/base/Geometry.h"
#include "objects/TrapComponent.h"
#include "world/ObjectManager.h"

class LightningBoltNode;

// A pair of posts (type 60) with a lightning bolt between them: every "duration" + "delay"
// seconds a fresh bolt flashes and, for "duration" seconds, the trap attack box in the rectangle
// of its "attack_box" text kills with the fire death; then it is harmless for "delay" seconds.
// The posts' own body touches nothing. Outside the activation area the box is off.
class ElectricPost : public TrapComponent {
public:
    static constexpr ObjectType kType = 60;
    static constexpr const char* kFrame = "electric_post";
    static constexpr const char* kFlashSound = "sfx_electricpillars";

    ENGINE_CREATE_FUNC(ElectricPost)
    ElectricPost();

    void lazyInit() override;
    void onInScreen() override;
    void onOutScreen() override;
    void updateObject(float dt) override;

    virtual void initAnimation();
    virtual void enableAttackBox();
    virtual void disableAttackBox();

    TrapAttackBoxPhysics* getAttackBox() const { return _attackBox; }
    LightningBoltNode* getBolt() const { return _bolt; }
    const engine::Rect& getBoltRect() const { return _boltRect; }

protected:
    TrapAttackBoxPhysics* _attackBox = nullptr;  // a sibling component, owned by the node
    LightningBoltNode* _bolt = nullptr;           // a child of the node
    engine::Rect _boltRect;
    float _delay = 0.0f;
    float _duration = 0.0f;
    float _cycleTimer = 0.0f;
};
