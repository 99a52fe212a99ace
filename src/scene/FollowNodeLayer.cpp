#include "src/scene/FollowNodeLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"

FollowNodeLayer::FollowNodeLayer()
    : _windowSize(engine::Director::getInstance()->getWinSize()),
      _followPoint(_windowSize.width / 2.0f, _windowSize.height / 2.0f) {}

void FollowNodeLayer::setFollow(engine::Node* target, const engine::Vec2& offset) {
    _offset = offset;
    _target = target;
    updateFollow(-1.0f);
}

void FollowNodeLayer::onEnter() {
    engine::Node::onEnter();
    scheduleUpdate();
    updateFollow(-1.0f);
}

void FollowNodeLayer::onExit() {
    engine::Node::onExit();
    unscheduleUpdate();
}

engine::Vec2 FollowNodeLayer::targetInWorld() const {
    engine::Node* parent = _target->getParent();
    return parent ? parent->convertToWorldSpace(_target->getPosition()) : _target->getPosition();
}

void FollowNodeLayer::update(float dt) {
    // 1. Nothing to follow. A target taken out of the scene graph is gone for good: let it go.
    if (_target && !_target->getParent()) _target = nullptr;
    if (!_target) return;
    // 2. The hero is mirrored when it faces left, which puts the follow point on the other side.
    _followPoint = engine::Vec2(_windowSize.width / 2.0f - _offset.x * _target->getScaleX(),
                                _windowSize.height / 2.0f - _offset.y);
    // 3. A resting camera waits until the hero has drifted far enough.
    if (!_moving) {
        if (!_target->isRunning() || targetInWorld().distance(_followPoint) <= kStartDistance) return;
        _moving = true;
    }
    // 4.
    updateFollow(dt);
}

void FollowNodeLayer::updateFollow(float dt) {
    // 1.
    if (!_target || !_target->isRunning()) return;
    // 2.
    const engine::Vec2 position = getPosition();
    engine::Vec2 destination = _followPoint - targetInWorld() + position;
    // 3. In this order, so content narrower than the window is held at its right edge.
    const engine::Size& content = getContentSize();
    if (destination.x > 0.0f) destination.x = 0.0f;
    if (destination.y > 0.0f) destination.y = 0.0f;
    destination.x = std::max(destination.x, _windowSize.width - content.width);
    destination.y = std::max(destination.y, _windowSize.height - content.height);
    // 4. A snap.
    if (dt <= 0.0f) {
        setPosition(destination);
        _moving = false;
        return;
    }
    // 5. Less than a pixel to go.
    const float distance = position.distance(destination);
    if (std::floor(distance) <= 0.0f) {
        _moving = false;
        return;
    }
    // 6. Twice the distance per second, but never slower than kMinSpeedRatio of the speed.
    const float step = _speed * dt * std::max(2.0f * distance / _speed, kMinSpeedRatio);
    // 7.
    if (step >= distance) {
        setPosition(destination);
        _moving = false;
        return;
    }
    setPosition(position + (destination - position) * (step / distance));
}
