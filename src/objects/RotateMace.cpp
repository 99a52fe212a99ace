#include "objects/RotateMace.h"

#include "app/GlobalInitFunction.h"
#include "engine/nodes/Sprite.h"
#include "world/ConfigComponent.h"

namespace {
const GlobalInitFunction registerRotateMace([] {
    ObjectManager::addNewObjectHandler(RotateMace::kType, createMapObject<RotateMace>);
});
constexpr float kPi = 3.14159265358979f;
}  // namespace

void RotateMace::lazyInit() {
    // The rope decides where the trap form puts the ball's box: read before the base builds it.
    if (auto* config = getComponent<ConfigComponent>(ConfigComponent::kName)) {
        _ropeLength = config->getFloat("rope_length", 0.0f);
    }
    _shapeOffset.y = _ropeLength + kBallGap;
    if (_owner) _owner->setLocalZOrder(kZOrder);
    TrapComponent::lazyInit();
    initAnimation();
}

void RotateMace::initAnimation() {
    if (!_owner) return;
    if (engine::Sprite* rope = engine::Sprite::createWithSpriteFrameName(kRopeFrame)) {
        rope->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        const float height = rope->getContentSize().height;
        if (height > 0.0f) rope->setScaleY(_ropeLength / height);
        _owner->addChild(rope);
    }
    if (engine::Sprite* pivot = engine::Sprite::createWithSpriteFrameName(kPivotFrame)) _owner->addChild(pivot);
    if (engine::Sprite* ball = engine::Sprite::createWithSpriteFrameName(kBallFrame)) {
        ball->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        ball->setPosition(0.0f, _ropeLength);
        _owner->addChild(ball);
    }
}

void RotateMace::setActivate() {
    TrapComponent::setActivate();
    if (!_config) return;
    const float velocity = _config->getFloat("angular_velocity", 0.0f) * _config->getFloat("direction", 0.0f) * kPi / 180.0f;
    // Activated inside a physics step, the body turns kinematic only after it: the turn is given
    // with the type, or it would reach a still static body and be lost.
    changeWhenUnlocked([this, velocity] {
        setBodyType(b2_kinematicBody);
        setAngularVelocity(velocity);
    });
}

void RotateMace::updateObject(float dt) {
    loopWhileOnScreen(kLoopSound);
    TrapComponent::updateObject(dt);
    updateNodeTransform(engine::Vec2::ZERO);
}
