/*
 * Keeps a widget's content size and the label it draws in step. Setters that may alter the label's
 * measurements change the label, then call labelChanged, which either offers the label's size as
 * the content size (_ignoreSize true) or lays the text out again inside the fixed size. Both the
 * string and its styling live in the label; the widget itself stores just the font name, font size
 * and text area. The setters use the label directly, so init must have succeeded first.
 */
#include "engine/ui/Text.h"

namespace engine::ui {

Text* Text::create() { return createAutoreleased<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createAutoreleased<Text>(text, fontName, fontSize);
}

bool Text::init() {
    if (!Widget::init()) return false;
    _labelRenderer = Label::create();
    if (!_labelRenderer) return false;
    addRendererNode(_labelRenderer.get());
    _ignoreSize = true;
    labelChanged();
    return true;
}

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!init()) return false;
    // Stored directly because setFontName, called next, passes it to applyFont together with the
    // name.
    _fontSize = fontSize;
    setFontName(fontName);
    setString(text);
    return true;
}

void Text::setString(const std::string& text) {
    _labelRenderer->setString(text);
    labelChanged();
}

const std::string& Text::getString() const { return _labelRenderer->getString(); }
int Text::getStringLength() const { return _labelRenderer->getStringLength(); }

void Text::setFontName(const std::string& fontName) {
    _fontName = fontName;
    applyFont(_labelRenderer.get(), fontName, _fontSize);
    labelChanged();
}

void Text::setFontSize(float size) {
    _fontSize = size;
    _labelRenderer->setFontSize(size);
    labelChanged();
}

Text::Type Text::getType() const {
    // Both conditions are needed: a label of type TTF without a font file path is reported as
    // SYSTEM.
    return _labelRenderer->getLabelType() == Label::LabelType::TTF && !_labelRenderer->getFontFilePath().empty()
               ? Type::TTF
               : Type::SYSTEM;
}

void Text::setTextColor(const Color4B& color) { _labelRenderer->setTextColor(color); }
const Color4B& Text::getTextColor() const { return _labelRenderer->getTextColor(); }

void Text::enableOutline(const Color4B& color, int outlineSize) {
    _labelRenderer->enableOutline(color, outlineSize);
    labelChanged();
}

// Shadow and text colour are treated as leaving the measured size alone, so no labelChanged
// follows, unlike for the outline.
void Text::enableShadow(const Color4B& color, const Size& offset) { _labelRenderer->enableShadow(color, offset); }

void Text::disableEffect() {
    _labelRenderer->disableEffect();
    labelChanged();
}

void Text::setTextAreaSize(const Size& size) {
    // With a fixed size, onSizeChanged puts the content size back as the label's box, so the area
    // is only remembered until the size is ignored again.
    _textAreaSize = size;
    _labelRenderer->setDimensions(size.width, size.height);
    labelChanged();
}

const Size& Text::getTextAreaSize() const { return _textAreaSize; }

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    _labelRenderer->setHorizontalAlignment(alignment);
    labelChanged();
}

TextHAlignment Text::getTextHorizontalAlignment() const { return _labelRenderer->getHorizontalAlignment(); }

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    _labelRenderer->setVerticalAlignment(alignment);
    labelChanged();
}

TextVAlignment Text::getTextVerticalAlignment() const { return _labelRenderer->getVerticalAlignment(); }

void Text::ignoreContentAdaptWithSize(bool ignore) {
    // Back to the text area first, so the size adopted is the text's own.
    if (ignore && _labelRenderer) _labelRenderer->setDimensions(_textAreaSize.width, _textAreaSize.height);
    Widget::ignoreContentAdaptWithSize(ignore);
}

Size Text::getAutoRenderSize() const { return _labelRenderer->getContentSize(); }
Size Text::getVirtualRendererSize() const { return _labelRenderer->getContentSize(); }

void Text::labelChanged() {
    if (_ignoreSize) {
        updateContentSizeWithTextureSize(getVirtualRendererSize());
    } else {
        // The fixed size itself has not changed, so the hook is called by hand to apply the box
        // and position to the changed label.
        onSizeChanged();
    }
}

void Text::onSizeChanged() {
    Widget::onSizeChanged();
    // The base class may report a size before init has created the label.
    if (!_labelRenderer) return;
    if (!_ignoreSize) {
        // A fixed size is the box the text is laid out in.
        _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
    } else {
        // Replaces a box left over from a fixed size, which would otherwise go on wrapping the
        // text.
        _labelRenderer->setDimensions(_textAreaSize.width, _textAreaSize.height);
    }
    // Centres the label: a content size of 200 by 40 puts it at (100, 20).
    _labelRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

Widget* Text::createCloneInstance() { return Text::create(); }

void Text::copySpecialProperties(Widget* model) {
    Widget::copySpecialProperties(model);
    auto* text = dynamic_cast<Text*>(model);
    if (!text) return;
    const Label* source = text->_labelRenderer.get();
    // Set before setFontName, which applies name and size together; the other order would give the
    // clone the default size.
    _fontSize = text->_fontSize;
    setFontName(text->_fontName);
    setString(source->getString());
    setTextColor(source->getTextColor());
    // Effects are copied only when enabled, since the enabling calls would switch them on in the
    // clone.
    if (source->isOutlineEnabled()) enableOutline(source->getOutlineColor(), source->getOutlineSize());
    if (source->isShadowEnabled()) enableShadow(source->getShadowColor(), source->getShadowOffset());
    setTextAreaSize(text->_textAreaSize);
    _labelRenderer->setAlignment(source->getHorizontalAlignment(), source->getVerticalAlignment());
}

}  // namespace engine::ui
