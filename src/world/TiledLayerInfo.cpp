/*
 * Reads one cell from a row-major gid grid, giving 0 for a position outside the layer's size or
 * beyond the stored cells.
 */
#include "world/TiledLayerInfo.h"

std::uint32_t TiledLayerInfo::getCell(int column, int row) const {
    const int width = static_cast<int>(layerSize.width);
    const int height = static_cast<int>(layerSize.height);
    if (column < 0 || row < 0 || column >= width || row >= height) return 0;
    // In a layer 10 tiles wide, column 3 of row 2 is index 23.
    const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column);
    return index < cells.size() ? cells[index] : 0;
}
