/*
 * Turns Box2D's contact events for fixture pairs into events for whole bodies. The begin and end
 * handlers keep one count for each touching body and call the hooks on its first and last contact,
 * or on every one for categories in the always masks; the solve events pass straight through.
 */
#include "world/PhysicsHandler.h"

#include <box2d/box2d.h>

PhysicsHandler::~PhysicsHandler() = default;
void PhysicsHandler::onBeginContact(b2Fixture*, b2Contact*) {}
void PhysicsHandler::onEndContact(b2Fixture*, b2Contact*) {}
void PhysicsHandler::onPreSolve(b2Fixture*, b2Contact*, const b2Manifold*) {}
void PhysicsHandler::onPostSolve(b2Fixture*, b2Contact*, const b2ContactImpulse*) {}

// The pointer holds only until the list next grows or shrinks.
PhysicsHandler::ContactCount* PhysicsHandler::findContactCount(const b2Body* body) {
    for (ContactCount& entry : _contactCounts) {
        if (entry.first == body) return &entry;
    }
    return nullptr;
}

void PhysicsHandler::handlerBeginContact(b2Fixture* other, b2Contact* contact) {
    const b2Body* body = other->GetBody();
    ContactCount* entry = findContactCount(body);
    const bool first = entry == nullptr;
    if (first) {
        // Room for the few bodies one usually touches at once, taken at the first touch.
        if (_contactCounts.capacity() == 0) _contactCounts.reserve(kUsualBodiesInTouch);
        _contactCounts.emplace_back(body, 1);
    } else {
        ++entry->second;
    }
    // A body touching with two fixtures counts 1, then 2, and only the first reaches the hook,
    // unless its category is in the mask. The count is updated beforehand, so the hook sees the
    // new value.
    if (first || (other->GetFilterData().categoryBits & _beginAlwaysMask)) onBeginContact(other, contact);
}

void PhysicsHandler::handlerEndContact(b2Fixture* other, b2Contact* contact) {
    const b2Body* body = other->GetBody();
    bool last = false;
    ContactCount* entry = findContactCount(body);
    // An end for a body without an entry, for example after forgetContactsWith, is not taken for
    // the last one.
    if (entry && --entry->second <= 0) {
        // The order of the entries means nothing: the last one fills the gap.
        *entry = _contactCounts.back();
        _contactCounts.pop_back();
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
    for (const ContactCount& entry : _contactCounts) {
        if (entry.first == body) return entry.second;
    }
    return 0;
}

void PhysicsHandler::forgetContactsWith(const b2Body* body) {
    // Drops the whole count at once and calls no end hook.
    if (ContactCount* entry = findContactCount(body)) {
        *entry = _contactCounts.back();
        _contactCounts.pop_back();
    }
}
