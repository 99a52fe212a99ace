#include "objects/DropGround.h"

#include <cmath>

#include "app/GlobalInitFunction.h"
#include "enemies/EnemyAI.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "objects/ObjectArt.h"
#include "objects/PlayerPhysics.h"
#include "progression/StageManager.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"
#include "world/TiledLayer.h"

namespace {

const GlobalInitFunction registerDropGround([] {
    ObjectManager::addNewObjectHandler(DropGround::kType, createMapObject<DropGround>);
});

constexpr int kDropActionTag = 0x0D70;
constexpr int kReturnActionTag = 0x0D71;
constexpr float kLandingNormal = 0.7f;
const engine::Color3B kDecorTint(0, 7, 9);

// The hit of a block falling on the hero.
HitInfo crushHit() {
    HitInfo hit;
    hit.damage = 1;
    hit.criticalMultiplier = 1.0f;
    hit.effect = HitEffect::Normal;
    hit.hitType = 0;  // a plain blow: neither a dash nor invisibility avoids it
    return hit;
}

}  // namespace

DropGround::DropGround() { _maskBits = 0x0077; }

void DropGround::initShapeAndPosition() {
    PhysicsGround::initShapeAndPosition();
    // Read here, before the base's initialisation activates a block that activates itself: the
    // drop it schedules then waits this block's own delay.
    if (_config) {
        _dropDelay = _config->getFloat("delay", 0.0f);
        _returnDelay = _config->getFloat("cooldown", 0.0f);
        _speed = _config->getFloat("speed", 0.0f);
        _distance = _config->getFloat("distance", 0.0f);
        _stopAtEnd = _config->getBool("stop", false);
    }
    if (!(_dropDelay > 0.0f)) _dropDelay = kDefaultDropDelay;
}

void DropGround::lazyInit() {
    PhysicsGround::lazyInit();
    setBodyType(b2_staticBody);
    _startPos = getPosition();
    setGravityScale(0.0f);
    const std::string layerName = _config ? _config->getString("decor_layer", "") : "";
    if (TiledLayer* layer = StageManager::getInstance()->getTileLayer(layerName)) {
        _decorLayer = layer;
        _decorStartPos = layer->getPosition();
    }
}

void DropGround::setActivate() {
    if (!_config || !_config->keyExist("auto_activate")) return;
    ObjectComponent::setActivate();
    actionDrop();
}

// ---- the drop and the return

void DropGround::actionDrop() {
    if (!_owner) return;
    auto* drop = engine::Sequence::create(engine::DelayTime::create(_dropDelay), engine::CallFunc::create([this] {
                                              _idle = false;
                                              startDrop();
                                          }));
    drop->setTag(kDropActionTag);
    _owner->runAction(drop);
}

void DropGround::startDrop() {
    _atEnd = false;
    setBodyType(b2_kinematicBody);
    setVelocity(engine::Vec2(0.0f, -_speed));
    actionReturn();
}

void DropGround::actionReturn() {
    if (_returnDelay == 0.0f || !_owner) return;
    setBodyType(b2_kinematicBody);
    // A timer left from an earlier drop would lift this one before its time.
    _owner->stopActionByTag(kReturnActionTag);
    auto* timer = engine::Sequence::create(engine::DelayTime::create(_returnDelay),
                                           engine::CallFunc::create([this] { onReturnTimer(); }));
    timer->setTag(kReturnActionTag);
    _owner->runAction(timer);
}

void DropGround::onReturnTimer() {
    // A block held at the end of its way stays there: the upward velocity does not move a static body.
    _returning = !(_stopAtEnd && _distance > 0.0f);
    if (_returning) setBodyType(b2_kinematicBody);
    setVelocity(engine::Vec2(0.0f, _speed));
}

void DropGround::checkReturn() {
    if (getPosition().y < _startPos.y) return;
    _idle = true;
    _returning = false;
    setVelocity(engine::Vec2::ZERO);
    setBodyTransform(_startPos, 0.0f);
    updateNodeTransform(engine::Vec2::ZERO);
    setBodyType(b2_staticBody);
}

void DropGround::onUpdate(float) {
    // 1. and 2. The node, and the tied scenery while it is still on the map, follow the body.
    updateNodeTransform(engine::Vec2::ZERO);
    const engine::Vec2 body = getPosition();
    if (_decorLayer && _decorLayer->getParent()) {
        _decorLayer->setPositionY(_decorStartPos.y + (body.y - _startPos.y));
    }
    // 3. A block that left the map stops.
    if (!_idle && _speed < 0.0f && _owner && _owner->getPositionY() < kFloorY) setVelocity(engine::Vec2::ZERO);
    // 4. On its way back.
    if (_returning) checkReturn();
    // 5. At the end of its way: stopped there once per drop.
    if (_distance > 0.0f && !_atEnd && std::fabs(_startPos.y - getPosition().y) > _distance) {
        _atEnd = true;
        setVelocity(engine::Vec2::ZERO);
        setBodyType(b2_staticBody);
        if (!_stopAtEnd && _owner && !_owner->getActionByTag(kReturnActionTag)) actionReturn();
    }
}

// ---- contacts

void DropGround::onBeginContact(b2Fixture* other, b2Contact* contact) {
    if (!other) return;
    const std::uint16_t category = other->GetFilterData().categoryBits;
    if (category & PhysicsCategory::Player) {
        auto* hero = dynamic_cast<PlayerPhysics*>(fromBody(other->GetBody()));
        if (_idle && getContactManifoldVector(contact).y > kLandingNormal) {
            actionDrop();
            return;
        }
        // Crushed: the hero's top is at or below the block's centre and the block moves.
        if (hero && hero->getPosition().y + hero->bodySize.height <= getPosition().y && getVelocity().y != 0.0f) {
            hero->takeDamage(crushHit());
            return;
        }
        PhysicsGround::onBeginContact(other, contact);
        return;
    }
    if (category & PhysicsCategory::Enemy) {
        auto* enemy = dynamic_cast<EnemyAI*>(fromBody(other->GetBody()));
        // An enemy already dead or dying is not killed again (it would drop its reward twice).
        if (enemy && !enemy->isDead() &&
            enemy->getPosition().y + enemy->getBodyEnemy().height <= getPosition().y) {
            enemy->onEnemyDie();
        }
        return;
    }
    PhysicsGround::onBeginContact(other, contact);
}

// ---- picture

void DropGround::initImage() {
    _slipperySide = _config ? _config->getInt("slippery_side", kNoIce) : kNoIce;
    if (!_owner || _owner->getPositionX() < 0.0f) return;
    const bool decor = _config && _config->getBool("file_name", false);
    _image = decor ? ObjectArt::spriteOf("decor098", "decor098.png") : ObjectArt::spriteOf("ground", "ground.png");
    if (_image) {
        _image->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        if (decor) {
            _image->setColor(kDecorTint);
            _image->setOpacity(255);
        }
        _owner->addChild(_image);
        setImageScale(decor ? engine::Size(_size.width + 60.0f, 3.0f * _size.height)
                            : engine::Size(_size.width + 2.0f, _size.height + 2.0f));
    }
    initIceFaces();
}
