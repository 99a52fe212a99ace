#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/nodes/Node.h"
#include "world/TiledLayerInfo.h"

class TiledMapInfo;

// The scenery of one tile layer: a sprite per non-empty cell, placed for the map's orientation
// (orthogonal, isometric, staggered or hexagonal), cut from its tileset's image or taken from a
// sprite frame of a loaded sheet, flipped and turned by the gid's flag bits, at the layer's
// opacity. The layer's visibility flag is not applied: a hidden layer is built like any other.
class TiledLayer : public engine::Node {
public:
    static TiledLayer* create(TiledLayerInfo* layer, TiledMapInfo* map);
    bool initWithLayerInfo(TiledLayerInfo* layer, TiledMapInfo* map);

    void setupTiles(TiledMapInfo* map, bool useSpriteFrames);
    void addTile(std::uint64_t gid, const engine::Vec2& cell, const std::string& imageName, const engine::Rect& rect,
                 bool useSpriteFrames);
    // The bottom-left corner of a cell's tile, in points.
    engine::Vec2 getPositionAt(const engine::Vec2& cell) const;
    // The node's position for a layer offset in tiles, in pixels.
    engine::Vec2 calculateLayerOffset(const engine::Vec2& offset) const;

    const std::string& getLayerName() const { return _layerName; }
    std::uint8_t getLayerOpacity() const { return _layerOpacity; }
    const engine::Size& getLayerSize() const { return _layerSize; }
    const engine::Size& getMapTileSize() const { return _mapTileSize; }
    const engine::ValueMap& getProperties() const { return _properties; }

private:
    // The column visited at a step of a row: hexagonal maps staggered along x go through one
    // parity of columns first.
    int columnAtStep(int step) const;

    std::string _layerName;
    std::uint8_t _layerOpacity = 255;
    engine::Size _layerSize;
    engine::Size _mapTileSize;
    engine::RefPtr<TiledLayerInfo> _cells;  // the description that holds the gid grid
    int _orientation = 0;
    int _staggerAxis = 1;
    int _staggerIndex = 1;
    int _hexSideLength = 0;
    engine::ValueMap _properties;
};
