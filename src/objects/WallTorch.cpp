/*
 * Gives a torch a hurting box separate from its own body. lazyInit arms the record, attaches the
 * box, reads the facing and then has initAnimation place the sprite, the flame and the box. From
 * then on the screen callbacks switch the box and the particles together.
 */
#include "objects/WallTorch.h"

#include "app/GlobalInitFunction.h"
#include "core/Utils.h"
#include "engine/nodes/Sprite.h"
#include "objects/TrapAttackBoxPhysics.h"
#include "world/ConfigComponent.h"

namespace {
const GlobalInitFunction registerWallTorch([] { ObjectManager::addNewObjectHandler(WallTorch::kType, createMapObject<WallTorch>); });
}  // namespace

WallTorch::WallTorch() {
    // Without category bits the torch's body fails Box2D's category and mask test, whatever the
    // other fixture's mask holds.
    _categoryBits = 0x0000;
    _maskBits = 0x00F7;
    _isSensor = true;
}

void WallTorch::lazyInit() {
    TrapComponent::lazyInit();
    // Set before attachAttackBox, which hands the record to the box.
    _hitInfo.effect = HitEffect::Fire;
    _attackBox = attachAttackBox();
    if (_config) _facing = _config->getInt("direction", 1);
    initAnimation();
}

void WallTorch::initAnimation() {
    if (!_owner) return;
    if (_config) Utils::getRectFromString(_fireRect, _config->getString("attack_box", ""));
    // Mirrors about the node: x 10 and width 30 become x -40, covering -40 to -10.
    if (_facing == -1) _fireRect.origin.x = -_fireRect.origin.x - _fireRect.size.width;
    if (engine::Sprite* torch = engine::Sprite::createWithSpriteFrameName(kFrame)) {
        torch->setAnchorPoint(engine::Vec2::ZERO);
        _owner->addChild(torch);
    }
    // The scale mirrors the children too, so the flame's x is multiplied by the facing again
    // below: a middle of -25 is set as 25 and shown at -25.
    _owner->setScaleX(static_cast<float>(_facing));
    _fire = engine::ParticleSystemQuad::create(kParticles);
    if (_fire) {
        _fire->setDuration(engine::ParticleSystem::DURATION_INFINITY);
        _fire->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
        // Over the middle of the flame's rectangle, in the mirrored node.
        _fire->setPosition((_fireRect.getMinX() + _fireRect.size.width / 2.0f) * static_cast<float>(_facing),
                           _fireRect.getMinY() + 5.0f);
        _owner->addChild(_fire);
    }
    if (_attackBox) _attackBox->updateAttackBox(_fireRect);
}

void WallTorch::onInScreen() {
    TrapComponent::onInScreen();
    enableAttackBox();
    if (_fire) _fire->resume();
}

void WallTorch::onOutScreen() {
    TrapComponent::onOutScreen();
    disableAttackBox();
    if (_fire) _fire->pause();
}

void WallTorch::enableAttackBox() {
    if (_attackBox) _attackBox->setActive(true);
}

void WallTorch::disableAttackBox() {
    if (_attackBox) _attackBox->setActive(false);
}
