#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "world/ConfigComponent.h"
#include "world/HitInfo.h"

// The configuration of every enemy, supporter and boss, attached under ConfigComponent::kName:
// the map object's properties over the type's defaults. The enemy factory stores the enemy type in
// it and initialises it at once, so that the sibling components can read its fields in their own
// initialisation. The values are read once; the drop amounts are therefore drawn once per enemy
// for the whole stage. Kinds read their own further keys through the inherited getters.
class EnemyConfig : public ConfigComponent {
public:
    ENGINE_CREATE_FUNC(EnemyConfig)
    EnemyConfig();

    void lazyInit() override { initConfig(); }
    // Reads the shared enemy keys into the fields below.
    virtual void initConfig();

    void setEnemyType(int type) { enemyType = type; }
    int getEnemyType() const { return enemyType; }

    // One uniform integer of an inclusive range given as exactly two numbers, in either order;
    // 0 for anything else.
    static int drawFromRange(const std::vector<int>& range);
    // The numbers of a list, truncated; empty when the value is not a list of numbers only.
    static std::vector<int> numbersOf(const engine::Value& list);

    float moveSpeed = 0.0f;        // px/s, patrol
    float delayAttack = 0.0f;      // s, pause after each attack
    float animMoveSpeed = 0.0f;    // px/s the "move" animation was drawn for
    float animChargeSpeed = 0.0f;  // px/s the "run" animation was drawn for
    float chargeTime = 0.0f;       // s a charge lasts after the hero was last seen
    float chargeSpeed = 0.0f;      // px/s
    int hp = 0;
    int goldDrop = 0;
    int gemDrop = 0;
    std::string animation;  // skeleton name
    engine::Size bodySize;
    std::vector<int> movePath;  // patrol limits (left, right) relative to the start, px
    engine::Rect attackRect;    // node coordinates, x forward
    engine::Rect visionRect;    // node coordinates, x forward
    // What the enemy's attacks and projectiles hurt the hero with.
    HitInfo hitInfo;
    int enemyType = 0;
};
