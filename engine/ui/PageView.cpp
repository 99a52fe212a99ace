/*
 * Turns a list into pages the size of the view and rests the container on one of them,
 * _currentPageIndex. doLayout sizes the pages and picks page 0 once there are any; inserting and
 * removing shift the index so that it stays with its page. containerPositionForPage turns an index
 * into a container position. On release, handleReleaseLogic picks a page from distance and speed,
 * changes the index and starts the slide.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"

namespace engine::ui {

bool PageView::init() {
    if (!ListView::init()) return false;
    setDirection(Direction::HORIZONTAL);
    setInertiaScrollEnabled(false);
    setScrollBarEnabled(false);
    return true;
}

// ---- pages

void PageView::addPage(Widget* page) {
    if (!page) return;
    pushBackCustomItem(page);
}

void PageView::insertPage(Widget* page, long index) {
    // insertItem would refuse a page that has a parent, so leave before the index is shifted for
    // it.
    if (!page || page->getParent()) return;
    const long at = std::clamp(index, 0L, static_cast<long>(_items.size()));
    // Keeps the same page current: with page 2 current, a page inserted at 1 or 2 makes it page 3.
    if (_currentPageIndex >= 0 && at <= _currentPageIndex) ++_currentPageIndex;
    insertCustomItem(page, at);
    setCurrentPageIndex(_currentPageIndex);
}

void PageView::removePage(Widget* page) { removePageAtIndex(getIndex(page)); }

void PageView::removePageAtIndex(long index) { removeItem(index); }

void PageView::removeAllPages() {
    removeAllItems();
    _currentPageIndex = -1;
}

void PageView::onInnerContainerChildRemoved(Node* child) {
    const long removed = getIndex(dynamic_cast<Widget*>(child));
    if (removed < 0) return;
    if (removed < _currentPageIndex) --_currentPageIndex;
    ListView::onInnerContainerChildRemoved(child);
    // When the current page itself goes, the next one takes over its index, or the new last page
    // if none followed. With no pages left this gives -1.
    _currentPageIndex = std::min(_currentPageIndex, static_cast<long>(_items.size()) - 1);
    if (_currentPageIndex >= 0 && !_dragging) setCurrentPageIndex(_currentPageIndex);
}

// Needs at least one page: std::clamp requires the lower bound not to exceed the upper, so callers
// test for an empty list first.
long PageView::clampPageIndex(long index) const {
    return std::clamp(index, 0L, static_cast<long>(_items.size()) - 1);
}

void PageView::setCurrentPageIndex(long index) {
    if (_items.empty()) return;
    // A slide still running would otherwise carry the container away again.
    stopAutoScroll();
    _currentPageIndex = clampPageIndex(index);
    setInnerContainerPosition(containerPositionForPage(_currentPageIndex));
}

void PageView::scrollToPage(long index) { scrollToPage(index, kPageTurnDuration); }

void PageView::scrollToPage(long index, float seconds) {
    if (_items.empty()) return;
    _currentPageIndex = clampPageIndex(index);
    startAutoScroll(containerPositionForPage(_currentPageIndex), seconds, true);
}

Vec2 PageView::containerPositionForPage(long index) const {
    const Widget* page = getItem(index);
    if (!page) return getInnerContainerPosition();
    const Rect box = page->getBoundingBox();
    if (_direction == Direction::HORIZONTAL) return clampToScrollRange(Vec2(-box.getMinX(), 0.0f));
    // For three pages 100 high in a view of 100, the first has its top at 300, giving y = -200,
    // and the second at 200, giving -100.
    return clampToScrollRange(Vec2(0.0f, _contentSize.height - box.getMaxY()));
}

void PageView::doLayout() {
    if (_inLayout || !_innerContainer) return;
    // Resized before the list layout, which measures the pages.
    for (const auto& page : _items) page->setContentSize(_contentSize);
    ListView::doLayout();
    if (_currentPageIndex < 0 && !_items.empty()) _currentPageIndex = 0;
    // During a drag or a slide the container is left where it is, so a layout does not make it
    // jump.
    if (_currentPageIndex >= 0 && !_dragging && !_autoScrolling) {
        setInnerContainerPosition(containerPositionForPage(_currentPageIndex));
    }
}

// ---- turning by drag

void PageView::handleReleaseLogic(Touch* touch) {
    if (!touch || touch != _trackedTouch.get()) return;
    // Velocity and _dragMoved are read before the tracking state is reset.
    const Vec2 velocity = getReleaseVelocity();
    const bool moved = _dragMoved;
    _trackedTouch.reset();
    _dragByChild = false;
    _dragging = false;
    _dragMoved = false;
    if (moved) dispatchEvent(ScrollView::EventType::SCROLLING_ENDED);
    if (_items.empty() || _currentPageIndex < 0) return;

    // 1. How many pages the drag covered, positive towards the next page.
    const bool horizontal = _direction == Direction::HORIZONTAL;
    const Vec2 offset = getInnerContainerPosition() - containerPositionForPage(_currentPageIndex);
    const float pageLength = horizontal ? _contentSize.width : _contentSize.height;
    const float covered = pageLength > 0.0f ? (horizontal ? -offset.x : offset.y) / pageLength : 0.0f;
    const float speed = horizontal ? -velocity.x : velocity.y;

    // 2. Whole pages passed, plus one more for a quarter page or a quick release.
    long target = _currentPageIndex + static_cast<long>(std::trunc(covered));
    const float rest = covered - std::trunc(covered);
    if (moved && std::fabs(speed) >= kTurnSpeed) {
        target += speed > 0.0f ? (rest > 0.0f ? 1 : 0) : (rest < 0.0f ? -1 : 0);
        if (target == _currentPageIndex) target += speed > 0.0f ? 1 : -1;
    } else if (rest > kTurnDistanceRatio) {
        ++target;
    } else if (rest < -kTurnDistanceRatio) {
        --target;
    }

    // 3. The index changes now; the slide follows.
    const long previous = _currentPageIndex;
    // Clamped before the comparison below, so a pull past the last page slides back without a
    // TURNING event.
    _currentPageIndex = clampPageIndex(target);
    const Vec2 destination = containerPositionForPage(_currentPageIndex);
    if (destination != getInnerContainerPosition()) startAutoScroll(destination, kPageTurnDuration, true);
    if (_currentPageIndex != previous) raise(_pageEventCallback, EventType::TURNING);
}

// ---- copies

Widget* PageView::createCloneInstance() { return PageView::create(); }

void PageView::copyClonedWidgetChildren(Widget* model) {
    ListView::copyClonedWidgetChildren(model);
    // After the base call, because setCurrentPageIndex does nothing until the copy has pages.
    if (auto* pages = dynamic_cast<PageView*>(model)) setCurrentPageIndex(pages->_currentPageIndex);
}

}  // namespace engine::ui
