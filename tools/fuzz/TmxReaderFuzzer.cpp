// Feeds arbitrary text to the map reader, the way a downloaded test map reaches it, and builds
// the tile layers of what it reads the way a stage does. Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "world/TiledLayer.h"
#include "world/TiledMap.h"
#include "world/TiledMapInfo.h"

namespace {

// Building is what costs: a map may hold up to TiledMapInfo::kMaxTiles tiles (tested on its own),
// but under the sanitizers that many sprites take seconds. Larger inputs are read, not built.
constexpr std::size_t kTilesBuiltPerInput = 1 << 14;

// Sheet frames named after the seed maps' tileset images, so tiles are cut from a frame as well
// as looked up as files that do not exist.
void loadSheetFrames() {
    engine::RefPtr<engine::Texture2D> page(engine::Texture2D::createEmpty("fuzz-sheet", 512, 512));
    page->release();  // the holder's reference is the only one
    for (const char* name : {"ground", "lamp", "sign", "hex", "iso"}) {
        engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(page.get(), engine::Rect(0, 0, 256, 256));
        if (frame) engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // External tilesets named by the input are looked up among the seed maps.
    if (const char* resources = std::getenv("SORVATH_FUZZ_RESOURCES")) {
        engine::FileUtils::getInstance().setResourceRoot(resources);
    }
    engine::Director::getInstance();  // the content scale the layers place their tiles by
    loadSheetFrames();
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    engine::RefPtr<TiledMapInfo> map = TiledMapInfo::loadFromString(xml);
    if (!map) return 0;
    if (map->countTiles() > TiledMapInfo::kMaxTiles) std::abort();  // such a map is refused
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
    // Build every layer, from sheet frames and from files alike; no layer may hold more sprites
    // than its cells.
    if (map->countTiles() <= kTilesBuiltPerInput) {
        for (const auto& layer : map->getLayers()) {
            for (bool useSpriteFrames : {true, false}) {
                engine::RefPtr<TiledLayer> node(TiledMap::parseLayer(layer.get(), map.get(), useSpriteFrames));
                if (!node) continue;
                if (node->getChildrenCount() > layer->cells.size()) std::abort();
                sum += node->getChildrenCount();
            }
        }
    }
    engine::AutoreleasePool::getInstance().clear();
    return sum == 0xFFFFFFFFFFFFFFFFull ? 1 : 0;
}
