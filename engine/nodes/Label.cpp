/*
 * Measures and lays out a block of text, then hands it to the renderer as one run. Changes to the
 * font go through resolveFont, which picks the metrics and ends in relayout; changes to the text
 * or the wrapping call relayout directly. That step rebuilds the lines, their widths, the letter
 * cells and the content size together, and the position queries and makeTextRun read those
 * results. Alignment is left out of the stored layout and applied when a position is asked for.
 */
#include "engine/nodes/Label.h"

#include <algorithm>

#include "engine/director/Renderer.h"
#include "engine/nodes/FontMetrics.h"
#include "engine/nodes/TextLayout.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// The tint scales the colour channels and the opacity scales alpha alone. Division drops the
// fraction: a channel of 200 under a tint of 128 gives 25600 / 255 = 100, and a factor of 255
// changes nothing.
Color4B modulate(const Color4B& color, const Color3B& tint, std::uint8_t opacity) {
    return Color4B(static_cast<std::uint8_t>(color.r * tint.r / 255),
                   static_cast<std::uint8_t>(color.g * tint.g / 255),
                   static_cast<std::uint8_t>(color.b * tint.b / 255),
                   static_cast<std::uint8_t>(color.a * opacity / 255));
}

}  // namespace

// ---- creation

void Label::setUp(LabelType type, const std::string& text, const Size& dimensions, TextHAlignment hAlignment,
                  TextVAlignment vAlignment, int maxLineWidth) {
    // Fills in fields without measuring anything, so each caller has to end in resolveFont,
    // directly or through setTTFConfig, for the text to be laid out. A negative line width becomes
    // 0, which means no limit.
    _type = type;
    _text = text;
    _dimensions = dimensions;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    _maxLineWidth = static_cast<float>(std::max(0, maxLineWidth));
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = create();
    if (!label) return nullptr;
    label->setUp(LabelType::TTF, text, dimensions, hAlignment, vAlignment, 0);
    label->_ttfConfig = TTFConfig(fontFile, fontSize);
    label->resolveFont();
    return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    Label* label = create();
    if (!label) return nullptr;
    label->setUp(LabelType::TTF, text, Size::ZERO, hAlignment, TextVAlignment::TOP, maxLineWidth);
    // Goes through the setter so that the outline and bold of the config reach the label too; the
    // setter also resolves the font.
    label->setTTFConfig(config);
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth) {
    Label* label = create();
    if (!label) return nullptr;
    label->setUp(LabelType::BMFONT, text, Size::ZERO, hAlignment, TextVAlignment::TOP, maxLineWidth);
    label->_bmFontFile = fntFile;
    label->resolveFont();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    Label* label = create();
    if (!label) return nullptr;
    label->setUp(LabelType::STRING_TEXTURE, text, dimensions, hAlignment, vAlignment, 0);
    label->_systemFontName = fontName;
    // A size that is not positive leaves the default of 12 in place.
    if (fontSize > 0.0f) label->_systemFontSize = fontSize;
    label->resolveFont();
    return label;
}

Label::Label() = default;
Label::~Label() = default;

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Gives a label made without any font the fixed metric, since relayout does nothing while
    // there are no metrics.
    resolveFont();
    return true;
}

// ---- text

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

int Label::getStringLength() const {
    return static_cast<int>(_letters.size());
}

// ---- font

void Label::setTTFConfig(const TTFConfig& config) {
    _ttfConfig = config;
    _type = LabelType::TTF;
    // A config can switch outline and bold on but not off: with an outline size of 0 or bold
    // false, the label keeps what it had. disableEffect is the way to clear them.
    if (config.outlineSize > 0) _outlineSize = config.outlineSize;
    if (config.bold) _bold = true;
    resolveFont();
}

void Label::setBMFontFilePath(const std::string& fntFile) {
    _bmFontFile = fntFile;
    _type = LabelType::BMFONT;
    resolveFont();
}

void Label::setBMFontSize(float size) {
    _bmFontSize = std::max(0.0f, size);
    // The size is kept for any type of label, but it only affects the layout while the bitmap font
    // is in use.
    if (_type == LabelType::BMFONT) resolveFont();
}

void Label::setSystemFontName(const std::string& fontName) {
    _systemFontName = fontName;
    if (_type == LabelType::STRING_TEXTURE) resolveFont();
}

void Label::setSystemFontSize(float size) {
    // Written as a negation so that NaN is rejected along with zero and negative sizes.
    if (!(size > 0.0f)) return;
    _systemFontSize = size;
    if (_type == LabelType::STRING_TEXTURE) resolveFont();
}

void Label::setFontSize(float size) {
    if (!(size > 0.0f)) return;
    switch (_type) {
        case LabelType::TTF:
            _ttfConfig.fontSize = size;
            break;
        case LabelType::BMFONT:
            _bmFontSize = size;
            break;
        case LabelType::STRING_TEXTURE:
            _systemFontSize = size;
            break;
    }
    resolveFont();
}

float Label::getFontSize() const {
    return effectiveFontSize();
}

