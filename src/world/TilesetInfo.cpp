/*
 * Finds a tile's rectangle in a tileset image by laying the gid's local index out on a grid, and
 * tests whether a gid belongs to the tileset; both strip the flip bits first.
 */
#include "world/TilesetInfo.h"

#include <cmath>

#include "world/TiledMapInfo.h"

engine::Rect TilesetInfo::getRectForGid(std::uint64_t gid) const {
    if (imageSizes.size() != 1) return engine::Rect::ZERO;
    const std::uint32_t local = (static_cast<std::uint32_t>(gid) & TiledMapInfo::kGidMask) - static_cast<std::uint32_t>(firstGid);
    const float stepX = tileSize.width + static_cast<float>(spacing);
    const float stepY = tileSize.height + static_cast<float>(spacing);
    // Margin taken off once, at the left.
    const float fit = stepX > 0.0f ? (imageSizes[0].width - static_cast<float>(margin) + static_cast<float>(spacing)) / stepX : 0.0f;
    // The range test keeps the float cast defined. With 32-pixel tiles, spacing 2, margin 1 and a
    // width of 137, fit is 138 / 34, so 4 columns, and local index 5 lands at (35, 35).
    const std::uint32_t columns = std::isfinite(fit) && fit >= 1.0f && fit < 4294967296.0f ? static_cast<std::uint32_t>(fit) : 0u;
    const std::uint32_t column = columns ? local % columns : local;
    const std::uint32_t row = columns ? local / columns : 0u;
    return engine::Rect(static_cast<float>(column) * stepX + static_cast<float>(margin),
                        static_cast<float>(row) * stepY + static_cast<float>(margin), tileSize.width, tileSize.height);
}

bool TilesetInfo::containsGid(std::uint32_t gid) const {
    // 64 bits keep firstGid + tileCount from overflowing.
    const std::int64_t proper = gid & TiledMapInfo::kGidMask;
    return firstGid <= proper && proper < static_cast<std::int64_t>(firstGid) + tileCount;
}
