// Feeds arbitrary text to the map reader, the way a downloaded test map reaches it.
// Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/FileUtils.h"
#include "world/TiledMapInfo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // External tilesets named by the input are looked up among the seed maps.
    if (const char* resources = std::getenv("SORVATH_FUZZ_RESOURCES")) {
        engine::FileUtils::getInstance().setResourceRoot(resources);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    engine::RefPtr<TiledMapInfo> map = TiledMapInfo::loadFromString(xml);
    if (!map) return 0;
    // Walk what came out the way the tile layers and the factories do.
    std::uint64_t sum = 0;
    for (const auto& layer : map->getLayers()) {
        const int width = static_cast<int>(layer->layerSize.width);
        const int height = static_cast<int>(layer->layerSize.height);
        if (layer->cells.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) std::abort();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t gid = layer->getCell(x, y);
                for (const auto& tileset : map->getTilesets()) {
                    if (tileset->containsGid(gid)) sum += static_cast<std::uint64_t>(tileset->getRectForGid(gid).origin.x);
                }
            }
        }
    }
    for (const auto& group : map->getObjectGroups()) {
        for (const engine::Value& object : group->objects) sum += object.asValueMap().size();
    }
    return sum == 0xFFFFFFFFFFFFFFFFull ? 1 : 0;
}