float Label::effectiveFontSize() const {
    switch (_type) {
        case LabelType::TTF:
            return _ttfConfig.fontSize;
        case LabelType::BMFONT:
            // An explicit size wins over the font's own. While resolveFont is running the metrics
            // are already reset, so a bitmap label without a size reports the default there.
            if (_bmFontSize > 0.0f) return _bmFontSize;
            return _metrics ? _metrics->fontSize() : kDefaultFontSize;
        case LabelType::STRING_TEXTURE:
            break;
    }
    return _systemFontSize;
}

void Label::resolveFont() {
    // Cleared first so that a failed load cannot leave the previous font's metrics or path behind.
    // The path is set only once the metrics exist, which is what isMeasuredWithFont relies on.
    _metrics.reset();
    _resolvedFontPath.clear();
    FileUtils& files = FileUtils::getInstance();
    if (_type == LabelType::TTF && !_ttfConfig.fontFilePath.empty()) {
        const std::string path = files.fullPathForFilename(_ttfConfig.fontFilePath);
        _metrics = FontMetrics::trueType(path, _ttfConfig.fontSize);
        if (_metrics) _resolvedFontPath = path;
    } else if (_type == LabelType::BMFONT && !_bmFontFile.empty()) {
        const std::string path = files.fullPathForFilename(_bmFontFile);
        _metrics = FontMetrics::bitmapFont(path, _bmFontSize);
        if (_metrics) _resolvedFontPath = path;
    }
    // System fonts always end up here, as do missing or unreadable files. At size 20 a character
    // advances 12 and lines are 24 apart. The size is checked because a TTF config may carry zero
    // or less.
    if (!_metrics) {
        const float size = effectiveFontSize() > 0.0f ? effectiveFontSize() : kDefaultFontSize;
        _metrics = FontMetrics::fixed(size, kFallbackAdvance, kFallbackLineHeight);
    }
    relayout();
}

// ---- look

void Label::enableOutline(const Color4B& color, int outlineSize) {
    _outlineColor = color;
    if (outlineSize > 0) {
        _outlineSize = outlineSize;
    } else if (_outlineSize <= 0) {
        _outlineSize = 1;
    }
    // Keeps the config in step with the label, so getTTFConfig reports the outline in use.
    _ttfConfig.outlineSize = _outlineSize;
    relayout();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    (void)blurRadius;  // the backend draws a hard shadow
    // The shadow takes no part in the content size, so no new layout is needed.
    _shadowEnabled = true;
    _shadowColor = color;
    _shadowOffset = offset;
}

void Label::enableBold() {
    _bold = true;
    _ttfConfig.bold = true;
}

void Label::disableEffect() {
    disableEffect(LabelEffect::ALL);
}

void Label::disableEffect(LabelEffect effect) {
    // NORMAL matches none of these branches and so switches nothing off.
    if (effect == LabelEffect::OUTLINE || effect == LabelEffect::ALL) {
        _outlineSize = 0;
        _ttfConfig.outlineSize = 0;
    }
    if (effect == LabelEffect::SHADOW || effect == LabelEffect::ALL) _shadowEnabled = false;
    if (effect == LabelEffect::BOLD || effect == LabelEffect::ALL) {
        _bold = false;
        _ttfConfig.bold = false;
    }
    relayout();
}

// ---- layout

