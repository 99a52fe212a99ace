/*
 * Creates a layer's node and fills it with tiles, giving null when creation fails.
 */
#include "world/TiledMap.h"

#include "world/TiledLayer.h"

TiledLayer* TiledMap::parseLayer(TiledLayerInfo* layer, TiledMapInfo* map, bool useSpriteFrames) {
    TiledLayer* node = TiledLayer::create(layer, map);
    if (node) node->setupTiles(map, useSpriteFrames);
    return node;
}
