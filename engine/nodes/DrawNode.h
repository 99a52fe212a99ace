#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/nodes/Node.h"

namespace engine {

// Geometry drawn from code: dots, points, lines, polygons, circles. Each call records one
// primitive (node-space points, colours, widths) that tests read and that draw() emits to the
// renderer; clear() forgets them all.
//
// Outlines (lines, rectangles, open or closed polylines, circles) are emitted as segments of
// the line width; filled shapes as polygons. Colours are multiplied by the node's displayed
// opacity when drawn.
class DrawNode : public Node {
public:
    struct Primitive {
        enum class Kind {
            DOT,           // filled disc: center, radius
            POINT,         // square of `width` around points[0]
            LINE,          // points[0] to points[1], `width` = the line width
            SEGMENT,       // points[0] to points[1] with round ends, `width` = 2 x radius
            POLYLINE,      // outline through points, closed or open, `width` = the line width
            POLYGON,       // filled polygon with an optional border of `width`
            CIRCLE,        // outline: points on the rim (closed), optionally a line to the centre
            SOLID_CIRCLE,  // filled: points on the rim
            TRIANGLE,      // filled: three points
        };
        Kind kind = Kind::POLYGON;
        std::vector<Vec2> points;
        Color4F fillColor = Color4F(0, 0, 0, 0);
        Color4F lineColor = Color4F(0, 0, 0, 0);
        float width = 0.0f;
        bool closed = false;
        Vec2 center;
        float radius = 0.0f;
        bool lineToCenter = false;
    };

    static DrawNode* create(float defaultLineWidth = 1.0f);
    bool init() override { return initWithLineWidth(1.0f); }
    bool initWithLineWidth(float defaultLineWidth);

    void setLineWidth(float width) { _lineWidth = width; }
    float getLineWidth() const { return _lineWidth; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void drawDot(const Vec2& position, float radius, const Color4F& color);
    void drawPoint(const Vec2& position, float pointSize, const Color4F& color);
    // Null or a count of 0 draws nothing.
    void drawPoints(const Vec2* positions, unsigned count, float pointSize, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // Outline of the rectangle with corners `origin` and `destination`.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // Outline through the points; fewer than 2 points draw nothing.
    void drawPoly(const Vec2* points, unsigned count, bool closePolygon, const Color4F& color);
    // Filled, with a border; fewer than 3 points draw nothing.
    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* points, unsigned count, const Color4F& color);
    // `angle` (radians) turns the rim's first point; fewer than 3 segments draw nothing.
    void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                    float scaleX, float scaleY, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                    const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX,
                         float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments,
                         const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);

    void clear() { _primitives.clear(); }
    const std::vector<Primitive>& getPrimitives() const { return _primitives; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

public:
    DrawNode() = default;

protected:
    static Primitive circle(Primitive::Kind kind, const Vec2& center, float radius, float angle,
                            unsigned segments, float scaleX, float scaleY);
    static std::vector<Vec2> rimPoints(const Vec2& center, float radius, float angle, unsigned segments,
                                       float scaleX, float scaleY);

    float _lineWidth = 1.0f;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<Primitive> _primitives;
};

}  // namespace engine
