/*
 * Defines the shared geometry constants and the few operations too long to sit inline in the
 * header. Anchor constants are fractions of a size, with (0, 0) at the bottom left and (1, 1) at
 * the top right.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);
const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float radians) const {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Works on the offset from the pivot and adds the pivot back: (2, 0) about (1, 0) by a quarter
    // turn gives (1, 1).
    const Vec2 d = *this - pivot;
    return pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
}

bool Rect::intersectsCircle(const Vec2& center, float radius) const {
    // Clamping the centre finds the rectangle's nearest point, which is the centre itself when it
    // lies inside. The size must not be negative, since std::clamp needs its lower bound first.
    const float nearestX = std::clamp(center.x, getMinX(), getMaxX());
    const float nearestY = std::clamp(center.y, getMinY(), getMaxY());
    const float dx = center.x - nearestX;
    const float dy = center.y - nearestY;
    // Squares avoid a root, and touching counts: offsets 3 and 4 meet a radius of 5.
    return dx * dx + dy * dy <= radius * radius;
}

Rect Rect::unionWithRect(const Rect& r) const {
    // An empty rectangle still counts as a point: Rect::ZERO joined with (5, 5, 2, 2) gives (0, 0,
    // 7, 7).
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
