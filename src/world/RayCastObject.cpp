/*
 * Answers the world's ray-cast reports. With no callback set, the first fixture that meets the
 * mask is kept and later reports get -1; RayCast clears the previous result first, so a null world
 * yields null.
 */
#include "world/RayCastObject.h"

#include "world/GamePhysicsWorld.h"

RayCastObject::~RayCastObject() = default;

float RayCastObject::ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) {
    if (_callback) return _callback(fixture, point, normal, fraction);
    if (_fixture) return -1.0f;
    if (fixture->GetFilterData().categoryBits & _mask) {
        _fixture = fixture;
        return -1.0f;
    }
    return fraction;
}

b2Fixture* RayCastObject::RayCast(GamePhysicsWorld* world, const b2Vec2& from, const b2Vec2& to) {
    _fixture = nullptr;
    if (world) world->RayCast(this, from, to);
    return _fixture;
}
