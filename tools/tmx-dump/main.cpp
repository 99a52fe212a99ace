// tmx-dump: prints a stage map as the game reads it, so content authors can check a map.
//
//   tmx-dump [--search-path FOLDER]... MAP.tmx
//
// Geometry, tilesets, every layer's cells (gids with their flip bits, one array per row) and every
// object group with its objects exactly as the object and enemy factories receive them. External
// tilesets are looked up in the map's own folder and in the given search paths.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/JSONParser.h"
#include "engine/platform/FileUtils.h"
#include "world/TiledMapInfo.h"

namespace {

using Allocator = rapidjson::Document::AllocatorType;

// Copies the characters into the document's allocator, so the result may outlive `value`. Callers
// rely on this when they pass temporaries such as `std::to_string(gid)`. The explicit length also
// keeps an embedded zero character from cutting the text short.
rapidjson::Value text(const std::string& value, Allocator& allocator) {
    return rapidjson::Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), allocator);
}

// Map keys sorted, so that two dumps of one map compare equal line by line.
rapidjson::Value sorted(const engine::Value& value, Allocator& allocator) {
    // Starts as JSON null and becomes an object, an array or a plain value below. Maps and vectors
    // recurse, so keys are sorted at every depth, while vector items keep their order because it
    // is part of the data.
    rapidjson::Value out;
    if (value.getType() == engine::Value::Type::MAP) {
        out.SetObject();
        std::vector<std::string> keys;
        for (const auto& entry : value.asValueMap()) keys.push_back(entry.first);
        // Plain string order, so a key "10" comes before "9".
        std::sort(keys.begin(), keys.end());
        for (const std::string& key : keys) out.AddMember(text(key, allocator), sorted(value.asValueMap().at(key), allocator), allocator);
    } else if (value.getType() == engine::Value::Type::VECTOR) {
        out.SetArray();
        for (const engine::Value& item : value.asValueVector()) out.PushBack(sorted(item, allocator), allocator);
    } else {
        JSONParser::jsonFromDataValue(value, out, allocator);
    }
    return out;
}

// Wraps the map in a Value, so property maps go through the same recursion as nested ones.
rapidjson::Value sorted(const engine::ValueMap& map, Allocator& allocator) { return sorted(engine::Value(map), allocator); }

rapidjson::Value size(const engine::Size& value, Allocator& allocator) {
    rapidjson::Value out(rapidjson::kObjectType);
    out.AddMember("width", value.width, allocator);
    out.AddMember("height", value.height, allocator);
    return out;
}

// Returns string literals only. `dump` stores the pointer without copying, so a string built at
// run time must not be returned here. Every value without a case of its own is printed as
// "orthogonal".
const char* orientationName(int orientation) {
    switch (orientation) {
        case TiledMapInfo::HEXAGONAL: return "hexagonal";
        case TiledMapInfo::ISOMETRIC: return "isometric";
        case TiledMapInfo::STAGGERED: return "staggered";
        default: return "orthogonal";
    }
}

rapidjson::Value tileset(const TilesetInfo& info, Allocator& allocator) {
    rapidjson::Value out(rapidjson::kObjectType);
    out.AddMember("name", text(info.name, allocator), allocator);
    out.AddMember("firstGid", info.firstGid, allocator);
    out.AddMember("tileCount", info.tileCount, allocator);
    out.AddMember("columns", info.columns, allocator);
    out.AddMember("tileSize", size(info.tileSize, allocator), allocator);
    out.AddMember("spacing", info.spacing, allocator);
    out.AddMember("margin", info.margin, allocator);
    rapidjson::Value images(rapidjson::kArrayType);
    for (const std::string& image : info.imageNames) images.PushBack(text(image, allocator), allocator);
    // Adding a value in RapidJSON moves it and leaves the source null, so the array has to be
    // filled before this line and cannot be used after it.
    out.AddMember("images", images, allocator);
    return out;
}

rapidjson::Value layer(const TiledLayerInfo& info, Allocator& allocator) {
    rapidjson::Value out(rapidjson::kObjectType);
    out.AddMember("name", text(info.name, allocator), allocator);
    out.AddMember("ordinal", info.ordinal, allocator);
    out.AddMember("size", size(info.layerSize, allocator), allocator);
    rapidjson::Value offset(rapidjson::kObjectType);
    offset.AddMember("x", info.offset.x, allocator);
    offset.AddMember("y", info.offset.y, allocator);
    out.AddMember("offset", offset, allocator);
    out.AddMember("opacity", info.opacity, allocator);
    out.AddMember("visible", info.visible, allocator);
    out.AddMember("properties", sorted(info.properties, allocator), allocator);
    rapidjson::Value rows(rapidjson::kArrayType);
    // The layer size is cut to whole cells. A width or height of zero gives no cells but still a
    // valid "cells" array.
    const int width = static_cast<int>(info.layerSize.width);
    const int height = static_cast<int>(info.layerSize.height);
    // Row by row, so a cell is found as cells[y][x]: a layer 3 wide and 2 high gives two arrays of
    // three numbers. `row` is created anew each time because PushBack moves it away.
    for (int y = 0; y < height; ++y) {
        rapidjson::Value row(rapidjson::kArrayType);
        for (int x = 0; x < width; ++x) row.PushBack(info.getCell(x, y), allocator);
        rows.PushBack(row, allocator);
    }
    out.AddMember("cells", rows, allocator);
    return out;
}

