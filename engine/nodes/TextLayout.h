#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FontMetrics;

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

// Text broken into lines by a font's metrics.
struct TextLayout {
    struct Line {
        std::size_t begin = 0;  // characters [begin, end) are drawn on the line
        std::size_t end = 0;
        float width = 0.0f;
    };
    // Every character of the text, by index: its line, where it starts on that line, its advance.
    // A break space or a line break sits at the end of its line with no advance.
    struct Letter {
        int line = 0;
        float x = 0.0f;
        float advance = 0.0f;
    };

    std::vector<Line> lines;
    std::vector<Letter> letters;
    float width = 0.0f;  // the widest line

    // Breaks at "\n"; with a max width above 0, also before a word that would pass it (the spaces
    // before the word are dropped), and inside a word wider than the line. `breakAnywhere` treats
    // every character as a word; CJK characters always are. `letterSpacing` is added between
    // neighbouring characters.
    static TextLayout make(const std::u32string& text, const FontMetrics& metrics, float maxWidth,
                           bool breakAnywhere, float letterSpacing);
};

}  // namespace engine
