/*
 * Converts between UTF-8 and code points, and breaks text into lines with a position for each
 * character. The layout works in two passes over one shared result: the first splits the text at
 * line breaks and wraps each paragraph into index ranges, the second walks those ranges and places
 * the letters. Both passes add up advances, kerning and letter spacing in the same way, so a
 * line's width agrees with the positions of its letters. Ranges are half-open and in ascending
 * order, which the second pass relies on.
 */
#include "engine/nodes/TextLayout.h"

#include "engine/nodes/FontMetrics.h"

namespace engine {

std::u32string decodeUtf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Stays 0 for a byte that cannot start a character, such as a stray continuation byte, and
        // so marks it as invalid below.
        int length = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        }
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits. E2 82 AC starts with 2, becomes 0x82 and ends
            // as 0x20AC.
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed only when the sequence is valid so far, so length is 1 to 4 here.
        if (valid &&
            (value < kSmallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)) {
            valid = false;
        }
        if (valid) {
            out.push_back(value);
            i += static_cast<std::size_t>(length);
        } else {
            out.push_back(kReplacement);
            // Skips one byte only, whatever length the lead byte promised, so that a good
            // character right after a broken one is not swallowed. C0 80 therefore gives two
            // replacement characters.
            ++i;
        }
    }
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    // The value's range decides the byte count; the lead byte carries the top bits and each
    // further byte six more. 0x20AC falls in the three-byte range and gives E2 82 AC.
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

bool isSpace(char32_t c) {
    // A no-break space is not listed, so it counts as part of a word and offers no place to break.
    return c == U' ' || c == U'\t';
}

// Scripts written without spaces between words break between any two characters.
bool isBreakableAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Holds the text and metrics by reference, so both must outlive it. It serves for one run, because
// run() moves the finished layout out.
class Breaker {
public:
    Breaker(const std::u32string& text, const FontMetrics& metrics, float maxWidth, bool breakAnywhere,
            float letterSpacing)
        : _text(text),
          _metrics(metrics),
          _maxWidth(maxWidth),
          _breakAnywhere(breakAnywhere),
          _spacing(letterSpacing) {}

    TextLayout run() {
        std::size_t start = 0;
        // The comparison includes the size itself so that text ending in a line break gets a last,
        // empty line: "a\n" gives the ranges [0, 1) and [2, 2). Empty text gives no lines.
        while (start <= _text.size() && !_text.empty()) {
            std::size_t end = _text.find(U'\n', start);
            if (end == std::u32string::npos) end = _text.size();
            breakParagraph(start, end);
            start = end + 1;
        }
        placeLetters();
        return std::move(_layout);
    }

private:
    float measure(std::size_t begin, std::size_t end) const {
        float width = 0.0f;
        for (std::size_t i = begin; i < end; ++i) {
            // Kerning and spacing belong to the gap between two characters, so the first one on a
            // line gets neither. placeLetters must follow the same rule.
            if (i > begin) width += _metrics.kerning(_text[i - 1], _text[i]) + _spacing;
            width += _metrics.advance(_text[i]);
        }
        return width;
    }

    bool fits(std::size_t begin, std::size_t end) const { return measure(begin, end) <= _maxWidth; }

    void addLine(std::size_t begin, std::size_t end) {
        _layout.lines.push_back({begin, end, measure(begin, end)});
    }

    // Expects i at a character that is not a space, and then returns at least i + 1, which keeps
    // the wrapping loop moving. A run of ordinary letters also ends before a character that breaks
    // anywhere.
    std::size_t wordEnd(std::size_t i, std::size_t paragraphEnd) const {
        if (_breakAnywhere || isBreakableAnywhere(_text[i])) return i + 1;
        while (i < paragraphEnd && !isSpace(_text[i]) && !isBreakableAnywhere(_text[i])) ++i;
        return i;
    }

    void breakParagraph(std::size_t begin, std::size_t end) {
        if (_maxWidth <= 0.0f) {
            addLine(begin, end);
            return;
        }
        std::size_t lineStart = begin;
        std::size_t i = begin;
        while (i < end) {
            if (isSpace(_text[i])) {
                ++i;
                continue;
            }
            const std::size_t wordStart = i;
            const std::size_t wordStop = wordEnd(i, end);
            // Measures from the line's start, so the spaces between words count. With letters and
            // spaces 10 wide and a limit of 50, "aaa bbb" comes to 70 and fails at the second
            // word; the lines become [0, 3) and [4, 7).
            if (fits(lineStart, wordStop)) {
                i = wordStop;
                continue;
            }
            // 1. The word moves to a new line; the spaces before it are dropped.
            std::size_t contentEnd = wordStart;
            while (contentEnd > lineStart && isSpace(_text[contentEnd - 1])) --contentEnd;
            // False when the word starts the line or has only spaces before it. No blank line is
            // added then, and the word is cut where it stands.
            if (contentEnd > lineStart) {
                addLine(lineStart, contentEnd);
                lineStart = wordStart;
                if (fits(lineStart, wordStop)) {
                    i = wordStop;
                    continue;
                }
            }
            // 2. Still too wide alone: the line takes as many of its letters as fit, at least one.
            std::size_t cut = wordStart + 1;
            while (cut < wordStop && fits(lineStart, cut + 1)) ++cut;
            addLine(lineStart, cut);
            lineStart = cut;
            i = cut;
        }
        // The last line is added without another width test and runs to the paragraph's end; an
        // empty paragraph gets its empty line here.
        addLine(lineStart, end);
    }

    void placeLetters() {
        _layout.letters.assign(_text.size(), TextLayout::Letter{});
        std::size_t next = 0;  // first character not yet placed
        for (std::size_t line = 0; line < _layout.lines.size(); ++line) {
            const TextLayout::Line& current = _layout.lines[line];
            const int lineIndex = static_cast<int>(line);
            // Characters dropped before this line (break spaces, the line break) end the line above.
            for (; next < current.begin; ++next) {
                const int above = lineIndex > 0 ? lineIndex - 1 : 0;
                _layout.letters[next] = {above, _layout.lines[static_cast<std::size_t>(above)].width, 0.0f};
            }
            float x = 0.0f;
            for (std::size_t i = current.begin; i < current.end; ++i) {
                // Added before the letter is stored, so its x already includes the gap to its left
                // neighbour.
                if (i > current.begin) x += _metrics.kerning(_text[i - 1], _text[i]) + _spacing;
                const float advance = _metrics.advance(_text[i]);
                _layout.letters[i] = {lineIndex, x, advance};
                x += advance;
            }
            next = current.end;
            if (current.width > _layout.width) _layout.width = current.width;
        }
        const int last = static_cast<int>(_layout.lines.size()) - 1;
        for (; next < _text.size() && last >= 0; ++next) {
            _layout.letters[next] = {last, _layout.lines.back().width, 0.0f};
        }
    }

    const std::u32string& _text;
    const FontMetrics& _metrics;
    float _maxWidth;
    bool _breakAnywhere;
    float _spacing;
    TextLayout _layout;
};

}  // namespace

TextLayout TextLayout::make(const std::u32string& text, const FontMetrics& metrics, float maxWidth,
                            bool breakAnywhere, float letterSpacing) {
    return Breaker(text, metrics, maxWidth, breakAnywhere, letterSpacing).run();
}

}  // namespace engine
