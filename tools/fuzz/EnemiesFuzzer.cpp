// The enemies' defaults, "configs/enemies.json" and, in hard mode, "configs/enemies_hardmode.json"
// (the input is both), into the enemy factory: in each mode every type the file names (and one it
// does not) made into an enemy by its registered creator, its configuration read at once as the
// factory reads it, every key read as the kinds read theirs, and the bosses' phase and skill lists
// read entry by entry. Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ConfigReads.h"
#include "FuzzEnvironment.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/UserDefault.h"
#include "src/core/JSONParser.h"
#include "src/enemies/BossAI.h"
#include "src/enemies/EnemyConfig.h"
#include "src/world/EnemyManager.h"
#include "src/world/ObjectManager.h"

namespace {

const engine::ValueMap kPlaced{{"id", engine::Value(3)},          {"x", engine::Value(320.0f)},
                               {"y", engine::Value(96.0f)},       {"width", engine::Value(64.0f)},
                               {"height", engine::Value(128.0f)}};

// The entries of a boss's list with every key it carries from the entry before, each read typed.
void readBossList(EnemyConfig& config, const char* key, const std::vector<std::string>& carried) {
    for (const engine::ValueMap& entry : BossAI::readEntries(config.getValue(key), carried)) {
        for (const auto& [name, unused] : entry) {
            BossAI::intOf(entry, name);
            BossAI::floatOf(entry, name);
            BossAI::boolOf(entry, name);
            BossAI::stringOf(entry, name);
            BossAI::rectOf(entry, name);
            BossAI::valueOf(entry, name);
        }
    }
}

void readEnemy(EnemyConfig& config) {
    fuzzing::readEveryKey(config);
    readBossList(config, "phases", {"activate_at_hp", "charge_speed", "move_speed"});
    readBossList(config, "skills", {"phase", "consecutive", "cool_down"});
}

void readMode(EnemyManager& enemies, const char* file) {
    enemies.clearConfigs();
    std::map<std::int32_t, engine::Value> types;
    ObjectManager::readConfigs(file, types);
    types.emplace(100, engine::Value());
    for (const auto& [type, unused] : types) {
        // The enemy as the factory makes it, when a kind is registered for the type.
        engine::RefPtr<engine::Node> node(enemies.newEnemy(kPlaced, type));
        if (node) {
            if (auto* config = dynamic_cast<EnemyConfig*>(node->getComponent(ConfigComponent::kName))) readEnemy(*config);
        }
        // The configuration alone, for every type.
        engine::RefPtr<EnemyConfig> config(EnemyConfig::create());
        if (!config) continue;
        config->setEnemyType(type);
        config->setDefault(enemies.getEnemyConfig(type));
        config->initWithTileMapData(kPlaced);
        config->initConfig();
        readEnemy(*config);
    }
    enemies.clearConfigs();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    JSONParser::clearFileCache();
    const std::string input = fuzzing::text(data, size);
    environment.writeResource(EnemyManager::kConfigFile, input);
    environment.writeResource(EnemyManager::kHardModeConfigFile, input);

    EnemyManager* enemies = EnemyManager::getInstance();
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    settings.setBoolForKey(EnemyManager::kHardModeSetting, false);
    readMode(*enemies, EnemyManager::kConfigFile);
    settings.setBoolForKey(EnemyManager::kHardModeSetting, true);
    readMode(*enemies, EnemyManager::kHardModeConfigFile);
    settings.setBoolForKey(EnemyManager::kHardModeSetting, false);
    environment.releaseFrameObjects();
    return 0;
}
