#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RgbaImage.h"

namespace content_pack {

// One TrueType face at one pixel size, through FreeType: glyph coverage and text drawn into a
// picture. Text is taken byte by byte; bytes outside printable ASCII are drawn as '?'.
class FontFace {
public:
    struct Glyph {
        int width = 0, height = 0;
        int left = 0;  // from the pen to the bitmap's left edge
        int top = 0;   // from the baseline up to the bitmap's top edge
        int advance = 0;
        std::vector<std::uint8_t> coverage;  // width x height, rows top first
    };

    // Null when the file cannot be read as a font.
    static std::unique_ptr<FontFace> open(const std::string& path, int pixelSize);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int pixelSize() const { return _pixelSize; }
    int ascender() const;
    int descender() const;  // negative: below the baseline
    int lineHeight() const;
    std::string familyName() const;

    std::optional<Glyph> glyph(char32_t character) const;
    int measure(const std::string& text) const;
    void drawText(RgbaImage& image, int x, int baseline, const std::string& text, Rgba colour) const;

private:
    FontFace() = default;
    struct Library;
    std::shared_ptr<Library> _library;
    void* _face = nullptr;  // FT_Face, kept out of the header
    int _pixelSize = 0;
};

}  // namespace content_pack
