/*
 * Slows the hero by writing a percentage into its PlayerPhysics when a contact begins and clearing
 * it when the contact ends. The block itself is a static ground body whose node is placed from the
 * body at each update.
 */
#include "objects/SlowGround.h"

#include "app/GlobalInitFunction.h"
#include "objects/PlayerPhysics.h"
#include "world/PhysicsCategory.h"

namespace {

const GlobalInitFunction registerSlowGround([] {
    ObjectManager::addNewObjectHandler(SlowGround::kType, createMapObject<SlowGround>);
});

// The category bit is tested first, so other bodies are turned away before the cast. A null
// fixture, or a player body whose component is not a PlayerPhysics, also gives null and leaves the
// contact without effect.
PlayerPhysics* heroOf(b2Fixture* fixture) {
    if (!fixture || !(fixture->GetFilterData().categoryBits & PhysicsCategory::Player)) return nullptr;
    return dynamic_cast<PlayerPhysics*>(PhysicsComponent::fromBody(fixture->GetBody()));
}

}  // namespace

void SlowGround::lazyInit() {
    PhysicsGround::lazyInit();
    setBodyType(b2_staticBody);
    setGravityScale(0.0f);
}

void SlowGround::onUpdate(float) { updateNodeTransform(engine::Vec2::ZERO); }

void SlowGround::onBeginContact(b2Fixture* other, b2Contact* contact) {
    if (PlayerPhysics* hero = heroOf(other)) hero->groundSlowPercent = kSlowPercent;
    PhysicsGround::onBeginContact(other, contact);
}

void SlowGround::onEndContact(b2Fixture* other, b2Contact*) {
    if (PlayerPhysics* hero = heroOf(other)) hero->groundSlowPercent = 0.0f;
}
