/*
 * Reshapes a trap's hurting box from a pixel rectangle, editing the present polygon where it can
 * and otherwise replacing the shape, then brings the body to the node.
 */
#include "objects/TrapAttackBoxPhysics.h"

void TrapAttackBoxPhysics::updateAttackBox(const engine::Rect& rect) {
    if (!_body) return;
    const engine::Vec2 centre(rect.getMidX(), rect.getMidY());
    const float halfWidth = rect.size.width / 2.0f / kPixelsPerMeter;
    const float halfHeight = rect.size.height / 2.0f / kPixelsPerMeter;
    b2Fixture* fixture = _body->GetFixtureList();
    // Written as negated comparisons so that a NaN size also counts as no area.
    if (!(halfWidth > 0.0f) || !(halfHeight > 0.0f)) {
        if (fixture) removeAllShape();
    } else if (fixture && fixture->GetType() == b2Shape::e_polygon && !(_physicsWorld && _physicsWorld->isLocked())) {
        static_cast<b2PolygonShape*>(fixture->GetShape())->SetAsBox(halfWidth, halfHeight, toMeters(centre), 0.0f);
    } else {
        if (fixture) removeAllShape();
        addBoxShape(rect.size.width, rect.size.height, centre, 0.0f);
    }
    updatePhysicsTransform(engine::Vec2::ZERO);
}
