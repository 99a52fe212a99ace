/*
 * Builds a table from stage key to replacement map out of a JSON file on disk, and keeps that file
 * and the listed maps in step with cloud storage by comparing MD5s. init() uses the copy on disk
 * at once; a newer mapping file causes a second rebuild once it is in place. The settings hold
 * three kinds of entry: the mapping file's MD5, each map's MD5 under its name with ".tmx", and its
 * loss count under the bare name. Completions may outlive the manager, so they reach it through
 * _self.
 */
#include "world/TestMapManager.h"

#include <functional>

#include "core/JSONParser.h"
#include "core/Utils.h"
#include "engine/base/Value.h"
#include "engine/platform/Base64.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "sdk/base/Md5.h"
#include "sdk/cloud/Storage.h"
#include "services/FireUtils.h"

namespace {

std::string writablePath() { return engine::FileUtils::getInstance().getWritablePath(); }

std::string md5Of(const cloud::storage::Metadata* metadata) { return metadata ? metadata->md5Hash() : std::string(); }

// The base64 MD5 of a file, as the bucket reports it; "" when it cannot be read.
std::string fileMd5(const std::string& path) {
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    // A missing file gives "", which cannot match the non-empty checksum that download() requires.
    if (!files.isFileExist(path)) return std::string();
    const std::vector<std::uint8_t> bytes = files.getDataFromFile(path);
    const auto digest = sdk::md5(bytes.data(), bytes.size());
    return engine::base64::encode(digest.data(), digest.size());
}

// True for empty text, so callers test for emptiness themselves.
bool allOf(const std::string& text, bool (*accepted)(char)) {
    for (char c : text) {
        if (!accepted(c)) return false;
    }
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '_' || c == '-';
}

}  // namespace

TestMapManager::TestMapManager() : _self(std::make_shared<TestMapManager*>(this)) {}

// Clearing the pointer also covers a completion that has already locked _self: it finds null
// instead of a destroyed object.
TestMapManager::~TestMapManager() { *_self = nullptr; }

// Splits at the first underscore; a second one lands in the stage part and fails the digit test,
// so "12_3" passes and "1_2_3" does not. At most nine digits keep each number within a 32-bit int.
bool TestMapManager::isStageKey(const std::string& key) {
    const std::size_t underscore = key.find('_');
    if (underscore == std::string::npos) return false;
    const std::string zone = key.substr(0, underscore), stage = key.substr(underscore + 1);
    return !zone.empty() && !stage.empty() && zone.size() <= 9 && stage.size() <= 9 && allOf(zone, isDigit) &&
           allOf(stage, isDigit);
}

// With no dot or slash among the accepted characters, a name stays a single path segment.
bool TestMapManager::isFileName(const std::string& name) {
    return !name.empty() && name.size() <= 64 && allOf(name, isNameCharacter);
}

void TestMapManager::init() {
    // 1. The limit: -1 off, 0 no limit, n > 0 withdrawn after n losses.
    const std::string config = FireUtils::RemoteConfig::getString(kRemoteKey, "");
    // An empty config leaves the limit as it is, initially -1.
    if (!config.empty()) _lostLimit = engine::Value(config).asInt();
    if (_lostLimit == -1) return;
    // 2. Check the bucket's mapping file; meanwhile the one downloaded earlier applies.
    std::weak_ptr<TestMapManager*> self = _self;
    FireUtils::Storage::getMetadata(kMappingFile, [self](const cloud::storage::Metadata* metadata) {
        if (auto alive = self.lock(); alive && *alive) (*alive)->onMappingMetadata(metadata);
    });
    generateTestMaps();
}

void TestMapManager::onMappingMetadata(const cloud::storage::Metadata* metadata) {
    if (!metadata) return;
    const std::string md5 = md5Of(metadata);
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // The stored checksum belongs to the last file moved into place; an equal one saves the
    // download.
    if (md5 == settings.getStringForKey(kMappingFile, "")) return;
    std::weak_ptr<TestMapManager*> self = _self;
    download(kMappingFile, writablePath() + kMappingFile, md5, [self, md5](bool replaced) {
        if (!replaced) return;
        // Stored only once the file is in place, so a failed download is tried again at the next
        // check.
        engine::UserDefault::getInstance().setStringForKey(kMappingFile, md5);
        if (auto alive = self.lock(); alive && *alive) (*alive)->generateTestMaps();
    });
}

