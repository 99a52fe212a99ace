#pragma once

#include "engine/base/Geometry.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "objects/TrapComponent.h"
#include "world/ObjectManager.h"

// A torch on a wall (type 54) whose flame kills with the fire death inside the rectangle of its
// "attack_box" text ("x,y,width,height" relative to the node), mirrored with the torch for
// "direction" -1. The torch's own body touches nothing; its flame is switched off with it outside
// the activation area.
class WallTorch : public TrapComponent {
public:
    static constexpr ObjectType kType = 54;
    static constexpr const char* kFrame = "wall_torch";
    static constexpr const char* kParticles = "particles/wall_torch.plist";

    ENGINE_CREATE_FUNC(WallTorch)
    WallTorch();

    void lazyInit() override;
    void onInScreen() override;
    void onOutScreen() override;

    virtual void initAnimation();
    virtual void enableAttackBox();
    virtual void disableAttackBox();

    TrapAttackBoxPhysics* getAttackBox() const { return _attackBox; }
    engine::ParticleSystemQuad* getFire() const { return _fire; }
    const engine::Rect& getFireRect() const { return _fireRect; }

protected:
    TrapAttackBoxPhysics* _attackBox = nullptr;  // a sibling component, owned by the node
    engine::ParticleSystemQuad* _fire = nullptr;  // a child of the node
    engine::Rect _fireRect;
    int _facing = 1;
};
