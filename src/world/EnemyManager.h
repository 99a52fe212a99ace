#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "engine/base/Value.h"
#include "engine/nodes/Node.h"

class PlayerPhysics;

// The type id of an enemy, supporter or boss ("type" in the map, 100 to 299).
using EnemyType = std::int32_t;

// Turns a map object into an enemy by its type: the type's creator attaches the enemy's brain,
// then the node gets its configuration (read at once, so every sibling can use it), its state
// machine, its skeleton component and its sounds. Defaults come from "configs/enemies.json", or
// from "configs/enemies_hardmode.json" while the stored setting "enable_hard_mode" is on. Also
// holds the hero as the enemies' target.
class EnemyManager {
public:
    using Creator = std::function<void(engine::Node* node)>;

    static constexpr const char* kConfigFile = "configs/enemies.json";
    static constexpr const char* kHardModeConfigFile = "configs/enemies_hardmode.json";
    static constexpr const char* kHardModeSetting = "enable_hard_mode";

    static EnemyManager* getInstance();
    static void addNewEnemyHandler(EnemyType type, const Creator& creator);

    // Null when no creator is registered for the type, or when the node's configuration cannot
    // be attached. The caller adds, places and orders the node.
    engine::Node* newEnemy(const engine::ValueMap& properties, EnemyType type);
    const engine::Value& getEnemyConfig(EnemyType type);
    void initEnemyConfig();
    // The hero's node, and its component under PhysicsComponent::kName; null clears both.
    void setTarget(engine::Node* node);
    bool hasHandler(EnemyType type) const { return _enemyHandlers.count(type) != 0; }
    void clearConfigs() {
        _enemyConfigs.clear();
        _enemyConfigsHardMode.clear();
    }

    // Not owned; read directly by enemies, traps and pick-ups.
    engine::Node* _target = nullptr;
    PlayerPhysics* _targetPhysics = nullptr;

private:
    EnemyManager() = default;
    static bool isHardMode();

    std::map<EnemyType, engine::Value> _enemyConfigs;
    std::map<EnemyType, engine::Value> _enemyConfigsHardMode;
    std::map<EnemyType, Creator> _enemyHandlers;
};
