/*
 * Keeps typed UTF-8 text in _text and shows it, a mask or the placeholder through one label.
 * Setters store or pass on their value and then call refreshLabel, which rebuilds the shown string
 * and updates the size, so the label's string must not be read back as the text. Touches attach or
 * detach the input; insertText and deleteBackward edit the text and raise their event once the
 * label is up to date. Lengths count characters, not bytes.
 */
#include "engine/ui/TextField.h"

#include <algorithm>

namespace engine::ui {

namespace {

// UTF-8 continuation bytes have the top bits 10, which the mask 0xC0 isolates. In "é" (C3 A9), A9
// gives 0x80 and matches, while the lead byte C3 gives 0xC0 and does not.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts the bytes that start a character, so "é" is 1 although it takes two bytes. A separate
// combining accent counts as one more.
int countCharacters(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

// The first `count` characters of the text.
std::string firstCharacters(const std::string& text, int count) {
    // Stops at the lead byte of the first character beyond the count, so a cut does not split a
    // sequence. For "aéb" (61 C3 A9 62) and count 2, it stops at index 3 and returns "aé". A count
    // beyond the length returns the whole text.
    std::size_t end = 0;
    for (int seen = 0; end < text.size(); ++end) {
        if (!isContinuationByte(text[end]) && seen++ == count) break;
    }
    return text.substr(0, end);
}

}  // namespace

TextField* TextField::create() { return createAutoreleased<TextField>(); }

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    return createAutoreleased<TextField>(placeholder, fontName, fontSize);
}

bool TextField::init() {
    if (!Widget::init()) return false;
    _labelRenderer = Label::create();
    if (!_labelRenderer) return false;
    addRendererNode(_labelRenderer.get());
    _ignoreSize = true;
    setTouchEnabled(true);
    refreshLabel();
    return true;
}

bool TextField::init(const std::string& placeholder, const std::string& fontName, float fontSize) {
    if (!init()) return false;
    // Set directly, as setFontName ends in refreshLabel, which shows the placeholder in the right
    // font.
    _placeholder = placeholder;
    _fontSize = fontSize;
    setFontName(fontName);
    return true;
}

// ---- look

void TextField::refreshLabel() {
    if (!_labelRenderer) return;
    if (_text.empty()) {
        _labelRenderer->setString(_placeholder);
        _labelRenderer->setTextColor(_placeholderColor);
    } else {
        std::string shown;
        if (_passwordEnabled) {
            // One mask per character rather than per byte, so the mask's length matches
            // getStringLength.
            for (int i = countCharacters(_text); i > 0; --i) shown += _passwordStyleText;
        } else {
            shown = _text;
        }
        _labelRenderer->setString(shown);
        _labelRenderer->setTextColor(_textColor);
    }
    if (_ignoreSize) {
        updateContentSizeWithTextureSize(getVirtualRendererSize());
    } else {
        // With a fixed size the hook is called by hand to lay the changed label out again.
        onSizeChanged();
    }
}

void TextField::setPlaceHolder(const std::string& placeholder) {
    _placeholder = placeholder;
    refreshLabel();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    _placeholderColor = color;
    refreshLabel();
}

void TextField::setTextColor(const Color4B& color) {
    _textColor = color;
    refreshLabel();
}

void TextField::setString(const std::string& text) {
    // The cut applies to text set by code as well as typed text, but no event is raised here.
    _text = hasMaxLength() ? firstCharacters(text, _maxLength) : text;
    refreshLabel();
}

int TextField::getStringLength() const { return countCharacters(_text); }

void TextField::setMaxLengthEnabled(bool enabled) {
    _maxLengthEnabled = enabled;
    // Passes the text through the limit again: switching it on may shorten the text, and switching
    // it off does not restore what was cut.
    setString(_text);
}

void TextField::setMaxLength(int length) {
    // A negative length becomes 0, which allows no text while the limit is on.
    _maxLength = std::max(0, length);
    setString(_text);
}

void TextField::setPasswordEnabled(bool enabled) {
    _passwordEnabled = enabled;
    refreshLabel();
}

void TextField::setPasswordStyleText(const std::string& styleText) {
    // An empty mask would make a password look like no input at all, so the old one stays.
    if (styleText.empty()) return;
    // Only one character is kept, so that each typed character shows as exactly one.
    _passwordStyleText = firstCharacters(styleText, 1);
    refreshLabel();
}

void TextField::setFontName(const std::string& fontName) {
    _fontName = fontName;
    applyFont(_labelRenderer.get(), fontName, _fontSize);
    refreshLabel();
}

void TextField::setFontSize(float size) {
    _fontSize = size;
    _labelRenderer->setFontSize(size);
    refreshLabel();
}

void TextField::setTextAreaSize(const Size& size) {
    _textAreaSize = size;
    _labelRenderer->setDimensions(size.width, size.height);
    refreshLabel();
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment) {
    _labelRenderer->setHorizontalAlignment(alignment);
    refreshLabel();
}

void TextField::setTextVerticalAlignment(TextVAlignment alignment) {
    _labelRenderer->setVerticalAlignment(alignment);
    refreshLabel();
}

// ---- size

Size TextField::getVirtualRendererSize() const { return _labelRenderer->getContentSize(); }

void TextField::ignoreContentAdaptWithSize(bool ignore) {
    // Restores the text area here because onSizeChanged below sets the label's box only for a
    // fixed size.
    if (ignore && _labelRenderer) _labelRenderer->setDimensions(_textAreaSize.width, _textAreaSize.height);
    Widget::ignoreContentAdaptWithSize(ignore);
}

void TextField::onSizeChanged() {
    Widget::onSizeChanged();
    if (!_labelRenderer) return;
    if (!_ignoreSize) _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
    _labelRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

// ---- input

void TextField::raiseEvent(EventType type) { raise(_eventCallback, type); }

void TextField::attachWithIME() {
    if (_attached) return;
    // The flag changes before the event, so a callback sees the new state and may detach at once.
    // Repeated calls raise nothing.
    _attached = true;
    raiseEvent(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
    if (!_attached) return;
    _attached = false;
    raiseEvent(EventType::DETACH_WITH_IME);
}

void TextField::insertText(const std::string& text) {
    // The INSERT_TEXT callback may release the field, yet detachWithIME can still run after it.
    RefPtr<Widget> self(this);
    // 1. A line break ends the input: only what comes before it is typed.
    const std::size_t lineBreak = text.find('\n');
    // Without a line break the position is npos and substr takes everything; "ab\ncd" gives "ab".
    std::string typed = text.substr(0, lineBreak);
    // 2. Whatever does not fit the maximum length is dropped.
    if (hasMaxLength()) typed = firstCharacters(typed, std::max(0, _maxLength - getStringLength()));
    // With a maximum of 5 and 3 characters present, "wxyz" is cut to "wx". When nothing is left,
    // there is neither a refresh nor an event.
    if (!typed.empty()) {
        _text += typed;
        refreshLabel();
        raiseEvent(EventType::INSERT_TEXT);
    }
    // Runs even if nothing was inserted, so a lone line break also ends the input.
    if (lineBreak != std::string::npos) detachWithIME();
}

void TextField::deleteBackward() {
    // Also keeps size() - 1 below from wrapping around on an empty text.
    if (_text.empty()) return;
    // Starts at the last byte and steps back to the character's lead byte. For "aé" (61 C3 A9) it
    // goes from 2 to 1, and erasing from there leaves "a".
    std::size_t end = _text.size() - 1;
    while (end > 0 && isContinuationByte(_text[end])) --end;
    _text.erase(end);
    refreshLabel();
    raiseEvent(EventType::DELETE_BACKWARD);
}

bool TextField::onTouchBegan(Touch* touch, Event* event) {
    RefPtr<Widget> self(this);
    const bool claimed = Widget::onTouchBegan(touch, event);
    // A touch on the field starts the input and one that misses ends it; both calls do nothing if
    // the state already fits.
    if (_hitted) {
        attachWithIME();
    } else {
        detachWithIME();
    }
    return claimed;
}

// ---- copies

Widget* TextField::createCloneInstance() { return TextField::create(); }

void TextField::copySpecialProperties(Widget* model) {
    Widget::copySpecialProperties(model);
    auto* field = dynamic_cast<TextField*>(model);
    if (!field) return;
    // Must precede setFontName, which applies the font with the size stored here.
    _fontSize = field->_fontSize;
    setFontName(field->_fontName);
    _placeholder = field->_placeholder;
    _placeholderColor = field->_placeholderColor;
    _textColor = field->_textColor;
    // The limit and mask are written directly, without their setters; the final setString applies
    // them all in one refresh.
    _maxLengthEnabled = field->_maxLengthEnabled;
    _maxLength = field->_maxLength;
    _passwordEnabled = field->_passwordEnabled;
    _passwordStyleText = field->_passwordStyleText;
    setTextAreaSize(field->_textAreaSize);
    _labelRenderer->setAlignment(field->_labelRenderer->getHorizontalAlignment(),
                                 field->_labelRenderer->getVerticalAlignment());
    // Comes last because it cuts by the copied limit and draws with the copied colours and mask.
    setString(field->_text);
}

}  // namespace engine::ui
