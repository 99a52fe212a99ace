#include "world/TiledMapInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "engine/director/Director.h"
#include "engine/platform/Base64.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Inflate.h"

using engine::Value;
using engine::ValueMap;

namespace {

const std::string kNoElement;

// Attribute text; the null value when the attribute is absent.
const Value& attribute(const ValueMap& attributes, const char* name) {
    auto it = attributes.find(name);
    return it == attributes.end() ? Value::Null : it->second;
}

float attributeFloat(const ValueMap& attributes, const char* name) {
    const float value = attribute(attributes, name).asFloat();
    return std::isfinite(value) ? value : 0.0f;
}

int attributeInt(const ValueMap& attributes, const char* name) { return attribute(attributes, name).asInt(); }

bool hasAttribute(const ValueMap& attributes, const char* name) { return attributes.count(name) != 0; }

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

// An unsigned decimal number after optional white space; no digits read 0. Larger numbers wrap
// as gids do.
std::uint32_t parseCell(const std::string& token) {
    std::size_t i = 0;
    while (i < token.size() && (token[i] == ' ' || token[i] == '\t' || token[i] == '\r' || token[i] == '\n')) ++i;
    std::uint64_t value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(token[i] - '0'), 0xFFFFFFFFull);
    }
    return static_cast<std::uint32_t>(value);
}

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
    return parseXMLFile(path);
}

bool TiledMapInfo::initWithXML(const std::string& xml) {
    if (xml.size() > static_cast<std::size_t>(kMaxFileSize)) return false;
    resetParseState();
    return parseWith([&xml](engine::SAXParser& parser) { return parser.parseString(xml); });
}

bool TiledMapInfo::parseXMLFile(const std::string& path) {
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string fullPath = files.fullPathForFilename(path);
    if (fullPath.empty() || files.getFileSize(fullPath) > kMaxFileSize) return false;
    return parseWith([&fullPath](engine::SAXParser& parser) { return parser.parse(fullPath); });
}

// Each file keeps its own stack of open elements: a tileset file starts at its own top.
template <class Parse>
bool TiledMapInfo::parseWith(Parse parse) {
    engine::SAXParser parser;
    if (!parser.init("UTF-8")) return false;
    parser.setDelegator(this);
    std::vector<std::string> enclosing = std::move(_openElements);
    _openElements.clear();
    const bool parsed = parse(parser);
    _openElements = std::move(enclosing);
    return parsed;
}

// ---- element structure

const std::string& TiledMapInfo::parentElement(std::size_t generations) const {
    if (generations == 0 || generations > _openElements.size()) return kNoElement;
    return _openElements[_openElements.size() - generations];
}

void TiledMapInfo::startElement(void*, const std::string& name, const engine::SAXAttributes& list) {
    ValueMap attributes;
    for (const auto& [key, value] : list) attributes.emplace(key, Value(value));  // the first of a name stays

    const std::string& parent = parentElement();
    const bool inLayerContainer = parent == "map" || parent == "group";
    if (name == "map") {
        if (parent.empty() && _externalDepth == 0) startMap(attributes);
    } else if (name == "tileset") {
        if (parent.empty() || parent == "map") startTileset(attributes);
    } else if (name == "tile") {
        startTile(attributes);
    } else if (name == "image") {
        startImage(attributes);
    } else if (name == "layer") {
        if (inLayerContainer) startLayer(attributes);
    } else if (name == "objectgroup") {
        // Tile collision shapes inside a tileset's tile are read as object groups too.
        if (inLayerContainer || (parent == "tile" && parentElement(2) == "tileset")) startObjectGroup(attributes);
    } else if (name == "object") {
        if (parent == "objectgroup" && !_objectGroups.empty()) startObject(attributes);
    } else if (name == "property") {
        if (parent == "properties") startProperty(attributes);
    } else if (name == "polygon" || name == "polyline") {
        if (parent == "object" && !_objectGroups.empty() && !_objectGroups.back()->objects.empty()) {
            startPoints(name, attributes);
        }
    } else if (name == "data") {
        if (parent == "layer" && !_layers.empty()) startData(attributes);
    }
    _openElements.push_back(name);
}

