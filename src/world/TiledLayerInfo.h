#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

// One tile layer of a map. Its grid always holds exactly width x height cells, row-major from the
// top row; each gid carries its flip flags in the top three bits and 0 is an empty cell.
class TiledLayerInfo : public engine::Ref {
public:
    // The cell at a column and row; 0 outside the grid.
    std::uint32_t getCell(int column, int row) const;

    int ordinal = 0;  // among the map's layers and object groups together, in document order
    std::vector<std::uint32_t> cells;
    engine::ValueMap properties;
    std::string name;
    engine::Size layerSize;  // tiles
    engine::Vec2 offset;     // tiles, as written
    std::uint8_t opacity = 255;
    bool visible = true;
};
