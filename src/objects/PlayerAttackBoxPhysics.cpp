#include "objects/PlayerAttackBoxPhysics.h"

#include "enemies/EnemyAI.h"
#include "world/PhysicsCategory.h"

PlayerAttackBoxPhysics::PlayerAttackBoxPhysics() {
    _categoryBits = PhysicsCategory::PlayerAttack;
    _maskBits = PhysicsCategory::Enemy | PhysicsCategory::Ground | PhysicsCategory::Object;
    _isSensor = true;
}

void PlayerAttackBoxPhysics::lazyInit() {
    PhysicsComponent::lazyInit();
    // No shape until a swing gives it one.
    changeWhenUnlocked([this] { setUpThrownBody(*this, 0.0f, {}, engine::Vec2::ZERO); });
}

void PlayerAttackBoxPhysics::onUpdate(float) {}

void PlayerAttackBoxPhysics::updateAttackBox(const std::vector<engine::Vec2>& points, const engine::Vec2& offset) {
    if (points.empty() || !_body || !_physicsWorld || _physicsWorld->isLocked()) return;
    std::vector<b2Vec2> meters;
    meters.reserve(points.size());
    for (const engine::Vec2& point : points) meters.push_back(toMeters(point));
    if (!isUsablePolygon(meters)) {
        removeAllShape();
        return;
    }
    b2Fixture* fixture = _body->GetFixtureList();
    if (fixture && fixture->GetType() == b2Shape::e_polygon) {
        static_cast<b2PolygonShape*>(fixture->GetShape())->Set(meters.data(), static_cast<int32>(meters.size()));
    } else {
        if (fixture) removeAllShape();
        addPolygonShape(points);
    }
    updatePhysicsTransform(offset);
}

void PlayerAttackBoxPhysics::onBeginContact(b2Fixture* other, b2Contact*) {
    if (!other || !(other->GetFilterData().categoryBits & PhysicsCategory::Enemy)) return;
    auto* enemy = dynamic_cast<EnemyAI*>(fromBody(other->GetBody()));
    if (!enemy) return;
    const engine::Vec2 box = getPosition();
    const engine::Vec2 target = enemy->getPosition();
    if (isGroundBetween(engine::Vec2(box.x, target.y), target)) return;
    HitInfo hit = _hitInfo;
    enemy->hit(hit, engine::Vec2::ZERO);
}

bool PlayerAttackBoxPhysics::isGroundBetween(const engine::Vec2& from, const engine::Vec2& to) {
    if (!_physicsWorld) return false;
    bool blocked = false;
    _rayCastObject.setCallback([&blocked](b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float) {
        if (fixture->GetFilterData().categoryBits & PhysicsCategory::Ground) blocked = true;
        return 1.0f;
    });
    _rayCastObject.RayCast(_physicsWorld, toMeters(from), toMeters(to));
    _rayCastObject.setCallback(nullptr);
    return blocked;
}
