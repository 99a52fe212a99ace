/*
 * Opens a font file through FreeType at one pixel size, renders characters to coverage bitmaps,
 * and measures or draws text with them. A FontFace comes only from open(), so the other methods
 * can rely on a loaded face with its size set. Both measure() and drawText() fetch each character
 * through glyph() and move by its advance, so a measured width matches the distance the pen
 * travels. Each glyph() call renders into the face's single shared slot, so one face must not be
 * used from two threads at once.
 */
#include "FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace content_pack {

// Holds the FreeType handle so that each early return in open() releases it; the check covers a
// handle that was never set.
struct FontFace::Library {
    FT_Library handle = nullptr;
    ~Library() {
        if (handle) FT_Done_FreeType(handle);
    }
};

namespace {

FT_Face faceOf(void* face) {
    return static_cast<FT_Face>(face);
}

char32_t printable(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7f ? byte : U'?';
}

}  // namespace

std::unique_ptr<FontFace> FontFace::open(const std::string& path, int pixelSize) {
    auto library = std::make_shared<Library>();
    if (FT_Init_FreeType(&library->handle) != 0) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library->handle, path.c_str(), 0, &face) != 0) return nullptr;
    // A width of 0 tells FreeType to use the same size as the height.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(1, pixelSize))) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    std::unique_ptr<FontFace> result(new FontFace());
    result->_library = std::move(library);
    result->_face = face;
    result->_pixelSize = pixelSize;
    return result;
}

// The face has to go before its library. This body runs before the members are destroyed, so
// FT_Done_Face comes ahead of the release of _library.
FontFace::~FontFace() {
    if (_face) FT_Done_Face(faceOf(_face));
}

// FreeType metrics count 64ths of a pixel, so the shift by 6 gives whole pixels: 832 becomes 13.
int FontFace::ascender() const {
    return static_cast<int>(faceOf(_face)->size->metrics.ascender >> 6);
}
int FontFace::descender() const {
    return static_cast<int>(faceOf(_face)->size->metrics.descender >> 6);
}
int FontFace::lineHeight() const {
    return static_cast<int>(faceOf(_face)->size->metrics.height >> 6);
}

std::string FontFace::familyName() const {
    const FT_Face face = faceOf(_face);
    std::string name = face->family_name ? face->family_name : "";
    if (face->style_name) name += std::string(" ") + face->style_name;
    return name;
}

std::optional<FontFace::Glyph> FontFace::glyph(char32_t character) const {
    const FT_Face face = faceOf(_face);
    const FT_UInt index = FT_Get_Char_Index(face, character);
    // Index 0 is the font's "missing glyph" box; it is reported as no glyph, so callers skip it
    // instead of drawing the box.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return std::nullopt;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Glyph glyph;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = static_cast<int>(slot->advance.x >> 6);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
    for (int row = 0; row < glyph.height; ++row) {
        // Rows in the slot lie pitch bytes apart, which can be more than the width, so they are
        // copied one by one into a tightly packed buffer.
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + glyph.width,
                  glyph.coverage.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width);
    }
    return glyph;
}

// Adds up advances without kerning. Bytes are mapped singly, so a two-byte UTF-8 letter counts as
// two '?'.
int FontFace::measure(const std::string& text) const {
    int width = 0;
    for (unsigned char byte : text) {
        if (auto found = glyph(printable(byte))) width += found->advance;
    }
    return width;
}

void FontFace::drawText(RgbaImage& image, int x, int baseline, const std::string& text, Rgba colour) const {
    int pen = x;
    for (unsigned char byte : text) {
        const auto found = glyph(printable(byte));
        if (!found) continue;
        for (int row = 0; row < found->height; ++row) {
            for (int column = 0; column < found->width; ++column) {
                // Picture rows grow downwards while top counts upwards: with baseline 20 and top
                // 12 the first glyph row lands on row 8.
                image.blend(pen + found->left + column, baseline - found->top + row, colour,
                            found->coverage[static_cast<std::size_t>(row) * found->width + column]);
            }
        }
        pen += found->advance;
    }
}

}  // namespace content_pack
