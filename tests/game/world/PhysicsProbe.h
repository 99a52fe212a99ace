#pragma once

#include <functional>
#include <memory>

#include <box2d/box2d.h>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "world/GamePhysicsWorld.h"
#include "world/PhysicsComponent.h"

// A physics component that counts what reaches it and lets a test react inside the callbacks.
class PhysicsProbe : public PhysicsComponent {
public:
    ENGINE_CREATE_FUNC(PhysicsProbe)

    void onBeginContact(b2Fixture* other, b2Contact* contact) override {
        ++begins;
        if (onBegin) onBegin(other, contact);
    }
    void onEndContact(b2Fixture* other, b2Contact* contact) override {
        ++ends;
        if (onEnd) onEnd(other, contact);
    }
    void onPreSolve(b2Fixture*, b2Contact*, const b2Manifold*) override { ++preSolves; }
    void onPostSolve(b2Fixture*, b2Contact*, const b2ContactImpulse*) override { ++postSolves; }

    int begins = 0;
    int ends = 0;
    int preSolves = 0;
    int postSolves = 0;
    std::function<void(b2Fixture*, b2Contact*)> onBegin;
    std::function<void(b2Fixture*, b2Contact*)> onEnd;
};

// A probe with its body made, at a pixel position, of the given type, not pulled by gravity.
inline engine::RefPtr<PhysicsProbe> makeProbe(const engine::Vec2& position, b2BodyType type,
                                              std::uint16_t category = 0x0001, std::uint16_t mask = 0xFFFF) {
    engine::RefPtr<PhysicsProbe> probe(PhysicsProbe::create());
    probe->setCategoryBits(category);
    probe->setMaskBits(mask);
    probe->initComponent();
    probe->setBodyType(type);
    probe->setGravityScale(0.0f);
    probe->setBodyTransform(position, 0.0f);
    return probe;
}
