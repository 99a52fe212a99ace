/*
 * Checks how TMX text becomes a TiledMapInfo: layer grids, objects, properties, tilesets and the
 * limits on size. Most tests take one path: a body of XML is wrapped in a map element, written as
 * a resource file, loaded back and compared with expected values, so file lookup and parsing run
 * together. The tile rectangle test instead fills a TilesetInfo by hand, and the last test copies
 * installed example maps into the test's resources before it loads them. Where a rule has many
 * cases, a table holds each input beside its result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/platform/Base64.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Inflate.h"
#include "tests/support/Compression.h"
#include "tests/support/TestEngine.h"
#include "world/TiledMapInfo.h"

using engine::RefPtr;
using engine::Value;
using engine::ValueMap;
using testing_support::CompressionFormat;

namespace {

// Holds what one test needs to write and load maps. GoogleTest builds a new fixture for each test,
// so the numbering of the map files starts again every time.
class TiledMapInfoTest : public ::testing::Test {
protected:
    // A map of the given body; the map element's attributes may be replaced.
    RefPtr<TiledMapInfo> parse(const std::string& body,
                               const std::string& mapAttributes = R"(width="4" height="3" tilewidth="32" tileheight="32")") {
        // The counter is raised before use, so a test's first map is maps/case1.tmx. A new name
        // per call keeps two maps of one test apart, and _count still names the latest file
        // afterwards.
        const std::string name = "maps/case" + std::to_string(++_count) + ".tmx";
        // mapAttributes replaces the default attributes as a whole, so a caller that passes its
        // own must repeat the sizes it relies on.
        engine.writeResource(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" " + mapAttributes +
                                       ">\n" + body + "\n</map>\n");
        return TiledMapInfo::load(name);
    }
    testing_support::TestEngine engine;
    int _count = 0;
};

// Twelve cells for a 4 by 3 grid. Two are zero and three have bits set above the low 28, so a
// reader that skips empty cells or masks the high bits gives a different grid.
const std::vector<std::uint32_t> kGrid = {1, 2, 3, 0x80000004u, 5, 0, 0, 6, 0x40000007u, 8, 9, 0x20000010u};

// Writes the form that has no encoding, one element per cell. Gid 0 is written too, since a cell's
// place follows from the order of the elements.
std::string plainTiles(const std::vector<std::uint32_t>& cells) {
    std::string text;
    for (std::uint32_t gid : cells) text += "<tile gid=\"" + std::to_string(gid) + "\"/>";
    return text;
}

// Breaks the line after each fourth cell. The cell count must be a multiple of four and not zero,
// because the two characters removed at the end are taken to be a comma and a line break.
std::string csvText(const std::vector<std::uint32_t>& cells) {
    std::string text = "\n";
    for (std::size_t i = 0; i < cells.size(); ++i) text += std::to_string(cells[i]) + (i % 4 == 3 ? ",\n" : ",");
    // The twelfth cell has i = 11 and 11 % 4 == 3, so the text ends in a comma and a line break.
    // This call removes the line break, the next one the comma.
    text.pop_back();  // the last cell has no comma
    text.pop_back();
    return text + "\n";
}

TEST_F(TiledMapInfoTest, EveryEncodingGivesTheSameGrid) {
    // The twelve cells become 48 bytes, lowest byte first. The three base64 rows start from these
    // same bytes and differ in compression alone.
    const auto bytes = testing_support::littleEndianWords(kGrid);
    const std::vector<std::pair<std::string, std::string>> datas = {
        {"", plainTiles(kGrid)},
        {R"(encoding="csv")", csvText(kGrid)},
        {R"(encoding="base64")", "\n   " + engine::base64::encode(bytes) + "\n  "},
        {R"(encoding="base64" compression="zlib")", engine::base64::encode(testing_support::compress(bytes, CompressionFormat::ZLIB))},
        {R"(encoding="base64" compression="gzip")", engine::base64::encode(testing_support::compress(bytes, CompressionFormat::GZIP))},
    };
    // All in one map too: every layer reads by its own encoding.
    std::string all;
    for (const auto& [attributes, text] : datas) {
        const std::string layer = "<layer name=\"l\" width=\"4\" height=\"3\"><data " + attributes + ">" + text + "</data></layer>";
        RefPtr<TiledMapInfo> map = parse(layer);
        ASSERT_TRUE(map) << attributes;
        ASSERT_EQ(map->getLayers().size(), 1u);
        EXPECT_EQ(map->getLayers()[0]->cells, kGrid) << attributes;
        all += layer;
    }
    // Five layers with five kinds of data follow each other here, so an encoding or compression
    // carried over from the layer before would show. The ordinal in the message tells which layer
    // went wrong.
    RefPtr<TiledMapInfo> mixed = parse(all);
    ASSERT_EQ(mixed->getLayers().size(), datas.size());
    for (const auto& layer : mixed->getLayers()) EXPECT_EQ(layer->cells, kGrid) << layer->ordinal;
}

TEST_F(TiledMapInfoTest, LayerDataNeverReachesPastItsGrid) {
    // Fourteen words are 56 bytes, while the grid takes 12 * 4 = 48. Plain base64 of them is cut
    // to the first twelve cells, but the same bytes compressed leave the grid empty.
    const auto bytes = testing_support::littleEndianWords({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    const std::vector<std::uint32_t> twelve(kGrid.begin(), kGrid.begin() + 12);
    struct Case {
        std::string data;
        std::vector<std::uint32_t> cells;
    };
    // An empty grid means twelve zeros here, not an empty vector. AQAAAAIA is eight base64
    // characters, so six bytes: one whole cell of four bytes, and two left over that add nothing.
    // In the CSV of two lines the comma that ends a line opens no further cell, so 4 comes
    // straight after 3.
    const std::vector<Case> cases = {
        // Too few cells: the rest stay empty; too many: the rest are dropped.
        {"<data encoding=\"csv\">7,8</data>", {7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"<data>" + plainTiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) + "</data>", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"<data encoding=\"base64\">" + engine::base64::encode(bytes) + "</data>", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"<data encoding=\"base64\">AQAAAAIA</data>", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Inflating to more than the grid holds, broken base64, unknown compression: an empty grid.
        {"<data encoding=\"base64\" compression=\"zlib\">" +
             engine::base64::encode(testing_support::compress(bytes, CompressionFormat::ZLIB)) + "</data>",
         std::vector<std::uint32_t>(12, 0)},
        {"<data encoding=\"base64\">!!!!</data>", std::vector<std::uint32_t>(12, 0)},
        {"<data encoding=\"base64\" compression=\"zstd\">" + engine::base64::encode(bytes) + "</data>",
         std::vector<std::uint32_t>(12, 0)},
        {"<data encoding=\"csv\">\n1,2,3,\r\n4,5,6,\r\n</data>", {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}},
        {"<data encoding=\"csv\"></data>", std::vector<std::uint32_t>(12, 0)},
        {"", std::vector<std::uint32_t>(12, 0)},
        // A second data element of the layer reads over an empty grid, not over the first one's.
        {"<data encoding=\"base64\">" + engine::base64::encode(bytes) + "</data><data encoding=\"csv\">7,8</data>",
         {7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"<data encoding=\"csv\">1,2,3,4</data><data>" + plainTiles({5}) + "</data>", {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The size on the layer element, not the amount of data, sets the length of cells.
        RefPtr<TiledMapInfo> map = parse("<layer width=\"4\" height=\"3\">" + c.data + "</layer>");
        ASSERT_TRUE(map);
        EXPECT_EQ(map->getLayers()[0]->cells, c.cells) << c.data;
    }
}

TEST_F(TiledMapInfoTest, CsvCellsReadTheSameHoweverTheTextIsWrittenOrDelivered) {
    struct Case {
        std::string text;
        std::vector<std::uint32_t> cells;
    };
    // In the second case the comma after 2 ends its line without adding a cell, but the comma that
    // opens the next line has an empty cell before it, which gives 1, 0, 2, 0, 3. Numbers above
    // 4294967295 stop at that value, so 4294967296 does not wrap to 0. Runs of seven to ten
    // digits, some with leading zeros, must come out by their value.
    const std::vector<Case> cases = {
        {" 7 ,\t8\r\n9", {7, 8, 9}},
        {"1,,2,\n,3", {1, 0, 2, 0, 3}},                 // empty cells inside a line read 0
        {"1,2, \t\r\n\n3", {1, 2, 3}},                 // a line's blank end adds nothing
        {"12x,y3,4", {12, 0, 4}},                        // what follows the digits is ignored
        {"4294967295,4294967296,99999999999", {4294967295u, 4294967295u, 4294967295u}},
        {"2147483652,1073741831,536870928", {0x80000004u, 0x40000007u, 0x20000010u}},
        {"0,0,0,0,0,0,0,0,0,0,0,5", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}},
        {"12345678,1234567,123456789,0000000012,00000012,7,0,0,0,0,3,0", {12345678, 1234567, 123456789, 12, 12, 7, 0, 0, 0, 0, 3}},
        {"0,0,0,0,9,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", {0, 0, 0, 0, 9}},
        {"1\f,2", {1, 2}},
        // Text the parser delivers in pieces, around a comment or as character data, reads as
        // one text: the cell "2" and "3" either side of the comment is 23.
        {"1,2<!-- painted later -->3,4", {1, 23, 4}},
        {"5,<![CDATA[6,7]]>,8", {5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        // The grid is 6 wide, yet the lines of the CSV need not be: cells fill it in reading
        // order, and a line break does not move on to the next row.
        RefPtr<TiledMapInfo> map = parse("<layer width=\"6\" height=\"2\"><data encoding=\"csv\">" + c.text + "</data></layer>");
        ASSERT_TRUE(map) << c.text;
        std::vector<std::uint32_t> expected = c.cells;
        // The table lists the leading cells; the rest of the 6 * 2 grid is expected to be 0.
        expected.resize(12, 0u);
        EXPECT_EQ(map->getLayers()[0]->cells, expected) << c.text;
    }
}

// The type of an object falls back to its class attribute when no type is written, and class stays
// beside it. With neither, the type key is absent rather than empty, so code that reads it with at
// must check first.
TEST_F(TiledMapInfoTest, ObjectsOfNewerEditorsKeepTheirTypeFromTheirClass) {
    RefPtr<TiledMapInfo> map = parse(
        R"(<objectgroup>
             <object id="1" class="12" x="0" y="0"/>
             <object id="2" type="3" class="12" x="0" y="0"/>
             <object id="3" x="0" y="0"/>
           </objectgroup>)");
    const engine::ValueVector& objects = map->getObjectGroups()[0]->objects;
    ASSERT_EQ(objects.size(), 3u);
    // Attribute text stays text: a class that looks like a number is stored as a string.
    EXPECT_EQ(objects[0].asValueMap().at("type"), Value("12"));
    EXPECT_EQ(objects[0].asValueMap().at("class"), Value("12"));
    EXPECT_EQ(objects[1].asValueMap().at("type"), Value("3"));  // a written type wins
    EXPECT_EQ(objects[2].asValueMap().count("type"), 0u);
}

// A map may build at most kMaxTiles tiles, counted over all its layers; past that it is refused
// like an unreadable one, and the log says why.
TEST_F(TiledMapInfoTest, AMapOfMoreTilesThanOneMayBuildIsRefused) {
    // The limit is read from the class, so the cases follow it when it changes, as long as half of
    // it fits into the 1000 * 200 = 200000 cells of one layer.
    const std::size_t budget = TiledMapInfo::kMaxTiles;
    // Builds a layer whose first cells hold gid 1 and the others 0. The value of filled must not
    // exceed width * height, or the fill would run past the vector. Long runs of equal cells pack
    // well, which keeps the text small even for a million cells.
    auto layer = [](int width, int height, std::size_t filled) {
        std::vector<std::uint32_t> cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
        std::fill(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(filled), 1u);
        const auto packed = testing_support::compress(testing_support::littleEndianWords(cells), CompressionFormat::ZLIB);
        return "<layer width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
               "\"><data encoding=\"base64\" compression=\"zlib\">" + engine::base64::encode(packed) + "</data></layer>";
    };
    const std::string size = R"(width="1000" height="1000" tilewidth="32" tileheight="32")";

    // Exactly the budget, over two layers, with empty cells besides: read.
    RefPtr<TiledMapInfo> full = parse(layer(1000, 200, budget / 2) + layer(1000, 200, budget - budget / 2), size);
    ASSERT_TRUE(full);
    // The halves budget / 2 and budget - budget / 2 add up to the budget for an odd value too.
    // Cells that are zero do not count towards it.
    EXPECT_EQ(full->countTiles(), budget);

    // One tile more, on a third layer; and the small file that asks for a million tiles.
    for (const std::string& body : {layer(1000, 200, budget / 2) + layer(1000, 200, budget - budget / 2) + layer(4, 3, 1),
                                    layer(1000, 1000, 1000 * 1000)}) {
        // Capture starts just before the parse and ends just after it, so the text searched below
        // belongs to this one map.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(parse(body, size));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("refused"), std::string::npos) << log;
        EXPECT_NE(log.find(std::to_string(budget)), std::string::npos) << log;
    }
    testing::internal::CaptureStderr();
    // The counter has not moved since the last parse, so this is the file with a million tiles,
    // still in place. create must refuse it as load did and name it in the log.
    EXPECT_EQ(TiledMapInfo::create("maps/case" + std::to_string(_count) + ".tmx"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("maps/case"), std::string::npos);
    // Text that comes from no file passes the same limit, even when the map element states no
    // size.
    EXPECT_FALSE(TiledMapInfo::loadFromString("<map>" + layer(1000, 1000, 1000 * 1000) + "</map>"));
}

// A layer whose size cannot be used stays in the list with no cells and a zero size, so the layers
// after it keep their index. The first one asks for 100000 * 100000 = 10,000,000,000 cells, more
// than 32 bits can count.
TEST_F(TiledMapInfoTest, OversizedLayersAreReadEmpty) {
    RefPtr<TiledMapInfo> map = parse(
        R"(<layer name="huge" width="100000" height="100000"><data encoding="csv">1,2</data></layer>
           <layer name="negative" width="-4" height="3"/>
           <layer name="fine" width="4" height="3"><data encoding="csv">1,2</data></layer>
           <layer name="past the total" width="4000" height="4000"/>)");
    ASSERT_EQ(map->getLayers().size(), 4u);
    // Index 3 asks for 4000 * 4000 = 16,000,000 cells and is emptied as well. Index 2 is left out
    // because it is the one layer that fits.
    for (int i : {0, 1, 3}) {
        EXPECT_TRUE(map->getLayers()[i]->cells.empty()) << i;
        EXPECT_EQ(map->getLayers()[i]->layerSize, engine::Size::ZERO) << i;
    }
    EXPECT_EQ(map->getLayers()[2]->cells.size(), 12u);
}

// In the file y grows downwards from the top of the map; the parsed object has y measured upwards
// from the bottom, to its lower edge. The expected values depend on the map being 20 * 32 = 640
// high.
TEST_F(TiledMapInfoTest, ObjectsArriveWithABottomLeftOriginInPoints) {
    RefPtr<TiledMapInfo> map = parse(
        R"(<objectgroup name="plain">
             <object id="3" name="gate" type="3" x="10.7" y="20.2" width="32" height="64"/>
           </objectgroup>
           <objectgroup name="shifted" x="2" y="1">
             <object id="4" x="0" y="0" height="0"/>
             <object id="5" x="0" y="0"><polygon points="0,0 16,-8"/></object>
             <object id="6" x="0" y="0"><polyline points="4 "/></object>
           </objectgroup>)",
        R"(width="100" height="20" tilewidth="32" tileheight="32")");
    ASSERT_EQ(map->getObjectGroups().size(), 2u);
    const ValueMap& gate = map->getObjectGroups()[0]->objects[0].asValueMap();
    // Fractions of a position are cut, not rounded: 10.7 becomes 10 and 20.2 becomes 20.
    EXPECT_EQ(gate.at("x"), Value(10.0f));
    // 640 - 20 - 64 = 556: the height of the map less the object's y and its own height.
    EXPECT_EQ(gate.at("y"), Value(556.0f));
    EXPECT_EQ(gate.at("width"), Value(32.0f));
    EXPECT_EQ(gate.at("height"), Value(64.0f));
    EXPECT_EQ(gate.at("type"), Value("3"));
    EXPECT_EQ(gate.at("name"), Value("gate"));

    const TiledObjectGroup& shifted = *map->getObjectGroups()[1];
    // An object group's x and y count in tiles, so 2 and 1 become 2 * 32 = 64 and 1 * 32 = 32.
    EXPECT_EQ(shifted.offset, engine::Vec2(64, 32));
    EXPECT_EQ(shifted.objects[0].asValueMap().at("x"), Value(64.0f));
    // With a height of 0 only the group's offset is left to subtract: 640 - 32 = 608.
    EXPECT_EQ(shifted.objects[0].asValueMap().at("y"), Value(20 * 32.0f - 32.0f));
    const engine::ValueVector& points = shifted.objects[1].asValueMap().at("points").asValueVector();
    ASSERT_EQ(points.size(), 2u);
    // Points take the offset but are not turned over, so their y still grows downwards. The pair
    // 16,-8 becomes 64 + 16 = 80 and 32 - 8 = 24, unlike the y of the object that holds them.
    EXPECT_EQ(points[0].asValueMap().at("x"), Value(64));
    EXPECT_EQ(points[0].asValueMap().at("y"), Value(32));
    EXPECT_EQ(points[1].asValueMap().at("x"), Value(80));
    EXPECT_EQ(points[1].asValueMap().at("y"), Value(24));
    // A pair without its y part, then an empty pair.
    const engine::ValueVector& line = shifted.objects[2].asValueMap().at("polylinePoints").asValueVector();
    // The blank after 4 starts a second pair, which gets an entry although it is empty. The first
    // has x = 64 + 4 = 68 and no y key, so code that walks the points cannot count on both keys.
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[0].asValueMap().at("x"), Value(68));
    EXPECT_EQ(line[0].asValueMap().count("y"), 0u);
    EXPECT_TRUE(line[1].asValueMap().empty());

    // At a content scale factor of 2 positions and sizes are halved.
    engine::Director::getInstance()->setContentScaleFactor(2.0f);
    RefPtr<TiledMapInfo> scaled = parse(R"(<objectgroup><object x="10" y="20" width="32" height="64"/></objectgroup>)",
                                        R"(width="100" height="20" tilewidth="32" tileheight="32")");
    // The same sum as for the gate, then divided by the factor: (640 - 20 - 64) / 2 = 278.
    EXPECT_EQ(scaled->getObjectGroups()[0]->objects[0].asValueMap().at("y"), Value(278.0f));
    EXPECT_EQ(scaled->getObjectGroups()[0]->objects[0].asValueMap().at("width"), Value(16.0f));
}

// A property goes to the element whose properties block holds it. One that stands outside such a
// block is dropped, and those of a tileset do not leak into the map's.
TEST_F(TiledMapInfoTest, PropertiesGoToTheirOwnerOnly) {
    RefPtr<TiledMapInfo> map = parse(
        R"(<properties><property name="zone" value="1"/><property name="zone" value="2"/><property name="bare"/></properties>
           <property name="stray" value="outside properties"/>
           <tileset firstgid="1" name="t" tilewidth="32" tileheight="32" tilecount="4" columns="2">
             <properties><property name="tilesetOwn" value="x"/></properties>
             <image source="t.png" width="64" height="64"/>
             <tile id="2"><properties><property name="solid" type="bool" value="true"/></properties></tile>
           </tileset>
           <layer width="1" height="1"><properties><property name="depth" value="far"/></properties></layer>
           <objectgroup>
             <properties><property name="group" value="g"/></properties>
             <object x="1" y="2"><properties>
               <property name="x" value="99"/><property name="hp" value="1"/><property name="hp" value="2"/>
             </properties></object>
           </objectgroup>)");
    // Of two properties with the same name the later one wins.
    EXPECT_EQ(map->getProperties().at("zone"), Value("1"));
    // A property without a value attribute keeps its key and holds null, so finding the key does
    // not mean that there is a value.
    EXPECT_TRUE(map->getProperties().at("bare").isNull());
    EXPECT_EQ(map->getProperties().count("stray"), 0u);
    EXPECT_EQ(map->getProperties().count("tilesetOwn"), 0u);
    // Tile properties are keyed by gid, not by the id inside the tileset: firstgid 1 plus id 2
    // gives 3. The declared type changes nothing, and true stays a string.
    EXPECT_EQ(map->getTileProperties().at(3).asValueMap().at("solid"), Value("true"));
    EXPECT_EQ(map->getLayers()[0]->properties.at("depth"), Value("far"));
    EXPECT_EQ(map->getObjectGroups()[0]->properties.at("group"), Value("g"));
    const ValueMap& object = map->getObjectGroups()[0]->objects[0].asValueMap();
    // Properties of an object share one map with its attributes, so a property named x replaces
    // the position read from the attribute.
    EXPECT_EQ(object.at("x"), Value("99"));
    EXPECT_EQ(object.at("hp"), Value("2"));
}

// Layers and object groups share one count in document order, starting at 0: half 0, objects 1,
// plain 2, too bright 3, below zero 4. The collision shapes inside the tileset follow with 5.
TEST_F(TiledMapInfoTest, LayerAttributesAndOrdinals) {
    RefPtr<TiledMapInfo> map = parse(
        R"(<layer name="half" width="1" height="1" opacity="0.5" visible="0" x="2" y="1"/>
           <objectgroup name="objects"/>
           <layer name="plain" width="1" height="1"/>
           <layer name="too bright" width="1" height="1" opacity="7"/>
           <layer name="below zero" width="1" height="1" opacity="-1"/>
           <tileset firstgid="-5" name="t" tilewidth="32" tileheight="32">
             <tile id="0"><objectgroup name="collision"/></tile>
           </tileset>)",
        R"(orientation="hexagonal" width="4" height="3" tilewidth="32" tileheight="32" hexsidelength="12.9" staggeraxis="x" staggerindex="odd")");
    const auto& layers = map->getLayers();
    ASSERT_EQ(layers.size(), 4u);
    // 0.5 * 255 = 127.5 is cut to 127. The opacities 7 and -1 are held to the range and give 255
    // and 0.
    EXPECT_EQ(layers[0]->opacity, 127);
    EXPECT_FALSE(layers[0]->visible);
    // A layer's offset stays in tiles, while that of an object group is turned into points.
    EXPECT_EQ(layers[0]->offset, engine::Vec2(2, 1));
    EXPECT_EQ(layers[1]->opacity, 255);
    EXPECT_TRUE(layers[1]->visible);
    EXPECT_EQ(layers[2]->opacity, 255);
    EXPECT_EQ(layers[3]->opacity, 0);
    EXPECT_EQ(layers[1]->ordinal, 2);
    ASSERT_EQ(map->getObjectGroups().size(), 2u);
    EXPECT_EQ(map->getObjectGroups()[0]->ordinal, 1);
    EXPECT_EQ(map->getObjectGroups()[1]->ordinal, 5);  // a tile's collision shapes come last
    // A negative firstgid is raised to 0.
    EXPECT_EQ(map->getTilesets()[0]->firstGid, 0);
    EXPECT_EQ(map->getOrientation(), TiledMapInfo::HEXAGONAL);
    EXPECT_EQ(map->getHexSideLength(), 12);
    EXPECT_EQ(map->getStaggerAxis(), TiledMapInfo::STAGGER_X);
    EXPECT_EQ(map->getStaggerIndex(), TiledMapInfo::STAGGER_ODD);

    // The default attributes name neither an orientation nor a stagger, so this map shows the
    // values used when they are absent.
    RefPtr<TiledMapInfo> bare = parse("");
    EXPECT_EQ(bare->getOrientation(), TiledMapInfo::ORTHOGONAL);
    EXPECT_EQ(bare->getStaggerAxis(), TiledMapInfo::STAGGER_Y);
    EXPECT_EQ(bare->getStaggerIndex(), TiledMapInfo::STAGGER_EVEN);
}

TEST_F(TiledMapInfoTest, ExternalTilesetsComeOnlyFromPlainRelativeNamesOneLevelDeep) {
    // This file refers to a further tileset. As other.tsx is written to the same folder, its
    // absence from the result shows that the reference was not followed, not that the file was
    // missing.
    engine.writeResource("maps/ground.tsx", R"(<?xml version="1.0"?>
        <tileset name="ground" tilewidth="32" tileheight="32" tilecount="16" columns="4">
          <tileset firstgid="1" source="other.tsx"/>
          <image source="ground.png" width="128" height="128"/>
        </tileset>)");
    engine.writeResource("maps/other.tsx", R"(<tileset name="other" tilewidth="8" tileheight="8"/>)");
    // This file exists as well, so the two sources that lead to it are turned down for the form of
    // their path.
    engine.writeResource("secret.tsx", R"(<tileset name="secret" tilewidth="8" tileheight="8"/>)");
    // The sources carry no folder, so maps must be searched for ground.tsx to be found.
    engine::FileUtils::getInstance().addSearchPath("maps");
    RefPtr<TiledMapInfo> map = parse(
        R"(<layer name="first" width="1" height="1"/>
           <tileset firstgid="5" source="ground.tsx"/>
           <tileset firstgid="40" name="inline" tilewidth="32" tileheight="32"/>
           <tileset firstgid="60" source="../secret.tsx"/>
           <tileset firstgid="61" source=")" + engine.resourceRoot() + R"(secret.tsx"/>
           <tileset firstgid="62" source="missing.tsx"/>
           <layer name="second" width="1" height="1"/>)");
    ASSERT_TRUE(map);
    // Five tilesets are named and two remain. Those with gids 60, 61 and 62 are left out without
    // failing the map.
    ASSERT_EQ(map->getTilesets().size(), 2u);
    EXPECT_EQ(map->getTilesets()[0]->name, "ground");
    // The first gid comes from the element in the map, since a tileset file may serve many maps at
    // different gids. The 1 inside ground.tsx must not replace it.
    EXPECT_EQ(map->getTilesets()[0]->firstGid, 5);
    EXPECT_EQ(map->getTilesets()[0]->imageNames, std::vector<std::string>{"ground.png"});
    EXPECT_EQ(map->getTilesets()[1]->name, "inline");
    EXPECT_EQ(map->getTilesets()[1]->firstGid, 40);
    // Reading the tileset file does not restart the numbering of the map.
    EXPECT_EQ(map->getLayers()[1]->ordinal, 1);
}

// An element counts only below the parent it belongs to. Elsewhere it is skipped, and the map
// still loads.
TEST_F(TiledMapInfoTest, ElementsOutsideTheirParentAreIgnored) {
    RefPtr<TiledMapInfo> map = parse(
        R"(<image source="lost.png" width="10" height="10"/>
           <tile id="1"/>
           <object x="1" y="1"/>
           <data encoding="csv">1,2</data>
           <objectgroup><polygon points="0,0 1,1"/></objectgroup>
           <imagelayer><image source="background.png" width="64" height="64"/></imagelayer>
           <tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="4" columns="2">
             <image source="t.png" width="32" height="32"/>
           </tileset>
           <group><layer name="grouped" width="1" height="1"><data encoding="csv">3</data></layer></group>
           <layer width="2" height="1"><chunk x="0" y="0" width="2" height="1">1,1</chunk><data encoding="csv">4,<chunk>9</chunk>5</data></layer>)");
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->getObjectGroups()[0]->objects.empty());
    EXPECT_TRUE(map->getTileProperties().empty());
    ASSERT_EQ(map->getTilesets().size(), 1u);
    EXPECT_EQ(map->getTilesets()[0]->imageNames, std::vector<std::string>{"t.png"});
    ASSERT_EQ(map->getLayers().size(), 2u);
    // A group element is looked through: its layer joins the list like any other, and the group
    // adds no entry.
    EXPECT_EQ(map->getLayers()[0]->cells, std::vector<std::uint32_t>{3});
    // The chunk's text is left out and the pieces around it are joined, so 4, and 5 read as 4,5.
    EXPECT_EQ(map->getLayers()[1]->cells, (std::vector<std::uint32_t>{4, 5}));
}

TEST_F(TiledMapInfoTest, TileRectanglesInsideTheTilesetImage) {
    struct Case {
        int firstGid, spacing, margin, columns;
        float imageWidth, tileWidth;
        std::uint64_t gid;
        engine::Rect rect;
    };
    // First row: without its top bit the gid is 5, which is tile 4 counted from 0; with 4 columns
    // that is column 0 of row 1, at 0,32. Second row: gid 6 is tile 5, column 2 of row 1 with 3
    // columns. One step is 32 + 2 = 34, so x is 1 + 2 * 34 = 69 and y is 1 + 34 = 35.
    const std::vector<Case> cases = {
        {1, 0, 0, 4, 128, 32, 0x80000005u, {0, 32, 32, 32}},
        {1, 2, 1, 3, 128, 32, 6, {69, 35, 32, 32}},
        {1, 0, 0, 4, 16, 32, 3, {64, 0, 32, 32}},     // image narrower than a tile: no columns
        {1, -32, 0, 4, 128, 32, 3, {0, 0, 32, 32}},   // a tile step of zero divides nothing
    };
    for (const Case& c : cases) {
        TilesetInfo tileset;  // a plain value here: nothing retains it
        tileset.firstGid = c.firstGid;
        tileset.spacing = c.spacing;
        tileset.margin = c.margin;
        tileset.columns = c.columns;
        tileset.tileSize = engine::Size(c.tileWidth, 32);
        tileset.imageSizes = {engine::Size(c.imageWidth, 128)};
        // Gid 3 in the last two rows is tile 2. Steps of 32 put it at x = 64, while a spacing of
        // -32 makes the step 0 and leaves it at 0,0.
        EXPECT_EQ(tileset.getRectForGid(c.gid), c.rect) << c.gid;
    }
    // With an image per tile there is no common sheet to cut a rectangle from, so the answer is
    // the zero rectangle.
    TilesetInfo collection;
    collection.imageSizes = {engine::Size(10, 10), engine::Size(20, 20)};
    EXPECT_EQ(collection.getRectForGid(1), engine::Rect::ZERO);
}

TEST_F(TiledMapInfoTest, UnreadableFilesGiveNoMap) {
    EXPECT_FALSE(TiledMapInfo::load("maps/none.tmx"));
    // The layer element is still open when the map closes, so the XML itself is malformed.
    engine.writeResource("maps/broken.tmx", "<map><layer></map>");
    EXPECT_FALSE(TiledMapInfo::load("maps/broken.tmx"));
    EXPECT_EQ(TiledMapInfo::create("maps/broken.tmx"), nullptr);
    // A size alone is enough for a map; layers and tilesets may be missing.
    engine.writeResource("maps/fine.tmx", "<map width=\"1\" height=\"1\"/>");
    EXPECT_NE(TiledMapInfo::create("maps/fine.tmx"), nullptr);
}

// The map editor's own example maps, as Debian ships them: every one in an orientation and
// encoding the game reads must come out whole.
TEST_F(TiledMapInfoTest, ReadsTheMapEditorsExampleMaps) {
    namespace fs = std::filesystem;
    const fs::path examples = "/usr/share/doc/tiled/examples";
    if (!fs::exists(examples)) GTEST_SKIP() << "the map editor's examples are not installed (tools/deps.sh)";
    // Copied into the test's own folder; the package compresses some of them.
    std::vector<std::string> maps;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(examples)) {
        const std::string name = entry.path().filename().string();
        const std::string relative = fs::relative(entry.path(), examples).string();
        const bool compressed = name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0;
        // The path below the examples folder is kept, so files of the same name in different
        // folders stay apart.
        const std::string plain = compressed ? relative.substr(0, relative.size() - 3) : relative;
        // The length is tested first: for a shorter name size() - 4 would wrap around and substr
        // would throw.
        if (plain.size() < 4 || (plain.substr(plain.size() - 4) != ".tmx" && plain.substr(plain.size() - 4) != ".tsx")) continue;
        std::vector<std::uint8_t> bytes = engine::FileUtils::getInstance().getDataFromFile(entry.path().string());
        if (compressed) {
            std::vector<std::uint8_t> inflated;
            ASSERT_TRUE(engine::inflate(bytes.data(), bytes.size(), 64u << 20, inflated)) << relative;
            bytes = std::move(inflated);
        }
        engine.writeResourceBytes("examples/" + plain, std::string(bytes.begin(), bytes.end()));
        // Tileset files are copied but not queued, since they are read through the maps that name
        // them.
        if (plain.substr(plain.size() - 4) == ".tmx") maps.push_back(plain);
    }
    // Without a lower bound an empty folder would pass with nothing read.
    ASSERT_GE(maps.size(), 10u);
    int read = 0;
    for (const std::string& name : maps) {
        // Tilesets are named relative to their map: the map's folder is searched.
        const std::string folder = fs::path("examples/" + name).parent_path().string();
        // The folder is set anew for each map, so a tileset of the same name beside another map
        // does not answer in its place.
        engine::FileUtils::getInstance().setSearchPaths({folder});
        RefPtr<TiledMapInfo> map = TiledMapInfo::load("examples/" + name);
        ASSERT_TRUE(map) << name;
        const bool infinite = engine::FileUtils::getInstance()
                                  .getStringFromFile("examples/" + name)
                                  .find("infinite=\"1\"") != std::string::npos;
        std::size_t used = 0;
        for (const auto& layer : map->getLayers()) {
            const std::size_t cells = static_cast<std::size_t>(layer->layerSize.width) * static_cast<std::size_t>(layer->layerSize.height);
            // This holds for infinite maps too: the grid has its full size even where no data is
            // read into it.
            EXPECT_EQ(layer->cells.size(), cells) << name << " " << layer->name;
            if (infinite) continue;  // chunked data is not read
            for (std::uint32_t cell : layer->cells) {
                // Hexagonal maps may also carry the editor's 120-degree rotation bit.
                const std::uint32_t gid = cell & 0x0FFFFFFFu;
                if (!gid) continue;
                ++used;
                // The tileset a gid falls to must cover it, where the tileset tells its size.
                const TilesetInfo* owner = nullptr;
                for (const auto& tileset : map->getTilesets()) {
                    // The last tileset that starts at or below the gid wins, which relies on the
                    // list being in ascending order of firstGid. With starts at 1 and 40, gid 45
                    // falls to the second.
                    if (tileset->firstGid <= static_cast<int>(gid)) owner = tileset.get();
                }
                ASSERT_NE(owner, nullptr) << name << " " << layer->name << " gid " << gid;
                if (owner->tileCount > 0) {
                    ASSERT_TRUE(owner->containsGid(gid)) << name << " " << layer->name << " gid " << gid;
                }
            }
        }
        // A map whose layers came out entirely empty would pass the checks inside the loop, so at
        // least one tile is required.
        if (!infinite && !map->getLayers().empty()) {
            EXPECT_GT(used, 0u) << name;
        }
        ++read;
    }
    EXPECT_EQ(read, static_cast<int>(maps.size()));
}

}  // namespace
