#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/platform/SAXParser.h"
#include "world/TiledLayerInfo.h"
#include "world/TiledObjectGroup.h"
#include "world/TilesetInfo.h"

// The game's reader of the TMX maps its stages are drawn in: geometry, tilesets, tile layers with
// their gid grids, and object groups whose objects arrive with a bottom-left origin.
//
// Maps are outside input (test maps are downloaded), so the reader trusts nothing in them: every
// layer has exactly width x height cells whatever its data holds, map and layer sizes and the
// inflated data are capped, elements count only inside the parent they belong to, and an
// external tileset is read only from a plain relative name, never from a tileset file itself.
// A map whose layers hold more tiles than kMaxTiles is refused as an unreadable one is.
//
// The reader works on the parser's own text: attributes are looked up where they stand, CSV
// cells are read in one pass as the text arrives, and only what the description keeps is copied.
class TiledMapInfo : public engine::Ref, public engine::SAXDelegator {
public:
    enum Orientation { ORTHOGONAL = 0, HEXAGONAL = 1, ISOMETRIC = 2, STAGGERED = 3 };
    enum StaggerAxis { STAGGER_X = 0, STAGGER_Y = 1 };
    enum StaggerIndex { STAGGER_ODD = 0, STAGGER_EVEN = 1 };

    static constexpr std::uint32_t kFlippedHorizontally = 0x80000000u;
    static constexpr std::uint32_t kFlippedVertically = 0x40000000u;
    static constexpr std::uint32_t kFlippedDiagonally = 0x20000000u;
    static constexpr std::uint32_t kGidMask = 0x1FFFFFFFu;

    // Limits on what a map may ask for.
    static constexpr std::size_t kMaxCells = std::size_t(1) << 23;      // all layers together
    static constexpr float kMaxLayerSide = 65536.0f;                    // tiles
    static constexpr long kMaxFileSize = 32L * 1024 * 1024;             // bytes
    // Non-empty cells over all layers together. Each becomes a sprite when the stage is built
    // (about 350 bytes and 5 microseconds apiece here, more on a phone), so this bounds a
    // stage's scenery to some 90 MB and a second or so of building; the largest stages hold a
    // fraction of it. A map past it is refused, with a log saying so.
    static constexpr std::size_t kMaxTiles = std::size_t(1) << 18;

    // The parsed map, autoreleased; null when the file cannot be read or is not well-formed XML.
    // A map or tileset file that is there but cannot be read is logged once, naming it.
    static TiledMapInfo* create(const std::string& path);
    // The same, holding its own reference and touching no release pool: safe on a worker thread.
    static engine::RefPtr<TiledMapInfo> load(const std::string& path);
    // A map from its text (external tilesets still come through the search paths).
    static engine::RefPtr<TiledMapInfo> loadFromString(const std::string& xml);

    TiledMapInfo();
    ~TiledMapInfo() override;

    bool initWithFile(const std::string& path);
    bool initWithXML(const std::string& xml);
    // Parses a file into this description (also an external tileset from inside a parse).
    bool parseXMLFile(const std::string& path);

    void startElement(void* context, const std::string& name, const engine::SAXAttributes& attributes) override;
    void endElement(void* context, const std::string& name) override;
    void textHandler(void* context, const char* text, std::size_t length) override;

    const engine::Size& getMapSize() const { return _mapSize; }
    const engine::Size& getTileSize() const { return _tileSize; }
    int getOrientation() const { return _orientation; }
    int getStaggerAxis() const { return _staggerAxis; }
    int getStaggerIndex() const { return _staggerIndex; }
    int getHexSideLength() const { return _hexSideLength; }
    const engine::ValueMap& getProperties() const { return _properties; }
    // Properties of tileset tiles by gid.
    const std::unordered_map<int, engine::Value>& getTileProperties() const { return _tileProperties; }
    const std::vector<engine::RefPtr<TilesetInfo>>& getTilesets() const { return _tilesets; }
    const std::vector<engine::RefPtr<TiledLayerInfo>>& getLayers() const { return _layers; }
    const std::vector<engine::RefPtr<TiledObjectGroup>>& getObjectGroups() const { return _objectGroups; }

