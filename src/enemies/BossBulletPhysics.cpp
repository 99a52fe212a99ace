#include "enemies/BossBulletPhysics.h"

#include "core/SpineManager.h"
#include "engine/actions/ActionInstant.h"
#include "objects/PlayerPhysics.h"
#include "spine/SkeletonAnimation.h"
#include "world/EnemyManager.h"
#include "world/PhysicsCategory.h"

void BossBulletPhysics::lazyInit() {
    PhysicsComponent::lazyInit();
    changeWhenUnlocked([this] { setUpThrownBody(*this, _polygon.empty() ? _radius : -1.0f, _polygon, engine::Vec2::ZERO); });
}

void BossBulletPhysics::onBeginContact(b2Fixture*, b2Contact*) {}

void BossBulletPhysics::onUpdate(float) { updateNodeTransform(engine::Vec2::ZERO); }

void BossBulletPhysics::removeByAction() {
    if (_removing || !_owner) return;
    _removing = true;
    _owner->runAction(engine::RemoveSelf::create());
}

PlayerPhysics* BossBulletPhysics::hero() { return EnemyManager::getInstance()->_targetPhysics; }

bool BossBulletPhysics::isHero(const b2Fixture* fixture) {
    return fixture && fixture->GetFilterData().categoryBits == PhysicsCategory::Player;
}

bool BossBulletPhysics::isGround(const b2Fixture* fixture) {
    return fixture && fixture->GetFilterData().categoryBits == PhysicsCategory::Ground;
}

spine::SkeletonAnimation* BossBulletPhysics::addSkeleton(const std::string& name, const engine::Vec2& position,
                                                          const std::string& childName) {
    if (!_owner) return nullptr;
    spine::SkeletonAnimation* skeleton = SpineManager::getInstance()->newAnim(name, 1.0f);
    if (!skeleton) return nullptr;
    skeleton->setPosition(position);
    if (!childName.empty()) skeleton->setName(childName);
    _owner->addChild(skeleton);
    return skeleton;
}
