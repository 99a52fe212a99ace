#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

// One tileset of a map: its gid range and the image (or, for an image collection, the images) its
// tiles are cut from.
class TilesetInfo : public engine::Ref {
public:
    // The rectangle of a tile inside the tileset's single image (flip bits ignored); the empty
    // rectangle for a tileset that has no single image.
    engine::Rect getRectForGid(std::uint64_t gid) const;
    // Whether the gid (flip bits ignored) falls in this tileset's range.
    bool containsGid(std::uint32_t gid) const;

    std::string name;
    engine::Size tileSize;
    int firstGid = 0;
    int tileCount = 0;
    int columns = 0;
    int spacing = 0;
    int margin = 0;
    std::vector<std::string> imageNames;
    std::vector<engine::Size> imageSizes;
};
