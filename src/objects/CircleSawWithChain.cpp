/*
 * Slides a saw along a straight chain by keeping one number, its distance from the chain's start.
 * Setup derives the chain's angle, length and origin from the map rectangle. Each update changes
 * the distance, and setTrapMoveDistance turns it into a node position that the body then follows.
 * The shape setup must come before initAnimation, which uses its radius and rotation.
 */
#include "objects/CircleSawWithChain.h"

#include "app/GlobalInitFunction.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInterval.h"
#include "objects/TrapChain.h"
#include "world/ConfigComponent.h"
#include "world/SoundComponent.h"

namespace {
const GlobalInitFunction registerCircleSawWithChain([] {
    ObjectManager::addNewObjectHandler(CircleSawWithChain::kType, createMapObject<CircleSawWithChain>);
});
}  // namespace

void CircleSawWithChain::initShapeAndPosition() {
    if (!_config || !_owner) return;
    _chainRotation = _config->getInt("rotation", 0);
    const engine::Size size = _config->getSize();
    engine::Vec2 position = _config->getPosition();
    if (size.height > size.width) {
        _chainRotation += 90;
        // A tall object starts from the opposite corner and runs down: 40 x 300 at (100, 200)
        // starts at (140, 500) with 90 added to its rotation.
        position += engine::Vec2(size.width, size.height);
    }
    _owner->setPosition(position);
    _owner->setRotation(static_cast<float>(_chainRotation));
    updatePhysicsTransform(engine::Vec2::ZERO);
    _radius = _config->getFloat("radius", 0.0f);
    // The circle sits half a radius along the chain, the same offset as the picture; the two must
    // change together.
    addCircleShape(_radius, engine::Vec2(_radius / 2.0f, 0.0f));
    setBodyType(b2_kinematicBody);
}

void CircleSawWithChain::lazyInit() {
    TrapComponent::lazyInit();
    initAnimation();
    if (_config) _speed = static_cast<float>(_config->getInt("speed", 0));
}

void CircleSawWithChain::initAnimation() {
    if (!_config || !_owner) return;
    _direction = _config->getInt("direction", 1);
    const engine::Size size = _config->getSize();
    int length = _config->getInt("chain_length", 0);
    // The longer side sets the length, so "chain_length" counts only when both sides are equal.
    if (size.width > size.height) length = static_cast<int>(size.width);
    if (size.height > size.width) length = static_cast<int>(size.height);
    _owner->setRotation(static_cast<float>(_chainRotation));

    _sawSprite = engine::Sprite::create(kPicture);
    if (_sawSprite) {
        _sawSprite->setPosition(_radius / 2.0f, 0.0f);
        _sawSprite->setScale(_radius / kPictureRadius);
        _sawSprite->runAction(
            engine::RepeatForever::create(engine::RotateBy::create(0.5f, _config->getFloat("rotate_speed", 0.0f))));
        _owner->addChild(_sawSprite);
    }
    // Without its links the chain still runs from where the trap was placed.
    _chain = TrapChain::draw(_owner, length);
    // The travel stops one radius short of the chain's length: 300 with a radius of 30 leaves 270.
    _travel = static_cast<float>(length) - _radius;
    // The origin is taken before "start_at" moves the node, because every later position is
    // measured from it.
    _origin = getPosition();
    setTrapMoveDistance(static_cast<float>(_config->getInt("start_at", 0)));
}

void CircleSawWithChain::updateObject(float dt) {
    // The saw hurts at the touch only: no hit in later updates.
    if (_soundDelay > 0.0f) _soundDelay -= dt;
    // With no positive speed the saw stays at its start, and the gear sound, requested in
    // setTrapMoveDistance, does not play.
    if (_speed > 0.0f) {
        _distance += _speed * dt * static_cast<float>(_direction);
        setTrapMoveDistance(_distance);
    }
}

void CircleSawWithChain::setTrapMoveDistance(float distance) {
    if (!_owner) return;
    // The direction goes to clamp along with the distance; nothing else in this class turns the
    // saw round at an end.
    _distance = TrapChain::clamp(distance, _travel, _direction);
    _owner->setPosition(TrapChain::pointAlong(_origin, _distance, static_cast<float>(_chainRotation)));
    // Once the first half second is over (a countdown that lands on 0 exactly counts as over).
    if (_soundDelay <= 0.0f) loopWhileOnScreen(kGearSound);
    updatePhysicsTransform(engine::Vec2::ZERO);
}

void CircleSawWithChain::onBeginContact(b2Fixture* other, b2Contact* contact) {
    TrapComponent::onBeginContact(other, contact);
    if (isPlayerAttack(other)) playSound(kImpactSound);
}
