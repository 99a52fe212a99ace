#include "world/TiledMapInfo.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Base64.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Inflate.h"

using engine::Value;
using engine::ValueMap;

namespace {

// Truncates towards zero, keeping the result inside the int range.
int truncateToInt(double value) {
    if (!std::isfinite(value)) return 0;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(value), lowest, highest));
}

int clampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float contentScale() {
    engine::Director* director = engine::Director::getInstanceIfAlive();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

// The leading integer of a text as the engine's values read it: clamped, never undefined.
int leadingInteger(const std::string& text) { return clampToInt(std::strtoll(text.c_str(), nullptr, 10)); }

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pieces;
}


}  // namespace

// An element's attributes where the parser holds them, read with the engine values' text
// conversions (leading digits for integers, atof for floats) without building values first.
// For a repeated name the first occurrence counts.
class TiledMapInfo::Attributes {
public:
    explicit Attributes(const engine::SAXAttributes& list) : _list(list) {}

    // The value's text is followed by a NUL (the parser's promise), so C functions may read it.
    const std::string_view* find(std::string_view name) const {
        for (const auto& [key, value] : _list) {
            if (key == name) return &value;
        }
        return nullptr;
    }
    bool has(std::string_view name) const { return find(name) != nullptr; }
    std::string_view text(std::string_view name) const {
        const std::string_view* value = find(name);
        return value ? *value : std::string_view();
    }
    int asInt(std::string_view name) const {
        const std::string_view* value = find(name);
        return value ? clampToInt(std::strtoll(value->data(), nullptr, 10)) : 0;
    }
    unsigned int asUnsigned(std::string_view name) const {
        const std::string_view* value = find(name);
        return value ? static_cast<unsigned int>(std::strtoll(value->data(), nullptr, 10)) : 0u;
    }
    // As written, infinite or not a number included.
    float asNumber(std::string_view name) const {
        const std::string_view* value = find(name);
        return value ? static_cast<float>(std::atof(value->data())) : 0.0f;
    }
    // 0 for a number the float cannot hold.
    float asFloat(std::string_view name) const {
        const float number = asNumber(name);
        return std::isfinite(number) ? number : 0.0f;
    }
    bool asBool(std::string_view name) const {
        const std::string_view* value = find(name);
        return value && !(*value == "0" || *value == "false");
    }

private:
    const engine::SAXAttributes& _list;
};

// ---- creation

TiledMapInfo* TiledMapInfo::create(const std::string& path) {
    auto* map = new (std::nothrow) TiledMapInfo();
    if (map && map->initWithFile(path)) {
        map->autorelease();
        return map;
    }
    delete map;
    return nullptr;
}

engine::RefPtr<TiledMapInfo> TiledMapInfo::load(const std::string& path) {
    auto* map = new (std::nothrow) TiledMapInfo();
    if (!map) return nullptr;
    engine::RefPtr<TiledMapInfo> held(map);
    map->release();  // the holder's reference is the only one now
    if (!map->initWithFile(path)) return nullptr;
    return held;
}

engine::RefPtr<TiledMapInfo> TiledMapInfo::loadFromString(const std::string& xml) {
    auto* map = new (std::nothrow) TiledMapInfo();
    if (!map) return nullptr;
    engine::RefPtr<TiledMapInfo> held(map);
    map->release();
    if (!map->initWithXML(xml)) return nullptr;
    return held;
}

TiledMapInfo::TiledMapInfo() = default;
TiledMapInfo::~TiledMapInfo() = default;

void TiledMapInfo::resetParseState() {
    _layerAttributes = DATA_PLAIN;
    _currentFirstGid = -1;
    _storingCharacters = false;
    _currentString.clear();
    // Numbering starts once per map; an external tileset read on the way does not restart it.
    _ordinal = 0;
}

bool TiledMapInfo::initWithFile(const std::string& path) {
    resetParseState();
    return finishMap(parseXMLFile(path), path);
}

