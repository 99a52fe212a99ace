#include "enemies/EnemyAI.h"

#include <cmath>

#include "engine/director/Director.h"
#include "enemies/EnemyAnimation.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "objects/PlayerAttackBoxPhysics.h"
#include "objects/PlayerPhysics.h"
#include "world/EnemyManager.h"

EnemyAI::EnemyAI() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    _screenRect = engine::Rect(-400.0f, -120.0f, window.width + 800.0f, window.height + 240.0f);
}

void EnemyAI::lazyInit() {
    EnemyPhysics::lazyInit();
    _target = EnemyManager::getInstance()->_target;
    _targetPhysics = EnemyManager::getInstance()->_targetPhysics;
    _targetState = _target ? _target->getComponent<StateComponent>(StateComponent::kName) : nullptr;
    _animation = getComponent<EnemyAnimation>(SpineComponent::kName);
    _state = getComponent<EnemyState>(EnemyState::kName);
    _sound = getComponent<EnemySound>(SoundComponent::kName);
    _hp = configuredHP();
    changeWhenUnlocked([this] { _startPosition = getPosition(); });
}

void EnemyAI::onUpdate(float dt) { EnemyPhysics::onUpdate(dt); }

int EnemyAI::configuredHP() const { return _config ? _config->getInt("hp", 0) : 0; }

float EnemyAI::getHPPercent() const {
    const int full = configuredHP();
    return full != 0 ? static_cast<float>(_hp) * 100.0f / static_cast<float>(full) : 0.0f;
}

void EnemyAI::setHP(float hp) { _hp = std::isfinite(hp) ? static_cast<int>(hp) : 0; }

// ---- the protocol

void EnemyAI::die() {}

bool EnemyAI::isDead() { return _state && _state->isDead(); }

void EnemyAI::hit(HitInfo&, const engine::Vec2&) {}

void EnemyAI::bulletHit(HitInfo&, PhysicsComponent*) {}

bool EnemyAI::isBoss() { return false; }

bool EnemyAI::isCreateGoldAfterDie() { return true; }

bool EnemyAI::isDieByDash() { return false; }

bool EnemyAI::isEnemyShadow() { return false; }

void EnemyAI::onEnemyDie() {}

void EnemyAI::dropResources() {}

engine::Size EnemyAI::getBodyEnemy() { return _config ? _config->getSize("body_box") : engine::Size::ZERO; }

bool EnemyAI::checkInScreen() {
    return _owner && _screenRect.containsPoint(_owner->convertToWorldSpace(engine::Vec2::ZERO));
}

void EnemyAI::onInScreen() {}

void EnemyAI::onOutScreen() {}

bool EnemyAI::removeOutScreen() {
    if (_owner) _owner->removeFromParent();
    return true;
}

void EnemyAI::updateTarget() {}

bool EnemyAI::checkTargetOnVision() { return false; }

bool EnemyAI::checkTargetOnAttackRange() { return false; }

void EnemyAI::updateTargetInVision() {}

void EnemyAI::updateTargetOutVision() {}

void EnemyAI::updateMoving() {}

bool EnemyAI::checkMovingOnGround() { return false; }

bool EnemyAI::checkMovingOnGroundWithoutTrap() { return false; }

void EnemyAI::checkOnMovingPath() {}

void EnemyAI::updateEnemy(float) {}

bool EnemyAI::checkWallAhead(bool) { return false; }

void EnemyAI::attackTarget() {}

void EnemyAI::faceToTarget() {}

void EnemyAI::onSpineEvent(const std::string&) {}

void EnemyAI::onEndAnimation(int) {}

void EnemyAI::enableAttackBox() {
    if (_attackBox) _attackBox->setActive(true);
}

void EnemyAI::disableAttackBox() {
    if (!_attackBox) return;
    _attackBox->removeAllShape();
    _attackBox->setActive(false);
}

void EnemyAI::updateAttackBox() {}

void EnemyAI::slowInTime(float, float) {}

bool EnemyAI::canMove() {
    if (!_config) return false;
    const engine::Value& path = _config->getValue("move_path");
    if (path.getType() != engine::Value::Type::VECTOR || path.asValueVector().size() != 2) return false;
    for (const engine::Value& bound : path.asValueVector()) {
        const engine::Value::Type type = bound.getType();
        if (type != engine::Value::Type::INTEGER && type != engine::Value::Type::FLOAT &&
            type != engine::Value::Type::DOUBLE) {
            return false;
        }
    }
    return true;
}