void TiledMapInfo::endElement(void*, const std::string& name) {
    if (!_openElements.empty()) _openElements.pop_back();
    const std::string& parent = parentElement();
    if (name == "data") {
        if (parent == "layer" && !_layers.empty()) endData();
    } else if (name == "tileset") {
        _recordFirstGid = true;
    }
}

void TiledMapInfo::textHandler(void*, const char* text, std::size_t length) {
    // Only the data element's own text: chunks of infinite maps and the like are skipped.
    if (!_storingCharacters || parentElement() != "data" || !text) return;
    std::size_t count = 0;
    while (count < length && text[count] != '\0') ++count;
    _currentString.append(text, count);
}

// ---- element starts

void TiledMapInfo::startMap(const ValueMap& attributes) {
    const std::string orientation = attribute(attributes, "orientation").asString();
    if (orientation == "orthogonal") _orientation = ORTHOGONAL;
    else if (orientation == "hexagonal") _orientation = HEXAGONAL;
    else if (orientation == "isometric") _orientation = ISOMETRIC;
    else if (orientation == "staggered") _orientation = STAGGERED;
    const std::string axis = attribute(attributes, "staggeraxis").asString();
    if (axis == "x") _staggerAxis = STAGGER_X;
    else if (axis == "y") _staggerAxis = STAGGER_Y;
    const std::string index = attribute(attributes, "staggerindex").asString();
    if (index == "odd") _staggerIndex = STAGGER_ODD;
    else if (index == "even") _staggerIndex = STAGGER_EVEN;
    _hexSideLength = truncateToInt(attributeFloat(attributes, "hexsidelength"));
    _mapSize = engine::Size(attributeFloat(attributes, "width"), attributeFloat(attributes, "height"));
    _tileSize = engine::Size(attributeFloat(attributes, "tilewidth"), attributeFloat(attributes, "tileheight"));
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

void TiledMapInfo::startTileset(const ValueMap& attributes) {
    const std::string source = attribute(attributes, "source").asString();
    if (!source.empty()) {
        // One level deep: a tileset file naming another one is not followed.
        if (_externalDepth > 0 || !isAcceptableTilesetSource(source)) return;
        _currentFirstGid = std::max(0, attributeInt(attributes, "firstgid"));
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
        tileset->firstGid = std::max(0, attributeInt(attributes, "firstgid"));
    } else {
        tileset->firstGid = std::max(0, _currentFirstGid);
        _currentFirstGid = 0;
    }
    tileset->name = attribute(attributes, "name").asString();
    tileset->spacing = attributeInt(attributes, "spacing");
    tileset->margin = attributeInt(attributes, "margin");
    tileset->tileSize = engine::Size(attributeFloat(attributes, "tilewidth"), attributeFloat(attributes, "tileheight"));
    tileset->tileCount = attributeInt(attributes, "tilecount");
    tileset->columns = attributeInt(attributes, "columns");
    // Files of older editors name neither; they follow from the image (see startImage).
    _tilesetNeedsGrid = !hasAttribute(attributes, "columns") && !hasAttribute(attributes, "tilecount");
    _tilesets.push_back(tileset);
}

void TiledMapInfo::startTile(const ValueMap& attributes) {
    const std::string& parent = parentElement();
    if (parent == "data") {
        if (!(_layerAttributes & DATA_PLAIN) || parentElement(2) != "layer" || _layers.empty()) return;
        std::vector<std::uint32_t>& cells = _layers.back()->cells;
        if (_xmlCellIndex >= 0 && static_cast<std::size_t>(_xmlCellIndex) < cells.size()) {
            cells[static_cast<std::size_t>(_xmlCellIndex)] = attribute(attributes, "gid").asUnsignedInt();
            ++_xmlCellIndex;
        }
    } else if (parent == "tileset" && !_tilesets.empty()) {
        _parentGid = clampToInt(static_cast<long long>(_tilesets.back()->firstGid) + attributeInt(attributes, "id"));
        _tileProperties[_parentGid] = Value(ValueMap());
    }
}

void TiledMapInfo::startImage(const ValueMap& attributes) {
    const bool inTileset = parentElement() == "tileset" || (parentElement() == "tile" && parentElement(2) == "tileset");
    if (!inTileset || _tilesets.empty()) return;
    TilesetInfo& tileset = *_tilesets.back();
    const engine::Size size(attributeFloat(attributes, "width"), attributeFloat(attributes, "height"));
    if (_tilesetNeedsGrid && parentElement() == "tileset") {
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
    tileset.imageNames.push_back(attribute(attributes, "source").asString());
    if (tileset.columns >= 1) tileset.imageSizes.push_back(size);
}

void TiledMapInfo::startLayer(const ValueMap& attributes) {
    engine::RefPtr<TiledLayerInfo> layer(new (std::nothrow) TiledLayerInfo());
    if (!layer) return;
    layer->release();
    layer->ordinal = _ordinal++;
    layer->name = attribute(attributes, "name").asString();
    engine::Size size(attributeFloat(attributes, "width"), attributeFloat(attributes, "height"));
    // A layer that asks for more than the map may hold is read as an empty one.
    const bool sane = size.width >= 0.0f && size.height >= 0.0f && size.width <= kMaxLayerSide && size.height <= kMaxLayerSide;
    const std::size_t count = sane ? static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) : 0;
    if (!sane || count > kMaxCells - _cellsAllocated) {
        size = engine::Size::ZERO;
    } else {
        layer->cells.assign(count, 0u);
        _cellsAllocated += count;
    }
    layer->layerSize = size;
    layer->offset = engine::Vec2(attributeFloat(attributes, "x"), attributeFloat(attributes, "y"));
    if (hasAttribute(attributes, "visible")) layer->visible = attribute(attributes, "visible").asBool();
    if (hasAttribute(attributes, "opacity")) {
        const float opacity = attribute(attributes, "opacity").asFloat();
        layer->opacity = std::isfinite(opacity) ? static_cast<std::uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f) : 255;
    }
    _layers.push_back(layer);
}

