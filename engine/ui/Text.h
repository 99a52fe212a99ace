#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A text widget over a label. The font is a font file when one exists under the name given,
// else a system font. The content size follows the label (its measured text, or its text
// area); when fixed (`ignoreContentAdaptWithSize` false) the text is laid out inside that size.
class Text : public Widget {
public:
    enum class Type { SYSTEM, TTF };

    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    bool init() override;
    virtual bool init(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const;
    // In characters.
    int getStringLength() const;

    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    Type getType() const;

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    void enableOutline(const Color4B& color, int outlineSize = 1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2));
    void disableEffect();

    // Width and height of the box the text is laid out in (0: free).
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;

    void ignoreContentAdaptWithSize(bool ignore) override;

    // The label's own measured size.
    Size getAutoRenderSize() const;
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _labelRenderer.get(); }
    Label* getLabel() const { return _labelRenderer.get(); }

public:
    Text() = default;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    // The label's size changed (text, font, area).
    void labelChanged();

    RefPtr<Label> _labelRenderer;
    std::string _fontName;
    float _fontSize = Label::kDefaultFontSize;
    Size _textAreaSize;
};

}  // namespace engine::ui
