#pragma once

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A bar with a ball the player drags along it; the percent (0 to the maximum, 100 by default)
// is where the ball sits from the bar's left end (in the slider's own space, so a rotated
// slider runs along its rotation). The bar, the progress bar (the bar's filled part) and the
// ball's three looks are optional images. Without a bar image, the size set holds.
//
// Touching the bar or the ball moves the ball there: ON_SLIDEBALL_DOWN, then
// ON_PERCENTAGE_CHANGED; every move sets the percent and raises ON_PERCENTAGE_CHANGED; the
// end raises ON_SLIDEBALL_UP, a cancel ON_SLIDEBALL_CANCEL.
class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using EventCallback = std::function<void(Ref*, EventType)>;
    static constexpr float kDefaultZoomScale = 0.1f;

    static Slider* create();
    static Slider* create(const std::string& barImage, const std::string& ballImage,
                          TextureResType type = TextureResType::LOCAL);

    bool init() override;
    virtual bool init(const std::string& barImage, const std::string& ballImage, TextureResType type);

    // ---- images; an empty name or a missing image leaves none
    void loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    Scale9Sprite* getBarRenderer() const { return _barRenderer.get(); }
    Scale9Sprite* getProgressBarRenderer() const { return _progressRenderer.get(); }
    Sprite* getSlidBallNormalRenderer() const { return _ballNormal.get(); }
    Sprite* getSlidBallPressedRenderer() const { return _ballPressed.get(); }
    Sprite* getSlidBallDisabledRenderer() const { return _ballDisabled.get(); }

    void setScale9Enabled(bool enabled) override;
    void setCapInsets(const Rect& capInsets);

    // Clamped to 0..max.
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    void setMaxPercent(int maxPercent);
    int getMaxPercent() const { return _maxPercent; }
    // How much the ball grows while held (0: not at all).
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    // One callback; a new one replaces the old.
    void addEventListener(const EventCallback& callback) { _eventCallback = share(callback); }

    // The bar's rectangle, or the ball's.
    bool hitTest(const Vec2& worldPoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _barRenderer.get(); }

public:
    Slider() = default;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

    Sprite* makeBall(int order);
    void showBall(Sprite* shown, bool zoomed);
    // Places the ball and the progress bar for the percent.
    void layoutForPercent();
    int percentAt(const Vec2& worldPoint) const;
    void raiseEvent(EventType type);

    struct Picture {
        std::string name;
        TextureResType type = TextureResType::LOCAL;
        bool loaded = false;
    };

    RefPtr<Scale9Sprite> _barRenderer;
    RefPtr<Scale9Sprite> _progressRenderer;
    RefPtr<Sprite> _ballNormal;
    RefPtr<Sprite> _ballPressed;
    RefPtr<Sprite> _ballDisabled;
    Picture _bar, _progress, _ballNormalPicture, _ballPressedPicture, _ballDisabledPicture;
    Size _barTextureSize;
    Rect _capInsets;
    int _percent = 0;
    int _maxPercent = 100;
    float _zoomScale = kDefaultZoomScale;
    SharedCallback<EventCallback> _eventCallback;
};

}  // namespace engine::ui
