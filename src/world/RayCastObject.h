#pragma once

#include <functional>

#include <box2d/box2d.h>

class GamePhysicsWorld;

// A ray cast that keeps one fixture. With a callback, every reported fixture goes to it and its
// answer follows Box2D's convention (-1 ignore, 0 stop, a fraction clip, 1 go on). Without one it
// keeps the first reported fixture whose category meets the mask; other fixtures clip the ray.
class RayCastObject : public b2RayCastCallback {
public:
    using Callback = std::function<float(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction)>;

    ~RayCastObject() override;
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

    // Points in metres. Null when no fixture was kept (or the ray has no length).
    b2Fixture* RayCast(GamePhysicsWorld* world, const b2Vec2& from, const b2Vec2& to);

    void setCallback(Callback callback) { _callback = std::move(callback); }
    void setMask(int mask) { _mask = mask; }
    int getMask() const { return _mask; }
    b2Fixture* getFixture() const { return _fixture; }
    void clearFixture() { _fixture = nullptr; }

private:
    Callback _callback;
    int _mask = 0;
    b2Fixture* _fixture = nullptr;
};
