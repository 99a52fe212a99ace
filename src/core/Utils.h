#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Node;
}
namespace spine {
class Slot;
}

// Helpers shared by every part of the game: texts, JSON members with defaults, colours, image files,
// skeleton-slot polygons, node trees, the local date and clock, countdown texts. None keeps state.
class Utils {
public:
    Utils() = delete;

    // ---- texts
    // Every piece before a delimiter, empty ones included; the rest after the last one when not empty.
    static std::vector<std::string> parseString(const std::string& text, char delimiter);
    // Four numbers "x,y,width,height"; any other count leaves the rectangle as it was.
    static void getRectFromString(engine::Rect& rect, const std::string& text);
    // "1234567" -> "1,234,567" (the decimal text of a non-negative amount).
    static std::string formatStringWithCommas(const std::string& digits);
    // Appends the first image extension for which a file exists, or empties the name.
    static void getFileName(std::string& name);
    static const std::vector<std::string>& getImageExtensions();

    // ---- members of a JSON object: the default when absent or of another kind
    static bool getBool(const rapidjson::Value& object, const char* name, bool defaultValue);
    static int getInt(const rapidjson::Value& object, const char* name, int defaultValue);
    // Any numeric form.
    static float getFloat(const rapidjson::Value& object, const char* name, float defaultValue);
    static std::string getString(const rapidjson::Value& object, const char* name, const std::string& defaultValue);

    // ---- colours from hexadecimal text, without prefix: white when the text does not fit
    // "RRGGBB", more characters ignored.
    static engine::Color3B stringToColor3B(const std::string& text);
    // Exactly "RRGGBB" (opaque) or "RRGGBBAA".
    static engine::Color4B stringToColor4B(const std::string& text);

    // ---- skeletons
    // The vertices of the slot's polygon or bounding-box attachment in skeleton coordinates, x times
    // direction (+1 or -1), then offset added. Empty for a missing, hidden or collapsed part.
    static std::vector<engine::Vec2> getPolygonBody(spine::Slot* slot, const engine::Vec2& offset, int direction);
    // The same into the caller's list, which keeps its room from frame to frame.
    static void getPolygonBody(spine::Slot* slot, const engine::Vec2& offset, int direction,
                               std::vector<engine::Vec2>& polygon);

    // ---- node trees: the node first, then each child's subtree in child order
    static void pauseNode(engine::Node* node);
    static void resumeNode(engine::Node* node);
    // The node and every ancestor are visible; true for null.
    static bool isNodeVisible(const engine::Node* node);

    // ---- local date and clock, from the engine's clock
    static std::int64_t getSeconds();
    // 0 (1 January) to 365.
    static int getDayPlay();
    // Year minus 1900.
    static int getYearPlay();
    static int getHourNow();
    static int getMinuteNow();
    static int getSecondNow();
    // Seconds since local midnight.
    static int getSecondOnDay();

    // ---- countdown texts
    // "MM:SS", minutes growing past two digits; "00:00" below zero.
    static std::string secondtoTime(int seconds);
    // The two largest units among days, hours, minutes and seconds: "1D 1H", "5M 30S", "2H ".
    static std::string timeExistPack(int seconds);
};
