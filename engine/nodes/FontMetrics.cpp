/*
 * Measures characters for text layout from one of three sources behind a common interface: fixed
 * factors, a FreeType face or a parsed .fnt description. The factories check their arguments, find
 * or load the font data in a cache keyed by full path, and wrap it in a light object for one size.
 * Metrics of different sizes therefore share one face or description and keep it alive through a
 * shared pointer, even after purgeCache(). FreeType work and the bitmap cache have separate locks.
 */
#include "engine/nodes/FontMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Packs both characters into one map key, left in the high 32 bits, so order matters: 0x41 then
// 0x56 gives 0x4100000056, and the reverse pair has a different key.
std::uint64_t pairKey(char32_t left, char32_t right) {
    return (static_cast<std::uint64_t>(left) << 32) | static_cast<std::uint64_t>(right);
}

// ---- fixed

class FixedMetrics final : public FontMetrics {
public:
    FixedMetrics(float size, float advanceFactor, float lineHeightFactor)
        : _size(size), _advance(size * advanceFactor), _lineHeight(size * lineHeightFactor) {}
    float advance(char32_t) const override { return _advance; }
    float lineHeight() const override { return _lineHeight; }
    float fontSize() const override { return _size; }

private:
    float _size;
    float _advance;
    float _lineHeight;
};

// ---- TrueType

// One face, with the file bytes FreeType reads from for as long as the face lives.
struct Face {
    // FT_New_Memory_Face does not copy the bytes, so this buffer must not change or go away while
    // `face` is open. The destructor body closes the face before the members are destroyed, which
    // keeps that order.
    std::vector<std::uint8_t> data;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// FreeType faces are not safe to share between threads; every use goes through this lock.
struct FreeTypeLibrary {
    std::mutex mutex;
    FT_Library library = nullptr;
    // Open faces by full path. Metrics hold their own shared pointers, so removing an entry closes
    // a face only when no metrics use it.
    std::unordered_map<std::string, std::shared_ptr<Face>> faces;

    FreeTypeLibrary() {
        // A failed start leaves null, which openFace() checks, so each TrueType request then
        // returns null.
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~FreeTypeLibrary() {
        faces.clear();
        if (library) FT_Done_FreeType(library);
    }
};

// Never destroyed: faces handed out in metrics may outlive any static teardown order.
FreeTypeLibrary& freeType() {
    static FreeTypeLibrary* instance = new FreeTypeLibrary();
    return *instance;
}

// Caller holds the library lock.
std::shared_ptr<Face> openFace(FreeTypeLibrary& ft, const std::string& fullPath) {
    auto found = ft.faces.find(fullPath);
    if (found != ft.faces.end()) return found->second;
    auto face = std::make_shared<Face>();
    face->data = FileUtils::getInstance().getDataFromFile(fullPath);
    // Failures are not cached, so a later call for the same path reads the file again.
    if (!ft.library || face->data.empty() ||
        FT_New_Memory_Face(ft.library, face->data.data(), static_cast<FT_Long>(face->data.size()), 0,
                           &face->face) != 0) {
        // Keeps the Face destructor from closing a face that was never opened.
        face->face = nullptr;
        return nullptr;
    }
    // Character lookups below pass Unicode code points, so the face's Unicode map has to be the
    // selected one.
    FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
    ft.faces.emplace(fullPath, face);
    return face;
}

class TrueTypeMetrics final : public FontMetrics {
public:
    TrueTypeMetrics(std::shared_ptr<Face> face, float size) : _face(std::move(face)), _size(size) {}

    // Must succeed before the metrics are handed out, since it sets the line height. It takes the
    // library lock itself, so the caller must not hold it.
    bool initialize() {
        std::lock_guard<std::mutex> lock(freeType().mutex);
        if (!applySize()) return false;
        // FreeType gives scaled metrics in 1/64 units: a height of 1472 is 23. A face that reports
        // no height falls back to 1.2 times the size.
        _lineHeight = static_cast<float>(_face->face->size->metrics.height) / 64.0f;
        if (_lineHeight <= 0.0f) _lineHeight = _size * 1.2f;
        return true;
    }

