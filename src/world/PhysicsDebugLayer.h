#pragma once

#include <box2d/box2d.h>

#include "engine/base/Color.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Node.h"

// An overlay that draws the shapes of the stage's physics world over the map, for tuning bodies
// and sensors. Box2D's debug drawing becomes draw-node primitives, scaled from metres to pixels;
// the picture is rebuilt every frame the overlay is drawn.
class PhysicsDebugLayer : public engine::Node, public b2Draw {
public:
    static constexpr float kRatio = 32.0f;  // pixels per metre

    static PhysicsDebugLayer* create(b2World* world);
    bool initWithWorld(b2World* world);
    ~PhysicsDebugLayer() override;

    void draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) override;

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& transform) override;
    void DrawPoint(const b2Vec2& point, float size, const b2Color& color) override;
    // Text is not drawn.
    void DrawString(int x, int y, const char* format, ...);
    void DrawAABB(b2AABB* box, const b2Color& color);

    engine::DrawNode* getDrawNode() const { return _drawNode; }
    b2World* getDebugWorld() const { return _debugWorld; }

private:
    static engine::Color4F colorOf(const b2Color& color);
    static engine::Vec2 toPixels(const b2Vec2& point) { return {point.x * kRatio, point.y * kRatio}; }
    void letGoOfWorld();

    engine::DrawNode* _drawNode = nullptr;  // a child
    b2World* _debugWorld = nullptr;
    float _ratio = kRatio;
};
