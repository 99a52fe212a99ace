/*
 * Swings a blade on a rope by giving a kinematic body a constant angular velocity and flipping its
 * sign at the two ends of the arc. The map object's config supplies rope length, arc, speed and
 * direction; lazyInit needs the first two before the base class runs, and setActivate derives the
 * speed. From then on onUpdate compares the node's rotation with half the arc and turnAt passes on
 * only changes of velocity.
 */
#include "objects/HangingAxe.h"

#include "app/GlobalInitFunction.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Sprite.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"

namespace {
const GlobalInitFunction registerHangingAxe([] {
    ObjectManager::addNewObjectHandler(HangingAxe::kType, createMapObject<HangingAxe>);
});
constexpr float kPi = 3.14159265358979f;
}  // namespace

HangingAxe::HangingAxe() {
    _categoryBits = PhysicsCategory::EnemyAttack;
    _maskBits = PhysicsCategory::Player | PhysicsCategory::Enemy | PhysicsCategory::Ground | PhysicsCategory::EnemyAttack;
    // A Box2D sensor reports contacts but does not push, so the blade passes through what it
    // touches.
    _isSensor = true;
}

void HangingAxe::lazyInit() {
    // The rope decides where the trap form puts the blade's box: read before the base builds it.
    if (auto* config = getComponent<ConfigComponent>(ConfigComponent::kName)) {
        _ropeLength = config->getFloat("rope_length", 0.0f);
        _swingAngle = config->getFloat("angular_length", 0.0f);
    }
    // With a rope of 100 the box sits at y = -120, the same height initAnimation gives the blade's
    // anchor.
    _shapeOffset.y = -kBladeGap - _ropeLength;
    TrapComponent::lazyInit();
    initAnimation();
}

void HangingAxe::setActivate() {
    TrapComponent::setActivate();
    if (!_config) return;
    _swingDirection = _config->getFloat("direction", 0.0f);
    setBodyType(b2_kinematicBody);
    // Degrees become radians and the direction's sign goes in: 90 degrees a second with direction
    // -1 gives about -1.57. The negated value is applied at the start, so the body first turns at
    // +1.57, anticlockwise in Box2D.
    _swingSpeed = _config->getFloat("angular_velocity", 0.0f) * _swingDirection * kPi / 180.0f;
    // An axe woken later by a box or a lever was set going at its start with no speed yet: start it
    // here, after the body has turned kinematic (which waits for the end of a physics step).
    changeWhenUnlocked([this] { setAngularVelocity(-_swingSpeed); });
}

void HangingAxe::initAnimation() {
    if (!_owner || !_config) return;
    if (engine::DrawNode* rope = engine::DrawNode::create(5.0f)) {
        rope->drawLine(engine::Vec2::ZERO, engine::Vec2(0.0f, _ropeLength), engine::Color4F::BLACK);
        // The line is drawn upwards from the node's origin, so lowering the node by the rope's
        // length makes it hang from the pivot.
        rope->setPosition(0.0f, -_ropeLength);
        _owner->addChild(rope);
    }
    if (engine::Sprite* pivot = engine::Sprite::createWithSpriteFrameName(kPivotFrame)) _owner->addChild(pivot);
    if (engine::Sprite* blade = engine::Sprite::create(kBladePicture)) {
        const engine::Size size = _config->getSize();
        blade->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        blade->setPosition(0.0f, -kBladeGap - _ropeLength);
        // The scale assumes a 210 by 50 picture: a config width of 105 gives 0.5.
        blade->setScale(size.width / kPictureWidth, size.height / kPictureHeight);
        _owner->addChild(blade);
    }
    setAngularVelocity(-_swingSpeed);
}

void HangingAxe::turnAt(float velocity) {
    // onUpdate asks again on each frame spent past an end; only the first request reaches the
    // body.
    if (_appliedVelocity == velocity) return;
    _appliedVelocity = velocity;
    setAngularVelocity(velocity);
}

void HangingAxe::onUpdate(float dt) {
    if (_owner) {
        const float rotation = _owner->getRotation();  // clockwise
        // The direction is multiplied in a second time, which cancels its sign for +1 and -1. The
        // clockwise end therefore gives a positive, anticlockwise velocity and the other end a
        // negative one; an arc of 150 turns at 75 and -75.
        if (rotation >= _swingAngle / 2.0f) turnAt(_swingSpeed * _swingDirection);
        if (rotation <= -_swingAngle / 2.0f) turnAt(-(_swingSpeed * _swingDirection));
        loopWhileOnScreen(kLoopSound);
    }
    TrapComponent::onUpdate(dt);
}

void HangingAxe::updateObject(float dt) {
    TrapComponent::updateObject(dt);
    updateNodeTransform(engine::Vec2::ZERO);
}

bool HangingAxe::activeOutScreen() { return true; }
bool HangingAxe::checkInScreen() { return true; }
void HangingAxe::onOutScreen() {}
