/*
 * Turns a layer description into a node with a sprite for each cell whose gid leads to a usable
 * picture. create() copies the layout data and sizes the node; setupTiles() must follow to make
 * the sprites, walking the grid and handing each tile it finds to addTile(). Cells count rows from
 * the top and sizes are in pixels, while child positions grow upwards in points, so rows are
 * flipped and lengths divided by the content scale.
 */
#include "world/TiledLayer.h"

#include <cmath>
#include <new>

#include "engine/director/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "world/TiledMapInfo.h"

namespace {

// Falls back to 1 for a zero, negative or NaN factor, so callers can divide by the result.
float contentScale() {
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    return scale > 0.0f ? scale : 1.0f;
}

// The fraction is dropped first, so 3.5 counts as odd, and comparing with 0 makes negative odd
// numbers work, as -3 % 2 is -1. Huge and non-finite values are turned away because converting
// them to an integer could be undefined.
bool isOdd(float value) {
    if (!std::isfinite(value) || std::fabs(value) > 1e15f) return false;
    return static_cast<long long>(value) % 2 != 0;
}

// The file name without its extension; a dot inside a folder name is no extension.
std::string frameNameOf(const std::string& imageName) {
    // "maps/forest.png" gives "maps/forest", while "v1.2/forest" stays whole because its last dot
    // comes before the slash.
    const std::size_t dot = imageName.rfind('.');
    const std::size_t slash = imageName.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return imageName;
    return imageName.substr(0, dot);
}

}  // namespace

TiledLayer* TiledLayer::create(TiledLayerInfo* layer, TiledMapInfo* map) {
    auto* node = new (std::nothrow) TiledLayer();
    if (node && node->initWithLayerInfo(layer, map)) {
        node->autorelease();
        return node;
    }
    // Reached with a null node after a failed allocation too; deleting null does nothing.
    delete node;
    return nullptr;
}

bool TiledLayer::initWithLayerInfo(TiledLayerInfo* layer, TiledMapInfo* map) {
    if (!layer || !map || !Node::init()) return false;
    _layerName = layer->name;
    _layerSize = layer->layerSize;
    // Held by a RefPtr, because setupTiles() reads the gids from it after this method has
    // returned.
    _cells = layer;
    _layerOpacity = layer->opacity;
    _properties = layer->properties;
    _mapTileSize = map->getTileSize();
    _orientation = map->getOrientation();
    _staggerAxis = map->getStaggerAxis();
    _staggerIndex = map->getStaggerIndex();
    _hexSideLength = map->getHexSideLength();

    const float scale = contentScale();
    // Must come after the orientation, tile size and stagger fields are set, since
    // calculateLayerOffset() reads them from the members.
    setPosition(calculateLayerOffset(layer->offset) / scale);

    const float width = _layerSize.width, height = _layerSize.height;
    const float tileWidth = _mapTileSize.width, tileHeight = _mapTileSize.height;
    const float side = static_cast<float>(_hexSideLength);
    engine::Size size(width * tileWidth, height * tileHeight);
    if (_orientation == TiledMapInfo::HEXAGONAL) {
        // Staggered rows interlock, so two of them add tileHeight + side and a last unpaired row
        // adds a full tile. With 28 x 32 tiles, side 16 and 10 x 5 cells, the size is 28 * 10.5 =
        // 294 by 48 * 2 + 32 = 128. Staggering along x swaps the roles of the axes.
        const float halves = std::floor(height / 2.0f), columns = std::floor(width / 2.0f);
        if (_staggerAxis == TiledMapInfo::STAGGER_Y) {
            size = engine::Size(tileWidth * (width + 0.5f), (tileHeight + side) * halves + tileHeight * (isOdd(height) ? 1.0f : 0.0f));
        } else {
            size = engine::Size((tileWidth + side) * columns + tileWidth * (isOdd(width) ? 1.0f : 0.0f), tileHeight * (height + 0.5f));
        }
    }
    setContentSize(size / scale);
    return true;
}

