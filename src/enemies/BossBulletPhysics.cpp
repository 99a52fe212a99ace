/*
 * Builds the body of a boss projectile, keeps its node in step during flight and takes the node
 * away once. The _removing flag ties this together: removeByAction raises it before running the
 * action, and resetForReuse clears it for the next flight.
 */
#include "enemies/BossBulletPhysics.h"

#include "objects/PlayerPhysics.h"
#include "world/EnemyManager.h"
#include "world/PhysicsCategory.h"

void BossBulletPhysics::lazyInit() {
    PhysicsComponent::lazyInit();
    // Box2D refuses shape changes while its world is stepping, so the set-up goes through
    // changeWhenUnlocked. An outline wins over the radius, which is then passed as -1.
    changeWhenUnlocked([this] { setUpThrownBody(*this, _polygon.empty() ? _radius : -1.0f, _polygon, engine::Vec2::ZERO); });
}

void BossBulletPhysics::onBeginContact(b2Fixture*, b2Contact*) {}

void BossBulletPhysics::onUpdate(float) {
    if (!inFlight()) return;
    updateNodeTransform(engine::Vec2::ZERO);
}

void BossBulletPhysics::resetForReuse() {
    EnemyBulletPhysics::resetForReuse();
    _removing = false;
}

void BossBulletPhysics::removeByAction() {
    if (_removing || !_owner) return;
    _removing = true;
    runOwnAction(removalAction());
}

PlayerPhysics* BossBulletPhysics::hero() { return EnemyManager::getInstance()->_targetPhysics; }

bool BossBulletPhysics::isHero(const b2Fixture* fixture) {
    // The whole category is compared, so a fixture with further category bits set does not match.
    return fixture && fixture->GetFilterData().categoryBits == PhysicsCategory::Player;
}

bool BossBulletPhysics::isGround(const b2Fixture* fixture) {
    return fixture && fixture->GetFilterData().categoryBits == PhysicsCategory::Ground;
}
