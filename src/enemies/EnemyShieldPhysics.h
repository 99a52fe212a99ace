#pragma once

#include "engine/base/Geometry.h"
#include "world/HitInfo.h"
#include "world/PhysicsComponent.h"

class SoundComponent;

// A shieldman's plain shield: a solid kinematic box of its own, which the brain moves with the
// enemy every frame. The hero cannot walk through it and the hero's thrown weapons stop on it
// without hitting (they take it for a solid object); every touch of a hero attack knocks on wood.
// Enemy projectiles pass it.
class EnemyShieldPhysics : public PhysicsComponent {
public:
    static constexpr const char* kName = "EnemyShieldComponent";
    static constexpr const char* kImpactSound = "sfx_impact_wooden_shuriken";
    static constexpr std::uint16_t kMask = 0x0011;  // the hero and the hero's attacks

    ENGINE_CREATE_FUNC(EnemyShieldPhysics)
    EnemyShieldPhysics();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    // Whether a shield held by an enemy facing that way stops the hit: a thrown weapon flying
    // towards its face, or not flying sideways at all.
    static bool stopsThrow(const HitInfo& hit, const PhysicsComponent* weapon, bool facingRight);

protected:
    SoundComponent* _sound = nullptr;
};