// Offsets grow downwards and node positions upwards, hence the negated y: with 32 x 32 tiles, an
// orthogonal offset of (2, 3) gives (64, -96).
engine::Vec2 TiledLayer::calculateLayerOffset(const engine::Vec2& offset) const {
    const float tileWidth = _mapTileSize.width, tileHeight = _mapTileSize.height;
    const float side = static_cast<float>(_hexSideLength);
    switch (_orientation) {
        case TiledMapInfo::ORTHOGONAL: return {offset.x * tileWidth, -(offset.y * tileHeight)};
        case TiledMapInfo::ISOMETRIC:
            return {tileWidth / 2.0f * (offset.x - offset.y), tileHeight / 2.0f * (-offset.x - offset.y)};
        case TiledMapInfo::STAGGERED:
            return {offset.x * tileWidth + (isOdd(std::fabs(offset.y)) ? tileWidth / 2.0f : 0.0f),
                    -(offset.y * tileHeight / 2.0f)};
        case TiledMapInfo::HEXAGONAL:
            if (_staggerAxis == TiledMapInfo::STAGGER_X) {
                // Makes up for getPositionAt(), which lowers odd columns by half a tile for this
                // index: raising the whole layer brings their bottom row back to about 0. With the
                // other index odd columns are raised instead, and no shift is needed.
                const float shift = _staggerIndex == TiledMapInfo::STAGGER_ODD ? std::trunc(tileHeight / 2.0f) : 0.0f;
                return {offset.x * (tileWidth - (tileWidth - side) / 2.0f), -(offset.y * tileHeight) + shift};
            } else {
                // The same pairing sideways: for the even index getPositionAt() moves odd rows
                // half a tile left, and this shift moves the layer back right.
                const float shift = _staggerIndex == TiledMapInfo::STAGGER_EVEN ? std::trunc(tileWidth / 2.0f) : 0.0f;
                return {offset.x * tileWidth + shift, -(offset.y * (tileHeight - (tileWidth - side) / 2.0f))};
            }
        default: return engine::Vec2::ZERO;
    }
}

engine::Vec2 TiledLayer::getPositionAt(const engine::Vec2& cell) const {
    const float x = cell.x, y = cell.y;
    const float width = _layerSize.width, height = _layerSize.height;
    const float tileWidth = _mapTileSize.width, tileHeight = _mapTileSize.height;
    const float side = static_cast<float>(_hexSideLength);
    engine::Vec2 position;
    switch (_orientation) {
        // The last row sits at y 0: with 10 rows of 32-pixel tiles, row 0 is at 32 * 9 = 288.
        case TiledMapInfo::ORTHOGONAL: position = {tileWidth * x, tileHeight * (height - y - 1.0f)}; break;
        case TiledMapInfo::ISOMETRIC:
            // Moving along x goes right and down, along y left and down. On a 4 x 4 map with 64 x
            // 32 tiles, cell (0, 0) lands at (96, 96) and cell (3, 3) at (96, 0).
            position = {tileWidth / 2.0f * (width + x - y - 1.0f), tileHeight / 2.0f * (2.0f * height - x - y - 2.0f)};
            break;
        case TiledMapInfo::STAGGERED:
            // Odd rows shift whatever the stagger axis and index say.
            position = {tileWidth * x + (isOdd(y) ? tileWidth / 2.0f : 0.0f), tileHeight * (height - y - 1.0f) / 2.0f};
            break;
        case TiledMapInfo::HEXAGONAL:
            if (_staggerAxis == TiledMapInfo::STAGGER_Y) {
                const float shift = isOdd(y) ? (_staggerIndex == TiledMapInfo::STAGGER_ODD ? tileWidth / 2.0f : -tileWidth / 2.0f) : 0.0f;
                // Rows overlap by the sloping part of the hexagon: with height 32 and side 16 they
                // are 32 - 8 = 24 apart.
                position = {tileWidth * x + shift, (height - y - 1.0f) * (tileHeight - (tileHeight - side) / 2.0f)};
            } else {
                const float shift = isOdd(x) ? (_staggerIndex == TiledMapInfo::STAGGER_ODD ? -tileHeight / 2.0f : tileHeight / 2.0f) : 0.0f;
                position = {x * (tileWidth - (tileWidth - side) / 2.0f), tileHeight * (height - y - 1.0f) + shift};
            }
            break;
        default: break;
    }
    return position / contentScale();
}

// Visits the higher-placed columns of a row first, so the sprites of the lower ones are added
// after them. For a width of 5 the even index gives 1, 3, 0, 2, 4 and the odd index 0, 2, 4, 1, 3.
// Each column comes up exactly once, also for odd widths.
int TiledLayer::columnAtStep(int step) const {
    if (_orientation != TiledMapInfo::HEXAGONAL || _staggerAxis != TiledMapInfo::STAGGER_X) return step;
    const int width = static_cast<int>(_layerSize.width);
    if (_staggerIndex == TiledMapInfo::STAGGER_EVEN) {
        const int oddColumns = width / 2;
        return step < oddColumns ? 2 * step + 1 : 2 * (step - oddColumns);
    }
    const int evenColumns = (width + 1) / 2;
    return step < evenColumns ? 2 * step : 2 * (step - evenColumns) + 1;
}

