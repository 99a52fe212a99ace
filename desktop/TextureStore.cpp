/*
 * Turns an image path into an SDL texture and keeps the outcome, loaded or missing, in one of two
 * maps keyed by path, one for colour and one for grey. A lookup that misses tries the PVR reader
 * first and SDL_image second, converts the result to 32-bit RGBA, greys it when asked and uploads
 * it. The store owns the mapped textures, so the renderer must outlive it.
 */
#include "TextureStore.h"

#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/platform/Inflate.h"

namespace {

constexpr std::size_t kMaxTextureBytes = 64u * 1024u * 1024u;

std::uint32_t littleEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The pixels of a version-3 PVR texture of 8-bit RGBA (unwrapped from its CCZ file first); null
// for any other file, which SDL_image may still read.
SDL_Surface* loadPvr(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first 16 bytes are the CCZ header; what follows is the zlib stream.
    if (bytes.size() >= 16 && std::memcmp(bytes.data(), "CCZ!", 4) == 0) {
        std::vector<std::uint8_t> inflated;
        if (!engine::inflate(bytes.data() + 16, bytes.size() - 16, kMaxTextureBytes, inflated)) return nullptr;
        bytes.swap(inflated);
    }
    constexpr std::size_t kHeader = 52;
    if (bytes.size() < kHeader || littleEndian32(bytes.data()) != 0x03525650) return nullptr;
    const std::uint8_t rgba8888[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
    if (std::memcmp(&bytes[8], rgba8888, sizeof rgba8888) != 0) return nullptr;
    const std::uint32_t height = littleEndian32(&bytes[24]);
    const std::uint32_t width = littleEndian32(&bytes[28]);
    // The pixels follow the fixed header and the metadata block, whose size is stored at offset
    // 48.
    const std::size_t pixels = kHeader + littleEndian32(&bytes[48]);
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return nullptr;
    // The first test keeps the unsigned subtraction from wrapping. A 4 by 2 texture needs 32 bytes
    // from here; further bytes are ignored.
    if (pixels > bytes.size() || bytes.size() - pixels < std::size_t{width} * height * 4) return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(width), static_cast<int>(height), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // Copied row by row because the surface's pitch may be wider than width * 4.
    for (std::uint32_t y = 0; y < height; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
                    &bytes[pixels + std::size_t{y} * width * 4], std::size_t{width} * 4);
    }
    return surface;
}

}  // namespace

TextureStore::~TextureStore() {
    for (auto* entries : {&_colour, &_grey}) {
        for (auto& [path, entry] : *entries) {
            if (entry.texture) SDL_DestroyTexture(entry.texture);
        }
    }
}

// The reference stays good for the store's life: unordered_map does not move its elements when it
// grows, and no entry is erased.
const TextureStore::Entry& TextureStore::get(const std::string& path, bool grey) {
    auto& entries = grey ? _grey : _colour;
    auto found = entries.find(path);
    if (found == entries.end()) found = entries.emplace(path, load(path, grey)).first;
    return found->second;
}

// The new texture is not entered in the maps here, so whoever calls this directly must destroy it.
SDL_Texture* TextureStore::fromSurface(SDL_Surface* surface) const {
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

TextureStore::Entry TextureStore::load(const std::string& path, bool grey) const {
    Entry entry;
    if (path.empty()) return entry;
    SDL_Surface* loaded = loadPvr(path);
    if (!loaded) loaded = IMG_Load(path.c_str());
    if (!loaded) return entry;
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!pixels) return entry;
    if (grey && SDL_LockSurface(pixels) == 0) {
        for (int y = 0; y < pixels->h; ++y) {
            auto* row = static_cast<Uint8*>(pixels->pixels) + static_cast<std::ptrdiff_t>(y) * pixels->pitch;
            for (int x = 0; x < pixels->w; ++x) {
                Uint8* p = row + x * 4;
                // The weights add up to 256, so the shift brings white back to 255, and pure red
                // becomes 76. Alpha is left alone.
                const auto luminance = static_cast<Uint8>((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8);
                p[0] = p[1] = p[2] = luminance;
            }
        }
        SDL_UnlockSurface(pixels);
    }
    entry.texture = fromSurface(pixels);
    // The size is filled in even if the upload failed, so only a null texture marks an entry as
    // missing.
    entry.width = pixels->w;
    entry.height = pixels->h;
    SDL_FreeSurface(pixels);
    return entry;
}