void TestMapManager::generateTestMaps() {
    // 1. An unreadable file keeps the mapping as it was.
    const engine::Value mapping = JSONParser::valueFromFile(writablePath() + kMappingFile);
    if (mapping.isNull()) return;
    // 2. A malformed one empties it.
    _testMaps.clear();
    const engine::ValueMap& root = mapping.asValueMap();
    auto version = root.find("version");
    auto entries = root.find("mapping");
    if (version == root.end() || entries == root.end() || entries->second.getType() != engine::Value::Type::VECTOR) return;
    // 3. and 4. Every well-formed entry, the later of two for one stage winning.
    _version = version->second.asInt();
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    for (const engine::Value& entry : entries->second.asValueVector()) {
        // An entry such as "3_12;forest_b" maps stage 3_12 to forest_b.tmx.
        const std::vector<std::string> pieces = Utils::parseString(entry.asString(), ';');
        if (pieces.size() != 2) continue;
        const std::string& key = pieces[0];
        const std::string& fileName = pieces[1];
        // Names from the bucket become paths and settings keys: only plain ones are taken.
        if (!isStageKey(key) || !isFileName(fileName)) continue;
        // The loss count is read back from the settings, so it outlasts a restart. The entry goes
        // in before the request, because the completion looks it up by key.
        _testMaps[key] = MapData{fileName, settings.getIntegerForKey(fileName, 0)};
        std::weak_ptr<TestMapManager*> self = _self;
        FireUtils::Storage::getMetadata(fileName + ".tmx", [self, key, fileName](const cloud::storage::Metadata* metadata) {
            if (auto alive = self.lock(); alive && *alive) (*alive)->onMapMetadata(key, fileName, metadata);
        });
    }
}

void TestMapManager::onMapMetadata(const std::string& key, const std::string& fileName,
                                   const cloud::storage::Metadata* metadata) {
    if (!metadata) return;
    const std::string md5 = md5Of(metadata);
    const std::string mapName = fileName + ".tmx";
    if (md5 == engine::UserDefault::getInstance().getStringForKey(mapName, "")) return;
    std::weak_ptr<TestMapManager*> self = _self;
    download(mapName, writablePath() + mapName, md5, [self, key, fileName, mapName, md5](bool replaced) {
        if (!replaced) return;
        // The settings are updated even if the manager is gone by now; only the table below needs
        // it alive.
        engine::UserDefault& settings = engine::UserDefault::getInstance();
        settings.setStringForKey(mapName, md5);
        // A new version of the map is served again from its first loss on.
        settings.setIntegerForKey(fileName, 0);
        if (auto alive = self.lock(); alive && *alive) {
            // Looked up afresh, since a rebuild during the download may have dropped the entry.
            auto entry = (*alive)->_testMaps.find(key);
            if (entry != (*alive)->_testMaps.end()) entry->second.lostCount = 0;
        }
    });
}

void TestMapManager::download(const std::string& bucketPath, const std::string& localPath, const std::string& md5,
                              std::function<void(bool)> completion) {
    const std::string temporary = localPath + ".download";
    // The callback works on its own copies and never touches the manager, so the check and the
    // move do not depend on its lifetime.
    FireUtils::Storage::getFile(bucketPath, temporary, [temporary, localPath, md5, completion](bool ok) {
        const engine::FileUtils& files = engine::FileUtils::getInstance();
        // An empty checksum from the bucket counts as a failure, since there is nothing to compare
        // the file with.
        const bool verified = ok && !md5.empty() && fileMd5(temporary) == md5;
        // The rename is tried only after the checksum matched; if it fails too, the temporary file
        // is removed and the completion gets false.
        const bool replaced = verified && files.renameFile(temporary, localPath);
        if (!replaced) files.removeFile(temporary);
        completion(replaced);
    });
}

std::string TestMapManager::getTestMap(const std::string& key) const {
    auto entry = _testMaps.find(key);
    if (entry == _testMaps.end()) return std::string();
    // With a limit of 3, a map is served at 0 to 2 losses and withdrawn at the third. A limit of 0
    // skips the test, and at -1 a count of 0 already meets it, so nothing is served.
    if (_lostLimit != 0 && entry->second.lostCount >= _lostLimit) return std::string();
    return writablePath() + entry->second.mapFile + ".tmx";
}

void TestMapManager::setMapLost(const std::string& key) {
    auto entry = _testMaps.find(key);
    if (entry == _testMaps.end()) return;
    ++entry->second.lostCount;
    // The same key that generateTestMaps() reads and that a new version of the map sets back to 0.
    engine::UserDefault::getInstance().setIntegerForKey(entry->second.mapFile, entry->second.lostCount);
}
