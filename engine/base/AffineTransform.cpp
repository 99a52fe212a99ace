/*
 * Builds, combines and inverts 2D affine transforms, with the matrix in a to d and the shift in tx
 * and ty. The formulas all follow the column layout given in the header, so a change to it must
 * reach each of them.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

const AffineTransform AffineTransform::IDENTITY{};

Rect AffineTransform::applyToRect(const Rect& r) const {
    // A rotation can make any corner the extreme one, so all four are mapped. The result is the
    // upright box around them: a unit square turned by 45 degrees gives sides of about 1.41.
    const Vec2 corners[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                             apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::operator*(const AffineTransform& o) const {
    AffineTransform r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    // The other's shift passes through this matrix first: scale(2, 2) * translation(3, 0) has tx =
    // 6, the reverse order tx = 3.
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

AffineTransform AffineTransform::inverted() const {
    const float det = determinant();
    // A degenerate transform (a scale of 0) has no inverse; points collapse onto the origin.
    if (det == 0.0f || !std::isfinite(det)) return {0, 0, 0, 0, 0, 0};
    const float inv = 1.0f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The shift is undone in the inverse's own scale: scale 2 with tx = 6 inverts to scale 0.5
    // with tx = -3.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    const float radians = degreesToRadians(degrees);
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    // With y pointing up, 90 degrees takes (1, 0) to (0, -1).
    return {cs, -sn, sn, cs, 0, 0};
}

}  // namespace engine
