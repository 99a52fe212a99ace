// The level objects' defaults, "configs/objects.json", into the object factory: every type the
// file names (and one it does not) made into a node by its registered creator, with the
// defaults under the properties of a map object, first as the map reader delivers numbers, then
// with each default written again as a map property's text; every key read as the objects read
// theirs. Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>
#include <map>

#include "ConfigReads.h"
#include "FuzzEnvironment.h"
#include "engine/base/RefPtr.h"
#include "src/core/JSONParser.h"
#include "src/world/ConfigComponent.h"
#include "src/world/ObjectManager.h"

namespace {

void makeAndRead(ObjectManager& objects, ObjectType type, const engine::ValueMap& properties) {
    engine::RefPtr<engine::Node> node(objects.newObject(properties, type));
    if (!node) return;
    if (auto* config = dynamic_cast<ConfigComponent*>(node->getComponent(ConfigComponent::kName))) {
        fuzzing::readEveryKey(*config);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    JSONParser::clearFileCache();
    environment.writeResource(ObjectManager::kConfigFile, fuzzing::text(data, size));

    ObjectManager* objects = ObjectManager::getInstance();
    objects->clearConfigs();
    // The types the factory will know, read as it reads them.
    std::map<std::int32_t, engine::Value> types;
    ObjectManager::readConfigs(ObjectManager::kConfigFile, types);
    types.emplace(-1, engine::Value());

    const engine::ValueMap placed{{"id", engine::Value(7)},      {"x", engine::Value(64.0f)},
                                  {"y", engine::Value(32.0f)},   {"width", engine::Value(96.0f)},
                                  {"height", engine::Value(0.0f)}};
    for (const auto& [type, unused] : types) {
        makeAndRead(*objects, type, placed);
        engine::ValueMap written = placed;
        const engine::Value& defaults = objects->getObjectConfig(type);
        if (defaults.getType() == engine::Value::Type::MAP) {
            for (const auto& [key, value] : defaults.asValueMap()) {
                if (key != "type") written.emplace(key, engine::Value(JSONParser::toString(value)));
            }
        }
        makeAndRead(*objects, type, written);
    }
    objects->clearConfigs();
    environment.releaseFrameObjects();
    return 0;
}