bool TiledMapInfo::initWithXML(const std::string& xml) {
    if (xml.size() > static_cast<std::size_t>(kMaxFileSize)) return false;
    resetParseState();
    return finishMap(parseWith([&xml](engine::SAXParser& parser) { return parser.parseString(xml); }), "given as text");
}

bool TiledMapInfo::finishMap(bool parsed, const std::string& source) {
    // The text and the decoded bytes of the last layer are not kept with the map.
    std::string().swap(_currentString);
    std::vector<std::uint8_t>().swap(_bytes);
    if (!parsed) return false;
    const std::size_t tiles = countTiles();
    if (tiles <= kMaxTiles) return true;
    engine::log::warning(engine::log::format("map %s refused: its layers hold %zu tiles, more than the %zu one map may build",
                                             source.c_str(), tiles, kMaxTiles));
    return false;
}

std::size_t TiledMapInfo::countTiles() const {
    std::size_t tiles = 0;
    for (const auto& layer : _layers) {
        for (std::uint32_t gid : layer->cells) tiles += gid != 0 ? 1 : 0;
    }
    return tiles;
}

bool TiledMapInfo::parseXMLFile(const std::string& path) {
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string fullPath = files.fullPathForFilename(path);
    if (fullPath.empty()) return false;
    // A map or tileset that is there but cannot be read leaves its stage empty: say which file.
    if (files.getFileSize(fullPath) > kMaxFileSize) {
        engine::log::unreadableFile(path, engine::log::format("larger than the %ld bytes a map file may be", kMaxFileSize));
        return false;
    }
    if (parseWith([&fullPath](engine::SAXParser& parser) { return parser.parse(fullPath); })) return true;
    engine::log::unreadableFile(path, "not well-formed XML");
    return false;
}

// Each file keeps its own stack of open elements: a tileset file starts at its own top.
template <class Parse>
bool TiledMapInfo::parseWith(Parse parse) {
    engine::SAXParser parser;
    if (!parser.init("UTF-8")) return false;
    parser.setDelegator(this);
    // CSV tiles are most of a large map's text: read straight from the file's text.
    parser.setRawTextElement("data", "encoding=\"csv\"");
    std::vector<Element> enclosing = std::move(_openElements);
    _openElements.clear();
    const bool parsed = parse(parser);
    _openElements = std::move(enclosing);
    return parsed;
}

// ---- element structure

TiledMapInfo::Element TiledMapInfo::elementOf(const std::string& name) {
    switch (name.size()) {
        case 3:
            if (name == "map") return Element::Map;
            break;
        case 4:
            if (name == "tile") return Element::Tile;
            if (name == "data") return Element::Data;
            break;
        case 5:
            if (name == "group") return Element::Group;
            if (name == "image") return Element::Image;
            if (name == "layer") return Element::Layer;
            break;
        case 6:
            if (name == "object") return Element::Object;
            break;
        case 7:
            if (name == "tileset") return Element::Tileset;
            if (name == "polygon") return Element::Polygon;
            break;
        case 8:
            if (name == "property") return Element::Property;
            if (name == "polyline") return Element::Polyline;
            break;
        case 10:
            if (name == "properties") return Element::Properties;
            break;
        case 11:
            if (name == "objectgroup") return Element::ObjectGroup;
            break;
        default: break;
    }
    return Element::Other;
}

TiledMapInfo::Element TiledMapInfo::parentElement(std::size_t generations) const {
    if (generations == 0 || generations > _openElements.size()) return Element::None;
    return _openElements[_openElements.size() - generations];
}

