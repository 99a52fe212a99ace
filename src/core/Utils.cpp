/*
 * Converts texts, JSON members, colours, skeleton slots and clock readings into plain values,
 * mostly answering input that does not fit with a default or an empty result. The JSON getters
 * share findMember for the lookup and then check the kind themselves; both colour parsers check
 * the length before readHexPairs indexes the text. Clock values are read anew at each call, so two
 * separate calls can fall on either side of a tick.
 */
#include "core/Utils.h"

#include "engine/base/Value.h"
#include "engine/nodes/Node.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "spine/Attachment.h"
#include "spine/Skeleton.h"

#include <cstdio>

namespace {

// The member of that name, or null when the value is not an object or has no such member. The first
// of two equal names counts.
const rapidjson::Value* findMember(const rapidjson::Value& object, const char* name) {
    // RapidJSON's FindMember asserts on a value that is not an object, so the kind is checked
    // first.
    if (!object.IsObject() || !name) return nullptr;
    auto member = object.FindMember(name);
    return member == object.MemberEnd() ? nullptr : &member->value;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Negative, so that callers can tell a bad character from the digit 0.
    return -1;
}

// Reads `count` hexadecimal pairs from the start of the text. A pair that cannot be read leaves its
// component and the following ones at 0.
void readHexPairs(const std::string& text, std::uint8_t* components, int count) {
    // Zeroed up front so that the early return below leaves no component unset: "FFZZ10" gives
    // 255, 0, 0.
    for (int i = 0; i < count; ++i) components[i] = 0;
    for (int i = 0; i < count; ++i) {
        // The text must hold at least 2 * count characters; nothing here checks it. "1F" reads as
        // 1 * 16 + 15 = 31.
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return;
        components[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
}

engine::Clock::LocalTime localNow() { return engine::Clock::getInstance().localNow(); }

}  // namespace

// ---- texts

std::vector<std::string> Utils::parseString(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Each search starts just past the last delimiter, so two in a row give an empty piece: "a,,b"
    // becomes "a", "", "b".
    for (std::size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // A delimiter at the very end adds no empty piece: "a,b," gives two pieces, and an empty text
    // gives none.
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

void Utils::getRectFromString(engine::Rect& rect, const std::string& text) {
    if (text.empty()) return;
    const std::vector<std::string> pieces = parseString(text, ',');
    // A trailing comma is tolerated, since it adds no piece: "1,2,3,4," still counts as four.
    if (pieces.size() != 4) return;
    auto number = [](const std::string& piece) { return engine::Value(piece).asFloat(); };
    rect = engine::Rect(number(pieces[0]), number(pieces[1]), number(pieces[2]), number(pieces[3]));
}

std::string Utils::formatStringWithCommas(const std::string& digits) {
    // A comma before every group of three counted from the end.
    std::string result;
    // Room for the digits and the most commas they can need: 7 + 7 / 3 = 9 for "1,234,567".
    result.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For "1234567" the commas go in at i = 1 (6 digits left) and i = 4 (3 left). The test on
        // i keeps "123" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) result.push_back(',');
        result.push_back(digits[i]);
    }
    return result;
}

const std::vector<std::string>& Utils::getImageExtensions() {
    // The order is the priority in getFileName: with both a .png and a .jpg present, the .png is
    // taken.
    static const std::vector<std::string> extensions{".pvr.ccz", ".png", ".jpg"};
    return extensions;
}

void Utils::getFileName(std::string& name) {
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    for (const std::string& extension : getImageExtensions()) {
        if (files.isFileExist(name + extension)) {
            name += extension;
            return;
        }
    }
    name.clear();
}

// ---- JSON members

bool Utils::getBool(const rapidjson::Value& object, const char* name, bool defaultValue) {
    const rapidjson::Value* member = findMember(object, name);
    if (!member) return defaultValue;
    return member->IsTrue();
}

int Utils::getInt(const rapidjson::Value& object, const char* name, int defaultValue) {
    const rapidjson::Value* member = findMember(object, name);
    // A number written as 3.0, or one outside the range of int, is not an int to RapidJSON and
    // gives the default.
    if (!member || !member->IsInt()) return defaultValue;
    return member->GetInt();
}

float Utils::getFloat(const rapidjson::Value& object, const char* name, float defaultValue) {
    const rapidjson::Value* member = findMember(object, name);
    if (!member || !member->IsNumber()) return defaultValue;
    return member->GetFloat();
}

std::string Utils::getString(const rapidjson::Value& object, const char* name, const std::string& defaultValue) {
    const rapidjson::Value* member = findMember(object, name);
    if (!member || !member->IsString()) return defaultValue;
    // The length is passed along, so a null character inside the text does not cut it short.
    return std::string(member->GetString(), member->GetStringLength());
}

// ---- colours

engine::Color3B Utils::stringToColor3B(const std::string& text) {
    // Only a short text turns white; a bad digit leaves zeros instead, so "12GG56" gives (18, 0,
    // 0).
    if (text.size() < 6) return engine::Color3B(255, 255, 255);
    std::uint8_t rgb[3];
    readHexPairs(text, rgb, 3);
    return engine::Color3B(rgb[0], rgb[1], rgb[2]);
}

engine::Color4B Utils::stringToColor4B(const std::string& text) {
    // The exact length picks the layout, so seven characters give white. "FF000080" is red with
    // alpha 128.
    if (text.size() == 6) {
        std::uint8_t rgb[3];
        readHexPairs(text, rgb, 3);
        return engine::Color4B(rgb[0], rgb[1], rgb[2], 255);
    }
    if (text.size() == 8) {
        std::uint8_t rgba[4];
        readHexPairs(text, rgba, 4);
        return engine::Color4B(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    return engine::Color4B(255, 255, 255, 255);
}

// ---- skeletons

std::vector<engine::Vec2> Utils::getPolygonBody(spine::Slot* slot, const engine::Vec2& offset, int direction) {
    std::vector<engine::Vec2> polygon;
    getPolygonBody(slot, offset, direction, polygon);
    return polygon;
}

void Utils::getPolygonBody(spine::Slot* slot, const engine::Vec2& offset, int direction,
                           std::vector<engine::Vec2>& polygon) {
    // Cleared ahead of every early return, so a caller reusing its list never keeps the last
    // frame's polygon.
    polygon.clear();
    // 1. A hidden or collapsed part (a bone scaled to nothing) has no body.
    if (!slot) return;
    const spine::Bone& bone = slot->getBone();
    // A negative scale counts as collapsed too. Only the slot's own bone is looked at, not its
    // parents.
    if (bone.getScaleX() <= 0.0f || bone.getScaleY() <= 0.0f) return;
    // A plain image has no polygon of its own.
    const auto* attachment = dynamic_cast<const spine::VertexAttachment*>(slot->getAttachment());
    // The cast gives null both for an empty slot and for an attachment without vertices of its
    // own.
    if (!attachment || attachment->vertices.empty()) return;
    // 2-3. Skeleton coordinates, mirrored with the facing, then moved by the offset. The runtime
    // writes them into a list kept from call to call (the engine thread's alone).
    static std::vector<float> world;
    attachment->computeWorldVertices(*slot, world);
    const auto side = static_cast<float>(direction);
    // The list holds x, y pairs. With offset (100, 50) and direction -1, the vertex (20, 30) lands
    // at (80, 80); y is never mirrored. Writing i + 1 < size avoids an unsigned wrap-around on an
    // empty list.
    for (std::size_t i = 0; i + 1 < world.size(); i += 2) polygon.emplace_back(offset.x + world[i] * side, offset.y + world[i + 1]);
}

// ---- node trees

void Utils::pauseNode(engine::Node* node) {
    if (!node) return;
    node->pause();
    for (engine::Node* child : node->getChildren()) pauseNode(child);
}

void Utils::resumeNode(engine::Node* node) {
    if (!node) return;
    node->resume();
    for (engine::Node* child : node->getChildren()) resumeNode(child);
}

bool Utils::isNodeVisible(const engine::Node* node) {
    for (const engine::Node* current = node; current; current = current->getParent()) {
        // A node's own flag says nothing of its parents, so the first hidden one on the way up
        // settles it.
        if (!current->isVisible()) return false;
    }
    return true;
}

// ---- local date and clock

std::int64_t Utils::getSeconds() { return engine::Clock::getInstance().now(); }
int Utils::getDayPlay() { return localNow().yearDay; }
// The clock gives the full year, so 2024 becomes 124.
int Utils::getYearPlay() { return localNow().year - 1900; }
int Utils::getHourNow() { return localNow().hour; }
int Utils::getMinuteNow() { return localNow().minute; }
int Utils::getSecondNow() { return localNow().second; }

int Utils::getSecondOnDay() {
    // One reading for all three fields: separate ones could mix 10:59 with second 0 of 11:00.
    // 01:02:03 gives 3 + 120 + 3600 = 3723.
    const engine::Clock::LocalTime now = localNow();
    return now.second + 60 * now.minute + 3600 * now.hour;
}

// ---- countdown texts

std::string Utils::secondtoTime(int seconds) {
    if (seconds < 0) return "00:00";
    char text[32];
    // Hours are not split off: 3725 seconds show as "62:05".
    std::snprintf(text, sizeof(text), "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

std::string Utils::timeExistPack(int seconds) {
    if (seconds < 0) return "0D 0S";
    const int days = seconds / 86400;
    const int hours = (seconds % 86400) / 3600;
    const int minutes = (seconds % 3600) / 60;
    const int rest = seconds % 60;
    auto unit = [](int amount, char letter) { return std::to_string(amount) + letter; };

    if (seconds < 86400) {
        // Below an hour both units are shown, even at zero: 45 gives "0M 45S".
        if (seconds % 86400 < 3600) return unit(minutes, 'M') + " " + unit(rest, 'S');
        std::string text = unit(hours, 'H') + " ";
        // A zero unit is passed over for the next smaller one: 7205 gives "2H 5S", while 7200
        // gives "2H " with its trailing space.
        if (minutes >= 1) return text + unit(minutes, 'M');
        if (rest >= 1) return text + unit(rest, 'S');
        return text;
    }
    // From a day up, one more unit follows at most: 90061 gives "1D 1H", its minute and second
    // dropped, and 86405 gives "1D 5S".
    std::string text = unit(days, 'D') + " ";
    if (hours >= 1) return text + unit(hours, 'H');
    if (minutes >= 1) return text + unit(minutes, 'M');
    if (rest >= 1) return text + unit(rest, 'S');
    return text;
}
