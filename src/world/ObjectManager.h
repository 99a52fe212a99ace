#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "engine/base/Value.h"
#include "engine/nodes/Node.h"

// The type id of a map object, trap or boss drop ("type" in the map).
using ObjectType = std::int32_t;

// Turns a map object into a level object by its type: a fresh node, the type's creator attaches
// the behaviour, then the node gets a distance-attenuated sound component and a configuration
// component (the type's defaults from "configs/objects.json" under the object's properties).
class ObjectManager {
public:
    using Creator = std::function<void(engine::Node* node)>;

    static constexpr const char* kConfigFile = "configs/objects.json";

    static ObjectManager* getInstance();
    // Called at library load by each object class; the first creator of a type stays.
    static void addNewObjectHandler(ObjectType type, const Creator& creator);

    // Never null: a type without a creator still gets its sound and configuration components.
    // The caller adds, places and orders the node.
    engine::Node* newObject(const engine::ValueMap& properties, ObjectType type);
    // The type's defaults ({"type": id} for a type the file does not know).
    const engine::Value& getObjectConfig(ObjectType type);
    void initObjectConfig();
    bool hasHandler(ObjectType type) const { return _objectHandlers.count(type) != 0; }
    // Forgets the cached defaults (tests, which give each case its own files).
    void clearConfigs() { _objectConfigs.clear(); }

    // Reads a defaults file into a cache: members without an integer "type" are skipped, and the
    // first member of a type stays.
    static void readConfigs(const std::string& file, std::map<std::int32_t, engine::Value>& cache);

private:
    ObjectManager() = default;

    std::map<ObjectType, engine::Value> _objectConfigs;
    std::map<ObjectType, Creator> _objectHandlers;
};
