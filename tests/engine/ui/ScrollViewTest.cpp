/*
 * Checks how a scroll view turns percentages, drags, flicks and timed scrolls into positions of
 * its inner container. For the vertical view used in most tests the top is the most negative y, so
 * scrolling down raises the container towards 0. Touches on a widget inside may become its click
 * or the view's scroll, never both in these tests. Movement that goes on after a release is
 * checked by advancing engine time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using engine::ui::ScrollView;
using engine::ui::Widget;
using testing_support::TestEngine;

namespace {

// A 200 x 300 vertical view at (100, 100) onto a 200 x 900 container: the container moves
// between y -600 (top shown) and 0 (bottom shown).
ScrollView* addVerticalView(TestEngine& engine) {
    // Inertia is turned off so that the container stays where a drag leaves it; the test for
    // glides turns it on again.
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(200, 300));
    view->setPosition(Vec2(100, 100));
    view->setInnerContainerSize(Size(200, 900));
    view->setInertiaScrollEnabled(false);
    engine.scene()->addChild(view);
    return view;
}

// The listener holds a reference to the caller's counter, so the counter must outlive any touch on
// the widget.
Widget* addTappable(Node* parent, const Vec2& position, int& clicks) {
    Widget* widget = Widget::create();
    widget->setContentSize(Size(80, 40));
    widget->setPosition(position);
    widget->setTouchEnabled(true);
    widget->addClickEventListener([&clicks](Ref*) { ++clicks; });
    parent->addChild(widget);
    return widget;
}

}  // namespace

// The vertical travel is 900 - 300 = 600, so 25 percent is 150 below the top: -600 + 150 = -450.
// Values outside 0 to 100 are clamped, and the clamped value is what gets reported.
TEST(ScrollView, PercentagesCountFromTheTopAndFromTheLeft) {
    TestEngine engine;
    ScrollView* vertical = addVerticalView(engine);
    EXPECT_EQ(vertical->getInnerContainerPosition(), Vec2(0, -600));  // a new view shows the top
    struct Case {
        float percent;
        float y;
        float reported;
    };
    for (const Case& c : {Case{0, -600, 0}, Case{25, -450, 25}, Case{100, 0, 100}, Case{150, 0, 100},
                          Case{-20, -600, 0}}) {
        vertical->jumpToPercentVertical(c.percent);
        EXPECT_FLOAT_EQ(vertical->getInnerContainerPosition().y, c.y) << c.percent;
        EXPECT_FLOAT_EQ(vertical->getScrolledPercentVertical(), c.reported) << c.percent;
    }
    vertical->jumpToBottom();
    EXPECT_FLOAT_EQ(vertical->getInnerContainerPosition().y, 0);
    vertical->jumpToTop();
    EXPECT_FLOAT_EQ(vertical->getInnerContainerPosition().y, -600);

    ScrollView* horizontal = ScrollView::create();
    horizontal->setDirection(ScrollView::Direction::HORIZONTAL);
    horizontal->setContentSize(Size(300, 200));
    horizontal->setInnerContainerSize(Size(1200, 100));  // never lower than the view
    EXPECT_EQ(horizontal->getInnerContainerSize(), Size(1200, 200));
    horizontal->jumpToPercentHorizontal(50);
    // Horizontally 0 percent is x 0, and half of the travel of 1200 - 300 gives -450.
    EXPECT_FLOAT_EQ(horizontal->getInnerContainerPosition().x, -450);
    horizontal->jumpToRight();
    EXPECT_FLOAT_EQ(horizontal->getScrolledPercentHorizontal(), 100);
    horizontal->jumpToLeft();
    EXPECT_FLOAT_EQ(horizontal->getInnerContainerPosition().x, 0);

    ScrollView* nothingToScroll = ScrollView::create();
    nothingToScroll->setContentSize(Size(100, 100));
    // The container is no larger than the view, so there is no travel to take a percentage of; 0
    // is expected.
    nothingToScroll->jumpToBottom();
    EXPECT_FLOAT_EQ(nothingToScroll->getScrolledPercentVertical(), 0);
}

// With bounce left alone, a drag moves the container one to one and stops at the edge.
TEST(ScrollView, DragMovesTheContainerWithinItsRange) {
    TestEngine engine;
    ScrollView* view = addVerticalView(engine);
    std::vector<ScrollView::EventType> events;
    view->addEventListener([&](Ref*, ScrollView::EventType type) { events.push_back(type); });

    engine.drag(Vec2(200, 150), Vec2(200, 250));  // finger up: the content follows
    EXPECT_NEAR(view->getInnerContainerPosition().y, -500, 0.01f);
    // The container moved 100 of its 600 travel, which is one sixth.
    EXPECT_NEAR(view->getScrolledPercentVertical(), 100.0f / 6.0f, 0.01f);
    EXPECT_EQ(events.front(), ScrollView::EventType::SCROLLING_BEGAN);
    EXPECT_EQ(events.back(), ScrollView::EventType::SCROLLING_ENDED);

    // The finger moves 240 down from -500, which would give -740, so the stop at -600 is really
    // tested.
    engine.drag(Vec2(200, 350), Vec2(200, 110));  // finger down past the top: stops there
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -600);
    engine.drag(Vec2(150, 150), Vec2(50, 250));   // sideways movement is ignored
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, 0);
}

// With bounce enabled, the container may leave its range during a drag and is brought back by an
// automatic scroll after the release.
TEST(ScrollView, BounceStretchesPastTheEdgeAndSpringsBack) {
    TestEngine engine;
    ScrollView* view = addVerticalView(engine);
    view->setBounceEnabled(true);
    std::vector<ScrollView::EventType> events;
    view->addEventListener([&](Ref*, ScrollView::EventType type) { events.push_back(type); });

    // The touch is sent step by step, since the stretched position can be seen only while the
    // finger is still down.
    engine.touchDown(Vec2(200, 300));
    engine.touchMove(Vec2(200, 200));
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -650);  // half the pull, past the top
    engine.touchUp(Vec2(200, 200));
    // The bounce event is looked for anywhere in the list because other events may surround it;
    // the last event of all must be the end of the automatic scroll.
    EXPECT_NE(std::find(events.begin(), events.end(), ScrollView::EventType::BOUNCE_TOP), events.end());
    EXPECT_TRUE(view->isAutoScrolling());
    engine.advance(ScrollView::kBounceBackDuration + 0.05f);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -600);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_EQ(events.back(), ScrollView::EventType::AUTOSCROLL_ENDED);
}

TEST(ScrollView, TimedScrollsAndGlidesArriveLater) {
    TestEngine engine;
    ScrollView* view = addVerticalView(engine);
    // The scroll lasts 0.5 seconds. At 0.2 it must be strictly between the ends, whatever its
    // easing, and at 0.6 it must have arrived.
    view->scrollToBottom(0.5f, true);
    engine.advance(0.2f);
    const float midway = view->getInnerContainerPosition().y;
    EXPECT_GT(midway, -600);
    EXPECT_LT(midway, 0);
    engine.advance(0.4f);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0);

    view->jumpToTop();
    view->setInertiaScrollEnabled(true);
    engine.drag(Vec2(200, 150), Vec2(200, 250), 0.1f);  // a quick flick
    const float released = view->getInnerContainerPosition().y;
    engine.advance(ScrollView::kInertiaDuration + 0.1f);
    // The glide's exact length is left open: it must carry the container more than 50 beyond the
    // release point but not past the bottom at 0.
    EXPECT_GT(view->getInnerContainerPosition().y, released + 50);
    EXPECT_LE(view->getInnerContainerPosition().y, 0);
}

// A press on a child stays its click until the finger has moved far enough along the scrolling
// direction; then the view takes the touch over.
TEST(ScrollView, DragFromAButtonScrollsAndCancelsItsClick) {
    TestEngine engine;
    ScrollView* view = addVerticalView(engine);
    int clicks = 0;
    // In the container at (100, 750): on screen at (200, 250) while the top is shown.
    Widget* button = addTappable(view, Vec2(100, 750), clicks);
    // A child added to the view goes into the inner container, so its position is in container
    // coordinates and it moves with the scroll.
    ASSERT_EQ(button->getParent(), view->getInnerContainer());

    engine.tap(Vec2(200, 250));
    EXPECT_EQ(clicks, 1);
    engine.touchDown(Vec2(200, 250));  // a wobble shorter than the take-over distance
    // Tied to the view's own constant, so the wobble stays 5 short of the limit if that is
    // changed.
    engine.touchMove(Vec2(200, 250 + ScrollView::kChildFocusCancelOffset - 5));
    engine.touchUp(Vec2(200, 250 + ScrollView::kChildFocusCancelOffset - 5));
    EXPECT_EQ(clicks, 2);
    engine.touchDown(Vec2(200, 250));  // a drift across the direction the view scrolls in
    // The finger moves 30 sideways and only 2 up. It is still on the 80-wide button, so the
    // release counts as a click.
    engine.touchMove(Vec2(230, 252));
    engine.touchUp(Vec2(230, 252));
    EXPECT_EQ(clicks, 3);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -600);

    engine.drag(Vec2(200, 250), Vec2(200, 350));
    EXPECT_EQ(clicks, 3);
    EXPECT_GT(view->getInnerContainerPosition().y, -600);
    // Losing the touch to the view must also take back the button's pressed look, or it would stay
    // highlighted.
    EXPECT_FALSE(button->isHighlighted());
}

TEST(ScrollView, ContentOutsideTheWindowIsNotTouched) {
    TestEngine engine;
    ScrollView* view = addVerticalView(engine);
    int clicks = 0;
    addTappable(view, Vec2(100, 100), clicks);  // below the window while the top is shown
    const Vec2 onScreen = view->getInnerContainer()->convertToWorldSpace(Vec2(100, 100));
    // The point is at 100 - 600 + 100 = -400 on screen, far below the view's lower edge at 100.
    ASSERT_LT(onScreen.y, 100);
    engine.tap(onScreen);
    EXPECT_EQ(clicks, 0);
    view->jumpToBottom();
    // The position is converted again because the jump moved the widget on screen; it is now at y
    // 200, inside the window.
    engine.tap(view->getInnerContainer()->convertToWorldSpace(Vec2(100, 100)));
    EXPECT_EQ(clicks, 1);
}

TEST(ScrollView, ADragWhoseButtonWasRemovedDoesNotBlockTheNext) {
    TestEngine engine;
    ScrollView* view = addVerticalView(engine);
    int clicks = 0;
    Widget* button = addTappable(view, Vec2(100, 750), clicks);
    engine.touchDown(Vec2(200, 250));
    engine.touchMove(Vec2(200, 300));
    button->removeFromParent();  // the view never hears how this touch ends
    engine.touchUp(Vec2(200, 300));
    // The first drag's effect on the position isn't fixed by this test, so the second one is
    // measured from here.
    const float before = view->getInnerContainerPosition().y;

    engine.drag(Vec2(200, 150), Vec2(200, 200));
    // The whole 50 must arrive, so nothing left over from the unfinished touch may hold the new
    // drag back.
    EXPECT_NEAR(view->getInnerContainerPosition().y, before + 50, 0.01f);
}
