/*
 * Slides a kinematic block along a straight chain by keeping one number, the distance from the
 * origin, and working out the position from it. initAnimation draws the chain, fixes the origin
 * and the travel and sets the starting distance; updateObject then advances the distance and hands
 * it to setTrapMoveDistance, the one place that moves node and body after the setup.
 */
#include "objects/SpikeTrapWithChain.h"

#include "app/GlobalInitFunction.h"
#include "objects/TrapChain.h"
#include "world/ConfigComponent.h"

namespace {
const GlobalInitFunction registerSpikeTrapWithChain([] {
    ObjectManager::addNewObjectHandler(SpikeTrapWithChain::kType, createMapObject<SpikeTrapWithChain>);
});
}  // namespace

void SpikeTrapWithChain::initShapeAndPosition() {
    if (!_config || !_owner) return;
    _chainRotation = _config->getInt("rotation", 0);
    _size = _config->getSize();
    _owner->setPosition(_config->getPosition());
    _owner->setRotation(static_cast<float>(_chainRotation));
    updatePhysicsTransform(engine::Vec2::ZERO);
    if (_size.width != 0.0f || _size.height != 0.0f) {
        // Shifted by half the width, so the block's near end and not its centre sits on the node.
        // The sprite gets the same shift to stay over the box.
        addBoxShape(_size.width, _size.height, engine::Vec2(_size.width / 2.0f, 0.0f), 0.0f);
    }
    setBodyType(b2_kinematicBody);
}

void SpikeTrapWithChain::lazyInit() {
    TrapComponent::lazyInit();
    initAnimation();
    if (_config) _speed = static_cast<float>(_config->getInt("speed", 0));
}

void SpikeTrapWithChain::initAnimation() {
    if (!_config || !_owner) return;
    _direction = _config->getInt("direction", 1);
    const int length = _config->getInt("chain_length", 0);
    _spikeSprite = engine::Sprite::createWithSpriteFrameName(kFrame);
    if (_spikeSprite) {
        _spikeSprite->setPosition(_size.width / 2.0f, 0.0f);
        _spikeSprite->setScale(_size.width / kPictureWidth, _size.height / kPictureHeight);
        _owner->addChild(_spikeSprite);
    }
    _chain = TrapChain::draw(_owner, length);
    // The far end of the block must stop at the chain's end: a chain of 200 with a block 50 wide
    // leaves 150 to travel.
    _travel = static_cast<float>(length) - _size.width;
    // Must be taken before the first setTrapMoveDistance, which moves the node; later positions
    // are all measured from here.
    _origin = getPosition();
    setTrapMoveDistance(static_cast<float>(_config->getInt("start_at", 0)));
}

void SpikeTrapWithChain::updateObject(float dt) {
    // The block hurts at the touch only: no hit in later updates.
    if (_speed > 0.0f) {
        // The direction gives the sign: 60 px a second over 0.5 s with direction -1 takes 30 off
        // the distance. With a speed of 0 or less the block rests at its start.
        _distance += _speed * dt * static_cast<float>(_direction);
        setTrapMoveDistance(_distance);
    }
}

void SpikeTrapWithChain::setTrapMoveDistance(float distance) {
    if (!_owner) return;
    // The clamped value is what gets stored, so an overshoot in a long step is not carried into
    // the next one.
    _distance = TrapChain::clamp(distance, _travel, _direction);
    // Worked out from the origin each time, so rounding errors do not add up over many steps.
    _owner->setPosition(TrapChain::pointAlong(_origin, _distance, static_cast<float>(_chainRotation)));
    updatePhysicsTransform(engine::Vec2::ZERO);
}

void SpikeTrapWithChain::onBeginContact(b2Fixture* other, b2Contact* contact) {
    TrapComponent::onBeginContact(other, contact);
    if (isPlayerAttack(other)) playSound(kImpactSound);
}
