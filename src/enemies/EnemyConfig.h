#pragma once

#include "world/ConfigComponent.h"

// The configuration of every enemy, supporter and boss, attached under ConfigComponent::kName.
// The enemy factory stores the enemy type in it and initialises it at once, so that the sibling
// components can read its values in their own initialisation.
class EnemyConfig : public ConfigComponent {
public:
    ENGINE_CREATE_FUNC(EnemyConfig)

    void lazyInit() override { initConfig(); }
    // Reads the enemy's values from its per-type defaults and map properties.
    virtual void initConfig();

    void setEnemyType(int type) { _enemyType = type; }
    int getEnemyType() const { return _enemyType; }
    float getScale() const { return _scale; }

protected:
    int _enemyType = 0;
    float _scale = 1.0f;
};