void TiledMapInfo::startElement(void*, const std::string& name, const engine::SAXAttributes& list) {
    const Element element = elementOf(name);
    const Attributes attributes(list);
    const Element parent = parentElement();
    const bool inLayerContainer = parent == Element::Map || parent == Element::Group;
    switch (element) {
        case Element::Map:
            if (parent == Element::None && _externalDepth == 0) startMap(attributes);
            break;
        case Element::Tileset:
            if (parent == Element::None || parent == Element::Map) startTileset(attributes);
            break;
        case Element::Tile: startTile(attributes); break;
        case Element::Image: startImage(attributes); break;
        case Element::Layer:
            if (inLayerContainer) startLayer(attributes);
            break;
        case Element::ObjectGroup:
            // Tile collision shapes inside a tileset's tile are read as object groups too.
            if (inLayerContainer || (parent == Element::Tile && parentElement(2) == Element::Tileset)) {
                startObjectGroup(attributes);
            }
            break;
        case Element::Object:
            if (parent == Element::ObjectGroup && !_objectGroups.empty()) startObject(list, attributes);
            break;
        case Element::Property:
            if (parent == Element::Properties) startProperty(attributes);
            break;
        case Element::Polygon:
        case Element::Polyline:
            if (parent == Element::Object && !_objectGroups.empty() && !_objectGroups.back()->objects.empty()) {
                startPoints(element, attributes);
            }
            break;
        case Element::Data:
            if (parent == Element::Layer && !_layers.empty()) startData(attributes);
            break;
        default: break;
    }
    _openElements.push_back(element);
}

void TiledMapInfo::endElement(void*, const std::string& name) {
    if (!_openElements.empty()) _openElements.pop_back();
    const Element element = elementOf(name);
    if (element == Element::Data) {
        if (parentElement() == Element::Layer && !_layers.empty()) endData();
    } else if (element == Element::Tileset) {
        _recordFirstGid = true;
    }
}

void TiledMapInfo::textHandler(void*, const char* text, std::size_t length) {
    // Only the data element's own text: chunks of infinite maps and the like are skipped.
    if (!_storingCharacters || parentElement() != Element::Data || !text) return;
    const void* nul = std::memchr(text, '\0', length);
    const std::size_t count = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : length;
    if (_layerAttributes & DATA_CSV) {
        _csv.read(_layers.back()->cells, text, count);
    } else {
        _currentString.append(text, count);
    }
}

// ---- element starts

void TiledMapInfo::startMap(const Attributes& attributes) {
    const std::string_view orientation = attributes.text("orientation");
    if (orientation == "orthogonal") _orientation = ORTHOGONAL;
    else if (orientation == "hexagonal") _orientation = HEXAGONAL;
    else if (orientation == "isometric") _orientation = ISOMETRIC;
    else if (orientation == "staggered") _orientation = STAGGERED;
    const std::string_view axis = attributes.text("staggeraxis");
    if (axis == "x") _staggerAxis = STAGGER_X;
    else if (axis == "y") _staggerAxis = STAGGER_Y;
    const std::string_view index = attributes.text("staggerindex");
    if (index == "odd") _staggerIndex = STAGGER_ODD;
    else if (index == "even") _staggerIndex = STAGGER_EVEN;
    _hexSideLength = truncateToInt(attributes.asFloat("hexsidelength"));
    _mapSize = engine::Size(attributes.asFloat("width"), attributes.asFloat("height"));
    _tileSize = engine::Size(attributes.asFloat("tilewidth"), attributes.asFloat("tileheight"));
}

bool TiledMapInfo::isAcceptableTilesetSource(const std::string& source) const {
    if (source.empty() || source.front() == '/' || source.find('\\') != std::string::npos ||
        source.find(':') != std::string::npos || source.find('\0') != std::string::npos) {
        return false;
    }
    for (const std::string& part : split(source, '/')) {
        if (part.empty() || part == "..") return false;
    }
    return true;
}

