/*
 * Sets up a sensor trap whose shape is either the box made by the base or a polygon from the
 * config, and hangs one picture on the node. Nothing here runs after lazyInit; contacts and hits
 * are left to TrapComponent.
 */
#include "objects/SpearTrap.h"

#include "app/GlobalInitFunction.h"
#include "engine/nodes/Sprite.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"

namespace {
const GlobalInitFunction registerSpearTrap([] {
    ObjectManager::addNewObjectHandler(SpearTrap::kType, createMapObject<SpearTrap>);
});
}  // namespace

SpearTrap::SpearTrap() {
    // Set in the constructor so that the filter and the sensor flag are in place before lazyInit
    // builds the trap.
    _categoryBits = PhysicsCategory::EnemyAttack;
    _maskBits = PhysicsCategory::Player | PhysicsCategory::Enemy | PhysicsCategory::Ground | PhysicsCategory::EnemyAttack;
    _isSensor = true;
}

void SpearTrap::lazyInit() {
    TrapComponent::lazyInit();
    if (_config) {
        const std::vector<engine::Vec2> points = _config->getVectorPoint("points");
        std::vector<b2Vec2> meters;
        // The metre copy serves only the test; addPolygonShape below is given the original points.
        for (const engine::Vec2& point : points) meters.push_back(toMeters(point));
        // An outline Box2D cannot take would leave the spear without any shape: it keeps its box.
        if (!points.empty() && isUsablePolygon(meters)) {
            // The base's box has to go first, or the spear would hurt through both shapes.
            removeAllShape();
            addPolygonShape(points);
        }
    }
    initAnimation();
}

void SpearTrap::initAnimation() {
    if (!_owner) return;
    engine::Sprite* spear = engine::Sprite::create(kPicture);
    if (!spear) return;
    // Anchored at the middle of its bottom edge, the picture rises from the node's origin.
    spear->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    spear->setPosition(engine::Vec2::ZERO);
    _owner->addChild(spear);
}
