#include "TextureStore.h"

#include <SDL_image.h>

TextureStore::~TextureStore() {
    for (auto* entries : {&_colour, &_grey}) {
        for (auto& [path, entry] : *entries) {
            if (entry.texture) SDL_DestroyTexture(entry.texture);
        }
    }
}

const TextureStore::Entry& TextureStore::get(const std::string& path, bool grey) {
    auto& entries = grey ? _grey : _colour;
    auto found = entries.find(path);
    if (found == entries.end()) found = entries.emplace(path, load(path, grey)).first;
    return found->second;
}

SDL_Texture* TextureStore::fromSurface(SDL_Surface* surface) const {
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

TextureStore::Entry TextureStore::load(const std::string& path, bool grey) const {
    Entry entry;
    if (path.empty()) return entry;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return entry;
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!pixels) return entry;
    if (grey && SDL_LockSurface(pixels) == 0) {
        for (int y = 0; y < pixels->h; ++y) {
            auto* row = static_cast<Uint8*>(pixels->pixels) + static_cast<std::ptrdiff_t>(y) * pixels->pitch;
            for (int x = 0; x < pixels->w; ++x) {
                Uint8* p = row + x * 4;
                const auto luminance = static_cast<Uint8>((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8);
                p[0] = p[1] = p[2] = luminance;
            }
        }
        SDL_UnlockSurface(pixels);
    }
    entry.texture = fromSurface(pixels);
    entry.width = pixels->w;
    entry.height = pixels->h;
    SDL_FreeSurface(pixels);
    return entry;
}
