/*
 * Carries a sensor box along a TrapPath, using its own onUpdate in place of the base's area test.
 * lazyInit places the box, reads the path from its centre and switches the trap on at once;
 * movement then waits for activation and the delay. What happens at the path's end is decided in a
 * callback from the loop settings.
 */
#include "objects/SpikeTrapMoving.h"

#include "app/GlobalInitFunction.h"
#include "engine/nodes/Sprite.h"
#include "world/ConfigComponent.h"

namespace {
const GlobalInitFunction registerSpikeTrapMoving([] {
    ObjectManager::addNewObjectHandler(SpikeTrapMoving::kType, createMapObject<SpikeTrapMoving>);
});
}  // namespace

SpikeTrapMoving::SpikeTrapMoving() { _path.pause = TrapPath::Pause::EvenWhenNotActivated; }

void SpikeTrapMoving::initShapeAndPosition() {
    if (!_config || !_owner) return;
    _size = _config->getSize();
    _owner->setPosition(_config->getPosition() + engine::Vec2(_size.width / 2.0f, _size.height / 2.0f));
    updatePhysicsTransform(engine::Vec2::ZERO);
    addBoxShape(_size.width, _size.height, engine::Vec2::ZERO, 0.0f);
    setBodySensor(true);
}

void SpikeTrapMoving::lazyInit() {
    TrapComponent::lazyInit();
    setBodyType(b2_kinematicBody);
    if (_config && _owner) {
        _loop = _config->getBool("loop", true);
        _reverseEachLoop = _config->getBool("reverse_each_loop", false);
        _startPosition = _owner->getPosition();
        _path.read(*_config, _startPosition, false);
        _stationary = _path.isStationary();
        // Runs when the path has been completed. Clearing _activated is what stops a block that
        // does not loop, since both update methods return early without it. The reversal is
        // independent of that.
        _path.onPassedEnd = [this] {
            _path.index = 0;
            if (!_loop) _activated = false;
            if (_reverseEachLoop) reversePath();
        };
    }
    initImage();
    // With no area test to do it later, the block is enabled and shown here.
    setEnabled(true);
    onInScreen();
}

void SpikeTrapMoving::initImage() {
    if (!_owner) return;
    if (engine::Sprite* block = engine::Sprite::create(kPicture)) {
        // Keeps the picture slightly smaller than the box, at 95 percent once the node's scale is
        // applied.
        block->setScale(0.95f);
        _owner->addChild(block);
    }
    // The node is scaled, not the sprite, so the two scales multiply: a block of 105 by 96 gives
    // the node 0.5 on both axes.
    _owner->setScale(_size.width / kPictureWidth, _size.height / kPictureHeight);
}

bool SpikeTrapMoving::activeOutScreen() { return true; }

void SpikeTrapMoving::onUpdate(float dt) {
    // No area test: the block moves wherever it is.
    if (!_owner || !_owner->isRunning() || !isEnabled() || !_activated) return;
    if (_activateDelay > 0.0f) {
        // The update that uses up the delay does not move the block yet. With 0.03 s left and
        // steps of 0.02 s, two updates pass and the third one moves it; the excess is dropped.
        _activateDelay -= dt;
        return;
    }
    updateObject(dt);
}

void SpikeTrapMoving::updateObject(float dt) {
    // The block hurts at the touch only: no hit in later updates.
    if (!_activated || _stationary) return;
    updateMoving(dt, true);
    // Brings the box to where the path step has put the node.
    updatePhysicsTransform(engine::Vec2::ZERO);
}

void SpikeTrapMoving::updateMoving(float dt, bool chain) { _path.step(*this, _activated, dt, chain); }

void SpikeTrapMoving::reversePath() { _path.reverse(); }
