#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/Singleton.h"

namespace cloud::storage {
class Metadata;
}

// Lets the operators replace the maps of chosen stages with maps from the game's cloud-storage
// bucket, and withdraw a replacement from a player who keeps losing on it. The remote key
// "test_map_config" switches it on and gives the number of losses after which a map is no longer
// served (-1 off, 0 no limit). The bucket's "test_maps.json" names the stages and their files.
//
// Everything downloaded is outside input: a stage key must look like "<zone>_<stage>" and a file
// name may only hold letters, digits, '_' and '-'; anything else is skipped. A file is downloaded
// beside its final name, checked against the bucket's MD5 and only then moved into place, so a
// failed download never replaces a good file.
class TestMapManager : public Singleton<TestMapManager> {
public:
    static constexpr const char* kRemoteKey = "test_map_config";
    static constexpr const char* kMappingFile = "test_maps.json";

    struct MapData {
        std::string mapFile;  // without extension
        int lostCount = 0;
    };

    TestMapManager();
    ~TestMapManager() override;

    // Reads the remote key; when the feature is on, checks the mapping file in the bucket and
    // builds the mapping from the one already on disk.
    void init();
    // Rebuilds the mapping from the mapping file on disk and checks every listed map.
    void generateTestMaps();
    // The replacement map's full path for a stage key, or "" (also when its losses reached the
    // limit). The file may not have been downloaded yet.
    std::string getTestMap(const std::string& key) const;
    // One more loss on the stage's replacement map, stored under the map's file name.
    void setMapLost(const std::string& key);

    int getVersion() const { return _version; }
    int getLostLimit() const { return _lostLimit; }
    const std::unordered_map<std::string, MapData>& getTestMaps() const { return _testMaps; }

    static bool isStageKey(const std::string& key);
    static bool isFileName(const std::string& name);

    std::unordered_map<std::string, MapData> _testMaps;
    int _version = 0;
    int _lostLimit = -1;

private:
    void onMappingMetadata(const cloud::storage::Metadata* metadata);
    void onMapMetadata(const std::string& key, const std::string& fileName, const cloud::storage::Metadata* metadata);
    // Downloads a bucket file to a temporary name, checks it and moves it into place; the
    // completion learns whether the final file is the new one.
    void download(const std::string& bucketPath, const std::string& localPath, const std::string& md5,
                  std::function<void(bool)> completion);

    // Lets completions arriving late find out whether this manager still exists.
    std::shared_ptr<TestMapManager*> _self;
};