void TiledMapInfo::startObjectGroup(const ValueMap& attributes) {
    engine::RefPtr<TiledObjectGroup> group(new (std::nothrow) TiledObjectGroup());
    if (!group) return;
    group->release();
    group->ordinal = _ordinal++;
    group->name = attribute(attributes, "name").asString();
    const float x = attributeFloat(attributes, "x") * _tileSize.width;
    const float y = attributeFloat(attributes, "y") * _tileSize.height;
    group->offset = engine::Vec2(std::isfinite(x) ? x : 0.0f, std::isfinite(y) ? y : 0.0f);
    _objectGroups.push_back(group);
}

void TiledMapInfo::startObject(const ValueMap& attributes) {
    TiledObjectGroup& group = *_objectGroups.back();
    ValueMap object = attributes;
    // Whole pixels, as the stages have always been placed.
    const float x = static_cast<float>(attributeInt(attributes, "x"));
    const float y = static_cast<float>(attributeInt(attributes, "y"));
    const float width = static_cast<float>(attributeInt(attributes, "width"));
    const float height = static_cast<float>(attributeInt(attributes, "height"));
    const float scale = contentScale();
    // From the object's top-left corner in a y-down map to its bottom-left corner in a y-up one.
    object["x"] = Value((group.offset.x + x) / scale);
    object["y"] = Value((_mapSize.height * _tileSize.height - y - group.offset.y - height) / scale);
    object["width"] = Value(width / scale);
    object["height"] = Value(height / scale);
    group.objects.emplace_back(std::move(object));
}

void TiledMapInfo::startProperty(const ValueMap& attributes) {
    const std::string name = attribute(attributes, "name").asString();
    const Value value = hasAttribute(attributes, "value") ? Value(attribute(attributes, "value").asString()) : Value();
    const std::string& owner = parentElement(2);
    if (owner == "map") {
        _properties.emplace(name, value);
    } else if (owner == "layer" && !_layers.empty()) {
        _layers.back()->properties.emplace(name, value);
    } else if (owner == "objectgroup" && !_objectGroups.empty()) {
        _objectGroups.back()->properties.emplace(name, value);
    } else if (owner == "object" && !_objectGroups.empty() && !_objectGroups.back()->objects.empty()) {
        _objectGroups.back()->objects.back().asValueMap()[name] = value;
    } else if (owner == "tile" && parentElement(3) == "tileset") {
        auto it = _tileProperties.find(_parentGid);
        if (it != _tileProperties.end()) it->second.asValueMap()[name] = value;
    }
}