void TiledMapInfo::startTileset(const Attributes& attributes) {
    const std::string source(attributes.text("source"));
    if (!source.empty()) {
        // One level deep: a tileset file naming another one is not followed.
        if (_externalDepth > 0 || !isAcceptableTilesetSource(source)) return;
        _currentFirstGid = std::max(0, attributes.asInt("firstgid"));
        _recordFirstGid = false;
        ++_externalDepth;
        parseXMLFile(source);
        --_externalDepth;
        return;
    }
    engine::RefPtr<TilesetInfo> tileset(new (std::nothrow) TilesetInfo());
    if (!tileset) return;
    tileset->release();
    if (_recordFirstGid) {
        tileset->firstGid = std::max(0, attributes.asInt("firstgid"));
    } else {
        tileset->firstGid = std::max(0, _currentFirstGid);
        _currentFirstGid = 0;
    }
    tileset->name = attributes.text("name");
    tileset->spacing = attributes.asInt("spacing");
    tileset->margin = attributes.asInt("margin");
    tileset->tileSize = engine::Size(attributes.asFloat("tilewidth"), attributes.asFloat("tileheight"));
    tileset->tileCount = attributes.asInt("tilecount");
    tileset->columns = attributes.asInt("columns");
    // Files of older editors name neither; they follow from the image (see startImage).
    _tilesetNeedsGrid = !attributes.has("columns") && !attributes.has("tilecount");
    _tilesets.push_back(tileset);
}

void TiledMapInfo::startTile(const Attributes& attributes) {
    const Element parent = parentElement();
    if (parent == Element::Data) {
        if (!(_layerAttributes & DATA_PLAIN) || parentElement(2) != Element::Layer || _layers.empty()) return;
        std::vector<std::uint32_t>& cells = _layers.back()->cells;
        if (_xmlCellIndex >= 0 && static_cast<std::size_t>(_xmlCellIndex) < cells.size()) {
            cells[static_cast<std::size_t>(_xmlCellIndex)] = attributes.asUnsigned("gid");
            ++_xmlCellIndex;
        }
    } else if (parent == Element::Tileset && !_tilesets.empty()) {
        _parentGid = clampToInt(static_cast<long long>(_tilesets.back()->firstGid) + attributes.asInt("id"));
        _tileProperties[_parentGid] = Value(ValueMap());
    }
}

void TiledMapInfo::startImage(const Attributes& attributes) {
    const Element parent = parentElement();
    const bool inTileset = parent == Element::Tileset || (parent == Element::Tile && parentElement(2) == Element::Tileset);
    if (!inTileset || _tilesets.empty()) return;
    TilesetInfo& tileset = *_tilesets.back();
    const engine::Size size(attributes.asFloat("width"), attributes.asFloat("height"));
    if (_tilesetNeedsGrid && parent == Element::Tileset) {
        _tilesetNeedsGrid = false;
        const float stepX = tileset.tileSize.width + static_cast<float>(tileset.spacing);
        const float stepY = tileset.tileSize.height + static_cast<float>(tileset.spacing);
        if (stepX > 0.0f && stepY > 0.0f) {
            const int columns = truncateToInt((size.width - tileset.margin + tileset.spacing) / stepX);
            const int rows = truncateToInt((size.height - tileset.margin + tileset.spacing) / stepY);
            if (columns > 0 && rows > 0) {
                tileset.columns = columns;
                tileset.tileCount = clampToInt(static_cast<long long>(columns) * rows);
            }
        }
    }
    tileset.imageNames.emplace_back(attributes.text("source"));
    if (tileset.columns >= 1) tileset.imageSizes.push_back(size);
}

void TiledMapInfo::startLayer(const Attributes& attributes) {
    engine::RefPtr<TiledLayerInfo> layer(new (std::nothrow) TiledLayerInfo());
    if (!layer) return;
    layer->release();
    layer->ordinal = _ordinal++;
    layer->name = attributes.text("name");
    engine::Size size(attributes.asFloat("width"), attributes.asFloat("height"));
    // A layer that asks for more than the map may hold is read as an empty one.
    const bool sane = size.width >= 0.0f && size.height >= 0.0f && size.width <= kMaxLayerSide && size.height <= kMaxLayerSide;
    const std::size_t count = sane ? static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) : 0;
    if (!sane || count > kMaxCells - _cellsAllocated) {
        size = engine::Size::ZERO;
    } else {
        layer->cells.assign(count, 0u);
        _cellsAllocated += count;
    }
    _cellsStillEmpty = true;
    layer->layerSize = size;
    layer->offset = engine::Vec2(attributes.asFloat("x"), attributes.asFloat("y"));
    if (attributes.has("visible")) layer->visible = attributes.asBool("visible");
    if (attributes.has("opacity")) {
        const float opacity = attributes.asNumber("opacity");
        layer->opacity = std::isfinite(opacity) ? static_cast<std::uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f) : 255;
    }
    _layers.push_back(layer);
}

