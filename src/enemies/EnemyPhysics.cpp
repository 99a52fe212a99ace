#include "enemies/EnemyPhysics.h"

#include <cmath>

#include "enemies/EnemyConfig.h"
#include "world/PhysicsCategory.h"

EnemyPhysics::EnemyPhysics() {
    _categoryBits = PhysicsCategory::Enemy;
    _maskBits = kMask;
}

void EnemyPhysics::lazyInit() {
    PhysicsComponent::lazyInit();
    _config = getComponent<EnemyConfig>(ConfigComponent::kName);
    // Room for what it touches made with its body, not at its first touch in a fight.
    _contactCounts.reserve(kUsualBodiesInTouch);
    changeWhenUnlocked([this] { buildCapsuleBody(); });
}

void EnemyPhysics::buildCapsuleBody() {
    if (!_body) return;
    if (_config) _bodySize = _config->getSize("body_box");
    setBodyType(b2_dynamicBody);
    _body->SetFixedRotation(true);
    _body->SetBullet(true);
    _capsuleFixtures = addCapsuleShape(_bodySize.width, _bodySize.height, engine::Vec2(0.0f, _bodySize.height / 2.0f));
    updatePhysicsTransform(engine::Vec2::ZERO);
    const engine::Vec2 mapPosition = _config ? _config->getPosition() : engine::Vec2::ZERO;
    if (mapPosition != engine::Vec2::ZERO && _owner) {
        _owner->setPosition(mapPosition + engine::Vec2(_bodySize.width / 2.0f, 0.0f));
        updatePhysicsTransform(engine::Vec2::ZERO);
    }
}

void EnemyPhysics::onUpdate(float) { updateNodeTransform(engine::Vec2::ZERO); }

void EnemyPhysics::onBeginContact(b2Fixture* other, b2Contact* contact) {
    if (other && other->GetFilterData().categoryBits == PhysicsCategory::Ground && fromBody(other->GetBody())) {
        handleContactGround(other, contact);
    }
}

void EnemyPhysics::onPreSolve(b2Fixture* other, b2Contact* contact, const b2Manifold*) {
    if (!other || !contact) return;
    if (other->GetFilterData().categoryBits == PhysicsCategory::Ground) {
        handleContactGround(other, contact);
    } else {
        contact->SetEnabled(false);
    }
}

void EnemyPhysics::onEndContact(b2Fixture*, b2Contact*) { _groundFixture = nullptr; }

void EnemyPhysics::handleContactGround(b2Fixture* ground, b2Contact* contact) {
    if (!ground || !contact) return;
    // 1. The normal towards the ground and the way the enemy moves.
    const engine::Vec2 normal = getContactManifoldVector(contact);
    const int vx = static_cast<int>(getVelocity().x);
    const float side = vx > 0 ? 1.0f : -1.0f;
    // 2. and 3. A surface the enemy moves away from changes nothing; otherwise a floor is kept
    //    and a face that stopped being one is let go.
    if (static_cast<int>(normal.x * side) >= 0) {
        const bool floor = ground->GetFriction() == 0.0f ? normal.y <= -0.99f : normal.y < -0.5f;
        if (floor) {
            _groundFixture = ground;
        } else if (_groundFixture == ground) {
            _groundFixture = nullptr;
        }
    }
    // 4. Standing still holds; moving glides.
    contact->SetFriction(vx == 0 && _groundFixture ? ground->GetFriction() : 0.0f);
}
