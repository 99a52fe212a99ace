#pragma once

#include "objects/TrapComponent.h"
#include "world/ObjectManager.h"

// A spear (type 56): one picture standing on the node, hurting through the trap box of its map
// size or, with "points" (a JSON list of [x, y] pairs relative to the node), through that polygon.
class SpearTrap : public TrapComponent {
public:
    static constexpr ObjectType kType = 56;
    static constexpr const char* kPicture = "spear_trap_2.png";

    ENGINE_CREATE_FUNC(SpearTrap)
    SpearTrap();

    void lazyInit() override;

    virtual void initAnimation();
};
