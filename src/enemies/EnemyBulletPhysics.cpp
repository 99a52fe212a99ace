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
    // An outline, when there is one, wins over the radius.
    setUpThrownBody(*this, _polygon.empty() ? _radius : -1.0f, _polygon, _velocity);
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
