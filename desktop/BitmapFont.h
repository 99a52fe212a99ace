#pragma once

#include <memory>
#include <string>
#include <unordered_map>

// What the host needs of a bitmap font (.fnt, text format) to draw it: each character's cell on
// its page, its offsets and advance, and the page images. The engine reads the same file for
// measurement only.
class BitmapFont {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;  // on the page, pixels from its top left
        int xOffset = 0, yOffset = 0;             // from the pen and the line's top
        int xAdvance = 0;
        int page = 0;
    };

    // Null when the file cannot be read or describes no character.
    static std::shared_ptr<const BitmapFont> load(const std::string& fntPath);
    static std::shared_ptr<const BitmapFont> parse(const std::string& text, const std::string& folder);

    const Glyph* glyph(char32_t character) const;
    int kerning(char32_t left, char32_t right) const;
    int size() const { return _size; }
    int lineHeight() const { return _lineHeight; }
    // Full path of a page image; "" for an unknown page.
    std::string pagePath(int page) const;

private:
    int _size = 0;
    int _lineHeight = 0;
    std::unordered_map<char32_t, Glyph> _glyphs;
    std::unordered_map<std::uint64_t, int> _kerning;
    std::unordered_map<int, std::string> _pages;
};
