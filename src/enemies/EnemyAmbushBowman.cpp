/*
 * Runs an archer through a cycle of sitting hidden, standing to shoot and sitting down again. The
 * end of an attack or of the inactive animation chooses a delay, updateEnemy counts it down and
 * checkDelayTime makes the next move. Two flags carry the cycle: _hiding picks the idle animation
 * and whether the body is active, and _outOfSightActive lets the base handle a hero out of vision.
 */
#include "enemies/EnemyAmbushBowman.h"

#include "app/GlobalInitFunction.h"
#include "engine/textures/SpriteFrameCache.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "objects/ObjectComponent.h"
#include "world/EnemyManager.h"

namespace {

const GlobalInitFunction registerAmbushBowman([] {
    EnemyManager::addNewEnemyHandler(EnemyAmbushBowman::kType, createMapObject<EnemyAmbushBowman>);
});

const engine::Color3B kCoverTint(0, 7, 9);
constexpr float kCoverDrop = 25.0f;
constexpr float kCoverScaleY = 1.5f;

}  // namespace

void EnemyAmbushBowman::lazyInit() {
    EnemyBowman::lazyInit();
    // The cover stays where it is put.
    engine::Node* layer = _owner ? _owner->getParent() : nullptr;
    if (layer && engine::SpriteFrameCache::getInstance().hasSpriteFrame(kCoverFrame)) {
        if (engine::Sprite* cover = engine::Sprite::createWithSpriteFrameName(kCoverFrame)) {
            // With the anchor at the bottom centre the 1.5 stretch grows upwards and the position
            // is that of the lower edge: an owner at y 100 puts it at 75.
            cover->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
            cover->setScaleY(kCoverScaleY);
            cover->setPosition(_owner->getPosition() - engine::Vec2(0.0f, kCoverDrop));
            cover->setColor(kCoverTint);
            layer->addChild(cover, _owner->getLocalZOrder());
            _coverSprite = cover;
        }
    }
    if (_config) {
        _delayToActive = _config->getFloat("delay_to_active", 0.0f);
        _delayToDeactive = _config->getFloat("delay_to_deactive", 0.0f);
    }
    setHidingOrIdle(true);
    if (_sound) _sound->setSoundEffect("sit", "sfx_archer_sit");
}

void EnemyAmbushBowman::setHidingOrIdle(bool hide) {
    _hiding = hide;
    if (_state) {
        // Only the animation name changes; the rest of the idle state is written back as it was
        // read.
        StateInfo idle = _state->getStateInfo(State::Idle);
        idle.animationName = hide ? "sit" : "idle";
        _state->replaceStateInfo(State::Idle, idle);
    }
    setActive(!hide);
    if (hide && _sound) _sound->playSoundEffect("sit", false);
}

// This leaves _hiding alone, so after a shot from cover the idle state still sits until
// onEndAnimation changes it.
bool EnemyAmbushBowman::checkTargetOnAttackRange() {
    const bool inRange = EnemyBowman::checkTargetOnAttackRange();
    // It stands up to shoot, and can be hit while it does.
    if (inRange) setActive(true);
    return inRange;
}

void EnemyAmbushBowman::onInScreen() {
    EnemyBowman::onInScreen();
    // Comes after the base call so that _hiding has the last word on whether the body is active.
    setActive(!_hiding);
}

void EnemyAmbushBowman::updateTargetOutVision() {
    if (_outOfSightActive) EnemyBowman::updateTargetOutVision();
}

void EnemyAmbushBowman::updateEnemy(float dt) {
    EnemyBowman::updateEnemy(dt);
    // At zero no countdown is running, so each one ends in a single checkDelayTime: 0.5 with steps
    // of 0.2 ends on the third update.
    if (_delayTimer > 0.0f) {
        _delayTimer -= dt;
        if (_delayTimer <= 0.0f) checkDelayTime();
    }
}

void EnemyAmbushBowman::onEndAnimation(int state) {
    EnemyBowman::onEndAnimation(state);
    if (state == State::Inactive) {
        if (_targetInAttackRange) {
            _delayTimer = 0.0f;
        } else {
            _delayTimer = _delayToActive;
            setHidingOrIdle(true);
        }
    } else if (state == State::Attack) {
        if (_targetInAttackRange) {
            _delayTimer = 0.0f;
        } else {
            _outOfSightActive = false;
            _delayTimer = _delayToDeactive;
            setHidingOrIdle(false);
        }
    }
}

void EnemyAmbushBowman::checkDelayTime() {
    // The hero came back during the countdown, so the pose stays; the end of the next attack
    // chooses again.
    if (_targetInAttackRange) return;
    if (_hiding) {
        _outOfSightActive = true;
    } else if (!_outOfSightActive && _state) {
        _state->setState(State::Inactive);
    }
}
