#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "spine/Atlas.h"
#include "spine/AtlasAttachmentLoader.h"
#include "spine/SkeletonAnimation.h"
#include "spine/SkeletonData.h"

// The skeleton cache: each skeleton's data is read once and shared by every node made from it,
// and each skeleton's atlas once for all its scales. The preloader fills it on the background
// worker ahead of a stage or the menu and empties it before each load; game code asks newAnim for
// nodes by skeleton name and scale. Files come through the engine's search paths ("anims").
//
// One thread at a time: the engine thread, or the preloader's worker while the engine thread
// leaves the cache alone.
class SpineManager {
public:
    // An atlas and the attachment loader that resolves images from it.
    struct AtlasRecord {
        std::unique_ptr<spine::Atlas> atlas;  // null when "<name>.atlas" cannot be read
        std::unique_ptr<spine::AtlasAttachmentLoader> attachmentLoader;
    };

    // The game's cache, created on first use and kept until the process ends.
    static SpineManager* getInstance();

    SpineManager() = default;
    SpineManager(const SpineManager&) = delete;
    SpineManager& operator=(const SpineManager&) = delete;

    // A new skeleton node over the cached data of that name and scale; null when the data cannot
    // be read.
    spine::SkeletonAnimation* newAnim(const std::string& name, float scale);
    // The data of that name and scale, read on the first request: "<name>.skel" when it exists and
    // gives data, else "<name>.json". Null (and nothing cached, so the next call tries again) when
    // neither can be read. Trying again reads the files again only once the engine's file lookup
    // has changed (search paths, a file written, a purge of its cache) or after purgeCache: until
    // then the files are what they were, and a skeleton the content lacks is asked for by every
    // entity that would show it.
    std::shared_ptr<spine::SkeletonData> loadSkelData(const std::string& name, float scale);
    // The atlas of that name, read with its page textures on the first request.
    AtlasRecord* loadSkelAtlas(const std::string& name);
    // Drops every skeleton's data, then every atlas. Nodes made earlier keep the data they use.
    void purgeCache();

    std::size_t getSkeletonDataCount() const { return _skeletonData.size(); }
    std::size_t getAtlasCount() const { return _atlases.size(); }

private:
    // Writes the cache key of a name and scale into key.
    static void writeCacheKey(const std::string& name, float scale, std::string& key);
    bool isKnownUnreadable(const std::string& key);

    std::map<std::string, std::shared_ptr<spine::SkeletonData>> _skeletonData;
    std::map<std::string, std::unique_ptr<AtlasRecord>> _atlases;
    spine::EngineTextureLoader _textureLoader;
    // Keys whose files could not be read, under the file lookup's version of the last failure.
    std::set<std::string> _unreadable;
    std::uint64_t _unreadableLookupVersion = 0;
    // Every request makes its key here; the room stays for the next ones.
    std::string _key;
};