void TiledMapInfo::startObjectGroup(const Attributes& attributes) {
    engine::RefPtr<TiledObjectGroup> group(new (std::nothrow) TiledObjectGroup());
    if (!group) return;
    group->release();
    group->ordinal = _ordinal++;
    group->name = attributes.text("name");
    const float x = attributes.asFloat("x") * _tileSize.width;
    const float y = attributes.asFloat("y") * _tileSize.height;
    group->offset = engine::Vec2(std::isfinite(x) ? x : 0.0f, std::isfinite(y) ? y : 0.0f);
    _objectGroups.push_back(group);
}

void TiledMapInfo::startObject(const engine::SAXAttributes& list, const Attributes& attributes) {
    TiledObjectGroup& group = *_objectGroups.back();
    // Whole pixels, as the stages have always been placed.
    const float x = static_cast<float>(attributes.asInt("x"));
    const float y = static_cast<float>(attributes.asInt("y"));
    const float width = static_cast<float>(attributes.asInt("width"));
    const float height = static_cast<float>(attributes.asInt("height"));
    const float scale = contentScale();
    ValueMap object;
    object.reserve(list.size() + 5);
    // From the object's top-left corner in a y-down map to its bottom-left corner in a y-up one.
    object.emplace("x", Value((group.offset.x + x) / scale));
    object.emplace("y", Value((_mapSize.height * _tileSize.height - y - group.offset.y - height) / scale));
    object.emplace("width", Value(width / scale));
    object.emplace("height", Value(height / scale));
    // Every other attribute as text; for a repeated name the first stays.
    for (const auto& [key, value] : list) object.try_emplace(std::string(key), Value(std::string(value)));
    // Newer editors write the object's type as its "class".
    if (!attributes.has("type")) {
        if (const std::string_view* type = attributes.find("class")) object.try_emplace("type", Value(std::string(*type)));
    }
    group.objects.emplace_back(std::move(object));
}

void TiledMapInfo::startProperty(const Attributes& attributes) {
    const std::string name(attributes.text("name"));
    const std::string_view* text = attributes.find("value");
    Value value = text ? Value(std::string(*text)) : Value();
    const Element owner = parentElement(2);
    if (owner == Element::Map) {
        _properties.try_emplace(name, std::move(value));
    } else if (owner == Element::Layer && !_layers.empty()) {
        _layers.back()->properties.try_emplace(name, std::move(value));
    } else if (owner == Element::ObjectGroup && !_objectGroups.empty()) {
        _objectGroups.back()->properties.try_emplace(name, std::move(value));
    } else if (owner == Element::Object && !_objectGroups.empty() && !_objectGroups.back()->objects.empty()) {
        _objectGroups.back()->objects.back().asValueMap()[name] = std::move(value);
    } else if (owner == Element::Tile && parentElement(3) == Element::Tileset) {
        auto it = _tileProperties.find(_parentGid);
        if (it != _tileProperties.end()) it->second.asValueMap()[name] = std::move(value);
    }
}

