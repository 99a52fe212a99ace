/*
 * Moves a larger inner container behind a clipping view, by finger or by timed animation, and
 * reports progress through one event callback. Touches come from the view's own handlers or from a
 * child through interceptTouchEvent, and both feed the same press, move and release steps for a
 * single tracked touch. Release decides what follows: a spring back if the container lies out of
 * range, a glide if the finger was quick, or nothing. Jumps, glides and springs share one
 * auto-scroll state, so starting one ends the one before, and a new press stops it. The container
 * exists only once init() has succeeded, and most methods use it without a check.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/director/Renderer.h"
#include "engine/input/Touch.h"

namespace engine::ui {

namespace {
// startAutoScroll schedules under this key and stopAutoScroll unschedules by it, so both must use
// the same one.
const char* const kAutoScrollKey = "engine.ui.scroll_view.auto_scroll";
constexpr float kBounceResistance = 0.5f;
// Only movement from the current frame and the four before it counts towards the release speed, so
// a finger that rests before lifting causes no glide.
constexpr std::uint64_t kVelocityFrames = 5;

float clampPercent(float percent) { return std::clamp(percent, 0.0f, 100.0f); }
}  // namespace

// The inner container tells its scroll view about every child that leaves it, so lists can
// forget items that game code removed directly.
class ScrollView::InnerContainer : public Layout {
public:
    static InnerContainer* create(ScrollView* owner) {
        auto* container = createAutoreleased<InnerContainer>();
        if (container) container->_owner = owner;
        return container;
    }
    // Whether the child belongs here must be read before the removal, which ends that parent link.
    // The extra reference keeps the child alive until the owner has been told, even if the
    // container held the last one. A null or foreign child raises no notice.
    void removeChild(Node* child, bool cleanup = true) override {
        const bool ours = child && child->getParent() == this;
        RefPtr<Node> keep(child);
        Layout::removeChild(child, cleanup);
        if (ours && _owner) _owner->onInnerContainerChildRemoved(child);
    }
    // A plain back pointer that owns nothing; the scroll view's destructor clears it.
    ScrollView* _owner = nullptr;
};

ScrollView::~ScrollView() {
    // The container can outlive the view if other code holds a reference to it. Without this, a
    // later removal from it would call into a destroyed view. The cast holds because init() stores
    // nothing but an InnerContainer here.
    if (_innerContainer) static_cast<InnerContainer*>(_innerContainer)->_owner = nullptr;
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    InnerContainer* container = InnerContainer::create(this);
    if (!container) return false;
    _innerContainer = container;
    // The qualified call skips this class's own addChild, which would try to put the container
    // into itself.
    Node::addChild(_innerContainer, 1);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

// ---- inner container

const Size& ScrollView::getInnerContainerSize() const { return _innerContainer->getContentSize(); }
const Vec2& ScrollView::getInnerContainerPosition() const { return _innerContainer->getPosition(); }

// The container's top is at y + height, so y drops by whatever the height gains. With a view 400
// high and a container of 1000 at y = -600 (the top), growing to 1200 gives y = -800, which is
// again the top. The new size is set before the position, because the clamp works from the current
// size.
void ScrollView::setInnerContainerSize(const Size& size) {
    const Size adjusted(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height));
    const Size old = _innerContainer->getContentSize();
    Vec2 position = _innerContainer->getPosition();
    position.y += old.height - adjusted.height;  // the top edge stays put
    _innerContainer->setContentSize(adjusted);
    setInnerContainerPosition(position);
}

// The way to move the container that respects the range; the auto-scroll steps and the bouncing
// drag write the position directly because they may have to go outside it.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    _innerContainer->setPosition(clampToScrollRange(position));
    raiseEdgeEvents();
}

Vec2 ScrollView::getMinContainerPosition() const {
    const Size& inner = _innerContainer->getContentSize();
    // The cap at 0 covers a container no larger than the view and keeps the lower bound at or
    // below the upper one, as std::clamp requires. A view 300 wide over a container 1000 wide
    // gives -700.
    return Vec2(std::min(0.0f, _contentSize.width - inner.width), std::min(0.0f, _contentSize.height - inner.height));
}

Vec2 ScrollView::clampToScrollRange(const Vec2& position) const {
    const Vec2 min = getMinContainerPosition();
    return Vec2(std::clamp(position.x, min.x, 0.0f), std::clamp(position.y, min.y, 0.0f));
}

bool ScrollView::isOutOfScrollRange() const {
    return clampToScrollRange(_innerContainer->getPosition()) != _innerContainer->getPosition();
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // The size can change before init() has made the container. Setting the container's own size
    // again stretches it to at least the new view and brings its position back into range; a
    // container that was stretched does not shrink again with the view.
    if (_innerContainer) setInnerContainerSize(_innerContainer->getContentSize());
}

// ---- children

void ScrollView::addChild(Node* child) { _innerContainer->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { _innerContainer->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) { _innerContainer->addChild(child, localZOrder, tag); }
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _innerContainer->addChild(child, localZOrder, name);
}

// The inner container itself is deliberately left alone when passed here, since the view cannot
// work without it. Children attached directly to the view still go through the base class.
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == _innerContainer) {
        _innerContainer->removeChild(child, cleanup);
    } else if (child != _innerContainer) {
        Layout::removeChild(child, cleanup);
    }
}

// Empties the content but keeps the inner container attached.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _innerContainer->removeAllChildrenWithCleanup(cleanup); }

// ---- percentages and jumps

float ScrollView::getScrolledPercentVertical() const {
    const float minY = getMinContainerPosition().y;
    // Nothing to scroll; this also keeps the division below away from zero.
    if (minY >= 0.0f) return 0.0f;
    // The lowest position shows the top, so the distance above it is what has been scrolled. With
    // minY = -600, y = -450 gives 150 / 600, or 25 percent; positionForVerticalPercent turns 25
    // back into -450.
    return clampPercent((_innerContainer->getPositionY() - minY) / -minY * 100.0f);
}

float ScrollView::getScrolledPercentHorizontal() const {
    const float minX = getMinContainerPosition().x;
    if (minX >= 0.0f) return 0.0f;
    // Both values are zero or negative inside the range, so the ratio is positive: x = -175 with
    // minX = -700 is 25 percent. Container pulled past the left edge would give a negative value,
    // which the clamp turns into 0.
    return clampPercent(_innerContainer->getPositionX() / minX * 100.0f);
}

Vec2 ScrollView::getScrolledPercentBothDirection() const {
    return Vec2(getScrolledPercentHorizontal(), getScrolledPercentVertical());
}

namespace {
// Container position of a percentage: see the class comment for the direction of each axis.
float positionForVerticalPercent(float minY, float percent) { return minY * (1.0f - clampPercent(percent) / 100.0f); }
float positionForHorizontalPercent(float minX, float percent) { return minX * clampPercent(percent) / 100.0f; }
}  // namespace

// A running auto-scroll has to stop first, or its next step would overwrite the jump. Jumps raise
// edge events but not SCROLLING. The other axis keeps its position, apart from being clamped into
// range.
void ScrollView::jumpToPercentVertical(float percent) {
    stopAutoScroll();
    setInnerContainerPosition(
        Vec2(_innerContainer->getPositionX(), positionForVerticalPercent(getMinContainerPosition().y, percent)));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    setInnerContainerPosition(
        Vec2(positionForHorizontalPercent(getMinContainerPosition().x, percent), _innerContainer->getPositionY()));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    stopAutoScroll();
    const Vec2 min = getMinContainerPosition();
    setInnerContainerPosition(
        Vec2(positionForHorizontalPercent(min.x, percent.x), positionForVerticalPercent(min.y, percent.y)));
}

void ScrollView::jumpToTop() { jumpToPercentVertical(0.0f); }
void ScrollView::jumpToBottom() { jumpToPercentVertical(100.0f); }
void ScrollView::jumpToLeft() { jumpToPercentHorizontal(0.0f); }
void ScrollView::jumpToRight() { jumpToPercentHorizontal(100.0f); }

// The other axis takes its current position as its destination, so it stays still during the
// scroll.
void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    startAutoScroll(Vec2(_innerContainer->getPositionX(),
                         positionForVerticalPercent(getMinContainerPosition().y, percent)),
                    seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
    startAutoScroll(Vec2(positionForHorizontalPercent(getMinContainerPosition().x, percent),
                         _innerContainer->getPositionY()),
                    seconds, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float seconds, bool attenuated) {
    const Vec2 min = getMinContainerPosition();
    startAutoScroll(Vec2(positionForHorizontalPercent(min.x, percent.x), positionForVerticalPercent(min.y, percent.y)),
                    seconds, attenuated);
}

void ScrollView::scrollToTop(float seconds, bool attenuated) { scrollToPercentVertical(0.0f, seconds, attenuated); }
void ScrollView::scrollToBottom(float seconds, bool attenuated) {
    scrollToPercentVertical(100.0f, seconds, attenuated);
}
void ScrollView::scrollToLeft(float seconds, bool attenuated) {
    scrollToPercentHorizontal(0.0f, seconds, attenuated);
}
void ScrollView::scrollToRight(float seconds, bool attenuated) {
    scrollToPercentHorizontal(100.0f, seconds, attenuated);
}

// ---- automatic scrolling

void ScrollView::startAutoScroll(const Vec2& destination, float seconds, bool attenuated) {
    // Ends a previous scroll silently: AUTOSCROLL_ENDED is raised only for a scroll that runs to
    // its end.
    stopAutoScroll();
    // Without a duration the move happens at once and reports the same closing events as a timed
    // scroll. It also keeps a zero duration out of the division in stepAutoScroll.
    if (seconds <= 0.0f) {
        setInnerContainerPosition(destination);
        dispatchEvent(EventType::SCROLLING);
        dispatchEvent(EventType::AUTOSCROLL_ENDED);
        return;
    }
    _autoScrolling = true;
    _autoScrollStart = _innerContainer->getPosition();
    _autoScrollDestination = destination;
    _autoScrollDuration = seconds;
    _autoScrollElapsed = 0.0f;
    _autoScrollAttenuated = attenuated;
    schedule([this](float dt) { stepAutoScroll(dt); }, kAutoScrollKey);
}

// Does nothing when no scroll is running, so callers need not check first. The container stays
// where the last step left it, which may be outside the range.
void ScrollView::stopAutoScroll() {
    if (!_autoScrolling) return;
    _autoScrolling = false;
    unschedule(kAutoScrollKey);
}

void ScrollView::stepAutoScroll(float dt) {
    if (!_autoScrolling) return;
    // The event handlers called below may drop the last reference to the view, and this one keeps
    // it alive until the step is done.
    RefPtr<Widget> self(this);
    _autoScrollElapsed += dt;
    // Capped at 1 so that a long frame ends at the destination instead of shooting past it.
    const float t = std::min(1.0f, _autoScrollElapsed / _autoScrollDuration);
    // The attenuated curve starts at three times the average speed and slows to a stop: halfway
    // through the time (t = 0.5) it has covered 0.875 of the way. The glide in handleReleaseLogic
    // relies on that factor of three.
    const float eased = _autoScrollAttenuated ? 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t) : t;
    // Written without clamping: a spring back starts outside the range.
    _innerContainer->setPosition(_autoScrollStart + (_autoScrollDestination - _autoScrollStart) * eased);
    raiseEdgeEvents();
    dispatchEvent(EventType::SCROLLING);
    // A handler may have stopped the scroll during the events above, and then no end is reported.
    // The scroll is stopped before AUTOSCROLL_ENDED goes out, so a handler for it can start a new
    // one.
    if (t >= 1.0f && _autoScrolling) {
        stopAutoScroll();
        dispatchEvent(EventType::AUTOSCROLL_ENDED);
    }
}

// Below the lowest y the container has been pulled down from its top edge, hence BOUNCE_TOP for
// the smaller y; above 0 it has left the bottom edge. A container pulled out at a corner raises
// one event for each axis.
void ScrollView::startBounceBack() {
    const Vec2 position = _innerContainer->getPosition();
    const Vec2 target = clampToScrollRange(position);
    if (position.y < target.y) dispatchEvent(EventType::BOUNCE_TOP);
    if (position.y > target.y) dispatchEvent(EventType::BOUNCE_BOTTOM);
    if (position.x > target.x) dispatchEvent(EventType::BOUNCE_LEFT);
    if (position.x < target.x) dispatchEvent(EventType::BOUNCE_RIGHT);
    startAutoScroll(target, kBounceBackDuration, true);
}

// Drops the timer, the drag and the held touch together, so that no half-finished gesture is left
// behind.
void ScrollView::cleanup() {
    stopAutoScroll();
    _dragging = false;
    _dragByChild = false;
    _trackedTouch.reset();
    Layout::cleanup();
}

// ---- dragging

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    const bool claimed = Layout::onTouchBegan(touch, event);
    // The drag depends on the hit alone; whether the touch was claimed is only passed on to the
    // caller.
    if (_hitted) handlePressLogic(touch);
    return claimed;
}

// A touch the view claimed itself while a child that does not swallow also has it: the drag
// follows the child's reports only, so each move counts once.
void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    RefPtr<Widget> self(this);
    Layout::onTouchMoved(touch, event);
    if (!_dragByChild) handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    // Event handlers run by the base class or by the release may let go of the view, so it is held
    // until both are done.
    RefPtr<Widget> self(this);
    Layout::onTouchEnded(touch, event);
    if (!_dragByChild) handleReleaseLogic(touch);
}

// A cancelled touch ends the drag just as a release does, since a container pulled past an edge
// must still spring back.
void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<Widget> self(this);
    Layout::onTouchCancelled(touch, event);
    if (!_dragByChild) handleReleaseLogic(touch);
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!touch || !_enabled || !_touchEnabled || _direction == Direction::NONE) {
        // A view that does not scroll lets an outer one have the drag.
        Layout::interceptTouchEvent(type, sender, touch);
        return;
    }
    switch (type) {
        case TouchEventType::BEGAN:
            // handlePressLogic may refuse the touch, which shows in _trackedTouch below. It also
            // clears _dragByChild, so that flag can only be set after it.
            handlePressLogic(touch);
            if (touch != _trackedTouch.get()) break;  // another finger drives the view
            _interceptBeganLocation = touch->getLocation();
            _dragByChild = true;
            break;
        case TouchEventType::MOVED:
            if (touch != _trackedTouch.get()) break;
            // Only movement the view can follow takes the touch from the child: a tap that
            // drifts across a horizontal page view still presses its button.
            if (_dragMoved || keepToDirection(getWorldToNodeTransform().applyToVector(
                                                  touch->getLocation() - _interceptBeganLocation))
                                      .length() > kChildFocusCancelOffset) {
                if (sender) sender->setHighlighted(false);
                handleMoveLogic(touch);
            } else {
                // Keeping up with the finger before the takeover avoids a jump when it comes. If
                // the finger goes from 0 to 10 and then 18, the threshold of 15 is passed at 18,
                // but the container moves only by the last 8.
                _lastTouchLocation = touch->getLocation();
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            handleReleaseLogic(touch);
            break;
    }
}

void ScrollView::handlePressLogic(Touch* touch) {
    // One finger drives the view. The same touch can arrive twice (through a child that does not
    // swallow, then the view's own listener). A new touch of the tracked finger means the tracked
    // one ended without the view hearing of it (its child was removed, the view left the stage).
    if (!touch || touch == _trackedTouch.get()) return;
    if (_trackedTouch && _trackedTouch->getId() != touch->getId()) return;
    // Touching the view catches a glide or spring back where it is. If that leaves the container
    // out of range, the release sends it back, provided bounce is on.
    stopAutoScroll();
    _trackedTouch = touch;
    _dragByChild = false;
    _dragging = true;
    _dragMoved = false;
    _lastTouchLocation = touch->getLocation();
    _dragSamples.clear();
}

void ScrollView::handleMoveLogic(Touch* touch) {
    if (!touch || touch != _trackedTouch.get() || !_dragging) return;
    const Vec2 location = touch->getLocation();
    // The finger's movement in the view's own space (a rotated or scaled view drags along its
    // own axes).
    const Vec2 delta = keepToDirection(getWorldToNodeTransform().applyToVector(location - _lastTouchLocation));
    _lastTouchLocation = location;
    // Movement across the scroll direction ends here, so it neither starts a drag nor raises
    // events.
    if (delta == Vec2::ZERO) return;
    // SCROLLING_BEGAN waits for the first real movement, so a plain tap raises neither it nor
    // SCROLLING_ENDED.
    if (!_dragMoved) {
        _dragMoved = true;
        dispatchEvent(EventType::SCROLLING_BEGAN);
    }
    _dragSamples.push_back({delta, Director::getInstance()->getTotalFrames()});
    // Keeps the list short during long drags by dropping the oldest sample.
    if (_dragSamples.size() > 32) _dragSamples.erase(_dragSamples.begin());
    moveContainerBy(delta, true);
    dispatchEvent(EventType::SCROLLING);
}

void ScrollView::handleReleaseLogic(Touch* touch) {
    if (!touch || touch != _trackedTouch.get()) return;
    // The drag state is reset before events go out, so handlers see a finished drag; only `moved`
    // is carried over.
    _trackedTouch.reset();
    _dragByChild = false;
    _dragging = false;
    const bool moved = _dragMoved;
    _dragMoved = false;
    if (moved) dispatchEvent(EventType::SCROLLING_ENDED);
    // Checked even if the finger did not move, because a tap may have halted a spring back
    // halfway.
    if (_bounceEnabled && isOutOfScrollRange()) {
        startBounceBack();
        return;
    }
    if (!_inertiaEnabled || !moved) return;
    const Vec2 velocity = getReleaseVelocity();
    if (velocity.length() < kMinInertiaSpeed) return;
    // An eased-out glide whose starting speed is the release speed.
    const Vec2 destination = clampToScrollRange(_innerContainer->getPosition() + velocity * (kInertiaDuration / 3.0f));
    // An eased scroll starts at three times its average speed, so a third of speed times duration
    // is the right distance: 600 units per second gives 120 units in 0.6 seconds, starting at 3 *
    // 120 / 0.6 = 600. Near an edge the clamped distance is shorter and the glide slower. Already
    // at the edge, no scroll starts.
    if (destination != _innerContainer->getPosition()) startAutoScroll(destination, kInertiaDuration, true);
}

Vec2 ScrollView::getReleaseVelocity() const {
    if (_dragSamples.empty()) return Vec2::ZERO;
    const std::uint64_t now = Director::getInstance()->getTotalFrames();
    Vec2 distance;
    std::uint64_t oldest = now;
    for (const DragSample& sample : _dragSamples) {
        // Samples are skipped by age, not by count, because one frame can bring several moves.
        if (now - sample.frame >= kVelocityFrames) continue;
        distance += sample.delta;
        oldest = std::min(oldest, sample.frame);
    }
    // Both end frames count, so there is at least one frame and no division by zero. Three samples
    // of 10 units in frames 98, 99 and 100, released in frame 100, give 30 units over 3 frames; at
    // 60 frames per second that is 600 units per second. With old samples only, the result is
    // zero.
    const auto frames = static_cast<float>(now - oldest + 1);
    const auto frameTime = static_cast<float>(Director::getInstance()->getAnimationInterval());
    return distance / (frames * frameTime);
}

// Direction NONE yields zero, which makes handleMoveLogic ignore the movement.
Vec2 ScrollView::keepToDirection(const Vec2& vector) const {
    switch (_direction) {
        case Direction::VERTICAL: return Vec2(0.0f, vector.y);
        case Direction::HORIZONTAL: return Vec2(vector.x, 0.0f);
        case Direction::BOTH: return vector;
        case Direction::NONE: break;
    }
    return Vec2::ZERO;
}

void ScrollView::moveContainerBy(const Vec2& delta, bool dragging) {
    const Vec2 position = _innerContainer->getPosition();
    if (!_bounceEnabled || !dragging) {
        _innerContainer->setPosition(clampToScrollRange(position + delta));
        raiseEdgeEvents();
        return;
    }
    // Pulled further out past an edge, the container follows the finger only part of the way.
    const Vec2 min = getMinContainerPosition();
    // Resistance applies only to a step that starts at or past an edge and leads outward. At 0, a
    // step of 10 moves 5; at 5, a step of -10 counts in full and leads to -5. A step that starts
    // inside and crosses the edge is also taken in full.
    const auto follow = [](float at, float step, float low, float high) {
        const bool outward = (at >= high && step > 0.0f) || (at <= low && step < 0.0f);
        return at + (outward ? step * kBounceResistance : step);
    };
    _innerContainer->setPosition(Vec2(follow(position.x, delta.x, min.x, 0.0f), follow(position.y, delta.y, min.y, 0.0f)));
    raiseEdgeEvents();
}

// ---- events

void ScrollView::dispatchEvent(EventType type) { raise(_eventCallback, type); }

void ScrollView::raiseEdgeEvents() {
    const Vec2 min = getMinContainerPosition();
    const Vec2 position = _innerContainer->getPosition();
    // An axis with nothing to scroll counts as being at no edge, so it raises no events.
    const bool scrollsVertically = min.y < 0.0f;
    const bool scrollsHorizontally = min.x < 0.0f;
    // The order must match `events` below and _atEdge. Positions past an edge count as at it, so
    // pulling further out does not report a second arrival.
    const bool now[4] = {scrollsVertically && position.y <= min.y, scrollsVertically && position.y >= 0.0f,
                         scrollsHorizontally && position.x >= 0.0f, scrollsHorizontally && position.x <= min.x};
    const EventType events[4] = {EventType::SCROLL_TO_TOP, EventType::SCROLL_TO_BOTTOM, EventType::SCROLL_TO_LEFT,
                                 EventType::SCROLL_TO_RIGHT};
    bool arrived[4];
    for (int i = 0; i < 4; ++i) {
        arrived[i] = now[i] && !_atEdge[i];
        _atEdge[i] = now[i];
    }
    // Events go out only after all four flags are stored. A handler may move the container and so
    // enter this method again, and it must then find complete flags.
    for (int i = 0; i < 4; ++i) {
        if (arrived[i]) dispatchEvent(events[i]);
    }
}

// ---- drawing

void ScrollView::drawOverChildren(Renderer* renderer, const AffineTransform& toWorld) {
    if (!_scrollBarEnabled || _scrollBarOpacity == 0 || !renderer) return;
    // With auto-hide on, the bar shows from the press onwards, even before the finger moves, and
    // during automatic scrolls.
    if (_scrollBarAutoHide && !_dragging && !_autoScrolling) return;
    const Size& inner = _innerContainer->getContentSize();
    const Vec2& position = _innerContainer->getPosition();
    // The bar fades along with the view: its default opacity of 102 gives 0.4 on a fully opaque
    // view.
    const Color4F color(_scrollBarColor, (_scrollBarOpacity / 255.0f) * (getDisplayedOpacity() / 255.0f));
    const float w = _contentSize.width;
    const float h = _contentSize.height;
    // Each bar spans the visible share of the content, at the visible part's place.
    if (_direction != Direction::HORIZONTAL && inner.height > h) {
        // The visible part runs from -y to h - y in the container and is scaled by h /
        // inner.height. With h = 400, a container of 1000 and y = -600 (the top), the bar runs
        // from 240 to 400. Pulled further, to y = -700, it runs from 280 to 400: the clamp makes
        // it shrink against the edge.
        const float bottom = std::clamp(-position.y * h / inner.height, 0.0f, h);
        const float top = std::clamp((h - position.y) * h / inner.height, 0.0f, h);
        const float x = w - _scrollBarWidth;
        renderer->drawSegment(toWorld.apply(Vec2(x, bottom)), toWorld.apply(Vec2(x, top)), _scrollBarWidth, color,
                              getGlobalZOrder());
    }
    if (_direction != Direction::VERTICAL && inner.width > w) {
        const float left = std::clamp(-position.x * w / inner.width, 0.0f, w);
        const float right = std::clamp((w - position.x) * w / inner.width, 0.0f, w);
        const float y = _scrollBarWidth;
        renderer->drawSegment(toWorld.apply(Vec2(left, y)), toWorld.apply(Vec2(right, y)), _scrollBarWidth, color,
                              getGlobalZOrder());
    }
}

// ---- copies

Widget* ScrollView::createCloneInstance() { return ScrollView::create(); }

void ScrollView::copySpecialProperties(Widget* model) {
    Layout::copySpecialProperties(model);
    auto* view = dynamic_cast<ScrollView*>(model);
    if (!view) return;
    // Goes through the virtual setter so that a subclass can react to the direction.
    setDirection(view->_direction);
    _bounceEnabled = view->_bounceEnabled;
    _inertiaEnabled = view->_inertiaEnabled;
    _scrollBarEnabled = view->_scrollBarEnabled;
    _scrollBarOpacity = view->_scrollBarOpacity;
    _scrollBarColor = view->_scrollBarColor;
    _scrollBarWidth = view->_scrollBarWidth;
    _scrollBarAutoHide = view->_scrollBarAutoHide;
    Node::setContentSize(view->getContentSize());
    // Size and position are written directly, without clamping or edge events, so the copy shows
    // the same part as its model, even one caught past an edge. The event callback and any running
    // drag or scroll are not copied here.
    _innerContainer->setContentSize(view->getInnerContainerSize());
    _innerContainer->setPosition(view->getInnerContainerPosition());
}

void ScrollView::copyClonedWidgetChildren(Widget* model) {
    auto* view = dynamic_cast<ScrollView*>(model);
    if (!view) return;
    for (Node* child : view->getInnerContainer()->getChildren()) {
        auto* widget = dynamic_cast<Widget*>(child);
        // Only widgets can be cloned, so plain nodes in the container are left out of the copy.
        // The copies go through addChild and so land in the new view's own container.
        if (!widget) continue;
        if (Widget* copy = widget->clone()) addChild(copy, copy->getLocalZOrder());
    }
}

}  // namespace engine::ui
