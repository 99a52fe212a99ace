/*
 * Records shapes as primitives in node space and replays them to the renderer whenever draw()
 * runs. A drawing call fills in the fields its kind needs and appends to the list, so shapes come
 * out in call order and persist from frame to frame until clear(). Rectangles, solid polygons and
 * the unscaled circle forms pass their work to a more general method, which holds the argument
 * checks. Transform and opacity are applied only at replay, so a moved or faded node needs nothing
 * recorded again.
 */
#include "engine/nodes/DrawNode.h"

#include <cmath>

#include "engine/director/Renderer.h"
#include "engine/nodes/Creation.h"

namespace engine {

namespace {

// Sides of the polygon drawn for a dot: 360 / 16 puts a rim point every 22.5 degrees.
constexpr unsigned kDotSegments = 16;

// Scales alpha and leaves red, green and blue alone: alpha 0.8 at opacity 51 becomes 0.8 * 51 /
// 255 = 0.16.
Color4F faded(const Color4F& color, std::uint8_t opacity) {
    return Color4F(color.r, color.g, color.b, color.a * static_cast<float>(opacity) / 255.0f);
}

// Returns a new list, so the recorded points stay in node space for the next draw. Order is kept
// because outlines join neighbouring points.
std::vector<Vec2> toWorld(const std::vector<Vec2>& points, const AffineTransform& nodeToWorld) {
    std::vector<Vec2> world;
    world.reserve(points.size());
    for (const Vec2& p : points) world.push_back(nodeToWorld.apply(p));
    return world;
}

}  // namespace

DrawNode* DrawNode::create(float defaultLineWidth) {
    return createAutoreleasedWith<DrawNode>(
        [&](DrawNode* node) { return node->initWithLineWidth(defaultLineWidth); });
}

bool DrawNode::initWithLineWidth(float defaultLineWidth) {
    if (!Node::init()) return false;
    // Copied into each outline as it is recorded, so a later setLineWidth() leaves earlier shapes
    // unchanged.
    _lineWidth = defaultLineWidth;
    return true;
}

// Walks one full turn in equal steps, starting at `angle`. The scales act along the x and y axes
// after the angle is applied, so an ellipse stays axis-aligned whatever the angle. Radius 10,
// angle 0, 4 segments and scales 2 and 1 give offsets of about (20, 0), (0, 10), (-20, 0) and (0,
// -10). The first point is not repeated at the end; joining the last to it is left to the drawing
// step.
std::vector<Vec2> DrawNode::rimPoints(const Vec2& center, float radius, float angle, unsigned segments,
                                      float scaleX, float scaleY) {
    std::vector<Vec2> points;
    points.reserve(segments);
    const float step = 2.0f * 3.14159265358979f / static_cast<float>(segments);
    for (unsigned i = 0; i < segments; ++i) {
        const float a = angle + step * static_cast<float>(i);
        points.emplace_back(center.x + radius * std::cos(a) * scaleX,
                            center.y + radius * std::sin(a) * scaleY);
    }
    return points;
}

// The rim is computed here, once. draw() uses only those points; centre and radius are kept for
// readers of the primitive.
void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    Primitive dot;
    dot.kind = Primitive::Kind::DOT;
    dot.points = rimPoints(position, radius, 0.0f, kDotSegments, 1.0f, 1.0f);
    dot.fillColor = color;
    dot.center = position;
    dot.radius = radius;
    _primitives.push_back(std::move(dot));
}

// Stores just the middle of the square; draw() builds the corners from `width`.
void DrawNode::drawPoint(const Vec2& position, float pointSize, const Color4F& color) {
    Primitive point;
    point.kind = Primitive::Kind::POINT;
    point.points = {position};
    point.fillColor = color;
    point.width = pointSize;
    _primitives.push_back(std::move(point));
}

// Each position becomes a POINT primitive of its own, so 5 positions add 5 entries to the list.
void DrawNode::drawPoints(const Vec2* positions, unsigned count, float pointSize, const Color4F& color) {
    if (!positions) return;
    for (unsigned i = 0; i < count; ++i) drawPoint(positions[i], pointSize, color);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    Primitive line;
    line.kind = Primitive::Kind::LINE;
    line.points = {from, to};
    line.lineColor = color;
    line.width = _lineWidth;
    _primitives.push_back(std::move(line));
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    Primitive segment;
    segment.kind = Primitive::Kind::SEGMENT;
    segment.points = {from, to};
    segment.lineColor = color;
    // The radius is half the thickness, so radius 3 gives width 6, whatever the node's line width
    // is.
    segment.width = radius * 2.0f;
    segment.radius = radius;
    _primitives.push_back(std::move(segment));
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // Going round the edge from (0, 0) to (4, 2) gives (0, 0), (4, 0), (4, 2), (0, 2).
    drawRect(origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y), color);
}

// Corners are joined in the order given and then back to p1, so they must go round the shape;
// swapping two neighbours makes the outline cross itself.
void DrawNode::drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4,
                        const Color4F& color) {
    const Vec2 corners[4] = {p1, p2, p3, p4};
    drawPoly(corners, 4, true, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination,
                             Vec2(origin.x, destination.y)};
    drawSolidPoly(corners, 4, color);
}

