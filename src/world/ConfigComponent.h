#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "world/BaseComponent.h"
#include "world/HitInfo.h"

// One entity's configuration: the properties of its map object laid over the per-type defaults
// of its kind. Every getter reads the map property first, then the default, then the caller's
// fallback. Text properties may hold JSON (points, lists, sizes); they are parsed on first use.
class ConfigComponent : public BaseComponent {
public:
    static constexpr const char* kName = "ConfigComponent";

    ENGINE_CREATE_FUNC(ConfigComponent)

    // ---- loading: defaults first, then the map object's properties (whose "type" wins)
    virtual void initWithTileMapData(const engine::ValueMap& properties);
    virtual void setDefault(const engine::Value& defaults);
    virtual int getId() const;
    // The object's bottom-left corner as the map reader delivers it; (0, 0) without "x" and "y".
    virtual engine::Vec2 getPosition() const;
    virtual engine::Vec2 getPositionCenter();
    // The object's polygon, y growing upwards.
    virtual std::vector<engine::Vec2> getPolygon();
    // Whether the map object itself has the key (defaults not consulted).
    virtual bool keyExist(const std::string& key) const;
    static bool keyExist(const std::string& key, const engine::ValueMap& map);

    int getType() const { return _type; }
    const engine::ValueMap& getProperties() const { return _properties; }
    const engine::ValueMap& getDefaults() const { return _defaults; }

    // ---- typed getters
    int getInt(const std::string& key, int fallback) const;
    float getFloat(const std::string& key, float fallback) const;
    std::string getString(const std::string& key, const std::string& fallback) const;
    bool getBool(const std::string& key, bool fallback) const;

    // ---- structured getters
    // The property (a text parsed as JSON once), else the default unchanged, else none.
    const engine::Value& getValue(const std::string& key);
    engine::Vec2 getPoint(const std::string& key);
    engine::Size getSize(const std::string& key);
    std::vector<int> getVectorInt(const std::string& key);
    std::vector<engine::Vec2> getVectorPoint(const std::string& key);
    // Width and height of the map object, each from the defaults when it is 0 or less.
    engine::Size getSize() const;
    engine::Size getDefaultSize() const;
    // A width snapped to whole tiles of "tileWidth", at least "minTile" of them.
    float getWidthTileMap(float width) const;
    // The size snapped to the tile grid when "tileWidth" and "tileHeight" are set.
    engine::Size getSizeTileMap() const;

    // ---- conversions, also used outside the world
    static engine::Vec2 pointFromValue(const engine::Value& value);
    static engine::Size sizeFromValue(const engine::Value& value);
    static std::vector<int> vectorIntFromValue(const engine::Value& value);
    static std::vector<engine::Vec2> vectorPointFromValue(const engine::Value& value);

    // Applies a hit (with its critical roll) to a hit-point counter; true when it also slows.
    bool takeDamage(int& hitPoints, const HitInfo& hit) const;

protected:
    // The property, else the default, else null: the value the typed getters convert.
    const engine::Value* find(const std::string& key) const;
    static engine::Size sizeOfMap(const engine::ValueMap& map);

    int _type = -1;
    engine::ValueMap _properties;
    engine::ValueMap _defaults;
    std::unordered_map<std::string, engine::Value> _parsedValues;
};