void Label::setDimensions(float width, float height) {
    _dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

void Label::setMaxLineWidth(float width) {
    _maxLineWidth = std::max(0.0f, width);
    relayout();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setAlignment(hAlignment, _vAlignment);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // No relayout is needed: lineStartX and firstLineTop read the alignment each time they are
    // called.
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    _lineBreakWithoutSpace = breakWithoutSpace;
    relayout();
}

void Label::setLineHeight(float height) {
    _lineHeightOverride = std::max(0.0f, height);
    relayout();
}

float Label::getLineHeight() const {
    return _lineHeight;
}

void Label::setAdditionalKerning(float space) {
    _additionalKerning = space;
    relayout();
}

void Label::relayout() {
    if (!_metrics) return;
    const std::u32string characters = decodeUtf8(_text);
    // The width of the dimensions takes precedence over the maximum line width; when both are 0,
    // no width limits the lines.
    const float wrapWidth = _dimensions.width > 0.0f ? _dimensions.width : _maxLineWidth;
    const TextLayout layout =
        TextLayout::make(characters, *_metrics, wrapWidth, _lineBreakWithoutSpace, _additionalKerning);

    _lineHeight = _lineHeightOverride > 0.0f ? _lineHeightOverride : _metrics->lineHeight();
    _lines.clear();
    _lineWidths.clear();
    for (const TextLayout::Line& line : layout.lines) {
        // Line bounds are code point indexes with the end excluded, so the slice is cut from the
        // decoded text and then encoded again. Cutting the UTF-8 string at these indexes would
        // split characters.
        _lines.push_back(
            encodeUtf8(std::u32string_view(characters).substr(line.begin, line.end - line.begin)));
        _lineWidths.push_back(line.width);
    }
    _letters.clear();
    for (const TextLayout::Letter& letter : layout.letters)
        _letters.push_back({letter.line, letter.x, letter.advance});

    const float outline = static_cast<float>(_outlineSize);
    const float textHeight = static_cast<float>(_lines.size()) * _lineHeight;
    const bool empty = _lines.empty();
    // A given dimension is used as it is, while a free side fits the text plus the outline on both
    // edges. With an outline of 2, a widest line of 100 and two lines of 24 give a box of 104 by
    // 52. Without lines a free side is 0, outline included.
    const float width =
        _dimensions.width > 0.0f ? _dimensions.width : (empty ? 0.0f : layout.width + 2 * outline);
    const float height =
        _dimensions.height > 0.0f ? _dimensions.height : (empty ? 0.0f : textHeight + 2 * outline);
    // The qualified call goes straight to the base class, bypassing any override of
    // setContentSize.
    Node::setContentSize(Size(width, height));
}

// The outline grows a free side of the box; a fixed side holds the text as given.
float Label::lineStartX(int line) const {
    if (line < 0 || line >= static_cast<int>(_lineWidths.size())) return 0.0f;
    const float pad = _dimensions.width > 0.0f ? 0.0f : static_cast<float>(_outlineSize);
    // Room is what the box leaves over beside the line. In a fixed width of 200, a line of 150
    // leaves 50, so it starts at 0, 25 or 50 for left, centre or right. A line wider than a fixed
    // box makes room negative, and centring then lets it stick out equally on both sides.
    const float room = _contentSize.width - 2 * pad - _lineWidths[static_cast<std::size_t>(line)];
    switch (_hAlignment) {
        case TextHAlignment::CENTER:
            return pad + room * 0.5f;
        case TextHAlignment::RIGHT:
            return pad + room;
        case TextHAlignment::LEFT:
            break;
    }
    return pad;
}

float Label::firstLineTop() const {
    const float pad = _dimensions.height > 0.0f ? 0.0f : static_cast<float>(_outlineSize);
    // The same idea vertically, with y growing upwards, so the result is the top edge of the first
    // line. In a fixed height of 100, two lines of 24 leave 52: the top is at 100, 74 or 48 for
    // top, centre or bottom, and in the last case the second line ends at 0.
    const float room = _contentSize.height - 2 * pad - static_cast<float>(_lines.size()) * _lineHeight;
    switch (_vAlignment) {
        case TextVAlignment::CENTER:
            return _contentSize.height - pad - room * 0.5f;
        case TextVAlignment::BOTTOM:
            return _contentSize.height - pad - room;
        case TextVAlignment::TOP:
            break;
    }
    return _contentSize.height - pad;
}

Rect Label::getLetterRect(int index) const {
    if (index < 0 || index >= static_cast<int>(_letters.size())) return Rect::ZERO;
    const LetterCell& letter = _letters[static_cast<std::size_t>(index)];
    const float left = lineStartX(letter.line) + letter.x;
    const float bottom = firstLineTop() - static_cast<float>(letter.line + 1) * _lineHeight;
    return Rect(left, bottom, letter.advance, _lineHeight);
}

Vec2 Label::getLetterPosition(int index) const {
    if (index < 0 || index >= static_cast<int>(_letters.size())) return Vec2::ZERO;
    const Rect cell = getLetterRect(index);
    return Vec2(cell.getMidX(), cell.getMidY());
}

// ---- drawing

TextRun Label::makeTextRun(const AffineTransform& nodeToWorld) const {
    const Color3B tint = getDisplayedColor();
    const std::uint8_t opacity = getDisplayedOpacity();
    TextRun run;
    run.lines = _lines;
    run.fontPath = _resolvedFontPath;
    // Off when the bitmap font failed to load, so the run does not claim a font that the fixed
    // metric replaced.
    run.bitmapFont = _type == LabelType::BMFONT && !_resolvedFontPath.empty();
    run.fontSize = effectiveFontSize();
    run.bold = _bold;
    run.color = modulate(_textColor, tint, opacity);
    // Outline and shadow ignore the node's tint, as white leaves a colour unchanged, but they fade
    // with its opacity like the text does.
    run.outlineColor = modulate(_outlineColor, Color3B::WHITE, opacity);
    run.outlineWidth = static_cast<float>(_outlineSize);
    run.shadow = _shadowEnabled;
    run.shadowColor = modulate(_shadowColor, Color3B::WHITE, opacity);
    run.shadowOffset = Vec2(_shadowOffset.width, _shadowOffset.height);
    run.box = _contentSize;
    run.lineHeight = _lineHeight;
    run.horizontalAlignment = static_cast<int>(_hAlignment);
    run.verticalAlignment = static_cast<int>(_vAlignment);
    run.nodeToWorld = nodeToWorld;
    run.globalZ = _globalZOrder;
    // Starts are worked out here with the alignment applied, from the same function that places
    // the letter cells, so a renderer using them agrees with getLetterRect.
    for (std::size_t i = 0; i < _lines.size(); ++i) run.lineStarts.push_back(lineStartX(static_cast<int>(i)));
    run.lineWidths = _lineWidths;
    return run;
}

void Label::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || _lines.empty()) return;
    renderer->drawText(makeTextRun(nodeToWorld));
}

}  // namespace engine
