/*
 * Assembles enemy nodes from map properties and supplies the per-type defaults they start from.
 * Registered creators attach their components first; newEnemy then adds the configuration and
 * whichever siblings are absent. Defaults are read on first need into one cache per difficulty.
 */
#include "world/EnemyManager.h"

#include "enemies/EnemyAnimation.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "engine/platform/UserDefault.h"
#include "objects/PlayerPhysics.h"
#include "world/ObjectManager.h"
#include "world/PhysicsComponent.h"

EnemyManager* EnemyManager::getInstance() {
    // Created on the first call, so handlers can be registered during static initialisation in
    // whatever order that runs.
    static EnemyManager* instance = new EnemyManager();
    return instance;
}

void EnemyManager::addNewEnemyHandler(EnemyType type, const Creator& creator) {
    // emplace keeps the first creator of a type; a later one for the same type is ignored.
    if (creator) getInstance()->_enemyHandlers.emplace(type, creator);
}

bool EnemyManager::isHardMode() { return engine::UserDefault::getInstance().getBoolForKey(kHardModeSetting, false); }

engine::Node* EnemyManager::newEnemy(const engine::ValueMap& properties, EnemyType type) {
    // 1. to 3. A node with the brain the type's creator attaches.
    auto handler = _enemyHandlers.find(type);
    if (handler == _enemyHandlers.end()) return nullptr;
    engine::Node* node = engine::Node::create();
    if (!node) return nullptr;
    handler->second(node);

    // 4. The configuration, read at once so that the siblings' initialisation can use it. A node
    //    whose creator took the name for something else gets no enemy.
    EnemyConfig* config = attachComponent<EnemyConfig>(node, ConfigComponent::kName);
    // The creator may have attached its own EnemyConfig under this name; that one is then filled
    // instead.
    if (!config) config = node->getComponent<EnemyConfig>(ConfigComponent::kName);
    if (!config) return nullptr;
    config->setEnemyType(type);
    // Defaults go in before the properties so that a "type" on the map object wins.
    config->setDefault(getEnemyConfig(type));
    config->initWithTileMapData(properties);
    config->initComponent();

    // 5. to 7. The siblings the creator did not attach itself.
    if (!node->getComponent(EnemyState::kName)) attachComponent<EnemyState>(node);
    if (!node->getComponent(SpineComponent::kName)) attachComponent<EnemyAnimation>(node, SpineComponent::kName);
    if (!node->getComponent(SoundComponent::kName)) attachComponent<EnemySound>(node, SoundComponent::kName);
    return node;
}

const engine::Value& EnemyManager::getEnemyConfig(EnemyType type) {
    // Chosen on each call, so a changed setting takes effect at the next lookup.
    std::map<EnemyType, engine::Value>& cache = isHardMode() ? _enemyConfigsHardMode : _enemyConfigs;
    if (cache.empty()) initEnemyConfig();
    auto it = cache.find(type);
    if (it != cache.end()) return it->second;
    // A type absent from the file gets defaults holding only its "type". Storing them also makes
    // the cache non-empty, so the file is not read again.
    return cache.emplace(type, engine::Value(engine::ValueMap{{"type", engine::Value(type)}})).first->second;
}

void EnemyManager::initEnemyConfig() {
    if (isHardMode()) {
        ObjectManager::readConfigs(kHardModeConfigFile, _enemyConfigsHardMode);
    } else {
        ObjectManager::readConfigs(kConfigFile, _enemyConfigs);
    }
}

void EnemyManager::setTarget(engine::Node* node) {
    _target = node;
    // Stays null when the node's physics component is not a PlayerPhysics, even though _target is
    // set.
    _targetPhysics = node ? dynamic_cast<PlayerPhysics*>(node->getComponent(PhysicsComponent::kName)) : nullptr;
}
