/*
 * Turns sprite sheets, stored as property lists, into named frames held in one table shared by all
 * sheets. The file-based loaders resolve the sheet to a full path, read it and settle on a
 * texture, then addFramesFromDictionary picks a reader by format and stores each frame under its
 * name and aliases. The table, the list of names per sheet and the set of loaded sheets must stay
 * in step: a sheet in that set is not read again, so the removal functions also take out sheets
 * that have no frames left.
 */
#include "engine/textures/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PropertyList.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

std::unique_ptr<SpriteFrameCache> s_instance;

// What one frame entry of a sheet says, in the sheet's pixels.
struct FrameEntry {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    // Filled by the format 3 reader; the other formats leave it empty.
    std::vector<std::string> aliases;
};

// A key holding a null value counts as absent, so it gets the same default as a missing one. The
// pointer leads into the map and must not outlive it.
const Value* member(const ValueMap& map, const char* key) {
    auto found = map.find(key);
    return found == map.end() || found->second.isNull() ? nullptr : &found->second;
}

// "{1,2}" -> {1, 2}; "{{1,2},{3,4}}" -> {1, 2, 3, 4}. Nothing when the text is not `count`
// numbers in braces.
std::optional<std::vector<float>> parseNumbers(const std::string& text, std::size_t count) {
    // Braces turn into spaces and the commas then split the numbers, so "{{1,2},{3,4}}" gives the
    // pieces "  1", "2 ", " 3" and "4  ". Nesting is checked for balance alone.
    std::string cleaned;
    int depth = 0;
    for (char c : text) {
        if (c == '{') {
            ++depth;
            cleaned += ' ';
        } else if (c == '}') {
            // Catches a brace closed before it was opened; "}1,2{" would pass the final balance
            // check, since its depth ends at 0.
            if (--depth < 0) return std::nullopt;
            cleaned += ' ';
        } else {
            cleaned += c;
        }
    }
    if (depth != 0) return std::nullopt;
    std::vector<float> numbers;
    std::size_t start = 0;
    // The comparison includes the end of the text so that a trailing comma yields one last empty
    // piece, which is then rejected: "1,2," does not pass as two numbers.
    while (start <= cleaned.size()) {
        std::size_t end = cleaned.find(',', start);
        if (end == std::string::npos) end = cleaned.size();
        const std::string piece = cleaned.substr(start, end - start);
        char* parsedEnd = nullptr;
        const float value = std::strtof(piece.c_str(), &parsedEnd);
        const char* pieceEnd = piece.c_str() + piece.size();
        const bool onlySpaces =
            std::all_of(static_cast<const char*>(parsedEnd), pieceEnd, [](char c) { return c == ' '; });
        // Refuses a piece with no number, one with something other than spaces after it, such as
        // "12px", and values like "nan" or "1e99", which is infinite as a float.
        if (parsedEnd == piece.c_str() || !onlySpaces || !std::isfinite(value)) return std::nullopt;
        numbers.push_back(value);
        start = end + 1;
    }
    if (numbers.size() != count) return std::nullopt;
    return numbers;
}

