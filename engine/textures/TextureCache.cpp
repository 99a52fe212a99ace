/*
 * Maps keys to textures under one mutex and owns one reference per entry. Lookups by name go
 * through findLocked, which leaves the resolved path in a shared buffer, and addImage uses that
 * path as the key for a new texture. File reading and the releases of bulk removal happen outside
 * the lock, so other threads do not wait for them.
 */
#include "engine/textures/TextureCache.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/director/TaskPool.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Texture2D.h"

namespace engine {

TextureCache::~TextureCache() { removeAllTextures(); }

Texture2D* TextureCache::findLocked(const std::string& fileName) const {
    if (!FileUtils::getInstance().findFullPath(fileName, _lookedUpPath)) return nullptr;
    // The path buffer is shared by every lookup, so it may be read only while the caller still
    // holds _mutex; addImage copies it to a local before unlocking.
    auto found = _textures.find(_lookedUpPath);
    return found == _textures.end() ? nullptr : found->second;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    std::string key;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (Texture2D* cached = findLocked(fileName)) return cached;
        if (_lookedUpPath.empty()) return nullptr;
        key = _lookedUpPath;
    }
    // The header is read without the lock, so two threads may both get here for one file. The
    // second emplace then fails, its texture is released, and both callers get the stored one. The
    // reference from creation becomes the cache's own, hence no retain.
    Texture2D* texture = Texture2D::createFromFile(key);
    if (!texture) return nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    auto [it, inserted] = _textures.emplace(key, texture);
    if (!inserted) texture->release();  // another thread was first
    return it->second;
}

void TextureCache::addImageAsync(const std::string& fileName, const std::function<void(Texture2D*)>& callback) {
    if (Texture2D* cached = getTextureForKey(fileName)) {
        // The extra reference keeps the texture alive if the cache drops it before the queued
        // callback runs.
        RefPtr<Texture2D> keep(cached);
        Director::runOnEngineThread([keep, callback] {
            if (callback) callback(keep.get());
        });
        return;
    }
    // The worker only fills the cache; the engine thread reads the result back from it.
    Director::getInstance()->getTaskPool()->enqueue([this, fileName] { addImage(fileName); },
                                                    [this, fileName, callback] {
                                                        if (callback) callback(getTextureForKey(fileName));
                                                    });
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (!texture || key.empty()) return;
    std::lock_guard<std::mutex> lock(_mutex);
    // Retained before the old entry is released, so storing the same texture again under its key
    // cannot destroy it in between.
    texture->retain();
    auto [it, inserted] = _textures.emplace(key, texture);
    if (!inserted) {
        it->second->release();
        it->second = texture;
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& fileName) const {
    if (fileName.empty()) return nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    // The name is tried as a literal key first, because addTexture may have stored it under a key
    // that is no file; then it is resolved to a full path. removeTextureForKey searches in the
    // same order.
    auto found = _textures.find(fileName);
    if (found != _textures.end()) return found->second;
    return findLocked(fileName);
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            texture->release();
            _textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& fileName) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _textures.find(fileName);
    if (found == _textures.end() && FileUtils::getInstance().findFullPath(fileName, _lookedUpPath)) {
        found = _textures.find(_lookedUpPath);
    }
    if (found == _textures.end()) return;
    found->second->release();
    _textures.erase(found);
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture2D*> textures;
    {
        // The map is emptied under the lock and the references are given up after it, so no
        // texture is destroyed while the mutex is held.
        std::lock_guard<std::mutex> lock(_mutex);
        textures.swap(_textures);
    }
    for (auto& [key, texture] : textures) texture->release();
}

void TextureCache::removeUnusedTextures() {
    std::vector<Texture2D*> unused;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _textures.begin(); it != _textures.end();) {
            // A count of 1 is the cache's own reference. The entry leaves the map before that
            // reference is released below, so a lookup cannot find a texture that is going away.
            if (it->second->getReferenceCount() == 1) {
                unused.push_back(it->second);
                it = _textures.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Texture2D* texture : unused) texture->release();
}

std::size_t TextureCache::getTextureCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _textures.size();
}

}  // namespace engine