    // Looks in this object's own cache first, so FreeType is asked once per character and size. A
    // failed query is cached as width 0 and is not tried again.
    float advance(char32_t character) const override {
        std::lock_guard<std::mutex> lock(freeType().mutex);
        auto found = _advances.find(character);
        if (found != _advances.end()) return found->second;
        float width = 0.0f;
        if (applySize()) {
            FT_Fixed fixed = 0;
            // A character the face lacks maps to glyph 0, so it gets the width of the
            // missing-glyph shape.
            const FT_UInt glyph = FT_Get_Char_Index(_face->face, character);
            if (FT_Get_Advance(_face->face, glyph, FT_LOAD_NO_HINTING, &fixed) == 0) {
                // Advances come as 16.16 fixed point, unlike the 1/64 units used for heights and
                // kerning: 655360 is 10.
                width = static_cast<float>(fixed) / 65536.0f;
            }
        }
        _advances.emplace(character, width);
        return width;
    }

    float kerning(char32_t left, char32_t right) const override {
        if (!FT_HAS_KERNING(_face->face)) return 0.0f;
        std::lock_guard<std::mutex> lock(freeType().mutex);
        const std::uint64_t key = pairKey(left, right);
        auto found = _kerning.find(key);
        if (found != _kerning.end()) return found->second;
        float amount = 0.0f;
        FT_Vector delta{};
        if (applySize() &&
            FT_Get_Kerning(_face->face, FT_Get_Char_Index(_face->face, left),
                           FT_Get_Char_Index(_face->face, right), FT_KERNING_UNFITTED, &delta) == 0) {
            // Unfitted kerning is in 1/64 units and not rounded to whole pixels, so -96 becomes
            // -1.5. Negative values pull the pair together.
            amount = static_cast<float>(delta.x) / 64.0f;
        }
        _kerning.emplace(key, amount);
        return amount;
    }

    float lineHeight() const override { return _lineHeight; }
    float fontSize() const override { return _size; }

private:
    // The face is shared by every size; set ours before each query. Caller holds the lock.
    bool applySize() const {
        // The size goes in as 1/64 points, and at 72 dpi a point is one pixel, so size 12 is
        // passed as 768 and results come back in the same units as `_size`. A width of 0 means the
        // same as the height.
        return FT_Set_Char_Size(_face->face, 0, static_cast<FT_F26Dot6>(std::lround(_size * 64.0f)), 72,
                                72) == 0;
    }

    std::shared_ptr<Face> _face;
    float _size;
    float _lineHeight = 0.0f;
    // Filled by const queries, hence mutable; both maps are touched only under the library lock.
    mutable std::unordered_map<char32_t, float> _advances;
    mutable std::unordered_map<std::uint64_t, float> _kerning;
};

// ---- bitmap fonts

struct BitmapFontData {
    float nativeSize = 0.0f;
    float lineHeight = 0.0f;
    std::unordered_map<char32_t, float> advances;
    std::unordered_map<std::uint64_t, float> kerning;
};

// key=value pairs of one line; values may be quoted.
std::unordered_map<std::string, std::string> readPairs(const std::string& line) {
    std::unordered_map<std::string, std::string> pairs;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        const std::string key = line.substr(keyStart, i - keyStart);
        if (i >= line.size() || line[i] != '=') continue;
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            value = line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? line.size() : end + 1;
        } else {
            const std::size_t valueStart = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        pairs[key] = value;
    }
    return pairs;
}

// Succeeds only if the whole value is a decimal integer: "12" passes, "12px" and "" do not. `out`
// may be written even when the result is false.
bool readNumber(const std::unordered_map<std::string, std::string>& pairs, const char* key, long& out) {
    auto found = pairs.find(key);
    if (found == pairs.end() || found->second.empty()) return false;
    char* end = nullptr;
    out = std::strtol(found->second.c_str(), &end, 10);
    return end && *end == '\0';
}

// Reads line by line, picks the record by its first word and ignores unknown or incomplete
// records. A repeated character or pair overwrites the earlier one.
std::shared_ptr<const BitmapFontData> parseBitmapFont(const std::string& text) {
    auto data = std::make_shared<BitmapFontData>();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t space = line.find_first_of(" \t");
        const std::string tag = line.substr(0, space);
        const auto pairs = readPairs(space == std::string::npos ? std::string() : line.substr(space));
        long a = 0, b = 0, c = 0;
        if (tag == "info" && readNumber(pairs, "size", a)) {
            // The size may be negative in the file; only its magnitude matters, so -32 is read as
            // 32.
            data->nativeSize = static_cast<float>(std::labs(a));
        } else if (tag == "common" && readNumber(pairs, "lineHeight", a)) {
            data->lineHeight = static_cast<float>(a);
        } else if (tag == "char" && readNumber(pairs, "id", a) && readNumber(pairs, "xadvance", b) &&
                   a >= 0 && a <= 0x10FFFF) {
            data->advances[static_cast<char32_t>(a)] = static_cast<float>(b);
        } else if (tag == "kerning" && readNumber(pairs, "first", a) && readNumber(pairs, "second", b) &&
                   readNumber(pairs, "amount", c) && a >= 0 && b >= 0 && a <= 0x10FFFF && b <= 0x10FFFF) {
            data->kerning[pairKey(static_cast<char32_t>(a), static_cast<char32_t>(b))] =
                static_cast<float>(c);
        }
    }
    // Without a line height or any character the text is unusable as a font; empty input ends here
    // too.
    if (data->lineHeight <= 0.0f || data->advances.empty()) return nullptr;
    // Guarantees a positive native size, which BitmapFontMetrics divides by.
    if (data->nativeSize <= 0.0f) data->nativeSize = data->lineHeight;
    return data;
}

