#pragma once

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A one-line text input. The keyboard is the platform's; here input arrives through the
// injection calls (the desktop host's keyboard, tests): attach, insert, delete, detach. Each
// raises its event when it changes something. Touching the field attaches the keyboard; a
// touch elsewhere that reaches the field detaches it. A "\n" in inserted text ends the input
// (detaches). Lengths count characters (UTF-8 code points), not bytes.
//
// The label shows the text, or the placeholder (in its own colour) while the text is empty,
// or one password character per letter in password mode.
class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using EventCallback = std::function<void(Ref*, EventType)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);

    bool init() override;
    virtual bool init(const std::string& placeholder, const std::string& fontName, float fontSize);

    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return _placeholder; }
    void setPlaceHolderColor(const Color4B& color);
    const Color4B& getPlaceHolderColor() const { return _placeholderColor; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    // Cut to the maximum length when one is set; raises no event.
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    int getStringLength() const;

    // A maximum of 0 (the default) means none, even when enabled.
    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length);
    int getMaxLength() const { return _maxLength; }
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return _passwordEnabled; }
    // The character shown for each letter (the first character of the text given).
    void setPasswordStyleText(const std::string& styleText);
    const std::string& getPasswordStyleText() const { return _passwordStyleText; }

    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _textAreaSize; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);

    // ---- input
    void attachWithIME();
    void detachWithIME();
    bool isAttached() const { return _attached; }
    void insertText(const std::string& text);
    void deleteBackward();

    // One callback; a new one replaces the old.
    void addEventListener(const EventCallback& callback) { _eventCallback = share(callback); }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _labelRenderer.get(); }
    Label* getLabel() const { return _labelRenderer.get(); }

public:
    TextField() = default;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    bool hasMaxLength() const { return _maxLengthEnabled && _maxLength > 0; }
    void refreshLabel();
    void raiseEvent(EventType type);

    RefPtr<Label> _labelRenderer;
    std::string _text;
    std::string _placeholder;
    Color4B _placeholderColor = Color4B(127, 127, 127, 255);
    Color4B _textColor = Color4B::WHITE;
    std::string _fontName;
    float _fontSize = Label::kDefaultFontSize;
    Size _textAreaSize;
    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _passwordEnabled = false;
    std::string _passwordStyleText = "*";
    bool _attached = false;
    SharedCallback<EventCallback> _eventCallback;
};

}  // namespace engine::ui
