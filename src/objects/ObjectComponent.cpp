#include "objects/ObjectComponent.h"

#include "engine/director/Director.h"
#include "objects/PlayerPhysics.h"
#include "world/ConfigComponent.h"
#include "world/EnemyManager.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

ObjectComponent::ObjectComponent() {
    _categoryBits = PhysicsCategory::Object;
    _maskBits = PhysicsCategory::Player;
    _winSize = engine::Director::getInstance()->getWinSize();
    _activeRect = engine::Rect(-kActiveMarginX, -kActiveMarginY, _winSize.width + 2.0f * kActiveMarginX,
                               _winSize.height + 2.0f * kActiveMarginY);
}

void ObjectComponent::lazyInit() {
    PhysicsComponent::lazyInit();
    setEnabled(false);
    _config = getComponent<ConfigComponent>(ConfigComponent::kName);
    // The map object's properties are settled before the component starts: read once, not each frame.
    _activeOutScreenProperty = _config && _config->getBool("active_out_screen", false);
    initShapeAndPosition();
    _sound = getComponent<SoundComponent>(SoundComponent::kName);
    _player = EnemyManager::getInstance()->_targetPhysics;
    _activateDelay = _config ? _config->getFloat("activate_delay", 0.0f) : 0.0f;
    if (!_config || _config->getBool("auto_activate", true)) setActivate();
}

void ObjectComponent::setActivate() { _activated = true; }

bool ObjectComponent::activeOutScreen() { return false; }

void ObjectComponent::initShapeAndPosition() {
    if (!_config || !_owner) return;
    _size = _config->getSize();
    _owner->setPosition(_config->getPosition());
    updatePhysicsTransform(engine::Vec2::ZERO);
    addBoxShape(_size.width, _size.height, engine::Vec2(0.0f, _size.height / 2.0f), 0.0f);
    setBodySensor(true);
}

bool ObjectComponent::checkInScreen() {
    if (!_owner) return false;
    const engine::Vec2 world = _owner->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Rect box(world.x - _size.width / 2.0f, world.y, _size.width, _size.height);
    return box.intersectsRect(_activeRect);
}

void ObjectComponent::onInScreen() {
    if (_owner) _owner->setVisible(true);
    setActive(true);
    if (_sound) {
        _sound->setEnabled(true);
        _sound->resumeAllSoundLoop();
    }
}

void ObjectComponent::onOutScreen() {
    if (_owner) _owner->setVisible(false);
    setActive(false);
    if (_sound) {
        _sound->setEnabled(false);
        _sound->pauseAllSoundLoop();
    }
}

void ObjectComponent::updateObject(float) {}

void ObjectComponent::onUpdate(float dt) {
    // 1. A node out of the running scene is neither tested nor updated.
    if (!_owner || !_owner->isRunning()) return;
    // 2. and 3. The area test, unless the object stays active anywhere.
    const bool stay = activeOutScreen() || _activeOutScreenProperty;
    const bool inScreen = (stay && !_stationary) || checkInScreen();
    // 4. to 6. Switched on when it comes in, off when it leaves (only after it was on once).
    if (!isEnabled() && inScreen) {
        setEnabled(true);
        onInScreen();
    }
    if (!isEnabled()) return;
    if (!inScreen) {
        setEnabled(false);
        onOutScreen();
        return;
    }
    // 7. to 9. Activated, then past its delay; the frame in which the delay runs out is skipped.
    if (!_activated) return;
    if (_activateDelay > 0.0f) {
        _activateDelay -= dt;
        return;
    }
    updateObject(dt);
}
