#include "enemies/EnemyBulletPhysics.h"

#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Sprite.h"
#include "objects/PlayerPhysics.h"
#include "world/EnemyManager.h"
#include "world/GamePhysicsWorld.h"
#include "world/PhysicsCategory.h"

EnemyBulletPhysics::EnemyBulletPhysics() {
    _categoryBits = PhysicsCategory::EnemyAttack;
    _maskBits = kMask;
}

void EnemyBulletPhysics::lazyInit() {
    PhysicsComponent::lazyInit();
    changeWhenUnlocked([this] { buildFlyingBody(); });
    initImage();
}

void EnemyBulletPhysics::buildFlyingBody() {
    // An outline, when there is one, wins over the radius.
    setUpThrownBody(*this, _polygon.empty() ? _radius : -1.0f, _polygon, _velocity);
}

void EnemyBulletPhysics::initImage() {}

void EnemyBulletPhysics::showWithStreak(engine::Sprite* picture, const char* streakTexture) {
    if (!_owner) return;
    if (picture) _owner->addChild(picture);
    engine::Node* layer = _owner->getParent();
    if (!layer) return;
    engine::MotionStreak* trail = engine::MotionStreak::create(0.07f, 1.0f, 1.0f, engine::Color3B::WHITE, streakTexture);
    if (!trail) return;
    trail->setBlendFunc(engine::BlendFunc::ADDITIVE);
    layer->addChild(trail, -1);
    _trail = trail;
    if (picture) {
        const engine::Size size = picture->getContentSize();
        _trailOffset = engine::Vec2(size.width / 2.0f, size.height / 2.0f);
    }
}

void EnemyBulletPhysics::onBeginContact(b2Fixture* other, b2Contact*) {
    if (!other) return;
    const std::uint16_t category = other->GetFilterData().categoryBits;
    // A hero touched in the same step as the ground is still hit.
    if (category == PhysicsCategory::Player) {
        if (PlayerPhysics* hero = EnemyManager::getInstance()->_targetPhysics) hero->takeDamage(_hitInfo);
    }
    if (category != PhysicsCategory::EnemyAttack) spend();
}

void EnemyBulletPhysics::spend() {
    if (_spent) return;
    _spent = true;
    if (!_owner) return;
    _owner->setVisible(false);
    engine::RefPtr<engine::Node> node(_owner);
    engine::RefPtr<engine::Node> trail = _trail;
    auto remove = [node, trail] {
        if (trail) trail->removeFromParent();
        node->removeFromParent();
    };
    if (_physicsWorld) {
        _physicsWorld->addAction(remove);
    } else {
        remove();
    }
}
