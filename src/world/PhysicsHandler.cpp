#include "world/PhysicsHandler.h"

#include <box2d/box2d.h>

PhysicsHandler::~PhysicsHandler() = default;
void PhysicsHandler::onBeginContact(b2Fixture*, b2Contact*) {}
void PhysicsHandler::onEndContact(b2Fixture*, b2Contact*) {}
void PhysicsHandler::onPreSolve(b2Fixture*, b2Contact*, const b2Manifold*) {}
void PhysicsHandler::onPostSolve(b2Fixture*, b2Contact*, const b2ContactImpulse*) {}

void PhysicsHandler::handlerBeginContact(b2Fixture* other, b2Contact* contact) {
    const b2Body* body = other->GetBody();
    auto it = _contactCounts.find(body);
    const bool first = it == _contactCounts.end();
    if (first) {
        _contactCounts.emplace(body, 1);
    } else {
        ++it->second;
    }
    if (first || (other->GetFilterData().categoryBits & _beginAlwaysMask)) onBeginContact(other, contact);
}

void PhysicsHandler::handlerEndContact(b2Fixture* other, b2Contact* contact) {
    const b2Body* body = other->GetBody();
    bool last = false;
    auto it = _contactCounts.find(body);
    if (it != _contactCounts.end() && --it->second <= 0) {
        _contactCounts.erase(it);
        last = true;
    }
    if (last || (other->GetFilterData().categoryBits & _endAlwaysMask)) onEndContact(other, contact);
}

void PhysicsHandler::handlerPreSolve(b2Fixture* other, b2Contact* contact, const b2Manifold* oldManifold) {
    onPreSolve(other, contact, oldManifold);
}

void PhysicsHandler::handlerPostSolve(b2Fixture* other, b2Contact* contact, const b2ContactImpulse* impulse) {
    onPostSolve(other, contact, impulse);
}

int PhysicsHandler::getContactCount(const b2Body* body) const {
    auto it = _contactCounts.find(body);
    return it == _contactCounts.end() ? 0 : it->second;
}

void PhysicsHandler::forgetContactsWith(const b2Body* body) { _contactCounts.erase(body); }
