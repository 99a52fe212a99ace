#pragma once

#include <SDL.h>

#include <string>
#include <unordered_map>

// The SDL textures of image files for one SDL renderer, decoded on first use through SDL_image (or,
// for a PVR texture of 8-bit RGBA, plain or zlib-wrapped as ".pvr.ccz", from its pixels) and kept
// until the store goes. A file that cannot be decoded is remembered as missing (its quads are
// drawn as placeholders), so it is tried once. Grey versions (a disabled widget's look) are made
// on demand from the same file.
class TextureStore {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;  // null: missing
        int width = 0;
        int height = 0;
    };

    explicit TextureStore(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    const Entry& get(const std::string& path, bool grey = false);
    // A texture made from a surface the caller keeps; null on failure.
    SDL_Texture* fromSurface(SDL_Surface* surface) const;

private:
    Entry load(const std::string& path, bool grey) const;

    SDL_Renderer* _renderer;
    std::unordered_map<std::string, Entry> _colour;
    std::unordered_map<std::string, Entry> _grey;
};