void TiledMapInfo::startPoints(Element element, const Attributes& attributes) {
    const std::string points(attributes.text("points"));
    if (points.empty()) return;
    TiledObjectGroup& group = *_objectGroups.back();
    const long long offsetX = truncateToInt(group.offset.x);
    const long long offsetY = truncateToInt(group.offset.y);
    engine::ValueVector list;
    // Pairs at single spaces; in each, x up to the first comma and y up to the next.
    std::size_t start = 0;
    while (true) {
        const std::size_t space = points.find(' ', start);
        const std::size_t stop = space == std::string::npos ? points.size() : space;
        ValueMap point;
        if (stop > start) {
            const std::size_t comma = points.find(',', start);
            const std::size_t xEnd = comma < stop ? comma : stop;
            point.try_emplace("x", clampToInt(leadingInteger(points.substr(start, xEnd - start)) + offsetX));
            if (comma < stop) {
                const std::size_t next = points.find(',', comma + 1);
                const std::size_t yEnd = next < stop ? next : stop;
                point.try_emplace("y", clampToInt(leadingInteger(points.substr(comma + 1, yEnd - comma - 1)) + offsetY));
            }
        }
        list.emplace_back(std::move(point));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    group.objects.back().asValueMap()[element == Element::Polygon ? "points" : "polylinePoints"] = Value(std::move(list));
}

void TiledMapInfo::startData(const Attributes& attributes) {
    // Each data element is decoded by its own encoding, so layers written differently all read.
    _layerAttributes = 0;
    _currentString.clear();
    _storingCharacters = false;
    const std::string_view encoding = attributes.text("encoding");
    const std::string_view compression = attributes.text("compression");
    std::vector<std::uint32_t>& cells = _layers.back()->cells;
    if (encoding == "base64") {
        _layerAttributes = DATA_BASE64;
        if (compression == "gzip") _layerAttributes |= DATA_GZIP;
        else if (compression == "zlib") _layerAttributes |= DATA_ZLIB;
        else if (!compression.empty()) _layerAttributes |= DATA_UNSUPPORTED;
        _storingCharacters = true;
        _cellsStillEmpty = false;  // its bytes are written over every cell
    } else if (encoding == "csv") {
        _layerAttributes = DATA_CSV;
        _storingCharacters = true;
        clearCellsOfAnEarlierData(cells);
        _csv.restart();
    } else if (encoding.empty()) {
        _layerAttributes = DATA_PLAIN;
        clearCellsOfAnEarlierData(cells);
        _xmlCellIndex = 0;
    }
}

void TiledMapInfo::clearCellsOfAnEarlierData(std::vector<std::uint32_t>& cells) {
    // A layer's cells start at 0; only a second data element of the layer finds them written.
    if (!_cellsStillEmpty) std::fill(cells.begin(), cells.end(), 0u);
    _cellsStillEmpty = false;
}

// ---- element ends

void TiledMapInfo::endData() {
    _storingCharacters = false;
    if (_layerAttributes & DATA_BASE64) {
        if (!(_layerAttributes & DATA_UNSUPPORTED)) {
            engine::base64::decode(_currentString, _bytes);
            if (!_bytes.empty() && (_layerAttributes & (DATA_GZIP | DATA_ZLIB))) {
                std::vector<std::uint8_t> inflated;
                const std::size_t expected = _layers.back()->cells.size() * 4;
                engine::inflate(_bytes.data(), _bytes.size(), expected, inflated);
                _bytes = std::move(inflated);
            }
            fillCellsFromBytes(_bytes);
        }
    } else if (_layerAttributes & DATA_CSV) {
        _csv.endLine(_layers.back()->cells);
    } else if (_layerAttributes & DATA_PLAIN) {
        _xmlCellIndex = 0;
    }
    _currentString.clear();
}

void TiledMapInfo::fillCellsFromBytes(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint32_t>& cells = _layers.back()->cells;
    const std::size_t count = std::min(cells.size(), bytes.size() / 4);
    // The cells are stored little-endian whatever the device.
    if constexpr (std::endian::native == std::endian::little) {
        if (count) std::memcpy(cells.data(), bytes.data(), count * 4);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* b = &bytes[i * 4];
            cells[i] = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
        }
    }
    std::fill(cells.begin() + static_cast<std::ptrdiff_t>(count), cells.end(), 0u);
}

// ---- CSV cells


void TiledMapInfo::CsvCells::restart() { *this = CsvCells(); }

