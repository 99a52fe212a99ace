/*
 * Small value types for 2D positions, extents and upright rectangles, on which the transforms are
 * built. Operators return new values, and the compound forms change the vector in place. A
 * rectangle stores its origin and size and derives its far edges on demand, so moving the origin
 * moves the whole rectangle. Nothing here checks its input: negative sizes and divisions by zero
 * go through as plain float arithmetic.
 */
#pragma once

#include <cmath>

namespace engine {

// A point or a vector in pixels (design units).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact float comparison; for computed positions use fuzzyEquals.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing, but the limit must then be squared too: within 5
    // means at most 25.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float distanceSquared(const Vec2& o) const { return (*this - o).lengthSquared(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector: (1, 0) cross (0, 1) is 1. Parallel
    // vectors give 0.
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // Angle of the vector in radians, counter-clockwise from +x.
    float getAngle() const { return std::atan2(y, x); }
    Vec2 getNormalized() const {
        const float len = length();
        // A zero vector has no direction and stays zero, where dividing by its length would give
        // NaN.
        return len > 0.0f ? Vec2(x / len, y / len) : Vec2();
    }
    void normalize() { *this = getNormalized(); }
    // Rotated counter-clockwise by the given radians about the origin.
    Vec2 rotateByAngle(const Vec2& pivot, float radians) const;
    // t is not clamped, so values outside 0 to 1 run past the ends. From (0, 0) to (10, 20), t =
    // 0.25 gives (2.5, 5).
    Vec2 lerp(const Vec2& to, float t) const { return *this + (to - *this) * t; }
    // Checks each axis on its own, so the tolerance is a square rather than a circle: an offset of
    // (1, 1) passes with a variance of 1 although the distance is about 1.41.
    bool fuzzyEquals(const Vec2& o, float variance) const {
        return std::fabs(x - o.x) <= variance && std::fabs(y - o.y) <= variance;
    }
};

// Lets the factor stand on the left as well, as in 2 * v.
inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    // Explicit, while the conversion back to Vec2 is implicit: a size can be passed as a vector,
    // but a point does not silently become a size.
    explicit constexpr Size(const Vec2& v) : width(v.x), height(v.y) {}

    static const Size ZERO;

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
    constexpr Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    // Allows mixed sums such as Vec2(1, 1) + Size(2, 3), which gives the Vec2 (3, 4).
    constexpr operator Vec2() const { return {width, height}; }  // NOLINT
};

// The origin is the corner with the smallest x and y as long as the size is not negative. A
// negative width puts getMaxX below getMinX, and then no point is contained.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    static const Rect ZERO;

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    // Edges count as inside.
    bool containsPoint(const Vec2& p) const {
        // Because both ends are included, a rectangle of zero size still contains its origin, and
        // a point on the shared edge of two neighbours is in both.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Rectangles that only touch along an edge intersect.
    bool intersectsRect(const Rect& r) const {
        // Looks for a gap on either axis; without one the rectangles meet. Spans 0 to 10 and 11 to
        // 20 in x are apart whatever their y.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool intersectsCircle(const Vec2& center, float radius) const;
    Rect unionWithRect(const Rect& r) const;
    // Compares origin and size exactly, without a tolerance.
    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator==(const Rect& r) const { return equals(r); }
    bool operator!=(const Rect& r) const { return !equals(r); }
};

// The factor is pi / 180, so 180 degrees gives about 3.14159; the function below uses its inverse.
constexpr float degreesToRadians(float degrees) { return degrees * 0.01745329252f; }
constexpr float radiansToDegrees(float radians) { return radians * 57.29577951f; }

}  // namespace engine
