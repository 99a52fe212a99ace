#pragma once

#include <memory>
#include <string>

namespace engine {

// How wide characters are and how far apart lines sit, for one font at one size, in design
// units. Three kinds: a TrueType face read with FreeType, a bitmap font's .fnt description
// (text format) and a fixed metric for fonts that cannot be read.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;

    virtual float advance(char32_t character) const = 0;
    // Added between the two characters when `right` follows `left`.
    virtual float kerning(char32_t left, char32_t right) const {
        (void)left;
        (void)right;
        return 0.0f;
    }
    virtual float lineHeight() const = 0;
    // The size the metrics were made for.
    virtual float fontSize() const = 0;

    // A face from a font file at a size; null when FreeType cannot read the file.
    static std::shared_ptr<const FontMetrics> trueType(const std::string& fullPath, float fontSize);
    // A .fnt file (text format), scaled to `fontSize` (0 keeps its own size); null when unreadable.
    static std::shared_ptr<const FontMetrics> bitmapFont(const std::string& fullPath, float fontSize);
    // Every character `advanceFactor` x size wide, lines `lineHeightFactor` x size apart.
    static std::shared_ptr<const FontMetrics> fixed(float fontSize, float advanceFactor,
                                                    float lineHeightFactor);

    // Forgets the cached faces and font descriptions (metrics already handed out stay valid).
    static void purgeCache();
};

}  // namespace engine
