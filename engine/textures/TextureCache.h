#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture2D;

// Textures by full path. Safe to use from the background worker. The cache holds one reference
// to each texture; sprites hold their own, so emptying the cache never breaks a live sprite.
class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Resolves the name through the file search paths; null when the file cannot be read.
    Texture2D* addImage(const std::string& fileName);
    // The callback always runs later, on the engine thread, with null for a missing file.
    void addImageAsync(const std::string& fileName, const std::function<void(Texture2D*)>& callback);
    // Stores a texture under a key of the caller's choosing.
    void addTexture(const std::string& key, Texture2D* texture);
    Texture2D* getTextureForKey(const std::string& fileName) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& fileName);
    void removeAllTextures();
    // Drops textures that nobody but the cache references.
    void removeUnusedTextures();
    std::size_t getTextureCount() const;

private:
    // Under the lock: the cached texture a name resolves to, null when the name is not found or
    // its texture not made yet; the full path found is left in _lookedUpPath.
    Texture2D* findLocked(const std::string& fileName) const;

    mutable std::mutex _mutex;
    std::unordered_map<std::string, Texture2D*> _textures;
    // Where the last lookup found its name; kept for its room, since every sprite and streak made
    // from a file looks its name up.
    mutable std::string _lookedUpPath;
};

}  // namespace engine
