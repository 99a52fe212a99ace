#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/nodes/Node.h"

namespace engine {

struct TextRun;
class FontMetrics;

enum class TextHAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class TextVAlignment { TOP = 0, CENTER = 1, BOTTOM = 2 };

// A TrueType font file and size.
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.0f;
    int outlineSize = 0;
    bool bold = false;

    TTFConfig() = default;
    TTFConfig(const std::string& file, float size,
              int outline = 0)  // NOLINT: a file and size read as a config
        : fontFilePath(file), fontSize(size), outlineSize(outline) {}
};

// A block of text (UTF-8), laid out in lines and measured so that layout code can use its size
// headless. Anchored at its centre by default.
//
// Measurement: a TrueType font file that FreeType can read gives advances, kerning and the line
// height of the face at the font size; a bitmap font (.fnt text format) gives its own advances,
// kerning and line height, scaled to the font size when one is set. Otherwise (system fonts, a
// missing or unreadable file) a fixed metric applies: every character advances
// kFallbackAdvance x font size and lines are kFallbackLineHeight x font size apart.
//
// Lines break at "\n"; with a width (dimensions, or the max line width), also between words, a
// word longer than the width being broken between its letters. The spaces at a break are not
// drawn; other spaces, trailing ones too, count in the width. The content size is the
// dimensions where given (a 0 keeps that side free), else the widest line by the number of
// lines times the line height, grown by the outline width on each side.
//
// Labels never fail to create on a missing font: they fall back to the fixed metric.
class Label : public Node {
public:
    static constexpr float kFallbackAdvance = 0.6f;
    static constexpr float kFallbackLineHeight = 1.2f;
    static constexpr float kDefaultFontSize = 12.0f;

    enum class LabelType { TTF, BMFONT, STRING_TEXTURE };
    enum class LabelEffect { NORMAL, OUTLINE, SHADOW, BOLD, ALL };

    ENGINE_CREATE_FUNC(Label)
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);

    Label();
    ~Label() override;
    bool init() override;

    // ---- text
    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // In characters (UTF-8 code points).
    int getStringLength() const;
    // The lines as laid out (the break spaces removed).
    const std::vector<std::string>& getLines() const { return _lines; }
    int getStringNumLines() const { return static_cast<int>(_lines.size()); }

    // ---- font
    LabelType getLabelType() const { return _type; }
    void setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return _ttfConfig; }
    void setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return _bmFontFile; }
    // A bitmap font drawn at this size (0: its own size).
    void setBMFontSize(float size);
    float getBMFontSize() const { return _bmFontSize; }
    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return _systemFontName; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _systemFontSize; }
    // Whatever the kind of font.
    void setFontSize(float size);
    float getFontSize() const;
    // The font file measured, full path; "" when the fixed metric applies.
    const std::string& getFontFilePath() const { return _resolvedFontPath; }
    bool isMeasuredWithFont() const { return !_resolvedFontPath.empty(); }

    // ---- look
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    // A width of 0 or less keeps the current width (1 for a label that had none).
    void enableOutline(const Color4B& color, int outlineSize = -1);
    bool isOutlineEnabled() const { return _outlineSize > 0; }
    const Color4B& getOutlineColor() const { return _outlineColor; }
    int getOutlineSize() const { return _outlineSize; }
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    void enableBold();
    bool isBold() const { return _bold; }
    void disableEffect();
    void disableEffect(LabelEffect effect);

    // ---- layout
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    float getWidth() const { return _dimensions.width; }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    float getHeight() const { return _dimensions.height; }
    // Breaks lines at this width when no width is given by the dimensions (0: none).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    // Breaks anywhere instead of between words.
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    bool isLineBreakWithoutSpace() const { return _lineBreakWithoutSpace; }
    // Overrides the font's line height (0: the font's).
    void setLineHeight(float height);
    float getLineHeight() const;
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }

    // The centre of the cell of the character at that index (code points), in node space; a
    // break space or a line break sits at the end of its line. Vec2::ZERO when out of range.
    Vec2 getLetterPosition(int index) const;
    // The character's cell (advance wide, one line high) in node space; Rect::ZERO when out of range.
    Rect getLetterRect(int index) const;
    // Width of each line as laid out.
    const std::vector<float>& getLineWidths() const { return _lineWidths; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;
    // The run draw() emits.
    TextRun makeTextRun(const AffineTransform& nodeToWorld) const;

protected:
    struct LetterCell {
        int line = 0;
        float x = 0.0f;  // from the line's start
        float advance = 0.0f;
    };

    // The fields every create function sets before the font is resolved.
    void setUp(LabelType type, const std::string& text, const Size& dimensions, TextHAlignment hAlignment,
               TextVAlignment vAlignment, int maxLineWidth);
    void resolveFont();
    void relayout();
    float effectiveFontSize() const;
    float lineStartX(int line) const;
    float firstLineTop() const;

    LabelType _type = LabelType::STRING_TEXTURE;
    std::string _text;
    TTFConfig _ttfConfig;
    std::string _bmFontFile;
    float _bmFontSize = 0.0f;
    std::string _systemFontName = "Arial";
    float _systemFontSize = kDefaultFontSize;
    std::string _resolvedFontPath;
    std::shared_ptr<const FontMetrics> _metrics;

    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor = Color4B::BLACK;
    int _outlineSize = 0;
    bool _shadowEnabled = false;
    Color4B _shadowColor = Color4B(0, 0, 0, 128);
    Size _shadowOffset;
    bool _bold = false;

    Size _dimensions;
    float _maxLineWidth = 0.0f;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    bool _lineBreakWithoutSpace = false;
    float _lineHeightOverride = 0.0f;
    float _additionalKerning = 0.0f;

    // Layout results.
    std::vector<std::string> _lines;
    std::vector<float> _lineWidths;
    std::vector<LetterCell> _letters;
    float _lineHeight = 0.0f;
};

}  // namespace engine