void TiledMapInfo::startPoints(const std::string& name, const ValueMap& attributes) {
    const std::string points = attribute(attributes, "points").asString();
    if (points.empty()) return;
    TiledObjectGroup& group = *_objectGroups.back();
    const long long offsetX = truncateToInt(group.offset.x);
    const long long offsetY = truncateToInt(group.offset.y);
    engine::ValueVector list;
    for (const std::string& pair : split(points, ' ')) {
        ValueMap point;
        if (!pair.empty()) {
            const std::vector<std::string> xy = split(pair, ',');
            point["x"] = Value(clampToInt(Value(xy[0]).asInt() + offsetX));
            if (xy.size() > 1) point["y"] = Value(clampToInt(Value(xy[1]).asInt() + offsetY));
        }
        list.emplace_back(std::move(point));
    }
    group.objects.back().asValueMap()[name == "polygon" ? "points" : "polylinePoints"] = Value(std::move(list));
}

void TiledMapInfo::startData(const ValueMap& attributes) {
    // Each data element is decoded by its own encoding, so layers written differently all read.
    _layerAttributes = 0;
    _currentString.clear();
    _storingCharacters = false;
    const std::string encoding = attribute(attributes, "encoding").asString();
    const std::string compression = attribute(attributes, "compression").asString();
    if (encoding == "base64") {
        _layerAttributes = DATA_BASE64;
        if (compression == "gzip") _layerAttributes |= DATA_GZIP;
        else if (compression == "zlib") _layerAttributes |= DATA_ZLIB;
        else if (!compression.empty()) _layerAttributes |= DATA_UNSUPPORTED;
        _storingCharacters = true;
    } else if (encoding == "csv") {
        _layerAttributes = DATA_CSV;
        _storingCharacters = true;
    } else if (encoding.empty()) {
        _layerAttributes = DATA_PLAIN;
        std::fill(_layers.back()->cells.begin(), _layers.back()->cells.end(), 0u);
        _xmlCellIndex = 0;
    }
}

// ---- element ends

void TiledMapInfo::endData() {
    _storingCharacters = false;
    if (_layerAttributes & DATA_BASE64) {
        if (!(_layerAttributes & DATA_UNSUPPORTED)) {
            std::vector<std::uint8_t> bytes = engine::base64::decode(_currentString);
            if (!bytes.empty() && (_layerAttributes & (DATA_GZIP | DATA_ZLIB))) {
                std::vector<std::uint8_t> inflated;
                const std::size_t expected = _layers.back()->cells.size() * 4;
                engine::inflate(bytes.data(), bytes.size(), expected, inflated);
                bytes = std::move(inflated);
            }
            fillCellsFromBytes(bytes);
        }
    } else if (_layerAttributes & DATA_CSV) {
        fillCellsFromCsv();
    } else if (_layerAttributes & DATA_PLAIN) {
        _xmlCellIndex = 0;
    }
    _currentString.clear();
    _currentString.shrink_to_fit();
}

void TiledMapInfo::fillCellsFromBytes(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint32_t>& cells = _layers.back()->cells;
    std::fill(cells.begin(), cells.end(), 0u);
    const std::size_t count = std::min(cells.size(), bytes.size() / 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* b = &bytes[i * 4];
        cells[i] = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    }
}

void TiledMapInfo::fillCellsFromCsv() {
    std::vector<std::uint32_t>& cells = _layers.back()->cells;
    std::fill(cells.begin(), cells.end(), 0u);
    std::size_t index = 0;
    for (std::string line : split(_currentString, '\n')) {
        // Lines written with a carriage return, or indented, end the same way.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        std::vector<std::string> tokens = split(line, ',');
        // "1,2,3," ends without an empty last token; an empty line has none at all.
        if (!tokens.empty() && tokens.back().empty()) tokens.pop_back();
        for (const std::string& token : tokens) {
            if (index >= cells.size()) return;
            cells[index++] = parseCell(token);
        }
    }
}