void TiledLayer::setupTiles(TiledMapInfo* map, bool useSpriteFrames) {
    if (!map || !_cells) return;
    const float scale = contentScale();
    const int width = static_cast<int>(_layerSize.width);
    const int height = static_cast<int>(_layerSize.height);
    for (int row = 0; row < height; ++row) {
        for (int step = 0; step < width; ++step) {
            const int column = columnAtStep(step);
            const std::uint32_t gid = _cells->getCell(column, row);
            if (gid == 0) continue;
            const TilesetInfo* tileset = nullptr;
            for (const auto& candidate : map->getTilesets()) {
                // The first tileset that claims the gid wins; a gid that none claims leaves the
                // cell without a sprite.
                if (candidate->containsGid(gid)) {
                    tileset = candidate.get();
                    break;
                }
            }
            if (!tileset) continue;
            std::string imageName;
            if (tileset->imageNames.size() == 1) {
                imageName = tileset->imageNames[0];
            } else {
                // An image collection: one image per tile, by local id.
                const std::size_t local = static_cast<std::size_t>((gid & TiledMapInfo::kGidMask) - static_cast<std::uint32_t>(tileset->firstGid));
                // The flag bits are masked off before the subtraction: gid 105 in a tileset
                // starting at 101 is local id 4, the fifth image. This test also skips a tileset
                // without images.
                if (local >= tileset->imageNames.size()) continue;
                imageName = tileset->imageNames[local];
            }
            engine::Rect rect = tileset->getRectForGid(gid);
            rect = engine::Rect(rect.origin / scale, rect.size / scale);
            // The gid keeps its flag bits here, because addTile() reads the flips from them.
            addTile(gid, engine::Vec2(static_cast<float>(column), static_cast<float>(row)), imageName, rect, useSpriteFrames);
        }
    }
}

void TiledLayer::addTile(std::uint64_t gid, const engine::Vec2& cell, const std::string& imageName,
                         const engine::Rect& rect, bool useSpriteFrames) {
    // 1. The picture: a frame of a loaded sheet named after the image, else the image file.
    engine::SpriteFrame* frame =
        useSpriteFrames ? engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameNameOf(imageName)) : nullptr;
    engine::Sprite* sprite = frame ? engine::Sprite::createWithSpriteFrame(frame) : engine::Sprite::create(imageName);
    // Without a picture the cell stays empty and the rest of the layer is still built.
    if (!sprite) return;

    // 2. The tile's part of it.
    if (rect.size.width > 0.0f && rect.size.height > 0.0f) {
        if (frame) {
            // The tile's rect is relative to its image, so the frame's place in the sheet is
            // added: a frame at (100, 50) and a tile at (32, 0) give (132, 50).
            sprite->setTextureRect(engine::Rect(frame->getRect().origin + rect.origin, rect.size));
        } else {
            sprite->setTextureRect(rect);
        }
    }

    // 3. Placed at the cell's corner.
    const engine::Vec2 corner = getPositionAt(cell);
    sprite->setPosition(corner);
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setOpacity(_layerOpacity);
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    sprite->setRotation(0.0f);
    addChild(sprite);

    // 4. Flips and turns of the gid.
    const bool horizontal = gid & TiledMapInfo::kFlippedHorizontally;
    const bool vertical = gid & TiledMapInfo::kFlippedVertically;
    // Without the diagonal flag the tile is only mirrored, so the corner placement above stands.
    if (!(gid & TiledMapInfo::kFlippedDiagonally)) {
        sprite->setFlippedX(horizontal);
        sprite->setFlippedY(vertical);
        return;
    }
    // A quarter turn swaps width and height, so the sprite is turned about its middle, placed half
    // the height across and half the width up. A 32 x 64 tile is centred at corner + (32, 16) and
    // then covers 64 x 32 from the same corner.
    const engine::Size& size = sprite->getContentSize();
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    sprite->setPosition(corner.x + size.height / 2.0f, corner.y + size.width / 2.0f);
    // The diagonal flag is itself a mirroring. With exactly one other flip the two make a pure
    // rotation; alone or with both flips a mirroring remains, so those cases also set flipped x.
    if (horizontal && vertical) {
        sprite->setRotation(90.0f);
        sprite->setFlippedX(true);
    } else if (horizontal) {
        sprite->setRotation(90.0f);
    } else if (vertical) {
        sprite->setRotation(270.0f);
    } else {
        sprite->setRotation(270.0f);
        sprite->setFlippedX(true);
    }
}
