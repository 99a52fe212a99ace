#pragma once

#include <vector>

#include "objects/PlayerBulletPhysics.h"

namespace spine {
class Slot;
}

// The hero's sword box: a sensor body whose shape is the skeleton's "attack_box" slot, redrawn
// every frame while a swing or a dash lasts. It hits each enemy it touches, unless a ground lies
// between the box and the enemy at the enemy's height. The owner places it, switches it on and
// off and gives it the hit it deals; it never moves or removes itself. The base of the enemies'
// and the traps' attack boxes, which keep the shape handling and replace the contact rule.
class PlayerAttackBoxPhysics : public PlayerBulletPhysics {
public:
    static constexpr const char* kName = "AttackBoxComponent";

    ENGINE_CREATE_FUNC(PlayerAttackBoxPhysics)
    PlayerAttackBoxPhysics();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    // The shape becomes the polygon (pixels relative to the node) and the body goes to the node's
    // position plus the offset. An empty list keeps the shape there is; a polygon Box2D cannot
    // take removes the shape until a usable one comes.
    virtual void updateAttackBox(const std::vector<engine::Vec2>& points, const engine::Vec2& offset);
    // The outline of a skeleton slot, facing +1 or -1, without offset (Utils::getPolygonBody), read
    // into a list the box keeps from frame to frame: valid until the next read.
    const std::vector<engine::Vec2>& readSlotOutline(spine::Slot* slot, int direction);

protected:
    void onUpdate(float dt) override;
    // Whether a ground fixture lies on the horizontal line from the box to the enemy.
    bool isGroundBetween(const engine::Vec2& from, const engine::Vec2& to);

private:
    std::vector<engine::Vec2> _slotOutline;
};

// The same box under a second name, so that one entity can carry two.
class PlayerAttackBoxPhysics2 : public PlayerAttackBoxPhysics {
public:
    static constexpr const char* kName = "AttackBoxComponent2";

    ENGINE_CREATE_FUNC(PlayerAttackBoxPhysics2)
};
