/*
 * Keeps a sensor polygon in step with an animation slot and passes a hit to the enemies it meets.
 * A caller reads the outline with readSlotOutline and hands it to updateAttackBox, which reshapes
 * and places the body; contacts then arrive in onBeginContact, where a ray cast can veto the hit.
 */
#include "objects/PlayerAttackBoxPhysics.h"

#include "core/Utils.h"
#include "enemies/EnemyAI.h"
#include "world/PhysicsCategory.h"

#include <algorithm>
#include <array>
#include <span>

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
    // Box2D forbids shape changes during a step, so a call in a locked world is dropped and the
    // previous shape stays.
    if (points.empty() || !_body || !_physicsWorld || _physicsWorld->isLocked()) return;
    // More points than Box2D takes make no usable polygon.
    std::array<b2Vec2, b2_maxPolygonVertices> meters;
    // The copy is capped so that it cannot overrun the array. With room for 8, a list of 10 copies
    // 8 and is then refused by the size test below.
    const std::size_t count = std::min(points.size(), meters.size());
    for (std::size_t i = 0; i < count; ++i) meters[i] = toMeters(points[i]);
    if (points.size() > meters.size() || !isUsablePolygon(std::span<const b2Vec2>(meters.data(), count))) {
        removeAllShape();
        return;
    }
    b2Fixture* fixture = _body->GetFixtureList();
    if (fixture && fixture->GetType() == b2Shape::e_polygon) {
        // Reshaping the existing fixture avoids destroying and creating one every frame.
        static_cast<b2PolygonShape*>(fixture->GetShape())->Set(meters.data(), static_cast<int32>(count));
    } else {
        if (fixture) removeAllShape();
        addPolygonShape(points);
    }
    updatePhysicsTransform(offset);
}

const std::vector<engine::Vec2>& PlayerAttackBoxPhysics::readSlotOutline(spine::Slot* slot, int direction) {
    Utils::getPolygonBody(slot, engine::Vec2::ZERO, direction, _slotOutline);
    return _slotOutline;
}

void PlayerAttackBoxPhysics::onBeginContact(b2Fixture* other, b2Contact*) {
    if (!other || !(other->GetFilterData().categoryBits & PhysicsCategory::Enemy)) return;
    auto* enemy = dynamic_cast<EnemyAI*>(fromBody(other->GetBody()));
    if (!enemy) return;
    const engine::Vec2 box = getPosition();
    const engine::Vec2 target = enemy->getPosition();
    // The ray is level: a box at (100, 40) and an enemy at (160, 90) are tested from (100, 90) to
    // (160, 90).
    if (isGroundBetween(engine::Vec2(box.x, target.y), target)) return;
    HitInfo hit = _hitInfo;
    enemy->hit(hit, engine::Vec2::ZERO);
}

bool PlayerAttackBoxPhysics::isGroundBetween(const engine::Vec2& from, const engine::Vec2& to) {
    if (!_physicsWorld) return false;
    bool blocked = false;
    _rayCastObject.setCallback([&blocked](b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float) {
        if (fixture->GetFilterData().categoryBits & PhysicsCategory::Ground) blocked = true;
        // Returning 1 keeps the ray at full length, so ground behind another fixture is still
        // found.
        return 1.0f;
    });
    _rayCastObject.RayCast(_physicsWorld, toMeters(from), toMeters(to));
    // The callback refers to a local variable and must not outlive this call.
    _rayCastObject.setCallback(nullptr);
    return blocked;
}
