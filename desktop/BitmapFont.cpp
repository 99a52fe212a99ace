/*
 * Turns the text description of a bitmap font into lookup tables for glyphs, kerning and page
 * image paths. load reads the whole file and hands its text to parse along with the folder it came
 * from. parse goes line by line: readLine splits a line into a tag and a map of strings, number
 * converts the entries, and the tag picks the table to fill. The result is handed out as a shared
 * pointer to const, so after parsing the lookups only read.
 */
#include "BitmapFont.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Left goes in the upper 32 bits and right in the lower, so order counts: (65, 86) gives
// 0x4100000056, (86, 65) gives 0x5600000041. The cast must come before the shift, as a 32-bit
// value cannot be shifted by 32.
std::uint64_t pairKey(char32_t left, char32_t right) {
    return (std::uint64_t(left) << 32) | right;
}

// The tag of a line and its key=value pairs; values may be quoted.
std::string readLine(const std::string& line, std::unordered_map<std::string, std::string>& pairs) {
    // parse reuses one map for all lines; without this, a key missing here would keep the previous
    // line's value.
    pairs.clear();
    std::size_t i = line.find_first_of(" \t");
    const std::string tag = line.substr(0, i);
    while (i != std::string::npos && i < line.size()) {
        i = line.find_first_not_of(" \t\r", i);
        if (i == std::string::npos) break;
        const std::size_t equals = line.find('=', i);
        const std::size_t space = line.find_first_of(" \t", i);
        // A word with no '=' of its own is skipped: in "info bold size=32" the blank after "bold"
        // comes before the '=', so reading resumes at "size".
        if (equals == std::string::npos || (space != std::string::npos && space < equals)) {
            i = space;
            continue;
        }
        const std::string key = line.substr(i, equals - i);
        std::size_t valueStart = equals + 1;
        std::size_t valueEnd;
        if (valueStart < line.size() && line[valueStart] == '"') {
            ++valueStart;
            // A quoted value may hold blanks: face="My Font" gives My Font. Without a closing
            // quote it runs to the end of the line and ends the loop.
            valueEnd = line.find('"', valueStart);
            i = valueEnd == std::string::npos ? std::string::npos : valueEnd + 1;
        } else {
            valueEnd = line.find_first_of(" \t\r", valueStart);
            i = valueEnd;
        }
        pairs[key] = line.substr(valueStart,
                                 valueEnd == std::string::npos ? std::string::npos : valueEnd - valueStart);
    }
    return tag;
}

// A missing key and a value that doesn't start with a number both give 0, so callers can't tell
// them from a written 0.
int number(const std::unordered_map<std::string, std::string>& pairs, const char* key) {
    const auto found = pairs.find(key);
    return found == pairs.end() ? 0 : std::atoi(found->second.c_str());
}

}  // namespace

std::shared_ptr<const BitmapFont> BitmapFont::load(const std::string& fntPath) {
    std::ifstream in(fntPath, std::ios::binary);
    if (!in) return nullptr;
    std::stringstream text;
    text << in.rdbuf();
    const std::size_t slash = fntPath.rfind('/');
    // The slash is kept so that a page name can be appended directly: "fonts/a.fnt" gives
    // "fonts/".
    return parse(text.str(), slash == std::string::npos ? std::string() : fntPath.substr(0, slash + 1));
}

std::shared_ptr<const BitmapFont> BitmapFont::parse(const std::string& text, const std::string& folder) {
    auto font = std::make_shared<BitmapFont>();
    std::istringstream lines(text);
    std::unordered_map<std::string, std::string> pairs;
    for (std::string line; std::getline(lines, line);) {
        const std::string tag = readLine(line, pairs);
        if (tag == "info") {
            // The sign is dropped, so a size of -32 is stored as 32.
            font->_size = std::abs(number(pairs, "size"));
        } else if (tag == "common") {
            font->_lineHeight = number(pairs, "lineHeight");
        } else if (tag == "page" && pairs.count("file")) {
            const std::string& file = pairs["file"];
            // A page stays beside its description: no folder climbing, no absolute paths.
            if (file.empty() || file[0] == '/' || file.find("..") != std::string::npos) continue;
            font->_pages[number(pairs, "id")] = folder + file;
        } else if (tag == "char") {
            const int id = number(pairs, "id");
            if (id < 0 || id > 0x10FFFF) continue;
            Glyph& glyph = font->_glyphs[static_cast<char32_t>(id)];
            glyph.x = number(pairs, "x");
            glyph.y = number(pairs, "y");
            glyph.width = number(pairs, "width");
            glyph.height = number(pairs, "height");
            glyph.xOffset = number(pairs, "xoffset");
            glyph.yOffset = number(pairs, "yoffset");
            glyph.xAdvance = number(pairs, "xadvance");
            glyph.page = number(pairs, "page");
        } else if (tag == "kerning") {
            const int first = number(pairs, "first"), second = number(pairs, "second");
            if (first >= 0 && second >= 0) {
                font->_kerning[pairKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] =
                    number(pairs, "amount");
            }
        }
    }
    // Checked before the size fallback below, which relies on a positive line height.
    if (font->_glyphs.empty() || font->_lineHeight <= 0) return nullptr;
    if (font->_size <= 0) font->_size = font->_lineHeight;
    return font;
}

// The pointer leads into the font's own table, so the caller must keep the font alive while using
// it.
const BitmapFont::Glyph* BitmapFont::glyph(char32_t character) const {
    const auto found = _glyphs.find(character);
    return found == _glyphs.end() ? nullptr : &found->second;
}

int BitmapFont::kerning(char32_t left, char32_t right) const {
    const auto found = _kerning.find(pairKey(left, right));
    return found == _kerning.end() ? 0 : found->second;
}

std::string BitmapFont::pagePath(int page) const {
    const auto found = _pages.find(page);
    return found == _pages.end() ? std::string() : found->second;
}
