#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A pressable image with an optional title. Three images, each from a file or a sprite frame:
// normal, pressed and disabled; an empty name means none. Creating a button with images fails
// (null) when the normal image cannot be found; a button made empty (create()) can be given
// its images later.
//
// Looks:
// - pressed: the pressed image when there is one (grown by the zoom scale only with the
//   pressed action on); otherwise the normal image grown by the zoom scale (0: no zoom).
// - not bright (disabled): the disabled image when there is one, else the normal image drawn
//   grey (`isDrawnGrey`). A disabled button set bright again keeps its normal look.
//
// The content size follows the normal image unless it is fixed (`ignoreContentAdaptWithSize`
// false, or nine-slicing on); the images are then stretched to it. The title is centred on the
// button; an offset game code gives the title label is kept when the button changes size.
class Button : public Widget {
public:
    static constexpr float kDefaultZoomScale = 0.1f;

    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "", TextureResType type = TextureResType::LOCAL);

    bool init() override;
    // False when the normal image cannot be found.
    virtual bool init(const std::string& normalImage, const std::string& pressedImage,
                      const std::string& disabledImage, TextureResType type);

    // ---- images; an empty name or a missing image leaves none
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    // The names as given (also when they could not be loaded).
    const std::string& getNormalFileName() const { return _normalFileName; }
    const std::string& getPressedFileName() const { return _pressedFileName; }
    const std::string& getDisabledFileName() const { return _disabledFileName; }
    TextureResType getNormalTextureResType() const { return _normalType; }
    bool isNormalImageLoaded() const { return _normalLoaded; }
    bool isPressedImageLoaded() const { return _pressedLoaded; }
    bool isDisabledImageLoaded() const { return _disabledLoaded; }
    Scale9Sprite* getRendererNormal() const { return _normalRenderer.get(); }
    Scale9Sprite* getRendererClicked() const { return _pressedRenderer.get(); }
    Scale9Sprite* getRendererDisabled() const { return _disabledRenderer.get(); }
    // The disabled look without a disabled image: the normal image in grey.
    bool isDrawnGrey() const;

    void setScale9Enabled(bool enabled) override;
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    // ---- press feedback
    void setZoomScale(float scale);
    float getZoomScale() const { return _zoomScale; }
    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }

    // ---- title
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _titleFontSize; }
    // A font file when one exists under that name, else a system font name.
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return _titleFontName; }
    void setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment = TextVAlignment::CENTER);
    // The title label (made on first use).
    Label* getTitleRenderer();
    Label* getTitleLabel() { return getTitleRenderer(); }

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;

public:
    Button() = default;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

    Scale9Sprite* makeRenderer(int order);
    void fitRenderer(Scale9Sprite* renderer);
    void setZoomed(Scale9Sprite* renderer, bool zoomed);
    void showOnly(Scale9Sprite* renderer);
    void refreshLook();

    RefPtr<Scale9Sprite> _normalRenderer;
    RefPtr<Scale9Sprite> _pressedRenderer;
    RefPtr<Scale9Sprite> _disabledRenderer;
    RefPtr<Label> _titleRenderer;

    std::string _normalFileName;
    std::string _pressedFileName;
    std::string _disabledFileName;
    TextureResType _normalType = TextureResType::LOCAL;
    TextureResType _pressedType = TextureResType::LOCAL;
    TextureResType _disabledType = TextureResType::LOCAL;
    bool _normalLoaded = false;
    bool _pressedLoaded = false;
    bool _disabledLoaded = false;
    Size _normalTextureSize;
    Rect _capInsets;

    float _zoomScale = kDefaultZoomScale;
    bool _pressedActionEnabled = false;

    std::string _titleFontName;
    float _titleFontSize = Label::kDefaultFontSize;
    // The title's position when the button last placed it (its centre).
    Vec2 _titleAnchorPosition;
};

}  // namespace engine::ui
