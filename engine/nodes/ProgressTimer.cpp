/*
 * Turns a percentage into a polygon in node space and draws just that part of a sprite's picture.
 * getVisiblePolygon() picks the bar or radial shape, and draw() finds the matching texture pixels
 * through texturePixelAt(). A rectangle goes out as one quad, a partial sector as a triangle fan
 * around its first point, so the point order of both shapes matters to draw().
 */
#include "engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/director/Director.h"
#include "engine/director/Renderer.h"
#include "engine/nodes/Creation.h"
#include "engine/nodes/TextureRegion.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Clockwise angle from straight up, in [0, 2pi); mirrored to counter-clockwise when `mirror`.
float sweepAngle(const Vec2& from, const Vec2& to, bool mirror) {
    const Vec2 d = to - from;
    // Passing x before y makes 0 point straight up and angles grow clockwise: d = (1, 0) gives
    // pi/2, a quarter turn.
    float angle = std::atan2(mirror ? -d.x : d.x, d.y);
    // atan2 is negative on the left half; straight left gives -pi/2, which becomes 3pi/2, the 75
    // percent mark.
    if (angle < 0.0f) angle += kTwoPi;
    return angle;
}

// Where a ray from `center` at a sweep angle leaves the box [0, size].
Vec2 boxExit(const Vec2& center, const Size& size, float angle, bool mirror) {
    const Vec2 direction((mirror ? -1.0f : 1.0f) * std::sin(angle), std::cos(angle));
    // Each wall the ray heads for gives a distance, and the smallest is the first one hit. From
    // (50, 50) in a 100 x 100 box, angle 0 meets only the top wall, at t = 50, giving (50, 100).
    // The 1e-6 limits skip walls the ray runs almost parallel to, where the division would blow
    // up.
    float t = std::numeric_limits<float>::max();
    if (direction.x > 1e-6f) t = std::min(t, (size.width - center.x) / direction.x);
    if (direction.x < -1e-6f) t = std::min(t, -center.x / direction.x);
    if (direction.y > 1e-6f) t = std::min(t, (size.height - center.y) / direction.y);
    if (direction.y < -1e-6f) t = std::min(t, -center.y / direction.y);
    if (t == std::numeric_limits<float>::max()) t = 0.0f;
    return center + direction * t;
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createAutoreleasedWith<ProgressTimer>(
        [&](ProgressTimer* timer) { return timer->initWithSprite(sprite); });
}

// A null sprite still succeeds: the content size becomes zero and draw() returns early.
bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSprite(sprite);
    return true;
}

void ProgressTimer::setPercentage(float percentage) {
    // std::clamp lets NaN through because both its comparisons fail, so NaN is turned into 0
    // first.
    _percentage = std::isnan(percentage) ? 0.0f : std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setSprite(Sprite* sprite) {
    _sprite = sprite;
    // The size is read once here; if the sprite is resized later, call setSprite() again to pick
    // that up.
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = Vec2(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
}

void ProgressTimer::setColor(const Color3B& color) {
    Node::setColor(color);
    if (_sprite) _sprite->setColor(color);
}

void ProgressTimer::setOpacity(std::uint8_t opacity) {
    Node::setOpacity(opacity);
    if (_sprite) _sprite->setOpacity(opacity);
}

std::vector<Vec2> ProgressTimer::getVisiblePolygon() const {
    // Zero percent must stop here: with a bar change rate of 0 on both axes barPolygon() would
    // otherwise return the whole rectangle.
    if (!_sprite || _percentage <= 0.0f || _contentSize.width <= 0.0f || _contentSize.height <= 0.0f)
        return {};
    return _type == Type::BAR ? barPolygon() : radialPolygon();
}

std::vector<Vec2> ProgressTimer::barPolygon() const {
    const float alpha = _percentage / 100.0f;
    const Vec2 midpoint = _reverseDirection ? Vec2(1.0f - _midpoint.x, 1.0f - _midpoint.y) : _midpoint;
    // Along one axis: the covered fraction around the midpoint, kept inside 0..1.
    auto span = [alpha](float middle, float rate) {
        // With middle 0, rate 1 and alpha 0.25 this covers 0.25, first placed at -0.125..0.125 and
        // then slid to 0..0.25.
        const float covered = (1.0f - rate) + rate * alpha;
        float low = middle - covered * 0.5f;
        float high = middle + covered * 0.5f;
        // Sliding the span instead of cutting it keeps the covered length, so a bar anchored at an
        // edge still shows its full percentage.
        if (low < 0.0f) {
            high -= low;
            low = 0.0f;
        }
        if (high > 1.0f) {
            low -= high - 1.0f;
            high = 1.0f;
        }
        // The slide from the high end can round to just below 0 when the span covers the whole
        // axis.
        return std::pair<float, float>(std::max(0.0f, low), high);
    };
    const auto [x0, x1] = span(midpoint.x, _barChangeRate.x);
    const auto [y0, y1] = span(midpoint.y, _barChangeRate.y);
    const float w = _contentSize.width;
    const float h = _contentSize.height;
    // draw() reads points 0 and 2 as the low and high corners, so keep this order.
    return {Vec2(x0 * w, y0 * h), Vec2(x1 * w, y0 * h), Vec2(x1 * w, y1 * h), Vec2(x0 * w, y1 * h)};
}

std::vector<Vec2> ProgressTimer::radialPolygon() const {
    const Size size = _contentSize;
    // At a full turn the closing ray would fall on the opening one. The plain rectangle has no
    // centre point, and draw() makes the same test to send it as a quad.
    if (_percentage >= 100.0f)
        return {Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, size.height), Vec2(0, size.height)};
    const bool mirror = _reverseDirection;
    const Vec2 center(_midpoint.x * size.width, _midpoint.y * size.height);
    const float sweep = _percentage / 100.0f * kTwoPi;

    // The centre comes first because draw() uses point 0 as the hub of its fan.
    std::vector<Vec2> polygon = {center, boxExit(center, size, 0.0f, mirror)};
    std::vector<std::pair<float, Vec2>> corners;
    for (const Vec2 corner :
         {Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, size.height), Vec2(0, size.height)}) {
        const float angle = sweepAngle(center, corner, mirror);
        // Keeps the corners the sweep has passed. With a central midpoint in a 100 x 100 node, 50
        // percent sweeps pi and keeps (100, 100) at pi/4 and (100, 0) at 3pi/4. A corner lying on
        // the midpoint has no direction and is left out.
        if (angle > 0.0f && angle < sweep && corner != center) corners.emplace_back(angle, corner);
    }
    // The corners were visited in a fixed order; sorting by angle makes the outline follow the
    // sweep without crossing itself.
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [angle, corner] : corners) polygon.push_back(corner);
    polygon.push_back(boxExit(center, size, sweep, mirror));
    return polygon;
}