rapidjson::Value objectGroup(const TiledObjectGroup& group, Allocator& allocator) {
    rapidjson::Value out(rapidjson::kObjectType);
    out.AddMember("name", text(group.name, allocator), allocator);
    out.AddMember("ordinal", group.ordinal, allocator);
    rapidjson::Value offset(rapidjson::kObjectType);
    offset.AddMember("x", group.offset.x, allocator);
    offset.AddMember("y", group.offset.y, allocator);
    out.AddMember("offset", offset, allocator);
    out.AddMember("properties", sorted(group.properties, allocator), allocator);
    // The objects stay in the order of the group; only the keys within each object are sorted.
    out.AddMember("objects", sorted(engine::Value(group.objects), allocator), allocator);
    return out;
}

// Builds the whole document in memory, then prints it. All values share the document's allocator
// and must not outlive it. Members are printed in the order they are added, so moving a block here
// changes the output.
std::string dump(const TiledMapInfo& map) {
    rapidjson::Document document(rapidjson::kObjectType);
    Allocator& allocator = document.GetAllocator();
    document.AddMember("orientation", rapidjson::StringRef(orientationName(map.getOrientation())), allocator);
    document.AddMember("mapSize", size(map.getMapSize(), allocator), allocator);
    document.AddMember("tileSize", size(map.getTileSize(), allocator), allocator);
    // The stagger and hex fields are written for every orientation, so all dumps have the same
    // members.
    document.AddMember("staggerAxis", rapidjson::StringRef(map.getStaggerAxis() == TiledMapInfo::STAGGER_X ? "x" : "y"), allocator);
    document.AddMember("staggerIndex", rapidjson::StringRef(map.getStaggerIndex() == TiledMapInfo::STAGGER_ODD ? "odd" : "even"),
                       allocator);
    document.AddMember("hexSideLength", map.getHexSideLength(), allocator);
    document.AddMember("properties", sorted(map.getProperties(), allocator), allocator);

    rapidjson::Value tileProperties(rapidjson::kObjectType);
    // JSON keys must be strings, but the gids are sorted as numbers first: 2 comes before 10,
    // where sorting the strings would put "10" before "2".
    std::vector<int> gids;
    for (const auto& entry : map.getTileProperties()) gids.push_back(entry.first);
    std::sort(gids.begin(), gids.end());
    for (int gid : gids) tileProperties.AddMember(text(std::to_string(gid), allocator), sorted(map.getTileProperties().at(gid), allocator), allocator);
    document.AddMember("tileProperties", tileProperties, allocator);

    rapidjson::Value tilesets(rapidjson::kArrayType);
    for (const auto& info : map.getTilesets()) tilesets.PushBack(tileset(*info, allocator), allocator);
    document.AddMember("tilesets", tilesets, allocator);
    rapidjson::Value layers(rapidjson::kArrayType);
    for (const auto& info : map.getLayers()) layers.PushBack(layer(*info, allocator), allocator);
    document.AddMember("layers", layers, allocator);
    rapidjson::Value groups(rapidjson::kArrayType);
    for (const auto& group : map.getObjectGroups()) groups.PushBack(objectGroup(*group, allocator), allocator);
    document.AddMember("objectGroups", groups, allocator);

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    // Arrays are not broken into lines, so a small layer reads "cells": [[1, 2, 3], [4, 5, 6]].
    // Objects inside arrays still get one line per member.
    writer.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// Returns the exit code for a bad command line, so callers can return it directly. A map that
// cannot be loaded gives 1 instead.
int usage() {
    std::fprintf(stderr, "usage: tmx-dump [--search-path FOLDER]... MAP.tmx\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> searchPaths;
    std::string mapPath;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // The option needs a folder after it. As the last argument it matches no branch and ends
        // in the usage error.
        if (argument == "--search-path" && i + 1 < argc) {
            // `++i` consumes the folder, so it is not taken for the map. Relative folders are
            // resolved against the working directory; repeated options keep their order.
            searchPaths.push_back(std::filesystem::absolute(argv[++i]).string());
        } else if (argument == "--help" || argument == "-h") {
            // Help that was asked for is no error, so the code 2 from `usage` is dropped.
            usage();
            return 0;
        } else if (mapPath.empty() && !argument.empty() && argument[0] != '-') {
            // Only the first plain argument is the map; a second one is an error. A file name
            // starting with '-' has to be given with a path, as in ./-map.tmx.
            mapPath = argument;
        } else {
            return usage();
        }
    }
    if (mapPath.empty()) return usage();

    // Made absolute so that a bare file name has a parent folder: "a.tmx" alone would give an
    // empty one.
    const std::filesystem::path map = std::filesystem::absolute(mapPath);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // The root and search paths must be set before the load, which looks up external tilesets
    // through them.
    files.setResourceRoot(map.parent_path().string());
    files.setSearchPaths(searchPaths);

    engine::RefPtr<TiledMapInfo> info = TiledMapInfo::load(map.string());
    if (!info) {
        // Names the path as it was typed. Nothing has gone to stdout at this point, so a failed
        // run leaves no partial dump.
        std::fprintf(stderr, "tmx-dump: %s cannot be read as a map\n", mapPath.c_str());
        return 1;
    }
    const std::string out = dump(*info);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
