/*
 * Looks up one entity's settings in its map properties first and in the defaults of its kind
 * second. Typed getters convert what find returns; structured ones go through getValue, which
 * parses JSON text and keeps the result in _parsedValues, and then through static conversions that
 * give zero or an empty list for a value of the wrong shape. setDefault must run before
 * initWithTileMapData, because both write _type and the later call wins.
 */
#include "world/ConfigComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/JSONParser.h"
#include "engine/platform/RandomEngine.h"

using engine::Value;
using engine::ValueMap;

namespace {

bool isList(const Value& value) { return value.getType() == Value::Type::VECTOR; }
bool isMap(const Value& value) { return value.getType() == Value::Type::MAP; }
bool isText(const Value& value) { return value.getType() == Value::Type::STRING; }

bool hasBoth(const ValueMap& map, const char* first, const char* second) {
    return map.count(first) && map.count(second);
}

// Drops the fraction and limits the result to the int range, since casting a double outside it is
// undefined. -2.7 gives -2, 3e9 gives 2147483647, and NaN or an infinity gives 0.
int clampedInt(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

// Takes a two-item list, a map with "x" and "y", or a text holding either. The depth limit ends
// the recursion for texts nested in texts. Defaults arrive here unparsed, so this is where a point
// written as text in them is read.
engine::Vec2 pointOf(const Value& value, int depth) {
    if (isText(value)) {
        // A JSON text is read and converted again (a text inside it once more at most).
        return depth < 2 ? pointOf(JSONParser::valueFromString(value.asString()), depth + 1) : engine::Vec2::ZERO;
    }
    if (isList(value) && value.asValueVector().size() == 2) {
        return {value.asValueVector()[0].asFloat(), value.asValueVector()[1].asFloat()};
    }
    if (isMap(value) && hasBoth(value.asValueMap(), "x", "y")) {
        return {value.asValueMap().at("x").asFloat(), value.asValueMap().at("y").asFloat()};
    }
    return engine::Vec2::ZERO;
}

}  // namespace

// ---- loading

void ConfigComponent::setDefault(const Value& defaults) {
    _defaults = defaults.asValueMap();
    auto it = _defaults.find("type");
    if (it != _defaults.end()) _type = it->second.asInt();
}

void ConfigComponent::initWithTileMapData(const ValueMap& properties) {
    _properties = properties;
    // Without a "type" of its own the object keeps the one setDefault found, or -1 when there was
    // none.
    if (keyExist("type")) _type = _properties.at("type").asInt();
}

bool ConfigComponent::keyExist(const std::string& key) const { return _properties.count(key) != 0; }

bool ConfigComponent::keyExist(const std::string& key, const ValueMap& map) { return map.count(key) != 0; }

const Value* ConfigComponent::find(const std::string& key) const {
    auto property = _properties.find(key);
    // A property that is present wins even when it is empty or zero; the default serves only a
    // missing key.
    if (property != _properties.end()) return &property->second;
    auto fallback = _defaults.find(key);
    return fallback != _defaults.end() ? &fallback->second : nullptr;
}

// ---- typed getters

int ConfigComponent::getInt(const std::string& key, int fallback) const {
    const Value* value = find(key);
    // The fallback is used only when both maps lack the key, not when a stored value converts
    // badly.
    return value ? value->asInt() : fallback;
}

float ConfigComponent::getFloat(const std::string& key, float fallback) const {
    const Value* value = find(key);
    return value ? value->asFloat() : fallback;
}

std::string ConfigComponent::getString(const std::string& key, const std::string& fallback) const {
    const Value* value = find(key);
    return value ? value->asString() : fallback;
}

bool ConfigComponent::getBool(const std::string& key, bool fallback) const {
    const Value* value = find(key);
    return value ? value->asBool() : fallback;
}

// ---- structured getters

const Value& ConfigComponent::getValue(const std::string& key) {
    // The reference leads into a member map or to Value::Null. Parsing further keys does not
    // disturb earlier results, because an unordered_map keeps its elements in place when it grows.
    auto property = _properties.find(key);
    if (property == _properties.end()) {
        // Defaults come from JSON files already: never parsed again.
        auto fallback = _defaults.find(key);
        return fallback != _defaults.end() ? fallback->second : Value::Null;
    }
    if (!isText(property->second)) return property->second;
    auto parsed = _parsedValues.find(key);
    if (parsed != _parsedValues.end()) return parsed->second;
    // Text that is not JSON parses to none, which is kept like any other result.
    return _parsedValues.emplace(key, JSONParser::valueFromString(property->second.asString())).first->second;
}

engine::Vec2 ConfigComponent::getPoint(const std::string& key) { return pointFromValue(getValue(key)); }
// Sizes and lists, unlike points, are not read from text by their conversion, so in the defaults
// they must be real maps and lists.
engine::Size ConfigComponent::getSize(const std::string& key) { return sizeFromValue(getValue(key)); }
std::vector<int> ConfigComponent::getVectorInt(const std::string& key) { return vectorIntFromValue(getValue(key)); }
std::vector<engine::Vec2> ConfigComponent::getVectorPoint(const std::string& key) {
    return vectorPointFromValue(getValue(key));
}

engine::Size ConfigComponent::sizeOfMap(const ValueMap& map) {
    if (!hasBoth(map, "width", "height")) return engine::Size::ZERO;
    return {map.at("width").asFloat(), map.at("height").asFloat()};
}

// Each side falls back on its own: 0x40 over a default of 64x32 gives 64x40. A map object with
// only one of the two keys counts as 0x0 and takes both from the defaults.
engine::Size ConfigComponent::getSize() const {
    engine::Size size = sizeOfMap(_properties);
    const engine::Size defaults = sizeOfMap(_defaults);
    if (size.width <= 0.0f) size.width = defaults.width;
    if (size.height <= 0.0f) size.height = defaults.height;
    return size;
}

engine::Size ConfigComponent::getDefaultSize() const { return sizeOfMap(_defaults); }

float ConfigComponent::getWidthTileMap(float width) const {
    const float tileWidth = getFloat("tileWidth", -1.0f);
    // Written as a negated test so that NaN also leaves the width as it is.
    if (!(tileWidth > 0.0f)) return width;
    const int minimum = getInt("minTile", 0);
    // With tiles of 32, a width of 100 is 3.125 tiles and becomes 96; 112 is 3.5 tiles and becomes
    // 128. A "minTile" of 4 raises the first to 128 as well.
    const int tiles = clampedInt(std::round(width / tileWidth));  // halves away from zero
    return tileWidth * static_cast<float>(std::max(tiles, minimum));
}

engine::Size ConfigComponent::getSizeTileMap() const {
    const engine::Size size = getSize();
    const float tileWidth = getFloat("tileWidth", -1.0f);
    const float tileHeight = getFloat("tileHeight", -1.0f);
    // Only the width is snapped; the height becomes that of one tile whatever the object's own
    // height. With 32x16 tiles, 100x50 gives 96x16.
    if (tileWidth > 0.0f && tileHeight > 0.0f) return {getWidthTileMap(size.width), tileHeight};
    return size;
}

// ---- geometry

int ConfigComponent::getId() const { return keyExist("id") ? _properties.at("id").asInt() : -1; }

engine::Vec2 ConfigComponent::getPosition() const {
    // Position comes from the map object alone; the defaults are not asked.
    if (!keyExist("x") || !keyExist("y")) return engine::Vec2::ZERO;
    return {_properties.at("x").asFloat(), _properties.at("y").asFloat()};
}

engine::Vec2 ConfigComponent::getPositionCenter() {
    const engine::Size size = getSize();
    // The size may come from the defaults: a corner at (10, 20) with 64x32 gives (42, 36).
    return getPosition() + engine::Vec2(size.width / 2.0f, size.height / 2.0f);
}

std::vector<engine::Vec2> ConfigComponent::getPolygon() {
    std::vector<engine::Vec2> points;
    const Value& value = getValue("points");
    if (!isList(value)) return points;
    for (const Value& entry : value.asValueVector()) {
        // Malformed points are dropped and the rest keep their order, so the polygon may have
        // fewer points than the list.
        if (!isMap(entry) || !hasBoth(entry.asValueMap(), "x", "y")) continue;
        // The map's polygons grow downwards, the game's upwards.
        points.emplace_back(entry.asValueMap().at("x").asFloat(), -entry.asValueMap().at("y").asFloat());
    }
    return points;
}

// ---- conversions

engine::Vec2 ConfigComponent::pointFromValue(const Value& value) { return pointOf(value, 0); }

engine::Size ConfigComponent::sizeFromValue(const Value& value) {
    return isMap(value) ? sizeOfMap(value.asValueMap()) : engine::Size::ZERO;
}

std::vector<int> ConfigComponent::vectorIntFromValue(const Value& value) {
    std::vector<int> out;
    if (!isList(value)) return out;
    // Entries are converted without a type check, so the result is as long as the list.
    // vectorPointFromValue instead drops entries that are not pairs, and later indexes shift.
    for (const Value& entry : value.asValueVector()) out.push_back(entry.asInt());
    return out;
}

std::vector<engine::Vec2> ConfigComponent::vectorPointFromValue(const Value& value) {
    std::vector<engine::Vec2> out;
    if (!isList(value)) return out;
    for (const Value& entry : value.asValueVector()) {
        if (isList(entry) && entry.asValueVector().size() == 2) {
            out.emplace_back(entry.asValueVector()[0].asFloat(), entry.asValueVector()[1].asFloat());
        }
    }
    return out;
}

// ---- damage

bool ConfigComponent::takeDamage(int& hitPoints, const HitInfo& hit) const {
    engine::RandomEngine& random = engine::RandomEngine::getInstance();
    int damage = hit.damage;
    // The roll is 0 to 99, so a chance of 25 succeeds on 0 to 24 and 100 always does. A chance of
    // 0 or less draws no random number.
    if (hit.criticalChance > 0.0f && hit.criticalChance > static_cast<float>(random.randomInt(0, 99))) {
        // Worked out in double and clamped so that large values cannot overflow: 15 at 1.5 is 22.5
        // and becomes 22.
        damage = clampedInt(static_cast<double>(hit.criticalMultiplier) * damage);
    }
    // The counter may go below zero: 5 less 12 leaves -7.
    hitPoints = clampedInt(static_cast<double>(hitPoints) - damage);
    // A target brought below 1 is never reported as slowed, and no slow roll is drawn for it.
    if (hitPoints < 1 || hit.slowChance <= 0.0f) return false;
    return hit.slowChance > static_cast<float>(random.randomInt(0, 99));
}