// A cell is an unsigned decimal number after optional white space; no digits read 0, and what
// follows the digits is ignored. Numbers past 32 bits read as the largest gid.
namespace {

bool littleEndian() {
    const std::uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

std::uint64_t eightBytes(const char* text) {
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

}  // namespace

// Nearly every cell is empty or a number of at most ten digits right before its ',' or line
// break: those are taken whole here, from a cell's start, while room for ten digits and a
// separator is left before the end of the text (so no read looks past it), and the cell's state
// never leaves the registers. Returns where a cell of another kind, or that last stretch, begins.
const char* TiledMapInfo::CsvCells::readWholeCells(std::uint32_t* out, std::size_t size, const char* c,
                                                   const char* end) {
    constexpr std::ptrdiff_t kLongestCell = 11;
    static const std::uint64_t kFourEmptyCells = eightBytes("0,0,0,0,");
    static const bool kSwar = littleEndian();
    std::size_t at = index;
    while (end - c >= kLongestCell) {
        const std::uint64_t text = eightBytes(c);
        // The empty sky of a layer, four cells at a time.
        if (text == kFourEmptyCells && at + 4 <= size) {
            out[at] = out[at + 1] = out[at + 2] = out[at + 3] = 0;
            at += 4;
            c += 8;
            continue;
        }
        if (c[0] == '0' && (c[1] == ',' || c[1] == '\n')) {
            if (at < size) out[at++] = 0;
            c += 2;
            continue;
        }
        const char* digit = c;
        std::uint64_t number = 0;
        // Up to seven digits at once: their place and value by arithmetic on the eight bytes.
        const std::uint64_t figures = text ^ 0x3030303030303030ull;  // each digit byte becomes its value
        const std::uint64_t notDigits = ((figures + 0x7676767676767676ull) | figures) & 0x8080808080808080ull;
        if (notDigits != 0 && kSwar) {
            const int digits = __builtin_ctzll(notDigits) / 8;
            if (digits == 0) break;
            // The digits to the top of the word, zeros before them: an eight-digit number.
            std::uint64_t value = figures << (64 - 8 * digits);
            value = value * 10 + (value >> 8);
            value = (((value & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
                     (((value >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
                    32;
            number = value;
            digit = c + digits;
        } else {
            for (unsigned figure; digit - c < 10 && (figure = static_cast<unsigned char>(*digit - '0')) < 10; ++digit) {
                number = number * 10 + figure;
            }
        }
        if (digit == c || (*digit != ',' && *digit != '\n')) break;
        if (at < size) out[at++] = static_cast<std::uint32_t>(std::min<std::uint64_t>(number, 0xFFFFFFFFull));
        c = digit + 1;
    }
    index = at;
    return c;
}

void TiledMapInfo::CsvCells::read(std::vector<std::uint32_t>& cells, const char* text, std::size_t length) {
    const char* c = text;
    const char* const end = text + length;
    std::uint32_t* const out = cells.data();
    const std::size_t size = cells.size();
    while (c != end) {
        // Nearly every cell is empty or a number of at most ten digits right before its ',' or
        // line break: taken whole, and the cell's state never leaves the registers.
        if (!hasContent) {
            c = readWholeCells(out, size, c, end);
            if (c == end) break;
        }
        // Anything else a character at a time: blanks, long numbers, stray text.
        const char character = *c++;
        if (character == ',') {
            endCell(cells);
            continue;
        }
        if (character == '\n') {
            endLine(cells);
            continue;
        }
        const bool blank = character == ' ' || character == '\t' || character == '\r';
        if (!blank) hasContent = true;
        if (pastNumber) continue;
        if (character >= '0' && character <= '9') {
            value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(character - '0'), 0xFFFFFFFFull);
            inDigits = true;
        } else if (inDigits || !blank) {
            pastNumber = true;
        }
    }
}

void TiledMapInfo::CsvCells::endCell(std::vector<std::uint32_t>& cells) {
    if (index < cells.size()) cells[index++] = static_cast<std::uint32_t>(value);
    value = 0;
    inDigits = pastNumber = hasContent = false;
}

void TiledMapInfo::CsvCells::endLine(std::vector<std::uint32_t>& cells) {
    if (hasContent) {
        endCell(cells);
    } else {
        value = 0;
        inDigits = pastNumber = false;
    }
}
