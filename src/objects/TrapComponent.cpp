/*
 * Turns contacts with the hero into hits. A begin contact stores the hero's physics and calls the
 * virtual playerHitTrap at once; updateObject may call it again until the end contact, so a
 * derived trap changes its reaction by overriding that one method. dealHit passes on the hit
 * record, which lazyInit arms. The other helpers place the body, attach a separate hurting box and
 * play sounds.
 */
#include "objects/TrapComponent.h"

#include <string>

#include "objects/PlayerPhysics.h"
#include "objects/TrapAttackBoxPhysics.h"
#include "world/ConfigComponent.h"
#include "world/EnemyManager.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

TrapComponent::TrapComponent() {
    _categoryBits = PhysicsCategory::Object;
    _maskBits = PhysicsCategory::Player | PhysicsCategory::PlayerAttack;
    _isSensor = true;
    // Until lazyInit, the record is an unarmed one.
    _hitInfo.damage = 0;
    _hitInfo.hitType = 0;
}

void TrapComponent::lazyInit() {
    ObjectComponent::lazyInit();
    _hitInfo.damage = kDamage;
    _hitInfo.hitType = HitType::Trap;
}

bool TrapComponent::activeOutScreen() { return false; }

void TrapComponent::initShapeAndPosition() {
    if (!_config || !_owner) return;
    const int rotation = _config->getInt("rotation", 0);
    _owner->setPosition(_config->getPosition());
    _owner->setRotation(static_cast<float>(rotation));
    updatePhysicsTransform(engine::Vec2::ZERO);
    // The size stays out of the base's field: the area test looks at the node's position alone.
    const engine::Size size = _config->getSize();
    if (size.width == 0.0f && size.height == 0.0f) return;
    // The box is centred on its offset, so half the height stands it on the node: 40 px high with
    // no offset gives a centre at y = 20.
    _shapeOffset.y += size.height / 2.0f;
    addBoxShape(size.width, size.height, _shapeOffset, 0.0f);
}

bool TrapComponent::isHero(const b2Fixture* fixture) {
    // The whole category value is compared, so a fixture carrying further bits does not count as
    // the hero.
    return fixture && fixture->GetFilterData().categoryBits == PhysicsCategory::Player;
}

bool TrapComponent::isPlayerAttack(const b2Fixture* fixture) {
    return fixture && fixture->GetFilterData().categoryBits == PhysicsCategory::PlayerAttack;
}

void TrapComponent::onBeginContact(b2Fixture* other, b2Contact*) {
    if (!isHero(other)) return;
    _playerTouching = true;
    // Fetched at each begin contact, because dealHit and the later updates work on this pointer.
    _player = EnemyManager::getInstance()->_targetPhysics;
    playerHitTrap();
}

void TrapComponent::onEndContact(b2Fixture* other, b2Contact*) {
    if (isHero(other)) _playerTouching = false;
}

void TrapComponent::updateObject(float) {
    // Immunity is asked about only for these repeats; the hit of a begin contact goes ahead
    // without the test.
    if (_playerTouching && _player && !_player->isImmortal()) playerHitTrap();
}

void TrapComponent::playerHitTrap() { dealHit(); }

bool TrapComponent::dealHit() {
    if (!_player || _player->isPlayerDie()) return false;
    _player->takeDamage(_hitInfo);
    return true;
}

TrapAttackBoxPhysics* TrapComponent::attachAttackBox() {
    auto* box = attachComponent<TrapAttackBoxPhysics>(_owner, TrapAttackBoxPhysics::kName);
    if (!box) return nullptr;
    box->initComponent();
    box->setHitInfo(_hitInfo);
    return box;
}

void TrapComponent::playSound(const char* name) {
    if (_sound) _sound->playSound(name, false);
}

void TrapComponent::loopWhileOnScreen(const char* name) {
    if (!_sound) return;
    const bool shown = _owner && _owner->isRunning() && checkOwnerInScreen();
    const std::string sound(name);
    // Equal means shown and playing, or hidden and silent: nothing to change.
    if (shown == _sound->isPlayingLoop(sound)) return;
    if (shown) {
        _sound->playSound(sound, true);
    } else {
        _sound->stopSound(sound);
    }
}
