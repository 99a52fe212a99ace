#include "enemies/EnemyBulletPhysics.h"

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
    if (!_body) return;
    setBodyType(b2_dynamicBody);
    setGravityScale(0.0f);
    _body->SetBullet(true);
    if (!_polygon.empty()) {
        addPolygonShape(_polygon);
    } else if (_radius > 0.0f) {
        addCircleShape(_radius);
    }
    updatePhysicsTransform(engine::Vec2::ZERO);
    setVelocity(_velocity);
}

void EnemyBulletPhysics::initImage() {}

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