    // Non-empty cells over all layers.
    std::size_t countTiles() const;

private:
    enum DataEncoding : int { DATA_PLAIN = 1, DATA_BASE64 = 2, DATA_GZIP = 4, DATA_ZLIB = 8, DATA_CSV = 16, DATA_UNSUPPORTED = 32 };
    // The elements the reader tells apart; None is outside any element, Other one it does not know.
    enum class Element : std::uint8_t {
        None, Other, Map, Group, Tileset, Tile, Image, Layer, ObjectGroup, Object, Properties, Property,
        Polygon, Polyline, Data
    };
    class Attributes;

    // Reads a CSV body as it arrives, straight into the layer's cells: lines at '\n', cells at
    // ','; a line's last cell counts only when it holds more than spaces, tabs and carriage
    // returns, so "1,2,3," and an empty line add nothing.
    struct CsvCells {
        void restart();
        void read(std::vector<std::uint32_t>& cells, const char* text, std::size_t length);
        void endLine(std::vector<std::uint32_t>& cells);
        void endCell(std::vector<std::uint32_t>& cells);
        const char* readWholeCells(std::uint32_t* out, std::size_t size, const char* c, const char* end);

        std::size_t index = 0;
        std::uint64_t value = 0;
        bool inDigits = false;
        bool pastNumber = false;
        bool hasContent = false;
    };

    static Element elementOf(const std::string& name);
    // The element enclosing the one being read; None at the top of a file.
    Element parentElement(std::size_t generations = 1) const;

    void startMap(const Attributes& attributes);
    void startTileset(const Attributes& attributes);
    void startLayer(const Attributes& attributes);
    void startObjectGroup(const Attributes& attributes);
    void startObject(const engine::SAXAttributes& list, const Attributes& attributes);
    void startProperty(const Attributes& attributes);
    void startPoints(Element element, const Attributes& attributes);
    void startData(const Attributes& attributes);
    void clearCellsOfAnEarlierData(std::vector<std::uint32_t>& cells);
    void startTile(const Attributes& attributes);
    void startImage(const Attributes& attributes);
    void endData();
    void fillCellsFromBytes(const std::vector<std::uint8_t>& bytes);
    bool isAcceptableTilesetSource(const std::string& source) const;
    void resetParseState();
    // The end of a whole map: refused when it would build more tiles than it may.
    bool finishMap(bool parsed, const std::string& source);
    template <class Parse>
    bool parseWith(Parse parse);

    int _ordinal = 0;
    engine::Size _mapSize;
    engine::Size _tileSize;
    int _orientation = ORTHOGONAL;
    int _staggerAxis = STAGGER_Y;
    int _staggerIndex = STAGGER_EVEN;
    int _hexSideLength = 0;
    int _parentGid = 0;
    int _layerAttributes = DATA_PLAIN;  // of the data element being read
    int _xmlCellIndex = 0;
    // The current layer's cells are as its start made them, all 0.
    bool _cellsStillEmpty = false;
    int _currentFirstGid = -1;
    bool _recordFirstGid = true;
    bool _storingCharacters = false;
    bool _tilesetNeedsGrid = false;
    std::string _currentString;
    std::unordered_map<int, engine::Value> _tileProperties;
    engine::ValueMap _properties;
    std::vector<engine::RefPtr<TilesetInfo>> _tilesets;
    std::vector<engine::RefPtr<TiledLayerInfo>> _layers;
    std::vector<engine::RefPtr<TiledObjectGroup>> _objectGroups;

    std::vector<Element> _openElements;  // of the file being parsed
    int _externalDepth = 0;              // > 0 while an external tileset file is parsed
    std::size_t _cellsAllocated = 0;
    CsvCells _csv;
    std::vector<std::uint8_t> _bytes;  // decoded layer data, reused from layer to layer
};
