/*
 * Drives a fire column as two things kept in step: a particle system for the picture and a
 * rectangle for the damage. lazyInit scales both to the configured height. updateObject counts
 * down the cycle and starts each burst, updateBox then grows or shrinks the rectangle, and
 * updateAttackBox passes it to the attack box. The _burning flag lets updateBox run from the start
 * of a burst until the column has shrunk to nothing.
 */
#include "objects/FlameFountain.h"

#include <algorithm>

#include "app/GlobalInitFunction.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/Sprite.h"
#include "objects/TrapAttackBoxPhysics.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

namespace {
const GlobalInitFunction registerFlameFountain([] {
    ObjectManager::addNewObjectHandler(FlameFountain::kType, createMapObject<FlameFountain>);
});
const engine::Color4F kGreenFire(0.6f, 0.9f, 0.55f, 0.4f);
}  // namespace

FlameFountain::FlameFountain() {
    _categoryBits = PhysicsCategory::Ground;
    _maskBits = 0x00F7;  // everything but map objects
    _isSensor = false;
}

void FlameFountain::lazyInit() {
    TrapComponent::lazyInit();
    _hitInfo.effect = HitEffect::Fire;
    if (_config) {
        _delay = _config->getFloat("delay", 0.0f);
        _duration = _config->getFloat("duration", 0.0f);
        _fireWidth = _config->getFloat("fire_witdh", 0.0f);
        _fireMaxHeight = _config->getFloat("fire_max_height", 0.0f);
        // The speeds are given for the 430-high particle column and scaled to this one, so the
        // maximum height cancels out of the timing: at a start speed of 860, a column of 215 grows
        // by 430 a second and is full after 0.5 seconds, as is one of 430.
        _growSpeed = _config->getFloat("fire_start_speed", 0.0f) * _fireMaxHeight / kParticleColumn;
        _shrinkSpeed = _config->getFloat("fire_end_speed", 0.0f) * _fireMaxHeight / kParticleColumn;
        // The fountain waits for its lever unless the map says otherwise, whatever "auto_activate" did.
        _activated = _config->getBool("is_activate", false);
    }
    _attackBox = attachAttackBox();
    if (_attackBox) _attackBox->setActive(false);
    initAnimation();
}

void FlameFountain::initAnimation() {
    if (!_owner) return;
    engine::Sprite* fountain = engine::Sprite::createWithSpriteFrameName(kFrame);
    if (fountain) {
        fountain->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        fountain->setScaleX(_owner->getRotation() > 180.0f ? 1.0f : -1.0f);
        _owner->addChild(fountain);
        _fireBaseY = fountain->getBoundingBox().size.height;
    }
    // Centred on the node and resting on the picture's top edge: a width of 60 spans x from -30 to
    // 30. The height starts at 0 and is left to updateBox.
    _fireRect = engine::Rect(-_fireWidth / 2.0f, _fireBaseY, _fireWidth, 0.0f);
    _fire = engine::ParticleSystemQuad::create(kParticles);
    if (!_fire) return;
    _fire->setDuration(_duration == 0.0f ? engine::ParticleSystem::DURATION_INFINITY : _duration);
    _fire->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
    _fire->setPosition(fountain ? fountain->getPositionX() : 0.0f, _fireBaseY);
    _particleBaseSpeed = _fire->getSpeed();
    // For a maximum height of 215 the share is 0.5, which halves both the speed of the particles
    // and their number, to fit the shorter column.
    const float share = _fireMaxHeight / kParticleColumn;
    _fire->setSpeed(_particleBaseSpeed * share);
    _fire->setTotalParticles(static_cast<int>(static_cast<float>(_fire->getTotalParticles()) * share));
    if (_config && _config->getBool("change_color", false)) {
        _fire->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
        _fire->setColor(engine::Color3B::GREEN);
        _fire->setStartColor(kGreenFire);
        _fire->setEndColor(kGreenFire);
    }
    // Keeps the fire from emitting before the first burst, which restarts it with resetSystem.
    _fire->stopSystem();
    _owner->addChild(_fire);
}

bool FlameFountain::activeOutScreen() { return true; }