class BitmapFontMetrics final : public FontMetrics {
public:
    // The initializers depend on each other, so the members must stay declared in the order data,
    // size, scale. A native size of 32 requested at 16 gives scale 0.5, and an xadvance of 20 then
    // measures 10.
    BitmapFontMetrics(std::shared_ptr<const BitmapFontData> data, float size)
        : _data(std::move(data)),
          _size(size > 0.0f ? size : _data->nativeSize),
          _scale(_size / _data->nativeSize) {}

    // A character the font lacks takes no room, as it is not drawn either.
    float advance(char32_t character) const override {
        auto found = _data->advances.find(character);
        return found == _data->advances.end() ? 0.0f : found->second * _scale;
    }
    float kerning(char32_t left, char32_t right) const override {
        auto found = _data->kerning.find(pairKey(left, right));
        return found == _data->kerning.end() ? 0.0f : found->second * _scale;
    }
    float lineHeight() const override { return _data->lineHeight * _scale; }
    float fontSize() const override { return _size; }

private:
    std::shared_ptr<const BitmapFontData> _data;
    float _size;
    float _scale;
};

std::mutex& bitmapFontMutex() {
    static std::mutex mutex;
    return mutex;
}

// Callers hold bitmapFontMutex() while they use the returned map.
std::unordered_map<std::string, std::shared_ptr<const BitmapFontData>>& bitmapFonts() {
    static std::unordered_map<std::string, std::shared_ptr<const BitmapFontData>> fonts;
    return fonts;
}

}  // namespace

std::shared_ptr<const FontMetrics> FontMetrics::fixed(float fontSize, float advanceFactor,
                                                      float lineHeightFactor) {
    return std::make_shared<FixedMetrics>(fontSize, advanceFactor, lineHeightFactor);
}

std::shared_ptr<const FontMetrics> FontMetrics::trueType(const std::string& fullPath, float fontSize) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative sizes.
    if (fullPath.empty() || !(fontSize > 0.0f)) return nullptr;
    std::shared_ptr<Face> face;
    {
        FreeTypeLibrary& ft = freeType();
        std::lock_guard<std::mutex> lock(ft.mutex);
        // The lock ends with this block because initialize() locks the same non-recursive mutex.
        face = openFace(ft, fullPath);
    }
    if (!face) return nullptr;
    auto metrics = std::make_shared<TrueTypeMetrics>(std::move(face), fontSize);
    if (!metrics->initialize()) return nullptr;
    return metrics;
}

std::shared_ptr<const FontMetrics> FontMetrics::bitmapFont(const std::string& fullPath, float fontSize) {
    if (fullPath.empty()) return nullptr;
    std::shared_ptr<const BitmapFontData> data;
    {
        std::lock_guard<std::mutex> lock(bitmapFontMutex());
        auto found = bitmapFonts().find(fullPath);
        if (found != bitmapFonts().end()) data = found->second;
    }
    if (!data) {
        // Reading and parsing run outside the lock, so a slow file does not hold up other fonts.
        // Two threads may parse the same file at once; emplace keeps the first result, and each
        // thread uses its own copy.
        data = parseBitmapFont(FileUtils::getInstance().getStringFromFile(fullPath));
        if (!data) return nullptr;
        std::lock_guard<std::mutex> lock(bitmapFontMutex());
        bitmapFonts().emplace(fullPath, data);
    }
    return std::make_shared<BitmapFontMetrics>(std::move(data), fontSize);
}

void FontMetrics::purgeCache() {
    {
        FreeTypeLibrary& ft = freeType();
        std::lock_guard<std::mutex> lock(ft.mutex);
        ft.faces.clear();
    }
    std::lock_guard<std::mutex> lock(bitmapFontMutex());
    bitmapFonts().clear();
}

}  // namespace engine
