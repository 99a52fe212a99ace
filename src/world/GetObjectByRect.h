#pragma once

#include <functional>

#include <box2d/box2d.h>

#include "engine/base/Geometry.h"

class GamePhysicsWorld;

// An area query: every fixture whose bounding box meets the rectangle goes to the callback, which
// answers true to go on and false to stop. Without a callback the query stops at once.
class GetObjectByRect : public b2QueryCallback {
public:
    using Callback = std::function<bool(b2Fixture* fixture)>;

    ~GetObjectByRect() override;
    bool ReportFixture(b2Fixture* fixture) override;

    // The rectangle is in pixels.
    void query(GamePhysicsWorld* world, const engine::Rect& rect);

    void setCallback(Callback callback) { _callback = std::move(callback); }

private:
    Callback _callback;
};
