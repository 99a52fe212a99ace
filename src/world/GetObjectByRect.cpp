/*
 * Turns a pixel rectangle into a box in metres and runs it through the world's query, which
 * reports back fixture by fixture to the stored callback.
 */
#include "world/GetObjectByRect.h"

#include <algorithm>

#include "world/GamePhysicsWorld.h"
#include "world/PhysicsComponent.h"

GetObjectByRect::~GetObjectByRect() = default;

bool GetObjectByRect::ReportFixture(b2Fixture* fixture) { return _callback ? _callback(fixture) : false; }

void GetObjectByRect::query(GamePhysicsWorld* world, const engine::Rect& rect) {
    if (!world) return;
    constexpr float ratio = PhysicsComponent::kPixelsPerMeter;
    b2AABB box;
    // Box2D needs the lower bound below the upper, whichever edge comes first.
    box.lowerBound.Set(std::min(rect.getMinX(), rect.getMaxX()) / ratio, std::min(rect.getMinY(), rect.getMaxY()) / ratio);
    box.upperBound.Set(std::max(rect.getMinX(), rect.getMaxX()) / ratio, std::max(rect.getMinY(), rect.getMaxY()) / ratio);
    world->QueryAABB(this, box);
}