std::optional<Rect> parseRect(const Value* value) {
    if (!value || value->getType() != Value::Type::STRING) return std::nullopt;
    auto n = parseNumbers(value->asString(), 4);
    // A negative width or height makes the rectangle unreadable, while a negative origin is
    // accepted.
    if (!n || (*n)[2] < 0 || (*n)[3] < 0) return std::nullopt;
    return Rect((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
}

std::optional<Vec2> parsePoint(const Value* value) {
    if (!value || value->getType() != Value::Type::STRING) return std::nullopt;
    auto n = parseNumbers(value->asString(), 2);
    if (!n) return std::nullopt;
    return Vec2((*n)[0], (*n)[1]);
}

std::optional<Size> parseSize(const Value* value) {
    auto point = parsePoint(value);
    if (!point) return std::nullopt;
    // Signs are dropped here, unlike in parseRect: "{-32,16}" reads as 32 by 16.
    return Size(std::fabs(point->x), std::fabs(point->y));
}

// An optional key: its default when absent, nothing when present but unreadable.
template <class T, class Parse>
std::optional<T> optionalKey(const ValueMap& map, const char* key, const T& fallback, Parse parse) {
    const Value* value = member(map, key);
    if (!value) return fallback;
    return parse(value);
}

// Format 0 spreads the values over flat numeric keys. The four of the rectangle are required and
// must be numbers; offsets default to 0 and the original size to that of the rectangle, so an
// entry with just those four describes an untrimmed picture. This format has no rotation.
std::optional<FrameEntry> readFormat0(const ValueMap& entry) {
    for (const char* key : {"x", "y", "width", "height"}) {
        if (!member(entry, key) || !member(entry, key)->isNumber()) return std::nullopt;
    }
    auto number = [&](const char* key, float fallback) {
        const Value* value = member(entry, key);
        return value ? value->asFloat() : fallback;
    };
    FrameEntry frame;
    frame.rect = Rect(number("x", 0), number("y", 0), number("width", 0), number("height", 0));
    if (frame.rect.size.width < 0 || frame.rect.size.height < 0) return std::nullopt;
    frame.offset = Vec2(number("offsetX", 0), number("offsetY", 0));
    frame.originalSize = Size(std::fabs(number("originalWidth", frame.rect.size.width)),
                              std::fabs(number("originalHeight", frame.rect.size.height)));
    return frame;
}

std::optional<FrameEntry> readFormat1or2(const ValueMap& entry, int format) {
    auto rect = parseRect(member(entry, "frame"));
    if (!rect) return std::nullopt;
    auto offset = optionalKey<Vec2>(entry, "offset", Vec2::ZERO, parsePoint);
    auto source = optionalKey<Size>(entry, "sourceSize", rect->size, parseSize);
    // A missing key has already been given its default, so an empty result means the key was there
    // but unreadable, and the whole frame is refused.
    if (!offset || !source) return std::nullopt;
    FrameEntry frame;
    frame.rect = *rect;
    // Format 1 ignores a "rotated" key even if the entry has one.
    frame.rotated = format == 2 && member(entry, "rotated") && member(entry, "rotated")->asBool();
    frame.offset = *offset;
    frame.originalSize = *source;
    return frame;
}

std::optional<FrameEntry> readFormat3(const ValueMap& entry) {
    auto textureRect = parseRect(member(entry, "textureRect"));
    if (!textureRect) return std::nullopt;
    auto size = optionalKey<Size>(entry, "spriteSize", textureRect->size, parseSize);
    auto offset = optionalKey<Vec2>(entry, "spriteOffset", Vec2::ZERO, parsePoint);
    if (!size || !offset) return std::nullopt;
    // The untrimmed size falls back to the sprite size, which may itself be a default, so that one
    // has to be read and checked first.
    auto source = optionalKey<Size>(entry, "spriteSourceSize", *size, parseSize);
    if (!source) return std::nullopt;
    FrameEntry frame;
    // The origin comes from the texture rectangle and the extent from the sprite size:
    // "{{10,20},{64,32}}" with a spriteSize of "{60,30}" gives a 60x30 region at (10, 20).
    frame.rect = Rect(textureRect->origin, *size);
    frame.rotated = member(entry, "textureRotated") && member(entry, "textureRotated")->asBool();
    frame.offset = *offset;
    frame.originalSize = *source;
    if (const Value* aliases = member(entry, "aliases")) {
        for (const Value& alias : aliases->asValueVector()) {
            if (alias.getType() == Value::Type::STRING && !alias.asString().empty()) {
                frame.aliases.push_back(alias.asString());
            }
        }
    }
    return frame;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // The slash is kept so that a file name can be appended directly: "ui/menu.plist" gives "ui/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder, not to an extension: "v1.2/menu" becomes
    // "v1.2/menu.png", while "ui/menu.plist" becomes "ui/menu.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
    return path.substr(0, dot) + ".png";
}

// The sheet's folder first, then the search paths; "" when neither has the file.
std::string resolveImage(const std::string& name, const std::string& sheetFolder) {
    if (name.empty()) return {};
    FileUtils& files = FileUtils::getInstance();
    // An absolute name already says where the file is, so it is not joined to the sheet's folder.
    if (!FileUtils::isAbsolutePath(name) && !sheetFolder.empty()) {
        const std::string beside = sheetFolder + name;
        if (files.isFileExist(beside)) return beside;
    }
    return files.fullPathForFilename(name);
}

Texture2D* loadTexture(const std::string& fullPath) {
    if (fullPath.empty()) return nullptr;
    return Director::getInstance()->getTextureCache()->addImage(fullPath);
}

// The sheet's dictionary, or nothing when the file is not a property list holding one (logged, so a
// damaged sheet is found at once rather than by the sprites it leaves out).
std::optional<ValueMap> readSheet(const std::string& fullPath, const std::string& plist) {
    Value sheet = PropertyList::parse(FileUtils::getInstance().getStringFromFile(fullPath));
    if (sheet.getType() == Value::Type::MAP) return std::move(sheet.asValueMap());
    log::unreadableFile(
        plist, sheet.isNull() ? "not a well-formed property list" : "its top level is not a dictionary");
    return std::nullopt;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    if (!s_instance) s_instance.reset(new SpriteFrameCache());
    return *s_instance;
}

// Drops the cache's own references; a frame that something else retains lives on.
void SpriteFrameCache::destroyInstance() {
    s_instance.reset();
}

// The full path serves as the key, so different spellings that resolve to one file count as the
// same sheet. An empty result tells the loaders that there is no such sheet.
std::string SpriteFrameCache::sheetKey(const std::string& plist) const {
    if (plist.empty()) return {};
    return FileUtils::getInstance().fullPathForFilename(plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const std::string key = sheetKey(plist);
    if (key.empty()) {
        log::warning("SpriteFrameCache: sheet '" + plist + "' not found");
        return;
    }
    // Returns before reading anything, so frames removed one by one do not come back through a
    // second load while the sheet still has others; removeSpriteFramesFromFile has to come first.
    if (_loadedSheets.count(key)) return;
    const std::optional<ValueMap> read = readSheet(key, plist);
    if (!read) return;
    const ValueMap& sheet = *read;

    // The image the sheet names, beside the sheet or on the search paths; else the sheet's own name.
    std::string imagePath;
    if (const Value* metadata = member(sheet, "metadata")) {
        const ValueMap& meta = metadata->asValueMap();
        for (const char* name : {"textureFileName", "realTextureFileName"}) {
            const Value* value = member(meta, name);
            // The second key is tried when the first is absent or its image cannot be found.
            if (value && imagePath.empty()) imagePath = resolveImage(value->asString(), folderOf(key));
        }
    }
    if (imagePath.empty()) imagePath = resolveImage(withPngExtension(plist), folderOf(key));
    Texture2D* texture = loadTexture(imagePath);
    if (!texture) log::warning("SpriteFrameCache: the image of sheet '" + plist + "' is missing");
    // The frames are added even with a null texture, and the sheet then counts as loaded: once the
    // image turns up, the sheet must be removed and added again to use it.
    addFramesFromDictionary(sheet, texture, key);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
    const std::string key = sheetKey(plist);
    if (key.empty()) {
        log::warning("SpriteFrameCache: sheet '" + plist + "' not found");
        return;
    }
    // A name given by the caller is looked up on the search paths first and beside the sheet
    // second, the reverse of the order for names found in the sheet.
    std::string imagePath = FileUtils::getInstance().fullPathForFilename(textureFileName);
    if (imagePath.empty()) imagePath = resolveImage(textureFileName, folderOf(key));
    addSpriteFramesWithFile(plist, loadTexture(imagePath));
}

// Uses the texture as given and does not look at the image names in the sheet's metadata.
void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    const std::string key = sheetKey(plist);
    if (key.empty()) {
        log::warning("SpriteFrameCache: sheet '" + plist + "' not found");
        return;
    }
    if (_loadedSheets.count(key)) return;
    const std::optional<ValueMap> sheet = readSheet(key, plist);
    if (!sheet) return;
    if (!texture) log::warning("SpriteFrameCache: the image of sheet '" + plist + "' is missing");
    addFramesFromDictionary(*sheet, texture, key);
}

void SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent,
                                                      const std::string& textureFileName) {
    const std::string imagePath = FileUtils::getInstance().fullPathForFilename(textureFileName);
    // Content without a file has no path to serve as key, so it is never marked as loaded and the
    // same content can be added repeatedly, its frames replacing the earlier ones.
    addFramesFromDictionary(PropertyList::parseDictionary(plistContent), loadTexture(imagePath),
                            std::string());
}

void SpriteFrameCache::addFramesFromDictionary(const ValueMap& sheet, Texture2D* texture,
                                               const std::string& key) {
    const Value* frames = member(sheet, "frames");
    if (!frames || frames->getType() != Value::Type::MAP) {
        log::warning("SpriteFrameCache: sheet '" + key + "' has no frames");
        return;
    }
    // A sheet that states no format is read as format 0.
    int format = 0;
    if (const Value* metadata = member(sheet, "metadata")) {
        if (const Value* value = member(metadata->asValueMap(), "format")) format = value->asInt();
    }
    if (format < 0 || format > 3) {
        log::warning(log::format("SpriteFrameCache: sheet '%s' has unknown format %d", key.c_str(), format));
        return;
    }

    // Taken after the checks above, so a refused sheet leaves no entry behind and can be tried
    // again.
    std::vector<std::string>& added = _framesBySheet[key];
    for (const auto& [name, value] : frames->asValueMap()) {
        if (name.empty() || value.getType() != Value::Type::MAP) continue;
        const ValueMap& entry = value.asValueMap();
        std::optional<FrameEntry> read = format == 0   ? readFormat0(entry)
                                         : format == 3 ? readFormat3(entry)
                                                       : readFormat1or2(entry, format);
        if (!read) {
            log::warning("SpriteFrameCache: frame '" + name + "' of sheet '" + key + "' cannot be read");
            // One unreadable entry costs just that frame; the rest of the sheet still loads.
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTextureInPixels(texture, read->rect, read->rotated,
                                                                    read->offset, read->originalSize);
        if (!frame) continue;
        // A frame already stored under this name, from whichever sheet, is replaced.
        _frames[name] = frame;
        added.push_back(name);
        for (const std::string& alias : read->aliases) {
            // An alias refers to the same frame object, not to a copy; removeUnusedSpriteFrames
            // relies on this when it counts entries.
            _frames[alias] = frame;
            added.push_back(alias);
        }
    }
    if (!key.empty()) _loadedSheets.insert(key);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName) {
    if (!frame || frameName.empty()) return;
    // A frame added this way is not listed under any sheet.
    _frames[frameName] = frame;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    if (plist.empty()) return false;
    // The text as given is tried first, which answers for a full path without a file lookup.
    return _loadedSheets.count(plist) > 0 || _loadedSheets.count(sheetKey(plist)) > 0;
}

// The caller borrows the frame and must retain it if it has to survive removal from the cache.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = _frames.find(name);
    return found == _frames.end() ? nullptr : found->second.get();
}

std::vector<std::string> SpriteFrameCache::getSpriteFrameNames() const {
    std::vector<std::string> names;
    names.reserve(_frames.size());
    for (const auto& [name, frame] : _frames) names.push_back(name);
    // Sorting makes the result independent of the table's internal order.
    std::sort(names.begin(), names.end());
    return names;
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _framesBySheet.clear();
    _loadedSheets.clear();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    _frames.erase(name);
    forgetEmptySheets();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string key = sheetKey(plist);
    // When the path no longer resolves, for instance because the file is gone, a caller can still
    // name the sheet by the full path it was loaded under.
    if (!_framesBySheet.count(key)) key = plist;
    auto found = _framesBySheet.find(key);
    if (found == _framesBySheet.end()) return;
    for (const std::string& name : found->second) _frames.erase(name);
    _framesBySheet.erase(found);
    // Without this the sheet would still count as loaded and could not be added again.
    _loadedSheets.erase(key);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    if (!texture) return;
    std::erase_if(_frames, [texture](const auto& item) { return item.second->getTexture() == texture; });
    forgetEmptySheets();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A frame listed under several names (aliases) is unused when only those entries hold it.
    std::unordered_map<const SpriteFrame*, unsigned> entries;
    // Entries are counted before anything is erased, because erasing lowers the reference counts
    // that the next step compares with them.
    for (const auto& [name, frame] : _frames) ++entries[frame.get()];
    std::erase_if(_frames, [&entries](const auto& item) {
        // A frame with one name and two aliases has three entries: a count of 3 means nobody else
        // holds it, 4 that someone does. Erasing its first entry lowers the count to 2 against the
        // recorded 3, so the test must be "at most" rather than "equal" for the other two to go as
        // well.
        return item.second->getReferenceCount() <= entries[item.second.get()];
    });
    forgetEmptySheets();
}

// Brings the per-sheet lists back in line after frames were erased directly from the table. A
// sheet that keeps at least one name stays loaded; one that has none left is forgotten, so it can
// be read again.
void SpriteFrameCache::forgetEmptySheets() {
    for (auto it = _framesBySheet.begin(); it != _framesBySheet.end();) {
        auto& names = it->second;
        std::erase_if(names, [this](const std::string& name) { return !_frames.count(name); });
        if (names.empty()) {
            // This must come before the erase below, which destroys the key that the iterator
            // refers to.
            _loadedSheets.erase(it->first);
            it = _framesBySheet.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