void DrawNode::drawPoly(const Vec2* points, unsigned count, bool closePolygon, const Color4F& color) {
    if (!points || count < 2) return;
    Primitive poly;
    poly.kind = Primitive::Kind::POLYLINE;
    // The points are copied, so the caller's array need not outlive the call.
    poly.points.assign(points, points + count);
    poly.lineColor = color;
    poly.width = _lineWidth;
    poly.closed = closePolygon;
    _primitives.push_back(std::move(poly));
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    // `count` is signed, so this also turns away negative counts before they reach the pointer
    // arithmetic below.
    if (!points || count < 3) return;
    Primitive polygon;
    polygon.kind = Primitive::Kind::POLYGON;
    polygon.points.assign(points, points + count);
    polygon.fillColor = fillColor;
    polygon.lineColor = borderColor;
    polygon.width = borderWidth;
    polygon.closed = true;
    _primitives.push_back(std::move(polygon));
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    // An empty vector may have a null data(), which the called overload rejects together with the
    // count of 0.
    drawPolygon(points.data(), static_cast<int>(points.size()), fillColor, borderWidth, borderColor);
}

void DrawNode::drawSolidPoly(const Vec2* points, unsigned count, const Color4F& color) {
    // A border of width 0 in a fully transparent colour stands for no border.
    drawPolygon(points, static_cast<int>(count), color, 0.0f, Color4F(0, 0, 0, 0));
}

// Fills in the geometry that outline and disc share; the caller adds colour and width. `radius` is
// stored unscaled, while the points already include scaleX and scaleY.
DrawNode::Primitive DrawNode::circle(Primitive::Kind kind, const Vec2& center, float radius, float angle,
                                     unsigned segments, float scaleX, float scaleY) {
    Primitive circle;
    circle.kind = kind;
    circle.points = rimPoints(center, radius, angle, segments, scaleX, scaleY);
    circle.closed = true;
    circle.center = center;
    circle.radius = radius;
    return circle;
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments,
                          bool drawLineToCenter, float scaleX, float scaleY, const Color4F& color) {
    if (segments < 3) return;
    Primitive outline = circle(Primitive::Kind::CIRCLE, center, radius, angle, segments, scaleX, scaleY);
    outline.lineColor = color;
    outline.width = _lineWidth;
    outline.lineToCenter = drawLineToCenter;
    _primitives.push_back(std::move(outline));
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments,
                          bool drawLineToCenter, const Color4F& color) {
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX,
                               float scaleY, const Color4F& color) {
    if (segments < 3) return;
    Primitive disc = circle(Primitive::Kind::SOLID_CIRCLE, center, radius, angle, segments, scaleX, scaleY);
    disc.fillColor = color;
    _primitives.push_back(std::move(disc));
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments,
                               const Color4F& color) {
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f, color);
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    Primitive triangle;
    triangle.kind = Primitive::Kind::TRIANGLE;
    triangle.points = {p1, p2, p3};
    triangle.fillColor = color;
    triangle.closed = true;
    _primitives.push_back(std::move(triangle));
}

// The opacity is read once and applied to every primitive, and all of them go out at the node's
// _globalZOrder, in recorded order.
void DrawNode::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer) return;
    const std::uint8_t opacity = getDisplayedOpacity();
    const Color4F clear(0, 0, 0, 0);
    auto outline = [&](const std::vector<Vec2>& world, bool closed, float width, const Color4F& color) {
        // Written as i + 1 < size because size() - 1 would wrap to a huge value for an empty list.
        for (std::size_t i = 0; i + 1 < world.size(); ++i) {
            renderer->drawSegment(world[i], world[i + 1], width, color, _globalZOrder);
        }
        // With two points the closing segment would only retrace the first one, so it needs at
        // least three.
        if (closed && world.size() > 2)
            renderer->drawSegment(world.back(), world.front(), width, color, _globalZOrder);
    };
    for (const Primitive& primitive : _primitives) {
        const std::vector<Vec2> world = toWorld(primitive.points, nodeToWorld);
        const Color4F fill = faded(primitive.fillColor, opacity);
        const Color4F line = faded(primitive.lineColor, opacity);
        switch (primitive.kind) {
            case Primitive::Kind::POINT: {
                // The square is built in node space and then transformed, so it turns and scales
                // with the node. Size 6 at (10, 10) has corners from (7, 7) to (13, 13).
                const float half = primitive.width * 0.5f;
                const Vec2 p = primitive.points.front();
                const std::vector<Vec2> square = {Vec2(p.x - half, p.y - half), Vec2(p.x + half, p.y - half),
                                                  Vec2(p.x + half, p.y + half), Vec2(p.x - half, p.y + half)};
                renderer->drawPolygon(toWorld(square, nodeToWorld), fill, 0.0f, clear, _globalZOrder);
                break;
            }
            case Primitive::Kind::LINE:
            case Primitive::Kind::SEGMENT:
                // Both indices exist because drawLine() and drawSegment() store exactly two
                // points.
                renderer->drawSegment(world[0], world[1], primitive.width, line, _globalZOrder);
                break;
            case Primitive::Kind::POLYLINE:
                outline(world, primitive.closed, primitive.width, line);
                break;
            case Primitive::Kind::CIRCLE:
                outline(world, true, primitive.width, line);
                if (primitive.lineToCenter && !world.empty()) {
                    // The centre is not among the rim points, so it needs its own transform. The
                    // line ends at the first rim point and so shows the circle's `angle`.
                    renderer->drawSegment(nodeToWorld.apply(primitive.center), world.front(), primitive.width,
                                          line, _globalZOrder);
                }
                break;
            case Primitive::Kind::POLYGON:
                renderer->drawPolygon(world, fill, primitive.width, line, _globalZOrder);
                break;
            case Primitive::Kind::DOT:
            case Primitive::Kind::SOLID_CIRCLE:
            case Primitive::Kind::TRIANGLE:
                renderer->drawPolygon(world, fill, 0.0f, clear, _globalZOrder);
                break;
        }
    }
}

}  // namespace engine
