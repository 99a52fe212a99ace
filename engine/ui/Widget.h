#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Label;
class Sprite;
class Touch;
}  // namespace engine

namespace engine::ui {

// Where a widget's image comes from: an image file, or a frame of the sprite-frame cache.
enum class TextureResType { LOCAL = 0, PLIST = 1 };

// The base of every UI widget: a node that takes touches through its own single-touch listener
// (scene-graph priority, so the widget drawn on top is asked first), hit tests through its
// inverse transform, and reports what happens to the touch.
//
// State:
// - enabled: a disabled widget takes no touches. Enabling or disabling also sets the look
//   (bright), which can then be changed on its own: a disabled widget set bright again keeps
//   its normal look.
// - touch enabled: whether the widget listens to touches at all (off for a plain widget).
// - swallow touches (on by default): a touch the widget takes reaches nothing below it.
//
// A widget is hit when the touch falls inside its content rectangle, it is visible with every
// ancestor, enabled, touch enabled, on the running scene and not paused itself. A paused ancestor
// does not matter: pausing a screen pauses every node in it, so a widget resumed on its own under
// a paused stage (the one button a tutorial lets the player press) works again.
// A widget inside a clipping layout is only hit inside the visible part of that layout.
//
// Colour and opacity cascade to the widget's images, labels and children.
//
// Touch flow: BEGAN when a touch starts on the widget (it is highlighted); MOVED on every move
// (the highlight follows whether the finger is still on it); on the end, a highlighted widget
// raises ENDED and its click (`releaseUpEvent`), otherwise CANCELED. A cancelled touch raises
// CANCELED and no click. Touch events also go up to the nearest widget ancestor
// (`interceptTouchEvent`), which lets a scroll view take over a drag that began on a button.
//
// While its callbacks run, the widget holds a reference to itself, so a click handler may remove
// the widget, or the whole screen it is on, without freeing it under the running handler.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    // NORMAL: the normal look; HIGHLIGHT: pressed; NONE: not set yet.
    enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ClickCallback = std::function<void(Ref*)>;

    ENGINE_CREATE_FUNC(Widget)
    ~Widget() override;
    bool init() override;

    // ---- state
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // The look only: false shows the disabled look, true the normal (or pressed) one.
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return _brightStyle; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    // ---- touches
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    // Whether touch events go up to the nearest widget ancestor (on by default).
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }

    // Whether a world point falls inside the content rectangle, through the inverse transform.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether every clipping layout above the widget shows that world point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // The whole test a touch goes through: geometry, clipping, visibility, enabled, touch
    // enabled, paused itself or off the stage.
    bool isHitBy(const Vec2& worldPoint) const;
    // Paused itself, or not on a running scene.
    bool isPausedOrOffStage() const;

    // World positions of the current touch.
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    // One callback each; a new one replaces the old.
    void addTouchEventListener(const TouchCallback& callback) { _touchCallback = share(callback); }
    void addClickEventListener(const ClickCallback& callback) { _clickCallback = share(callback); }

    // The widget's touch listener calls these.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A touch event of a descendant widget; the base passes it further up.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    // A touch that began on the widget ended on it: raises ENDED and the click. Game code may
    // call it directly to press the widget.
    virtual void releaseUpEvent();
    // A touch that began on the widget ended elsewhere or was cancelled: raises CANCELED.
    virtual void cancelUpEvent();

    // ---- size
    // The size given here is kept as the custom size; whether the content size follows it or the
    // widget's own image or text depends on `ignoreContentAdaptWithSize`.
    void setContentSize(const Size& size) override;
    // true: the content size follows the widget's image or text; false: the content size is the
    // custom size, and the image is stretched to it.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    const Size& getCustomSize() const { return _customSize; }
    // The natural size of what the widget shows; a widget without an image or text keeps the
    // custom size.
    virtual Size getVirtualRendererSize() const { return _customSize; }
    // The node that shows the widget (image or label); null for widgets without one.
    virtual Node* getVirtualRenderer() { return nullptr; }

    // Nine-slice stretching of the widget's images; switching it on fixes the content size.
    virtual void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }

    // Keeps the widget's own image and label nodes when game code empties the widget.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChild(Node* child, bool cleanup = true) override;

    // ---- copies
    // A new widget of the same kind with the same images, size, state, title and widget
    // children. Callbacks are not copied: the copy is wired by whoever makes it.
    virtual Widget* clone();

    // The nearest ancestor that is a widget, or null.
    Widget* getWidgetParent() const;

public:
    Widget();

protected:
    virtual Widget* createCloneInstance();
    // Copies what a widget kind adds; overrides call their base first.
    virtual void copySpecialProperties(Widget* model);
    virtual void copyClonedWidgetChildren(Widget* model);
    void copyProperties(Widget* model);

    // The content size changed: renderers follow.
    virtual void onSizeChanged() {}
    // The texture (or text) of the renderer changed size.
    void updateContentSizeWithTextureSize(const Size& size);

    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}

    void pushDownEvent();
    void moveEvent();
    void propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    // The nodes that draw the widget (its images and labels) are children like any other but
    // stay out of the way of game code: they are drawn first and survive removeAllChildren.
    static constexpr int kRendererZOrder = -(1 << 30);
    void addRendererNode(Node* node, int order = 0);
    bool isRendererNode(const Node* node) const;

    // Shows an image file or a sprite frame in one of the widget's image nodes. An empty name,
    // a missing file or an unknown frame empties the node instead; false then.
    static bool loadImage(Sprite* renderer, const std::string& name, TextureResType type);

    // Gives a label a font: a font file when one exists under that name, else a system font.
    static void applyFont(Label* label, const std::string& fontName, float fontSize);

    // Callbacks are held shared, so that raising one keeps it alive without copying the callable
    // (a tap allocates nothing).
    template <class Callback>
    using SharedCallback = std::shared_ptr<const Callback>;
    template <class Callback>
    static SharedCallback<Callback> share(const Callback& callback) {
        return callback ? std::make_shared<const Callback>(callback) : nullptr;
    }

    // Calls a callback with the widget as sender, holding a reference on the widget and on the
    // callable, so the callback may replace itself or remove the widget.
    template <class Callback, class... Args>
    void raise(const SharedCallback<Callback>& callback, Args... args) {
        if (!callback) return;
        RefPtr<Widget> self(this);
        SharedCallback<Callback> running = callback;
        (*running)(this, args...);
    }

    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _ignoreSize = false;
    bool _scale9Enabled = false;
    bool _ignoreSizeBeforeScale9 = false;
    bool _hitted = false;
    BrightStyle _brightStyle = BrightStyle::NONE;
    Size _customSize;

    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;

    SharedCallback<TouchCallback> _touchCallback;
    SharedCallback<ClickCallback> _clickCallback;
    RefPtr<EventListenerTouchOneByOne> _touchListener;
    std::vector<Node*> _rendererNodes;  // children, owned as children
};

}  // namespace engine::ui
