/*
 * Draws a string in a bitmap font through one label. Either setter changes the label first and
 * then hands its new measurement to updateContentSizeWithTextureSize, while onSizeChanged keeps
 * the label centred in whatever size results. The label is created in init, so the setters and
 * text getters need init to have succeeded.
 */
#include "engine/ui/TextBMFont.h"

namespace engine::ui {

TextBMFont* TextBMFont::create() { return createAutoreleased<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    return createAutoreleased<TextBMFont>(text, fntFile);
}

bool TextBMFont::init() {
    if (!Widget::init()) return false;
    _labelRenderer = Label::create();
    if (!_labelRenderer) return false;
    addRendererNode(_labelRenderer.get());
    _ignoreSize = true;
    return true;
}

bool TextBMFont::init(const std::string& text, const std::string& fntFile) {
    if (!init()) return false;
    // Each setter measures again, so the size left after the second one covers both font and text.
    setFntFile(fntFile);
    setString(text);
    return true;
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    _fntFile = fntFile;
    _labelRenderer->setBMFontFilePath(fntFile);
    updateContentSizeWithTextureSize(getVirtualRendererSize());
}

void TextBMFont::setString(const std::string& text) {
    _labelRenderer->setString(text);
    updateContentSizeWithTextureSize(getVirtualRendererSize());
}

const std::string& TextBMFont::getString() const { return _labelRenderer->getString(); }
int TextBMFont::getStringLength() const { return _labelRenderer->getStringLength(); }

Size TextBMFont::getVirtualRendererSize() const { return _labelRenderer->getContentSize(); }

void TextBMFont::onSizeChanged() {
    Widget::onSizeChanged();
    // The label is still null while Widget::init runs.
    if (_labelRenderer) _labelRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

Widget* TextBMFont::createCloneInstance() { return TextBMFont::create(); }

void TextBMFont::copySpecialProperties(Widget* model) {
    Widget::copySpecialProperties(model);
    auto* text = dynamic_cast<TextBMFont*>(model);
    if (!text) return;
    // The font path comes from the widget's own field, the text from the label, which is its only
    // store.
    setFntFile(text->_fntFile);
    setString(text->getString());
}

}  // namespace engine::ui
