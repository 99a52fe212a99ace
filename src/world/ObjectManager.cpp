#include "world/ObjectManager.h"

#include "core/JSONParser.h"
#include "world/ConfigComponent.h"
#include "world/SoundTargetComponent.h"

ObjectManager* ObjectManager::getInstance() {
    // Registrations run at library load in no fixed order, so the instance is made on first use.
    static ObjectManager* instance = new ObjectManager();
    return instance;
}

void ObjectManager::addNewObjectHandler(ObjectType type, const Creator& creator) {
    if (creator) getInstance()->_objectHandlers.emplace(type, creator);
}

engine::Node* ObjectManager::newObject(const engine::ValueMap& properties, ObjectType type) {
    // 1. and 2. A node, with the behaviour the type's creator gives it.
    engine::Node* node = engine::Node::create();
    if (!node) return nullptr;
    auto handler = _objectHandlers.find(type);
    if (handler != _objectHandlers.end()) handler->second(node);
    // 3. Its sounds fade with the distance from the window's centre.
    if (!node->getComponent(SoundComponent::kName)) {
        if (auto* sound = attachComponent<SoundTargetComponent>(node, SoundComponent::kName)) {
            sound->setEnableUpdateSoundTarget(true);
        }
    }
    // 4. and 5. Its configuration: the type's defaults under the map object's properties.
    auto* config = node->getComponent<ConfigComponent>(ConfigComponent::kName);
    if (!config) config = attachComponent<ConfigComponent>(node);
    if (config) {
        config->setDefault(getObjectConfig(type));
        config->initWithTileMapData(properties);
        // 6. Found among the map node's children by its map id.
        node->setTag(config->getId());
    }
    return node;
}

const engine::Value& ObjectManager::getObjectConfig(ObjectType type) {
    if (_objectConfigs.empty()) initObjectConfig();
    auto it = _objectConfigs.find(type);
    if (it != _objectConfigs.end()) return it->second;
    return _objectConfigs.emplace(type, engine::Value(engine::ValueMap{{"type", engine::Value(type)}})).first->second;
}

void ObjectManager::initObjectConfig() { readConfigs(kConfigFile, _objectConfigs); }

void ObjectManager::readConfigs(const std::string& file, std::map<std::int32_t, engine::Value>& cache) {
    for (const auto& [name, member] : JSONParser::getValueFromFile(file, engine::Value::Type::MAP).asValueMap()) {
        const engine::ValueMap& entry = member.asValueMap();
        auto type = entry.find("type");
        if (type == entry.end() || type->second.getType() != engine::Value::Type::INTEGER) continue;
        cache.emplace(type->second.asInt(), engine::Value(entry));
    }
}
