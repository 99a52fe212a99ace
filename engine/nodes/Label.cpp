#include "engine/nodes/Label.h"

#include "engine/director/Renderer.h"

namespace engine {

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
};

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size&,
                            TextHAlignment, TextVAlignment) {
    Label* label = create();
    if (label) {
        label->setTTFConfig(TTFConfig(fontFile, fontSize));
        label->setString(text);
    }
    return label;
}
Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment, int) {
    Label* label = create();
    if (label) {
        label->setTTFConfig(config);
        label->setString(text);
    }
    return label;
}
Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment, int) {
    Label* label = create();
    if (label) {
        label->setBMFontFilePath(fntFile);
        label->setString(text);
    }
    return label;
}
Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize, const Size&,
                                   TextHAlignment, TextVAlignment) {
    Label* label = create();
    if (label) {
        label->setSystemFontName(fontName);
        label->setSystemFontSize(fontSize);
        label->setString(text);
    }
    return label;
}
Label::Label() = default;
Label::~Label() = default;
bool Label::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}
void Label::setString(const std::string& text) { _text = text; }
int Label::getStringLength() const { return static_cast<int>(_text.size()); }
void Label::setTTFConfig(const TTFConfig& config) { _ttfConfig = config; _type = LabelType::TTF; }
void Label::setBMFontFilePath(const std::string& fntFile) { _bmFontFile = fntFile; _type = LabelType::BMFONT; }
void Label::setBMFontSize(float size) { _bmFontSize = size; }
void Label::setSystemFontName(const std::string& fontName) { _systemFontName = fontName; }
void Label::setSystemFontSize(float size) { _systemFontSize = size; }
void Label::setFontSize(float size) { _systemFontSize = size; _ttfConfig.fontSize = size; }
float Label::getFontSize() const { return _type == LabelType::TTF ? _ttfConfig.fontSize : _systemFontSize; }
void Label::enableOutline(const Color4B& color, int outlineSize) { _outlineColor = color; _outlineSize = outlineSize; }
void Label::enableShadow(const Color4B& color, const Size& offset, int) { _shadowEnabled = true; _shadowColor = color; _shadowOffset = offset; }
void Label::enableBold() { _bold = true; }
void Label::disableEffect() { _outlineSize = 0; _shadowEnabled = false; _bold = false; }
void Label::disableEffect(LabelEffect) { disableEffect(); }
void Label::setDimensions(float width, float height) { _dimensions = Size(width, height); }
void Label::setMaxLineWidth(float width) { _maxLineWidth = width; }
void Label::setAlignment(TextHAlignment h) { _hAlignment = h; }
void Label::setAlignment(TextHAlignment h, TextVAlignment v) { _hAlignment = h; _vAlignment = v; }
void Label::setLineBreakWithoutSpace(bool b) { _lineBreakWithoutSpace = b; }
void Label::setLineHeight(float height) { _lineHeightOverride = height; }
float Label::getLineHeight() const { return _lineHeight; }
void Label::setAdditionalKerning(float space) { _additionalKerning = space; }
Vec2 Label::getLetterPosition(int) const { return Vec2::ZERO; }
Rect Label::getLetterRect(int) const { return Rect::ZERO; }
void Label::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (renderer) renderer->drawText(makeTextRun(nodeToWorld));
}
TextRun Label::makeTextRun(const AffineTransform& nodeToWorld) const {
    TextRun run;
    run.nodeToWorld = nodeToWorld;
    return run;
}
void Label::resolveFont() {}
void Label::relayout() {}
float Label::effectiveFontSize() const { return getFontSize(); }
float Label::lineStartX(int) const { return 0; }
float Label::firstLineTop() const { return 0; }

}  // namespace engine
