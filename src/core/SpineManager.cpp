#include "core/SpineManager.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "spine/SkeletonJson.h"

SpineManager* SpineManager::getInstance() {
    static SpineManager instance;
    return &instance;
}

// "<name>_<scale with six decimals>": one entry per name and scale.
void SpineManager::writeCacheKey(const std::string& name, float scale, std::string& key) {
    // Room for the widest float written with six decimals.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%f", static_cast<double>(scale));
    key.assign(name);
    key.push_back('_');
    key.append(digits);
}

spine::SkeletonAnimation* SpineManager::newAnim(const std::string& name, float scale) {
    std::shared_ptr<spine::SkeletonData> data = loadSkelData(name, scale);
    return data ? spine::SkeletonAnimation::createWithData(std::move(data)) : nullptr;
}

bool SpineManager::isKnownUnreadable(const std::string& key) {
    const std::uint64_t lookupVersion = engine::FileUtils::getInstance().getLookupVersion();
    if (lookupVersion != _unreadableLookupVersion) {
        _unreadable.clear();
        _unreadableLookupVersion = lookupVersion;
    }
    return _unreadable.count(key) != 0;
}

std::shared_ptr<spine::SkeletonData> SpineManager::loadSkelData(const std::string& name, float scale) {
    // 1. Cached data first.
    writeCacheKey(name, scale, _key);
    auto cached = _skeletonData.find(_key);
    if (cached != _skeletonData.end()) return cached->second;
    // The version is read before the files, so a file written while they are read is tried again.
    if (isKnownUnreadable(_key)) return nullptr;
    const std::string key = _key;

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

    // 4. Only what loaded is kept; what did not is not read again while the files stay the same.
    if (data) {
        _skeletonData[key] = data;
    } else {
        _unreadable.insert(key);
    }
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
    _unreadable.clear();
}
