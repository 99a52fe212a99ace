#pragma once

class TiledLayer;
class TiledLayerInfo;
class TiledMapInfo;

// Builds the nodes of a parsed map.
class TiledMap {
public:
    TiledMap() = delete;

    // The node of one tile layer with its tiles, or null. The game takes tiles from sprite frames
    // of its loaded sheets.
    static TiledLayer* parseLayer(TiledLayerInfo* layer, TiledMapInfo* map, bool useSpriteFrames);
};
