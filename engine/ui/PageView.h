#pragma once

#include <functional>

#include "engine/ui/ListView.h"

namespace engine::ui {

// A list of pages, each the size of the view, shown one at a time (horizontal by default).
// Dragging turns to the next or previous page once the drag covers a quarter of a page or is
// released quickly; a shorter drag springs back. The current index changes as soon as a turn
// is decided (the slide itself takes a moment). It is -1 without pages.
class PageView : public ListView {
public:
    enum class EventType { TURNING };  // a drag turned to another page
    using PageEventCallback = std::function<void(Ref*, EventType)>;

    static constexpr float kPageTurnDuration = 0.3f;
    // Share of a page a drag must cover to turn it.
    static constexpr float kTurnDistanceRatio = 0.25f;
    // Releases faster than this (design units per second) turn the page whatever the distance.
    static constexpr float kTurnSpeed = 400.0f;

    ENGINE_CREATE_FUNC(PageView)
    bool init() override;

    void addPage(Widget* page);
    // An index past the end appends; the page shown stays the same.
    void insertPage(Widget* page, long index);
    void removePage(Widget* page);
    void removePageAtIndex(long index);
    void removeAllPages();

    long getCurrentPageIndex() const { return _currentPageIndex; }
    // Jumps to the page (clamped to the pages there are).
    void setCurrentPageIndex(long index);
    // Slides to the page; the index is the new one at once.
    void scrollToPage(long index);
    void scrollToPage(long index, float seconds);

    using ScrollView::addEventListener;
    void addEventListener(const PageEventCallback& callback) { _pageEventCallback = share(callback); }

    void doLayout() override;

public:
    PageView() = default;

protected:
    Widget* createCloneInstance() override;
    void copyClonedWidgetChildren(Widget* model) override;
    void onInnerContainerChildRemoved(Node* child) override;
    void handleReleaseLogic(Touch* touch) override;
    // The container position that shows the page.
    Vec2 containerPositionForPage(long index) const;
    long clampPageIndex(long index) const;

    long _currentPageIndex = -1;
    SharedCallback<PageEventCallback> _pageEventCallback;
};

}  // namespace engine::ui
