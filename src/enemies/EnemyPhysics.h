#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "world/PhysicsComponent.h"

class EnemyConfig;

// The body under every enemy brain: an upright capsule of the configured "body_box" standing on
// the node's origin (the middle of the feet; the map object's x is the body's left edge). The
// node follows the body every frame. Only ground pushes an enemy: every other contact is switched
// off before it is solved, so the hero's weapons and bombs overlap it without moving it. A
// walking enemy glides (no friction), a standing one holds still on slopes.
class EnemyPhysics : public PhysicsComponent {
public:
    static constexpr std::uint16_t kMask = 0x0054;  // ground, player attack, bomb or rock

    ENGINE_CREATE_FUNC(EnemyPhysics)
    EnemyPhysics();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void onEndContact(b2Fixture* other, b2Contact* contact) override;
    void onPreSolve(b2Fixture* other, b2Contact* contact, const b2Manifold* oldManifold) override;

    // Floor bookkeeping and the contact's friction.
    virtual void handleContactGround(b2Fixture* ground, b2Contact* contact);

    b2Fixture* getGroundFixture() const { return _groundFixture; }
    const engine::Size& getBodySize() const { return _bodySize; }
    EnemyConfig* getConfig() const { return _config; }

protected:
    void onUpdate(float dt) override;
    void buildCapsuleBody();

    b2Fixture* _groundFixture = nullptr;
    engine::Size _bodySize;
    EnemyConfig* _config = nullptr;
};