Vec2 ProgressTimer::texturePixelAt(const Vec2& point) const {
    const Rect quad = _sprite->getQuadRect();
    const Rect& region = _sprite->getTextureRect();
    const float u = quad.size.width > 0 ? (point.x - quad.getMinX()) / quad.size.width : 0.0f;
    // Measured down from the quad's top, because node y grows upwards while picture rows count
    // downwards. Points outside the quad are clamped to its edge.
    const float v = quad.size.height > 0 ? (quad.getMaxY() - point.y) / quad.size.height : 0.0f;
    const Vec2 picture(std::clamp(u, 0.0f, 1.0f) * region.size.width,
                       std::clamp(v, 0.0f, 1.0f) * region.size.height);
    return texturePointOf(region, _sprite->isTextureRectRotated(), picture) *
           Director::getInstance()->getContentScaleFactor();
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || !_sprite) return;
    const std::vector<Vec2> polygon = getVisiblePolygon();
    if (polygon.size() < 3) return;
    const TexturedQuad base = _sprite->makeQuad(nodeToWorld);
    const Color4B color(getDisplayedColor(), getDisplayedOpacity());
    if (_type == Type::BAR || _percentage >= 100.0f) {
        // A rectangle: one quad cut from the sprite's picture.
        TexturedQuad quad = base;
        quad.color = color;
        quad.globalZ = _globalZOrder;
        const Vec2 low = polygon[0];
        const Vec2 high = polygon[2];
        quad.quad = Rect(low, Size(high.x - low.x, high.y - low.y));
        // The picture's top left pairs the low x with the high y, since y points up in node space.
        const Vec2 topLeft = texturePixelAt(Vec2(low.x, high.y));
        const Vec2 bottomRight = texturePixelAt(Vec2(high.x, low.y));
        // In the texture, either corner may have the smaller coordinate when the region is
        // rotated, so the rectangle is rebuilt from minimums and absolute differences.
        const Vec2 origin(std::min(topLeft.x, bottomRight.x), std::min(topLeft.y, bottomRight.y));
        const Vec2 extent(std::fabs(bottomRight.x - topLeft.x), std::fabs(bottomRight.y - topLeft.y));
        // The extent is measured across the texture, where a rotated picture has its width and
        // height swapped; this swaps them back.
        quad.textureRect =
            base.rotated ? Rect(origin, Size(extent.y, extent.x)) : Rect(origin, Size(extent.x, extent.y));
        renderer->drawQuad(quad);
        return;
    }
    TexturedTriangles fan;
    fan.texturePath = base.texturePath;
    fan.textureSize = base.textureSize;
    fan.blend = base.blend;
    fan.globalZ = _globalZOrder;
    for (const Vec2& point : polygon) {
        // The fan's positions are transformed here, unlike the quad above, whose rectangle stays
        // in node space.
        fan.positions.push_back(nodeToWorld.apply(point));
        fan.texCoords.push_back(texturePixelAt(point));
        fan.colors.push_back(color);
    }
    // Consecutive outline points form triangles with the centre: five points give (0,1,2), (0,2,3)
    // and (0,3,4). The outline has at most seven points, so 16-bit indices are ample.
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        fan.indices.insert(fan.indices.end(),
                           {0, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1)});
    }
    renderer->drawTriangles(fan);
}

}  // namespace engine
