/*
 * Sets up a round, dynamic body with a picture scaled to match, and turns weapon hits into spin,
 * which friction with the ground makes into rolling. The radius has to be read before the picture
 * is made, since the scale depends on it. Each update brings the node to the body's place and then
 * tests whether the ball has dropped out of the map.
 */
#include "objects/NormalRockBall.h"

#include "app/GlobalInitFunction.h"
#include "engine/nodes/Sprite.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"

namespace {
const GlobalInitFunction registerNormalRockBall([] {
    ObjectManager::addNewObjectHandler(NormalRockBall::kType, createMapObject<NormalRockBall>);
});
constexpr float kPi = 3.14159265358979f;
}  // namespace

NormalRockBall::NormalRockBall() {
    _categoryBits = PhysicsCategory::Ground;
    _maskBits = PhysicsCategory::Player | PhysicsCategory::Enemy | PhysicsCategory::Ground | PhysicsCategory::PlayerAttack;
    _isSensor = false;
}

void NormalRockBall::initShapeAndPosition() {
    if (!_config || !_owner) return;
    setBodyType(b2_dynamicBody);
    engine::Vec2 position = _config->getPosition();
    _radius = _config->getFloat("radius", 0.0f);
    _angularVelocity = _config->getFloat("angular_velocity", 0.0f);
    _angularDamping = _config->getFloat("angular_damping", 0.0f);
    if (_radius > 0.0f) {
        // The map gives the bottom of the ball.
        position.y += _radius;
        if (b2Fixture* circle = addCircleShape(_radius, engine::Vec2::ZERO)) circle->SetFriction(kFriction);
        // Heavy enough that nothing pushes it. The centre and the rotational inertia stay what the
        // circle gives them: a density-0 circle has none, so contacts never slow its spin.
        changeWhenUnlocked([this] {
            // Box2D refuses mass changes during a step, so this may run later than the call and
            // looks at the body again.
            if (!_body) return;
            b2MassData mass;
            _body->GetMassData(&mass);
            mass.mass = kMass;
            _body->SetMassData(&mass);
        });
    }
    _owner->setPosition(position);
    updatePhysicsTransform(engine::Vec2::ZERO);
}

void NormalRockBall::lazyInit() {
    TrapComponent::lazyInit();
    initAnimation();
}

void NormalRockBall::initAnimation() {
    if (!_owner) return;
    engine::Sprite* rock = engine::Sprite::createWithSpriteFrameName(kFrame);
    if (!rock) return;
    float scale = 1.0f;
    if (_config && ConfigComponent::keyExist("radius", _config->getDefaults())) {
        const float drawnRadius = _config->getDefaults().at("radius").asFloat();
        // The default radius stands for the size the frame is drawn at: a default of 20 and a
        // radius of 30 give scale 1.5.
        if (drawnRadius > 0.0f) scale = _radius / drawnRadius;
    }
    rock->setScale(scale);
    _owner->addChild(rock);
}

float NormalRockBall::spin(float sign) const { return _angularVelocity * sign * kPi / 180.0f; }

void NormalRockBall::onBeginContact(b2Fixture* other, b2Contact*) {
    // The rock never hurts: only the hero's weapons set it rolling.
    if (!isPlayerAttack(other) || !_body) return;
    playSound(kImpactSound);
    // Box2D positions are in metres, while getPosition is compared here in pixels.
    const float hitterX = other->GetBody()->GetPosition().x * kPixelsPerMeter;
    // Hit from the right, the ball turns anticlockwise and so rolls left. A hitter at exactly the
    // same x counts as being on the left.
    const float sign = hitterX > getPosition().x ? 1.0f : -1.0f;
    setAngularVelocity(spin(sign));
    _body->SetAngularDamping(_angularDamping);
}

void NormalRockBall::updateObject(float dt) {
    TrapComponent::updateObject(dt);
    updateNodeTransform(engine::Vec2::ZERO);
    checkRemoveOutOfScreen();
}

void NormalRockBall::checkRemoveOutOfScreen() {
    // Tests the top of the ball: with radius 20, a centre at -15 stays and one at -21 goes.
    // Removal comes last in the update because it can release the owner.
    if (_owner && _owner->getPositionY() + _radius < 0.0f) _owner->removeFromParent();
}
