/*
 * Moves a kinematic box along a TrapPath, with the picture stretched over it. The shape is placed
 * from the map rectangle, the path is then read from the resulting node position, and each update
 * after activation steps the path and carries the body along. At the path's end a callback turns
 * the path round.
 */
#include "objects/SpikePole.h"

#include "app/GlobalInitFunction.h"
#include "engine/nodes/Sprite.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"

namespace {
const GlobalInitFunction registerSpikePole([] {
    ObjectManager::addNewObjectHandler(SpikePole::kType, createMapObject<SpikePole>);
});
}  // namespace

SpikePole::SpikePole() {
    _categoryBits = PhysicsCategory::Ground;
    _maskBits = 0x00F7;  // everything but map objects
    _path.pause = TrapPath::Pause::WhenActivated;
}

void SpikePole::initShapeAndPosition() {
    if (!_config || !_owner) return;
    _startPosition = _config->getPosition();
    _poleRotation = _config->getFloat("rotation", 0.0f);
    _size = _config->getSize();
    _owner->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    // The map position is the rectangle's lower-left corner, so adding the height gives the
    // upper-left one. For a rectangle of 80 by 600 at (100, 50) the node stands at (100, 650) and
    // the box centre lies at (40, -300) from it.
    _owner->setPosition(_startPosition + engine::Vec2(0.0f, _size.height));
    _owner->setRotation(_poleRotation);
    // The body takes over the node's place and turn, so this has to follow both setters.
    updatePhysicsTransform(engine::Vec2::ZERO);
    addBoxShape(_size.width, _size.height, engine::Vec2(_size.width / 2.0f, -_size.height / 2.0f), 0.0f);
    setBodyType(b2_kinematicBody);
}

void SpikePole::lazyInit() {
    TrapComponent::lazyInit();
    if (_config && _owner) {
        // Relies on the node already standing at its corner: the path starts from there, not from
        // the raw map position.
        _path.read(*_config, _owner->getPosition(), true);
        _stationary = _path.isStationary();
        // Starting again at index 0 of the reversed path sends the pole back the way it came.
        _path.onPassedEnd = [this] {
            _path.index = 0;
            reversePath();
        };
    }
    initAnimation();
}

void SpikePole::initAnimation() {
    if (!_owner) return;
    engine::Sprite* pole = engine::Sprite::create(kPicture);
    if (!pole) return;
    // The picture is upright, so a wide pole needs a quarter turn. The scale applies before the
    // turn, hence the height goes with the picture's width: a pole of 600 by 80 gets a scale of 1
    // on both axes.
    if (_size.width > _size.height) {
        pole->setRotation(90.0f);
        pole->setScale(_size.height / kPictureWidth, _size.width / kPictureHeight);
    } else {
        pole->setScale(_size.width / kPictureWidth, _size.height / kPictureHeight);
    }
    pole->setPosition(_size.width / 2.0f, -_size.height / 2.0f);
    _owner->addChild(pole);
}

void SpikePole::setActivate() { TrapComponent::setActivate(); }

bool SpikePole::activeOutScreen() { return true; }

void SpikePole::onUpdate(float dt) {
    // Before its activation the pole takes no part in the area test either.
    if (_activated) TrapComponent::onUpdate(dt);
}

void SpikePole::updateObject(float dt) {
    TrapComponent::updateObject(dt);
    if (!_activated || _stationary) return;
    updateMoving(dt, true);
    // The step moves the pole's node; without this the box would stay behind the picture.
    updatePhysicsTransform(engine::Vec2::ZERO);
}

void SpikePole::updateMoving(float dt, bool chain) { _path.step(*this, _activated, dt, chain); }

void SpikePole::reversePath() { _path.reverse(); }

void SpikePole::onBeginContact(b2Fixture* other, b2Contact* contact) {
    if (isPlayerAttack(other)) playSound(kImpactSound);
    TrapComponent::onBeginContact(other, contact);
}
