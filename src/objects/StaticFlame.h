#pragma once

#include "engine/nodes/ParticleSystemQuad.h"
#include "objects/TrapComponent.h"
#include "world/ObjectManager.h"

// A fire that burns for ever (type 53) and kills on touch with the fire death, with the fire's
// sound at each hit it deals. Outside the activation area it is hidden and its flames pause.
class StaticFlame : public TrapComponent {
public:
    static constexpr ObjectType kType = 53;
    static constexpr const char* kFrame = "static_flame";
    static constexpr const char* kParticles = "particles/static_flame.plist";
    static constexpr float kFireHeight = 20.0f;
    static constexpr const char* kFireSound = "sfx_fire";

    ENGINE_CREATE_FUNC(StaticFlame)
    StaticFlame();

    void lazyInit() override;
    void onInScreen() override;
    void onOutScreen() override;
    void playerHitTrap() override;

    virtual void initAnimation();

    engine::ParticleSystemQuad* getFire() const { return _fire; }

protected:
    engine::ParticleSystemQuad* _fire = nullptr;  // a child of the node
};