void FlameFountain::onInScreen() {
    TrapComponent::onInScreen();
    enableAttackBox();
    if (_fire) _fire->resume();
}

// The base version is not called and the box is not switched off, so a burst goes on when the
// fountain leaves the screen.
void FlameFountain::onOutScreen() {}

void FlameFountain::enableAttackBox() {
    if (_attackBox) _attackBox->setActive(true);
}

void FlameFountain::disableAttackBox() {
    if (!_attackBox) return;
    // The shapes go as well as the active state, so a box switched on again by onInScreen does not
    // bring back the last column.
    _attackBox->removeAllShape();
    _attackBox->setActive(false);
}

void FlameFountain::updateAttackBox() {
    // The active test matters at the end of a burst: updateBox calls this right after
    // disableAttackBox, and the shapes just removed must not be rebuilt.
    if (_attackBox && _attackBox->isActive()) _attackBox->updateAttackBox(_fireRect);
}

void FlameFountain::onBeginContact(b2Fixture* other, b2Contact*) {
    // The block itself never hurts: standing on it is safe.
    if (isPlayerAttack(other)) playSound(kImpactSound);
}

// The start wait runs down whether or not the fountain is activated, so a lever pulled after it
// has passed meets no further wait. The cycle timer moves only while activated and begins at 0, so
// the first counted frame starts a burst. With a duration of 2 and a delay of 3 it restarts at 5,
// and the column burns until it falls below 3.
void FlameFountain::updateObject(float dt) {
    if (_startWait > 0.0f) {
        _startWait -= dt;
        return;
    }
    _startWait = 0.0f;
    if (!_activated) return;
    if (_duration != 0.0f && _delay != 0.0f) {
        _cycleTimer -= dt;
        if (_cycleTimer < 0.0f) {
            _cycleTimer = _duration + _delay;
            _burning = true;
            if (_fire) _fire->resetSystem();
            enableAttackBox();
            playSound(kBurstSound);
            if (_owner) {
                // A loop start still pending from the previous burst is cancelled, so that each
                // burst counts its own second before the loop sounds.
                _owner->stopActionByTag(kLoopSoundActionTag);
                auto makeLoop = [this] {
                    engine::Action* loop = engine::Sequence::create(
                        engine::DelayTime::create(kLoopSoundDelay), engine::CallFunc::create([this] {
                            if (_sound) _sound->playSound(kLoopSound, true);
                        }));
                    loop->setTag(kLoopSoundActionTag);
                    return loop;
                };
                if (!_loopSoundStart) _loopSoundStart = makeLoop();
                // Stopped just above when it ran here; one still running somewhere else is left alone.
                _owner->runAction(_loopSoundStart->getTarget() ? makeLoop() : _loopSoundStart.get());
            }
        }
    }
    if (_burning) updateBox(dt);
}

// While the timer is at or above the delay, the column stands on its base and grows up to the
// maximum. Below it, the bottom rises by as much as the height falls, so the top stays in place: a
// full column with base 50 and height 200 that has shrunk by 80 runs from 130 to 250.
void FlameFountain::updateBox(float dt) {
    if (_cycleTimer >= _delay) {
        _fireRect.origin.y = _fireBaseY;
        _fireRect.size.height = std::min(_fireRect.size.height + _growSpeed * dt, _fireMaxHeight);
    } else {
        _fireRect.origin.y += _shrinkSpeed * dt;
        _fireRect.size.height -= _shrinkSpeed * dt;
        if (_fireRect.size.height <= 0.0f) {
            // A large frame step can push the height below 0, so the rectangle is reset to an
            // empty one at the column's top. The next burst puts its bottom back on the base.
            _fireRect = engine::Rect(_fireRect.origin.x, _fireBaseY + _fireMaxHeight, _fireRect.size.width, 0.0f);
            _burning = false;
            disableAttackBox();
            // A burst shorter than the loop's delay must not start the loop after it.
            if (_owner) _owner->stopActionByTag(kLoopSoundActionTag);
            if (_sound) _sound->stopSound(kLoopSound);
        }
    }
    updateAttackBox();
}
