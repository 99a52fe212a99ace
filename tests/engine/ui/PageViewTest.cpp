/*
 * Checks that a page view keeps its current index, its list of pages and the position of its inner
 * container in step. Pages lie side by side, each as wide as the view, so page i is shown when the
 * container's x is -400 * i. The tests change pages from code and by simulated drags, and let
 * engine time pass where a slide has to finish.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/nodes/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using engine::ui::Layout;
using engine::ui::PageView;
using engine::ui::Widget;
using testing_support::TestEngine;

namespace {

// A 400 x 200 page view at (100, 100) with `count` plain layout pages.
PageView* addPageView(TestEngine& engine, int count) {
    PageView* pages = PageView::create();
    pages->setContentSize(Size(400, 200));
    pages->setPosition(Vec2(100, 100));
    engine.scene()->addChild(pages);
    for (int i = 0; i < count; ++i) pages->addPage(Layout::create());
    return pages;
}

}  // namespace

// Without pages the index is -1, and calls that name a page or pass null change nothing.
TEST(PageView, PagesFillTheViewAndTheIndexFollowsChanges) {
    TestEngine engine;
    PageView* pages = addPageView(engine, 0);
    EXPECT_EQ(pages->getCurrentPageIndex(), -1);
    pages->scrollToPage(2);  // nothing to scroll to: no harm
    pages->setCurrentPageIndex(1);
    pages->addPage(nullptr);
    pages->insertPage(nullptr, 0);
    pages->removePage(nullptr);
    EXPECT_EQ(pages->getCurrentPageIndex(), -1);

    for (int i = 0; i < 3; ++i) pages->addPage(Layout::create());
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_EQ(pages->getItem(2)->getContentSize(), Size(400, 200));
    // Page 2 starts two view widths along, at 2 * 400.
    EXPECT_EQ(pages->getItem(2)->getPosition(), Vec2(800, 0));

    pages->setCurrentPageIndex(2);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -800);
    pages->setCurrentPageIndex(9);  // clamped to the last page
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);

    Widget* shown = pages->getItem(2);
    // The new first page moves the shown one from index 2 to 3, so the container must go to -3 *
    // 400 = -1200.
    pages->insertPage(Layout::create(), 0);  // the page shown stays the same
    EXPECT_EQ(pages->getItem(pages->getCurrentPageIndex()), shown);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -1200);

    // The shown page was the last of four, at index 3; with three left, the index falls back to 2.
    pages->removePage(shown);  // removing the current page shows its neighbour
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_EQ(pages->getItems().size(), 3u);
    pages->removeAllPages();
    EXPECT_EQ(pages->getCurrentPageIndex(), -1);
    EXPECT_TRUE(pages->getItems().empty());
}

// The index changes when the call is made, while the container gets there only as time passes.
// Targets out of range are clamped to the first or last page.
TEST(PageView, ScrollToPageSetsTheIndexAtOnce) {
    TestEngine engine;
    PageView* pages = addPageView(engine, 4);
    pages->scrollToPage(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, 0);  // the slide follows
    // The extra 0.05 seconds takes the clock past the end of the slide, so the exact final
    // position can be compared.
    engine.advance(PageView::kPageTurnDuration + 0.05f);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -800);

    pages->scrollToPage(-1);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    pages->scrollToPage(10);
    EXPECT_EQ(pages->getCurrentPageIndex(), 3);
}

TEST(PageView, DraggingTurnsPages) {
    struct Case {
        const char* name;
        float distance;  // finger movement to the left (negative: to the right)
        float seconds;
        long startPage;
        long endPage;
    };
    // A drag of 160 is 0.4 of a page and turns it, while 40 is only 0.1 and needs more speed. A
    // drag of 700 is 1.75 pages and ends two pages on.
    const Case cases[] = {
        {"a long drag turns", 160, 0.5f, 0, 1},
        {"a short slow drag springs back", 40, 0.5f, 0, 0},
        {"a short quick flick turns", 60, 0.05f, 0, 1},
        {"back to the previous page", -160, 0.5f, 2, 1},
        {"nothing past the last page", 160, 0.5f, 3, 3},
        {"a drag over two pages", 700, 1.0f, 0, 2},
    };
    for (const Case& c : cases) {
        TestEngine engine;
        PageView* pages = addPageView(engine, 4);
        pages->setCurrentPageIndex(c.startPage);
        int turns = 0;
        pages->addEventListener([&](Ref*, PageView::EventType) { ++turns; });
        // The drag starts at the side it moves away from, so it stays on the view.
        const float startX = c.distance > 0 ? 480 : 120;
        engine.drag(Vec2(startX, 200), Vec2(startX - c.distance, 200), c.seconds);
        EXPECT_EQ(pages->getCurrentPageIndex(), c.endPage) << c.name;
        // A drag that springs back reports nothing, and one that crosses two pages still reports a
        // single turn.
        EXPECT_EQ(turns, c.endPage != c.startPage ? 1 : 0) << c.name;
        engine.advance(PageView::kPageTurnDuration + 0.05f);
        EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -400.0f * c.endPage) << c.name;
    }
}

TEST(PageView, TouchDisabledPagesChangeOnlyFromCode) {
    TestEngine engine;
    PageView* pages = addPageView(engine, 3);
    pages->setTouchEnabled(false);
    int clicks = 0;
    Widget* button = Widget::create();  // a page's button that takes no touches either
    button->setContentSize(Size(300, 150));
    button->setPosition(Vec2(200, 100));
    button->addClickEventListener([&](Ref*) { ++clicks; });
    pages->getItem(0)->addChild(button);
    // The button covers x 150 to 450 on screen, so the drag begins on it and crosses 300, enough
    // to turn a page if touches were taken.
    engine.drag(Vec2(440, 200), Vec2(140, 200));
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, 0);

    button->setTouchEnabled(true);  // a button on a swipeable page turns it when dragged
    pages->setTouchEnabled(true);
    engine.drag(Vec2(440, 200), Vec2(140, 200));
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    // The drag that began on the button became a page turn, so it must not count as a click as
    // well.
    EXPECT_EQ(clicks, 0);
}
