/*
 * Shows a Box2D world by acting as its debug drawer. initWithWorld hooks the layer into the world
 * and asks the owning GamePhysicsWorld to report a replacement; each draw then clears the child
 * draw node and calls DebugDraw, which calls back into the Draw methods, and these add shapes in
 * pixels. letGoOfWorld undoes both hooks and must run before the layer dies, since the world and
 * the observer hold plain pointers to it.
 */
#include "world/PhysicsDebugLayer.h"

#include <new>
#include <vector>

#include "world/GamePhysicsWorld.h"

namespace {
constexpr unsigned kCircleSegments = 16;
constexpr float kFullTurn = 6.28318530718f;
}  // namespace

PhysicsDebugLayer* PhysicsDebugLayer::create(b2World* world) {
    auto* layer = new (std::nothrow) PhysicsDebugLayer();
    if (layer && layer->initWithWorld(world)) {
        layer->autorelease();
        return layer;
    }
    // Also reached with null when the allocation fails, where delete does nothing. A layer that
    // failed to initialise has not been autoreleased, so it is deleted directly.
    delete layer;
    return nullptr;
}

bool PhysicsDebugLayer::initWithWorld(b2World* world) {
    if (!world || !Node::init()) return false;
    _debugWorld = world;
    _drawNode = engine::DrawNode::create(2.0f);
    if (!_drawNode) return false;
    addChild(_drawNode);
    // Shapes only: joints, bounding boxes and centres of mass stay undrawn.
    SetFlags(b2Draw::e_shapeBit);
    _debugWorld->SetDebugDraw(this);
    // The world may be replaced or go first: then it tells us, and we draw the new one or none.
    if (GamePhysicsWorld* owner = GamePhysicsWorld::getOwnerOf(world)) {
        owner->setDebugDrawObserver([this](b2World* replacement) {
            // By now the old world may be gone, so it is not touched; a null replacement leaves
            // the layer without a world.
            _debugWorld = replacement;
            if (_debugWorld) _debugWorld->SetDebugDraw(this);
        });
    }
    return true;
}

PhysicsDebugLayer::~PhysicsDebugLayer() { letGoOfWorld(); }

void PhysicsDebugLayer::letGoOfWorld() {
    // Null once the observer has reported the world gone, so a dead world is not called.
    if (!_debugWorld) return;
    _debugWorld->SetDebugDraw(nullptr);
    // The owner is looked up through _debugWorld, so that pointer is cleared last.
    if (GamePhysicsWorld* owner = GamePhysicsWorld::getOwnerOf(_debugWorld)) owner->setDebugDrawObserver(nullptr);
    _debugWorld = nullptr;
}

void PhysicsDebugLayer::draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) {
    Node::draw(renderer, nodeToWorld);
    // The draw node gathers primitives, so without this the frames would pile up. It runs without
    // a world too, which removes the last picture.
    _drawNode->clear();
    if (_debugWorld) _debugWorld->DebugDraw();
}

// Box2D's own alpha is replaced by one half, so the map shows through.
engine::Color4F PhysicsDebugLayer::colorOf(const b2Color& color) { return engine::Color4F(color.r, color.g, color.b, 0.5f); }

void PhysicsDebugLayer::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    std::vector<engine::Vec2> points;
    for (int32 i = 0; i < vertexCount; ++i) points.push_back(toPixels(vertices[i]));
    _drawNode->drawPoly(points.data(), static_cast<unsigned>(points.size()), true, colorOf(color));
}

void PhysicsDebugLayer::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    std::vector<engine::Vec2> points;
    for (int32 i = 0; i < vertexCount; ++i) points.push_back(toPixels(vertices[i]));
    _drawNode->drawSolidPoly(points.data(), static_cast<unsigned>(points.size()), colorOf(color));
}

// Centre and radius both need scaling: a radius of 0.5 metres is drawn as 16 pixels.
void PhysicsDebugLayer::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    _drawNode->drawCircle(toPixels(center), radius * _ratio, kFullTurn, kCircleSegments, true, colorOf(color));
}

// The axis is ignored, so a circle's rotation does not show.
void PhysicsDebugLayer::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2&, const b2Color& color) {
    _drawNode->drawSolidCircle(toPixels(center), radius * _ratio, kFullTurn, kCircleSegments, colorOf(color));
}

void PhysicsDebugLayer::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    _drawNode->drawLine(toPixels(p1), toPixels(p2), colorOf(color));
}

void PhysicsDebugLayer::DrawTransform(const b2Transform& transform) {
    // In metres, 12.8 pixels on screen; x is drawn red and y green.
    constexpr float axisLength = 0.4f;
    DrawSegment(transform.p, transform.p + axisLength * transform.q.GetXAxis(), b2Color(1, 0, 0));
    DrawSegment(transform.p, transform.p + axisLength * transform.q.GetYAxis(), b2Color(0, 1, 0));
}

void PhysicsDebugLayer::DrawPoint(const b2Vec2& point, float size, const b2Color& color) {
    _drawNode->drawPoint(toPixels(point), size * _ratio, colorOf(color));
}

void PhysicsDebugLayer::DrawString(int, int, const char*, ...) {}

void PhysicsDebugLayer::DrawAABB(b2AABB* box, const b2Color& color) {
    if (!box) return;
    // Listed around the box, counter-clockwise from the lower left; another order would make the
    // outline cross itself.
    const b2Vec2 corners[4] = {box->lowerBound, b2Vec2(box->upperBound.x, box->lowerBound.y), box->upperBound,
                               b2Vec2(box->lowerBound.x, box->upperBound.y)};
    DrawPolygon(corners, 4, color);
}
