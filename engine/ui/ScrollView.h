#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

// A clipping window onto a larger inner container that the player drags. Children added to
// the scroll view go into the inner container, whose bottom-left corner is at its position:
// (0, 0) shows the container's bottom-left part, (view - container) its top-right part.
//
// Percentages: vertically 0 is the top and 100 the bottom; horizontally 0 is the left and 100
// the right. A container no larger than the view has nothing to scroll and reports 0.
//
// Dragging moves the container along the scroll direction. With bounce on, it can be pulled
// past an edge (with resistance) and springs back when released; with bounce off it stops at
// the edges. With inertia on, a quick release keeps it gliding for a moment. A drag that
// begins on a button inside takes over once the finger has moved far enough; the button then
// loses its highlight and raises no click.
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,     // the container reached an edge
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,         // the container moved under the finger or by an automatic scroll
        BOUNCE_TOP,        // released past an edge: springing back
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        SCROLLING_BEGAN,   // a drag started moving the container
        SCROLLING_ENDED,   // that drag was released
        AUTOSCROLL_ENDED,  // an automatic scroll (jump animation, glide, spring back) finished
    };
    using EventCallback = std::function<void(Ref*, EventType)>;

    // How far (design units, along the scroll direction) a drag that began on a child must go
    // before the view takes it.
    static constexpr float kChildFocusCancelOffset = 15.0f;
    static constexpr float kBounceBackDuration = 0.3f;
    static constexpr float kInertiaDuration = 0.6f;
    // Releases slower than this (design units per second) do not glide.
    static constexpr float kMinInertiaSpeed = 100.0f;

    ENGINE_CREATE_FUNC(ScrollView)
    ~ScrollView() override;
    bool init() override;

    virtual void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }

    Layout* getInnerContainer() const { return _innerContainer; }
    // Never smaller than the view. The top edge (vertical) and left edge stay where they are.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Kept inside the scrollable range (bounce or not).
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    // Children go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // ---- moving the container at once
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);

    // ---- moving it over time; `attenuated` slows down towards the end
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToLeft(float seconds, bool attenuated);
    void scrollToRight(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float seconds, bool attenuated);
    void stopAutoScroll();
    bool isAutoScrolling() const { return _autoScrolling; }
    // A drag is moving the container.
    bool isScrolling() const { return _dragging; }

    // Clamped to 0..100.
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    Vec2 getScrolledPercentBothDirection() const;

    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaEnabled; }

    // The scroll bar: drawn along the right (vertical) or bottom edge while there is something
    // to scroll.
    void setScrollBarEnabled(bool enabled) { _scrollBarEnabled = enabled; }
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }
    void setScrollBarOpacity(std::uint8_t opacity) { _scrollBarOpacity = opacity; }
    std::uint8_t getScrollBarOpacity() const { return _scrollBarOpacity; }
    void setScrollBarColor(const Color3B& color) { _scrollBarColor = color; }
    const Color3B& getScrollBarColor() const { return _scrollBarColor; }
    void setScrollBarWidth(float width) { _scrollBarWidth = width; }
    float getScrollBarWidth() const { return _scrollBarWidth; }
    void setScrollBarAutoHideEnabled(bool enabled) { _scrollBarAutoHide = enabled; }
    bool isScrollBarAutoHideEnabled() const { return _scrollBarAutoHide; }

    // One callback; a new one replaces the old.
    void addEventListener(const EventCallback& callback) { _eventCallback = share(callback); }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    void cleanup() override;

public:
    ScrollView() = default;

protected:
    class InnerContainer;

    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    void onSizeChanged() override;
    void drawOverChildren(Renderer* renderer, const AffineTransform& nodeToWorld) override;

    // A child left the inner container, however it was removed.
    virtual void onInnerContainerChildRemoved(Node* child) { (void)child; }

    // The drag: press, move, release (or cancel) of the touch the view follows.
    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);

    // Positions the container may take without bouncing: x in [min.x, 0], y in [min.y, 0].
    Vec2 getMinContainerPosition() const;
    Vec2 clampToScrollRange(const Vec2& position) const;
    bool isOutOfScrollRange() const;
    // The drag velocity at release, design units per second along the scroll direction.
    Vec2 getReleaseVelocity() const;
    Vec2 keepToDirection(const Vec2& vector) const;
    void moveContainerBy(const Vec2& delta, bool dragging);
    void startAutoScroll(const Vec2& destination, float seconds, bool attenuated);
    void stepAutoScroll(float dt);
    void startBounceBack();
    void dispatchEvent(EventType type);
    // Raises SCROLL_TO_* for every edge the container arrived at since the last call.
    void raiseEdgeEvents();

    struct DragSample {
        Vec2 delta;
        std::uint64_t frame = 0;
    };

    Layout* _innerContainer = nullptr;  // a child, an InnerContainer
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _inertiaEnabled = true;

    bool _scrollBarEnabled = true;
    std::uint8_t _scrollBarOpacity = 102;
    Color3B _scrollBarColor = Color3B(52, 65, 87);
    float _scrollBarWidth = 4.0f;
    bool _scrollBarAutoHide = true;

    // The drag.
    RefPtr<Touch> _trackedTouch;
    bool _dragging = false;
    bool _dragMoved = false;
    bool _dragByChild = false;  // the drag began on a child and follows its reports
    Vec2 _lastTouchLocation;
    Vec2 _interceptBeganLocation;
    std::vector<DragSample> _dragSamples;

    // The automatic scroll.
    bool _autoScrolling = false;
    Vec2 _autoScrollStart;
    Vec2 _autoScrollDestination;
    float _autoScrollDuration = 0.0f;
    float _autoScrollElapsed = 0.0f;
    bool _autoScrollAttenuated = true;

    // Which edges the container touched at the last check: top, bottom, left, right.
    bool _atEdge[4] = {true, true, true, true};

    SharedCallback<EventCallback> _eventCallback;
};

}  // namespace engine::ui
