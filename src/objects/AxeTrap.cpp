/*
 * Swings a blade to and fro with an endless action on the node, which alternates waits, turns and
 * stops. The physics body does the turning at a set angular velocity, and each update copies its
 * angle to the blade picture. The angular speed doubles as the moving flag: a stop sets it to 0,
 * which halts the copying, and the next swing reads it from the settings again.
 */
#include "objects/AxeTrap.h"

#include <cmath>

#include "app/GlobalInitFunction.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"

namespace {
const GlobalInitFunction registerAxeTrap([] { ObjectManager::addNewObjectHandler(AxeTrap::kType, createMapObject<AxeTrap>); });
constexpr float kPi = 3.14159265358979f;
}  // namespace

AxeTrap::AxeTrap() {
    _categoryBits = PhysicsCategory::EnemyAttack;
    _maskBits = PhysicsCategory::Player | PhysicsCategory::Enemy | PhysicsCategory::Ground | PhysicsCategory::EnemyAttack;
    _isSensor = true;
}

float AxeTrap::configuredSpeed() const {
    // Degrees become radians: the default 540 gives about 9.42 radians a second, and so a half
    // turn of a third of a second.
    return (_config ? _config->getFloat("speed", kDefaultSpeed) : kDefaultSpeed) * kPi / 180.0f;
}

void AxeTrap::lazyInit() {
    TrapComponent::lazyInit();
    if (_config) {
        _delayTime = _config->getFloat("delay_time", 0.0f);
        _axeScale = _config->getFloat("scale", 0.0f);
    }
    _angularSpeed = configuredSpeed();
    initImage();
}

void AxeTrap::initImage() {
    if (!_owner) return;
    if (engine::Sprite* grip = engine::Sprite::create(kGripPicture)) {
        grip->setScale(_axeScale);
        grip->setPosition(0.0f, -10.0f * (1.0f - _axeScale));
        _owner->addChild(grip);
    }
    // The blade is made before the speed test, so an axe without a positive speed still has its
    // picture and box.
    createAnchor();
    // Without a positive speed there is no swing (its half turn would never end).
    if (!(_angularSpeed > 0.0f)) return;
    _halfTurnTime = kPi / _angularSpeed;
    using namespace engine;
    // The callbacks use this component directly, so it must live as long as the action runs on the
    // node.
    Action* cycle = RepeatForever::create(Sequence::create(
        DelayTime::create(_delayTime), CallFunc::create([this] { swing(1.0f); }), DelayTime::create(_halfTurnTime),
        CallFunc::create([this] { stopAt(-90.0f, false); }), DelayTime::create(_delayTime),
        CallFunc::create([this] { swing(-1.0f); }), DelayTime::create(_halfTurnTime),
        CallFunc::create([this] { stopAt(90.0f, true); })));
    cycle->setTag(kSwingActionTag);
    _owner->runAction(cycle);
}

void AxeTrap::createAnchor() {
    if (!_owner) return;
    _axeSprite = engine::Sprite::create(kBladePicture);
    if (_axeSprite) {
        // Anchored at its top edge, the picture turns about the pivot; rotation 90 makes it point
        // left, where the box lies at body angle 0.
        _axeSprite->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        _axeSprite->setRotation(90.0f);
        _axeSprite->setScale(_axeScale);
        _axeSprite->setPosition(0.0f, 5.0f - 10.0f * (1.0f - _axeScale));
        _owner->addChild(_axeSprite);
    }
    // The box scales with the picture: at scale 0.5 its centre is 50 to the left of the pivot, at
    // scale 1 it is 100.
    addBoxShape(30.0f * _axeScale, 100.0f * _axeScale, engine::Vec2(-100.0f * _axeScale, 0.0f), 0.0f);
    setBodyType(b2_kinematicBody);
    setEnabled(true);
}

void AxeTrap::swing(float sense) {
    _angularSpeed = configuredSpeed();
    setActive(true);
    setAngularVelocity(sense * _angularSpeed);
    // Forth starts from the node's angle; back keeps the angle the swing forth reached.
    if (sense > 0.0f) updatePhysicsTransform(engine::Vec2::ZERO);
}

void AxeTrap::stopAt(float bladeRotation, bool resetAngle) {
    _angularSpeed = 0.0f;
    if (_axeSprite) _axeSprite->setRotation(bladeRotation);
    setAngularVelocity(0.0f);
    // Only the stop after the swing back resets the body to the node's angle, so timing errors do
    // not add up from cycle to cycle.
    if (resetAngle) updatePhysicsTransform(engine::Vec2::ZERO);
}

bool AxeTrap::activeOutScreen() { return true; }
bool AxeTrap::checkInScreen() { return true; }
void AxeTrap::onOutScreen() {}

void AxeTrap::updateObject(float dt) {
    TrapComponent::updateObject(dt);
    if (!(_angularSpeed > 0.0f) || !_body || !_owner || !_axeSprite) return;
    _owner->setPosition(getPosition());
    // Body and picture angles run in opposite senses: a body at 0 gives 90, at 90 degrees gives 0
    // (straight down), and at 180 gives -90, the angle stopAt sets.
    _axeSprite->setRotation(90.0f - getRotation());
}
