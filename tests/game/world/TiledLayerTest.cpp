/*
 * Builds small one-layer maps from XML strings, turns the layer into sprites through
 * TiledMap::parseLayer and checks where each tile stands and which part of the image it shows.
 * Most cases share a 128 by 128 image cut into 32-pixel tiles, four to a row, so a texture
 * rectangle tells which gid a sprite came from. The sprite frame cache is shared by the whole
 * process and can redirect that image to a sheet, so it is emptied around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "tests/support/TestEngine.h"
#include "world/TiledLayer.h"
#include "world/TiledMap.h"
#include "world/TiledMapInfo.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

class TiledLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.writePng("tiles.png", 128, 128);
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    }
    // Runs before the fixture's members are destroyed, so the cache is emptied while the test
    // engine still exists. A "tiles" frame left behind would change the rectangles seen by a later
    // test.
    void TearDown() override { engine::SpriteFrameCache::getInstance().removeSpriteFrames(); }

    // A map of one layer of the given cells (CSV) over a four-by-four tileset of tiles.png.
    RefPtr<TiledMapInfo> map(const std::string& mapAttributes, int width, int height, const std::string& cells,
                             const std::string& layerAttributes = "") {
        // Gids start at 1 and run along rows of four: gid 2 shows the rectangle at (32, 0) and gid
        // 5 the one at (0, 32). The attribute strings are pasted in as they are, so they must be
        // valid XML with their own quotes.
        const std::string xml = "<map " + mapAttributes + "><tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\" "
                                "tilecount=\"16\" columns=\"4\"><image source=\"tiles.png\" width=\"128\" height=\"128\"/></tileset>"
                                "<layer name=\"l\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                                "\" " + layerAttributes + "><data encoding=\"csv\">" + cells + "</data></layer></map>";
        return TiledMapInfo::loadFromString(xml);
    }
    // Keeps the order of the layer's children, which the hexagonal case reads as the order of
    // visiting. A child that is no sprite would still be counted, as a null pointer.
    static std::vector<engine::Sprite*> tiles(TiledLayer* layer) {
        std::vector<engine::Sprite*> sprites;
        for (engine::Node* child : layer->getChildren()) sprites.push_back(dynamic_cast<engine::Sprite*>(child));
        return sprites;
    }

    // The member shares its name with the namespace. That works because a name before "::" is
    // looked up among namespaces and types only, so engine::Sprite and engine.writePng can stand
    // side by side.
    testing_support::TestEngine engine;
};

TEST_F(TiledLayerTest, OrthogonalTilesStandOnTheirCellsFromTheBottom) {
    // 2000 cells need 2000 digits and 1999 commas, 3999 characters in all, with the digits at the
    // even positions. The first character is cell (0, 0) and the last is cell (99, 19).
    std::string cells(100 * 20 * 2 - 1, ',');
    for (std::size_t i = 0; i < cells.size(); i += 2) cells[i] = '0';
    cells.front() = '1';
    cells.back() = '2';
    RefPtr<TiledMapInfo> info = map(R"(width="100" height="20" tilewidth="32" tileheight="32")", 100, 20, cells, R"(x="2" y="1" opacity="0.5")");
    TiledLayer* layer = TiledMap::parseLayer(info->getLayers()[0], info, true);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), engine::Size(3200, 640));
    // The layer's x and y count tiles: 2 * 32 to the right and 1 * 32 down, which is negative
    // because y grows upwards.
    EXPECT_EQ(layer->getPosition(), Vec2(64, -32));
    const auto sprites = tiles(layer);
    ASSERT_EQ(sprites.size(), 2u);  // empty cells add nothing
    // Row 0 is the top row of the map, so its tile stands at (20 - 0 - 1) * 32 = 608. The last
    // cell lies at 99 * 32 = 3168 in the bottom row, at height 0.
    EXPECT_EQ(sprites[0]->getPosition(), Vec2(0, 608));
    EXPECT_EQ(sprites[1]->getPosition(), Vec2(3168, 0));
    EXPECT_EQ(sprites[0]->getAnchorPoint(), Vec2::ANCHOR_BOTTOM_LEFT);
    // Half of 255 is 127.5, and the fraction is dropped rather than rounded.
    EXPECT_EQ(sprites[0]->getOpacity(), 127);
    EXPECT_EQ(sprites[1]->getTextureRect(), engine::Rect(32, 0, 32, 32));
}

TEST_F(TiledLayerTest, FlagBitsFlipAndTurnTheTile) {
    struct Case {
        std::uint32_t flags;
        bool flippedX, flippedY;
        float rotation;
        Vec2 anchor, position;
    };
    // An unturned tile is placed by its bottom left corner. A turned one rotates about its middle,
    // so its position moves by half a tile, 32 / 2 = 16, to cover the same cell.
    const Vec2 corner(0, 0), turned(16, 16);
    const std::vector<Case> cases = {
        {0x80000000u, true, false, 0, Vec2::ANCHOR_BOTTOM_LEFT, corner},
        {0x40000000u, false, true, 0, Vec2::ANCHOR_BOTTOM_LEFT, corner},
        {0xA0000000u, false, false, 90, Vec2::ANCHOR_MIDDLE, turned},
        {0x60000000u, false, false, 270, Vec2::ANCHOR_MIDDLE, turned},
        {0xE0000000u, true, false, 90, Vec2::ANCHOR_MIDDLE, turned},
        {0x20000000u, true, false, 270, Vec2::ANCHOR_MIDDLE, turned},
    };
    for (const Case& c : cases) {
        // The flags share the number with the gid: 0x80000000 | 3 is written as 2147483651. That
        // is more than a signed 32-bit integer holds, so the cell has to be read as unsigned.
        RefPtr<TiledMapInfo> info = map(R"(width="1" height="1" tilewidth="32" tileheight="32")", 1, 1, std::to_string(c.flags | 3u));
        TiledLayer* layer = TiledMap::parseLayer(info->getLayers()[0], info, false);
        const auto sprites = tiles(layer);
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites[0]->isFlippedX(), c.flippedX) << std::hex << c.flags;
        EXPECT_EQ(sprites[0]->isFlippedY(), c.flippedY) << std::hex << c.flags;
        EXPECT_EQ(sprites[0]->getRotation(), c.rotation) << std::hex << c.flags;
        EXPECT_EQ(sprites[0]->getAnchorPoint(), c.anchor) << std::hex << c.flags;
        EXPECT_EQ(sprites[0]->getPosition(), c.position) << std::hex << c.flags;
    }
}

TEST_F(TiledLayerTest, TilesComeFromALoadedSheetFrameWhenThereIsOne) {
    RefPtr<TiledMapInfo> info = map(R"(width="2" height="1" tilewidth="32" tileheight="32")", 2, 1, "2,99");
    TiledLayer* fromFile = TiledMap::parseLayer(info->getLayers()[0], info, true);
    ASSERT_EQ(tiles(fromFile).size(), 1u);  // gid 99 lies in no tileset
    EXPECT_EQ(tiles(fromFile)[0]->getTextureRect(), engine::Rect(32, 0, 32, 32));

    engine.writePng("zone.png", 512, 512);
    // The frame is found by the image name without its extension. It has the size of the whole
    // tileset image, so the same grid applies inside it: gid 2 moves from (32, 0) to (200 + 32,
    // 100 + 0).
    engine::SpriteFrameCache::getInstance().addSpriteFrame(engine::SpriteFrame::create("zone.png", engine::Rect(200, 100, 128, 128)), "tiles");
    TiledLayer* fromSheet = TiledMap::parseLayer(info->getLayers()[0], info, true);
    ASSERT_EQ(tiles(fromSheet).size(), 1u);
    EXPECT_EQ(tiles(fromSheet)[0]->getTextureRect(), engine::Rect(232, 100, 32, 32));
    TiledLayer* ignoringSheets = TiledMap::parseLayer(info->getLayers()[0], info, false);
    EXPECT_EQ(tiles(ignoringSheets)[0]->getTextureRect(), engine::Rect(32, 0, 32, 32));

    // A missing image leaves the cell empty.
    RefPtr<TiledMapInfo> lost = TiledMapInfo::loadFromString(
        R"(<map width="1" height="1" tilewidth="32" tileheight="32"><tileset firstgid="1" tilewidth="32" tileheight="32" tilecount="1" columns="1"><image source="gone.png" width="32" height="32"/></tileset><layer width="1" height="1"><data encoding="csv">1</data></layer></map>)");
    EXPECT_TRUE(tiles(TiledMap::parseLayer(lost->getLayers()[0], lost, true)).empty());
}

TEST_F(TiledLayerTest, IsometricAndStaggeredPlacement) {
    std::string cells(199, ',');
    for (std::size_t i = 0; i < cells.size(); i += 2) cells[i] = '0';
    cells.front() = '1';
    cells.back() = '1';
    RefPtr<TiledMapInfo> iso = map(R"(orientation="isometric" width="10" height="10" tilewidth="64" tileheight="32")", 10, 10, cells);
    TiledLayer* layer = TiledMap::parseLayer(iso->getLayers()[0], iso, false);
    ASSERT_EQ(tiles(layer).size(), 2u);
    // Cells (0, 0) and (9, 9) lie on one vertical line, at 9 half widths of 32 = 288. Each step in
    // column or row goes down half a tile height, so the 18 steps between them make 18 * 16 = 288.
    EXPECT_EQ(tiles(layer)[0]->getPosition(), Vec2(288, 288));
    EXPECT_EQ(tiles(layer)[1]->getPosition(), Vec2(288, 0));

    RefPtr<TiledMapInfo> staggered = map(R"(orientation="staggered" width="2" height="3" tilewidth="64" tileheight="32")", 2, 3, "0,0,0,1,0,0");
    TiledLayer* rows = TiledMap::parseLayer(staggered->getLayers()[0], staggered, false);
    // Column 1 gives 64 plus the shift of 32. Rows overlap by half a tile height, so row 1 of 3
    // stands one step of 16 above the bottom row.
    EXPECT_EQ(rows->getPositionAt(Vec2(1, 1)), Vec2(96, 16));  // odd rows shift half a tile
    // An offset is measured downwards from the origin: row 3 is odd, giving 64 + 32 across, and
    // lies 3 * 16 = 48 down.
    EXPECT_EQ(rows->calculateLayerOffset(Vec2(1, 3)), Vec2(96, -48));
}

TEST_F(TiledLayerTest, HexagonalMapsVisitColumnsByStaggerAndPlaceThem) {
    struct Case {
        const char* index;
        std::vector<float> columns;
    };
    // The columns that stand higher are visited first. With "odd" the odd columns move down and
    // come last; with "even" they move up and come first.
    for (const Case& c : {Case{"even", {1, 3, 0, 2, 4}}, Case{"odd", {0, 2, 4, 1, 3}}}) {
        RefPtr<TiledMapInfo> info = map(std::string(R"(orientation="hexagonal" width="5" height="1" tilewidth="28" tileheight="24" hexsidelength="12" staggeraxis="x" staggerindex=")") + c.index + "\"",
                                        5, 1, "1,2,3,4,5");
        TiledLayer* layer = TiledMap::parseLayer(info->getLayers()[0], info, false);
        std::vector<float> visited;
        for (engine::Sprite* sprite : tiles(layer)) {
            const engine::Vec2 origin = sprite->getTextureRect().origin;  // gid = column + 1
            // Turns the rectangle back into the column: gid 5 starts at (0, 32), which gives 0 + 4
            // * 1 = column 4.
            visited.push_back(origin.x / 32.0f + 4.0f * origin.y / 32.0f);
        }
        EXPECT_EQ(visited, c.columns) << c.index;
        // Columns step by the tile width less half its slanted part; odd columns move half a tile.
        const float shift = std::string(c.index) == "odd" ? -12.0f : 12.0f;
        // The slanted part is 28 - 12 = 16 wide, so a column steps by 28 - 8 = 20. The vertical
        // shift is half the tile height of 24.
        EXPECT_EQ(layer->getPositionAt(Vec2(1, 0)), Vec2(20, shift)) << c.index;
        // Four steps of 20 and one full tile of 28 make 108. The single row of 24 grows by the
        // shift of 12 to 36.
        EXPECT_EQ(layer->getContentSize(), engine::Size(108, 36)) << c.index;
    }
}

}  // namespace
