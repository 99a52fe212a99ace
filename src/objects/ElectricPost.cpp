/*
 * Runs a lightning trap on one countdown. lazyInit reads the times and the rectangle, which shapes
 * the attack box and also places the posts and the bolt, so picture and danger zone agree.
 * updateObject then switches the box on and off, while the screen callbacks switch it at the edge
 * of the activation area.
 */
#include "objects/ElectricPost.h"

#include "app/GlobalInitFunction.h"
#include "core/Utils.h"
#include "engine/nodes/Sprite.h"
#include "objects/LightningBoltNode.h"
#include "objects/TrapAttackBoxPhysics.h"
#include "world/ConfigComponent.h"

namespace {
const GlobalInitFunction registerElectricPost([] {
    ObjectManager::addNewObjectHandler(ElectricPost::kType, createMapObject<ElectricPost>);
});
}  // namespace

ElectricPost::ElectricPost() {
    // With no category bit set, Box2D's mask test fails against every other fixture, whatever the
    // mask below allows.
    _categoryBits = 0x0000;
    _maskBits = 0x00F7;
    _isSensor = true;
}

void ElectricPost::lazyInit() {
    TrapComponent::lazyInit();
    if (_config) {
        _delay = _config->getFloat("delay", 0.0f);
        _duration = _config->getFloat("duration", 0.0f);
        Utils::getRectFromString(_boltRect, _config->getString("attack_box", ""));
    }
    _hitInfo.effect = HitEffect::Fire;
    _attackBox = attachAttackBox();
    if (_attackBox) _attackBox->updateAttackBox(_boltRect);
    initAnimation();
}

void ElectricPost::initAnimation() {
    if (!_owner) return;
    // A rectangle from x 0 to 100 puts the posts at 10 and 95; the bolt runs level, 3 above the
    // rectangle's middle.
    const engine::Vec2 start(_boltRect.getMinX() + 10.0f, _boltRect.getMidY() + 3.0f);
    const engine::Vec2 end(_boltRect.getMaxX() - 5.0f, start.y);
    for (float x : {start.x, end.x}) {
        if (engine::Sprite* post = engine::Sprite::createWithSpriteFrameName(kFrame)) {
            post->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
            post->setPosition(x, 0.0f);
            _owner->addChild(post);
        }
    }
    _bolt = LightningBoltNode::create();
    if (!_bolt) return;
    _bolt->setStartAndEnd(start, end);
    _owner->addChild(_bolt);
}

// With a duration of 1 and a delay of 2 the timer restarts at 3: the box is on until it falls
// below 2, then off until it falls below 0. It begins at 0, so the first frame flashes. If either
// time is 0 there is no cycle, and the box stays as the screen callbacks left it.
void ElectricPost::updateObject(float dt) {
    if (_duration == 0.0f || _delay == 0.0f) return;
    _cycleTimer -= dt;
    if (_cycleTimer < 0.0f) {
        _cycleTimer = _duration + _delay;
        enableAttackBox();
        if (_bolt) _bolt->runFlashAction(_duration);
        playSound(kFlashSound);
    }
    if (_cycleTimer < _delay) disableAttackBox();
}

void ElectricPost::onInScreen() {
    enableAttackBox();
    TrapComponent::onInScreen();
}

void ElectricPost::onOutScreen() {
    disableAttackBox();
    TrapComponent::onOutScreen();
}

void ElectricPost::enableAttackBox() {
    if (_attackBox) _attackBox->setActive(true);
}

void ElectricPost::disableAttackBox() {
    if (_attackBox) _attackBox->setActive(false);
}
