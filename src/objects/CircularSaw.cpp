/*
 * Runs a saw in one of two ways, chosen by whether its orbit radius is above 0. In orbit the body
 * turns by itself and the node copies it; on a path the node is moved first and the body is set to
 * match. Activation starts the path and the spin of the picture, while the orbit does not wait for
 * it. At the end of a round path a delayed action sends the saw back to its first point.
 */
#include "objects/CircularSaw.h"

#include <cmath>

#include "app/GlobalInitFunction.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "world/ConfigComponent.h"

namespace {
const GlobalInitFunction registerCircularSaw([] {
    ObjectManager::addNewObjectHandler(CircularSaw::kType, createMapObject<CircularSaw>);
});
constexpr float kPi = 3.14159265358979f;
}  // namespace

void CircularSaw::initShapeAndPosition() {
    if (!_config || !_owner) return;
    setBodyType(b2_kinematicBody);
    _orbitRadius = _config->getFloat("radius_path", 0.0f);
    const float radius = _config->getFloat("radius", 0.0f);
    if (isOrbiting()) {
        // The circle hangs below the body's centre by the orbit radius, so turning the body
        // carries it round. A speed of 180 becomes pi radians a second, one round in two seconds.
        if (radius > 0.0f) addCircleShape(radius, engine::Vec2(0.0f, -_orbitRadius));
        setAngularVelocity(_config->getFloat("speed", 0.0f) * kPi / 180.0f);
    } else if (radius > 0.0f) {
        addCircleShape(radius, engine::Vec2::ZERO);
    }
    _owner->setPosition(_config->getPosition());
    updatePhysicsTransform(engine::Vec2::ZERO);
}

void CircularSaw::lazyInit() {
    TrapComponent::lazyInit();
    initAnimation();
    if (_config && _owner) {
        // The path is read from the node's position, so the shape setup must have placed the node
        // before this.
        _path.read(*_config, _owner->getPosition(), false);
        _stationary = _path.isStationary();
        _path.onPassedEnd = [this] { runReturn(); };
    }
}

void CircularSaw::runReturn() {
    // It stands at its last point for the delay (no point has this index), then returns.
    if (!_owner) return;
    // Stopping the earlier wait keeps two returns from running together and frees the kept action
    // to be run again.
    _owner->stopActionByTag(kReturnActionTag);
    auto makeReturn = [this] {
        engine::Action* back = engine::Sequence::create(engine::DelayTime::create(_path.pauseDelay),
                                                        engine::CallFunc::create([this] { _path.index = 0; }));
        back->setTag(kReturnActionTag);
        return back;
    };
    // The delay is fixed inside the action when it is made, so a changed pause, say 2 to 3
    // seconds, needs a new one.
    if (!_return || _returnDelay != _path.pauseDelay) {
        _return = makeReturn();
        _returnDelay = _path.pauseDelay;
    }
    // Stopped just above when it ran here; one still running somewhere else is left alone.
    _owner->runAction(_return->getTarget() ? makeReturn() : _return.get());
}

void CircularSaw::initAnimation() {
    if (!_owner || !_config) return;
    _sawSprite = engine::Sprite::create(kPicture);
    if (!_sawSprite) return;
    if (isOrbiting()) _sawSprite->setPosition(0.0f, -_orbitRadius);
    // The picture is scaled to the collision circle: a radius of 75 gives 0.5.
    _sawSprite->setScale(_config->getFloat("radius", 0.0f) / kPictureRadius);
    _owner->addChild(_sawSprite);
    _owner->setContentSize(_sawSprite->getContentSize());
    // A saw that is already active starts to spin here; any other waits for setActivate. A call to
    // addSawAction before the picture exists does nothing.
    if (_activated) addSawAction();
}

void CircularSaw::setActivate() {
    TrapComponent::setActivate();
    addSawAction();
}

void CircularSaw::addSawAction() {
    if (!_sawSprite || !_config) return;
    const float degrees = _config->getFloat("rotate_speed", 0.0f);
    if (degrees == 0.0f) return;
    engine::Sprite* saw = _sawSprite;
    // The endless spin is started from a callback once the activation delay is over, since it
    // never finishes as a step of a sequence would. The action runs on the sprite it captures.
    _sawSprite->runAction(engine::Sequence::create(
        engine::DelayTime::create(_activateDelay), engine::CallFunc::create([saw, degrees] {
            saw->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, degrees)));
        })));
}

bool CircularSaw::activeOutScreen() { return true; }

void CircularSaw::updateObject(float dt) {
    if (isOrbiting()) {
        TrapComponent::updateObject(dt);
        updateNodeTransform(engine::Vec2::ZERO);
        return;
    }
    // A saw on a path hurts at the touch only.
    if (!_activated) return;
    // The sound comes before the stationary test, so an active saw that stands still is heard too.
    loopWhileOnScreen(kGearSound);
    if (_stationary) return;
    updateMoving(dt, true);
    updatePhysicsTransform(engine::Vec2::ZERO);
}

void CircularSaw::updateMoving(float dt, bool chain) { _path.step(*this, _activated, dt, chain); }

void CircularSaw::onBeginContact(b2Fixture* other, b2Contact* contact) {
    TrapComponent::onBeginContact(other, contact);
    if (isPlayerAttack(other)) playSound(kImpactSound);
}
