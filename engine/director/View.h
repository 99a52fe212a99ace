#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

enum class ResolutionPolicy {
    EXACT_FIT,     // stretch both axes to the frame
    NO_BORDER,     // fill the frame, cropping one axis
    SHOW_ALL,      // fit inside the frame, with bars
    FIXED_HEIGHT,  // keep the design height, widen or narrow the design width to the frame
    FIXED_WIDTH,   // keep the design width, adjust the design height to the frame
    UNKNOWN,
};

struct ContextAttributes {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
    int multisamplingCount = 0;
};

// The window the game draws into: frame size in pixels, design resolution and policy, and the
// conversion of screen points (pixels, origin top left) into design units (origin bottom left).
class View : public Ref {
public:
    static View* create(const std::string& viewName, const Size& frameSize = Size(1280, 720));
    bool init(const std::string& viewName, const Size& frameSize);

    const std::string& getViewName() const { return _viewName; }
    void setViewName(const std::string& name) { _viewName = name; }

    static void setContextAttributes(const ContextAttributes& attributes);
    static ContextAttributes getContextAttributes();

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size as adjusted by the policy (the window size in design units).
    const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Where the design area lies in the frame, in pixels from the frame's bottom left.
    const Rect& getViewPortRect() const { return _viewPortRect; }

    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }

    Vec2 screenToDesign(const Vec2& screenPoint) const;
    Vec2 designToScreen(const Vec2& designPoint) const;

    // Input injection at screen points: the desktop host's mouse, and tests.
    void handleTouchBegan(int id, const Vec2& screenPoint);
    void handleTouchMoved(int id, const Vec2& screenPoint);
    void handleTouchEnded(int id, const Vec2& screenPoint);
    void handleTouchCancelled(int id, const Vec2& screenPoint);

    void setWindowShouldClose(bool close) { _shouldClose = close; }
    bool windowShouldClose() const { return _shouldClose; }

public:
    View() = default;

protected:
    void updateDesignResolution();

    std::string _viewName;
    Size _frameSize;
    Size _requestedDesignSize;
    Size _designResolutionSize;
    ResolutionPolicy _policy = ResolutionPolicy::UNKNOWN;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    Rect _viewPortRect;
    bool _shouldClose = false;
};

}  // namespace engine
