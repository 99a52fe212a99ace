// png-probe <file.png> [x y width height]...
//
// Prints the picture's size, then the number of distinct colours in the whole picture and in each
// rectangle given (pixels from the top-left corner, clipped to the picture), one line each:
//
//   size 1280x720
//   colours 1842
//   colours 37 1100 540 150 140
//
// Colours are counted up to 100000. Exits 1 when the file cannot be read as an image, 2 on a
// wrong argument.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

namespace {

constexpr std::size_t kMaxCounted = 100000;

std::size_t countColours(const SDL_Surface* image, int left, int top, int width, int height) {
    std::unordered_set<Uint32> colours;
    const int right = std::min(image->w, left + width), bottom = std::min(image->h, top + height);
    for (int y = std::max(0, top); y < bottom; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * image->pitch);
        for (int x = std::max(0, left); x < right && colours.size() < kMaxCounted; ++x) colours.insert(row[x]);
    }
    return colours.size();
}

bool readInt(const char* text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || parsed < 0 || parsed > 1000000) return false;
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (argc - 2) % 4 != 0) {
        std::fprintf(stderr, "usage: png-probe <file.png> [x y width height]...\n");
        return 2;
    }
    IMG_Init(IMG_INIT_PNG);
    SDL_Surface* loaded = IMG_Load(argv[1]);
    SDL_Surface* image = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!image) {
        std::fprintf(stderr, "png-probe: %s cannot be read: %s\n", argv[1], IMG_GetError());
        IMG_Quit();
        return 1;
    }
    std::printf("size %dx%d\n", image->w, image->h);
    std::printf("colours %zu\n", countColours(image, 0, 0, image->w, image->h));
    int code = 0;
    for (int i = 2; i + 3 < argc; i += 4) {
        int x = 0, y = 0, width = 0, height = 0;
        if (!readInt(argv[i], x) || !readInt(argv[i + 1], y) || !readInt(argv[i + 2], width) ||
            !readInt(argv[i + 3], height)) {
            std::fprintf(stderr, "png-probe: not a rectangle: %s %s %s %s\n", argv[i], argv[i + 1], argv[i + 2],
                         argv[i + 3]);
            code = 2;
            break;
        }
        std::printf("colours %zu %d %d %d %d\n", countColours(image, x, y, width, height), x, y, width, height);
    }
    SDL_FreeSurface(image);
    IMG_Quit();
    return code;
}
