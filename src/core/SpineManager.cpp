#include "core/SpineManager.h"

#include <cstdio>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "spine/SkeletonJson.h"

SpineManager* SpineManager::getInstance() {
    static SpineManager instance;
    return &instance;
}

// "<name>_<scale with six decimals>": one entry per name and scale.
std::string SpineManager::cacheKey(const std::string& name, float scale) {
    const int length = std::snprintf(nullptr, 0, "%f", static_cast<double>(scale));
    std::vector<char> digits(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    std::snprintf(digits.data(), digits.size(), "%f", static_cast<double>(scale));
    return name + "_" + digits.data();
}

spine::SkeletonAnimation* SpineManager::newAnim(const std::string& name, float scale) {
    std::shared_ptr<spine::SkeletonData> data = loadSkelData(name, scale);
    return data ? spine::SkeletonAnimation::createWithData(std::move(data)) : nullptr;
}

std::shared_ptr<spine::SkeletonData> SpineManager::loadSkelData(const std::string& name, float scale) {
    // 1. Cached data first.
    const std::string key = cacheKey(name, scale);
    auto cached = _skeletonData.find(key);
    if (cached != _skeletonData.end()) return cached->second;

    // 2. The atlas, shared by every scale.
    const AtlasRecord* record = loadSkelAtlas(name);
    const spine::AtlasAttachmentLoader* loader = record->attachmentLoader.get();

    // 3. The binary file when there is one; it gives no data (binary files are not read), so the
    //    JSON file beside it is what loads.
    std::shared_ptr<spine::SkeletonData> data;
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    if (files.isFileExist(name + ".skel")) {
        spine::SkeletonBinary binary(loader);
        binary.setScale(scale);
        data = binary.readSkeletonDataFile(name + ".skel");
    }
    if (!data && files.isFileExist(name + ".json")) {
        spine::SkeletonJson json(loader);
        json.setScale(scale);
        data = json.readSkeletonDataFile(name + ".json");
        if (!data) engine::log::unreadableFile(name + ".json", json.getError());
    }

    // 4. Only what loaded is kept.
    if (data) _skeletonData[key] = data;
    return data;
}

SpineManager::AtlasRecord* SpineManager::loadSkelAtlas(const std::string& name) {
    auto cached = _atlases.find(name);
    if (cached != _atlases.end()) return cached->second.get();
    auto record = std::make_unique<AtlasRecord>();
    record->atlas = spine::Atlas::createFromFile(name + ".atlas", &_textureLoader);
    if (!record->atlas && engine::FileUtils::getInstance().isFileExist(name + ".atlas")) {
        engine::log::unreadableFile(name + ".atlas", "no page of it can be read");
    }
    record->attachmentLoader = std::make_unique<spine::AtlasAttachmentLoader>(record->atlas.get());
    AtlasRecord* stored = record.get();
    _atlases[name] = std::move(record);
    return stored;
}

void SpineManager::purgeCache() {
    _skeletonData.clear();
    _atlases.clear();
}
