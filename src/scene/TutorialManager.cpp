/*
 * Looks tutorials up by id in three separate maps: factories, created handlers and pending flags.
 * An id may be in one and not in the others, so each lookup copes with a missing entry. A pending
 * flag comes from UserDefault the first time it is asked for and from memory afterwards, while
 * setTutorial writes to both, which keeps the two in step.
 */
#include "src/scene/TutorialManager.h"

#include <cstdio>

#include "engine/platform/UserDefault.h"

TutorialManager* TutorialManager::getInstance() {
    // Never destroyed: the factories may be called until the very end of the process.
    static TutorialManager* const instance = new TutorialManager();
    return instance;
}

std::string TutorialManager::settingKey(int id) {
    // Room for the longest int: 8 letters, up to 11 characters of number and the closing zero make
    // 20. Id 7 gives "Tutorial7".
    char key[32];
    std::snprintf(key, sizeof key, kSettingFormat, id);
    return key;
}

void TutorialManager::addNewTutorialHandler(int id, Factory factory) {
    _factories.emplace(id, std::move(factory));
}

void TutorialManager::addTutorialObjectCreatedHandler(int id, Handler handler) {
    _createdHandlers[id] = std::move(handler);
}

bool TutorialManager::hasTutorial() {
    for (const auto& [id, factory] : _factories) {
        if (isTutorial(id)) return true;
    }
    return false;
}

bool TutorialManager::isTutorial(int id) {
    auto cached = _pending.find(id);
    if (cached != _pending.end()) return cached->second;
    const bool pending = engine::UserDefault::getInstance().getBoolForKey(settingKey(id), true);
    _pending.emplace(id, pending);
    return pending;
}

void TutorialManager::setTutorial(int id, bool pending) {
    _pending[id] = pending;
    engine::UserDefault::getInstance().setBoolForKey(settingKey(id), pending);
}

TutorialNode* TutorialManager::newTutorial(int id) {
    auto found = _factories.find(id);
    // An empty factory counts as none, since calling an empty std::function throws.
    if (found == _factories.end() || !found->second) return nullptr;
    return found->second();
}

void TutorialManager::onTutorialObjectOnCreated(int id) {
    auto found = _createdHandlers.find(id);
    if (found != _createdHandlers.end() && found->second) found->second();
}

void TutorialManager::unregisterForTesting(int id) {
    _factories.erase(id);
    _createdHandlers.erase(id);
}
