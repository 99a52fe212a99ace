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
    std::string keyFor(const std::string& fileName) const;

    mutable std::mutex _mutex;
    std::unordered_map<std::string, Texture2D*> _textures;
};

}  // namespace engine
