#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/ui/Widget.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using engine::ui::Widget;
using testing_support::TestEngine;

namespace {

// A touchable widget that writes what it reports: B(egan) M(oved) E(nded) C(anceled), K for a
// click.
Widget* makeRecordingWidget(Node* parent, const Vec2& position, const Size& size, std::string& log) {
    Widget* widget = Widget::create();
    widget->setContentSize(size);
    widget->setPosition(position);
    widget->setTouchEnabled(true);
    widget->addTouchEventListener([&log](Ref*, Widget::TouchEventType type) {
        static const char* const kLetters = "BMEC";
        log += kLetters[static_cast<int>(type)];
    });
    widget->addClickEventListener([&log](Ref*) { log += 'K'; });
    parent->addChild(widget);
    return widget;
}

// A layer that counts its live instances, to see when a removed screen is really freed.
class CountedLayer : public Layer {
public:
    ENGINE_CREATE_FUNC(CountedLayer)
    CountedLayer() { ++alive; }
    ~CountedLayer() override { --alive; }
    static int alive;
};
int CountedLayer::alive = 0;

}  // namespace

TEST(Widget, HitTestThroughMirroredAndRotatedParentIsExact) {
    TestEngine engine;
    std::string log;
    Node* parent = Node::create();
    parent->setPosition(640, 360);
    parent->setScale(-1.5f, 0.75f);
    parent->setRotation(35.0f);
    engine.scene()->addChild(parent);
    // Anchored at its centre: its bottom-left corner is at (40 - 60, -20 - 30) in the parent.
    Widget* widget = makeRecordingWidget(parent, Vec2(40, -20), Size(120, 60), log);

    // The world point of a point of the widget, worked out by hand: the parent mirrors and
    // squashes, then turns clockwise, then moves.
    const auto toWorld = [](float x, float y) {
        const float px = -1.5f * (x - 20.0f);
        const float py = 0.75f * (y - 50.0f);
        const float radians = 35.0f * 3.14159265f / 180.0f;
        return Vec2(640.0f + px * std::cos(radians) + py * std::sin(radians),
                    360.0f - px * std::sin(radians) + py * std::cos(radians));
    };
    struct Case {
        float x, y;
        bool hit;
    };
    const Case cases[] = {
        {1, 1, true},   {119, 59, true},  {60, 30, true},   {1, 59, true},    {119, 1, true},
        {-1, 30, false}, {121, 30, false}, {60, -1, false}, {60, 61, false}, {-1, -1, false},
    };
    for (const Case& c : cases) {
        const Vec2 world = toWorld(c.x, c.y);
        EXPECT_EQ(widget->hitTest(world), c.hit) << c.x << "," << c.y;
        log.clear();
        engine.tap(world);
        EXPECT_EQ(log, c.hit ? "BEK" : "") << c.x << "," << c.y;
    }
}

TEST(Widget, IsNotHitWhenHiddenDisabledPausedItselfOrOffTheStage) {
    struct Case {
        const char* name;
        std::function<void(Widget* widget, Node* ancestor)> apply;
    };
    const std::vector<Case> cases = {
        {"hidden", [](Widget* w, Node*) { w->setVisible(false); }},
        {"hidden by an ancestor", [](Widget*, Node* a) { a->setVisible(false); }},
        {"disabled", [](Widget* w, Node*) { w->setEnabled(false); }},
        {"disabled but drawn bright", [](Widget* w, Node*) { w->setEnabled(false), w->setBright(true); }},
        {"touch disabled", [](Widget* w, Node*) { w->setTouchEnabled(false); }},
        {"paused", [](Widget* w, Node*) { w->pause(); }},
        {"off the stage", [](Widget*, Node* a) { a->removeFromParent(); }},
        {"scaled to nothing", [](Widget* w, Node*) { w->setScaleX(0.0f); }},
    };
    for (const Case& c : cases) {
        TestEngine engine;
        std::string log;
        Node* ancestor = Node::create();
        Node* middle = Node::create();
        engine.scene()->addChild(ancestor);
        ancestor->addChild(middle);
        Widget* widget = makeRecordingWidget(middle, Vec2(200, 200), Size(100, 100), log);
        engine.tap(Vec2(200, 200));
        ASSERT_EQ(log, "BEK") << c.name;

        log.clear();
        c.apply(widget, ancestor);
        engine.tap(Vec2(200, 200));
        EXPECT_EQ(log, "") << c.name;
        EXPECT_FALSE(widget->isHitBy(Vec2(200, 200))) << c.name;
    }
}

// Pausing a screen pauses every node in it, as the game does; resuming one node resumes only it.
void pauseTree(Node* node) {
    node->pause();
    for (Node* child : node->getChildren()) pauseTree(child);
}

// An in-stage tutorial pauses the stage, resumes the one HUD button the player is to press and
// shows a copy of it over the stage that lets touches through: one tap reaches the copy and the
// real button, and nothing else of the paused stage.
TEST(Widget, ButtonResumedUnderAPausedStageTakesTheTapThroughItsCopyAbove) {
    TestEngine engine;
    std::string realLog, otherLog, copyLog;
    Node* stage = Node::create();
    engine.scene()->addChild(stage);
    Node* hud = Node::create();
    hud->setPosition(100, 50);
    stage->addChild(hud);
    Widget* jump = makeRecordingWidget(hud, Vec2(300, 150), Size(100, 100), realLog);
    makeRecordingWidget(hud, Vec2(500, 150), Size(100, 100), otherLog);

    pauseTree(stage);
    jump->resume();
    Node* tutorial = Node::create();
    engine.scene()->addChild(tutorial, 10);
    Widget* copy = jump->clone();
    ASSERT_NE(copy, nullptr);
    copy->setPosition(tutorial->convertToNodeSpace(jump->convertToWorldSpace(Vec2(50, 50))));
    copy->setSwallowTouches(false);
    copy->setTouchEnabled(true);
    copy->addClickEventListener([&copyLog](Ref*) { copyLog += 'K'; });
    tutorial->addChild(copy);

    engine.tap(Vec2(400, 200));  // on the copy and the real button
    EXPECT_EQ(copyLog, "K");
    EXPECT_EQ(realLog, "BEK");
    engine.tap(Vec2(600, 200));  // a button the tutorial left paused
    EXPECT_EQ(otherLog, "");
    EXPECT_EQ(realLog, "BEK");
}

// The tutorial's closing touch: the copy's handler resumes the real button and removes the
// tutorial while the touch is being dispatched, and the real button takes that same touch.
TEST(Widget, ButtonResumedByTheCopyAboveDuringTheTouchTakesThatTouch) {
    TestEngine engine;
    std::string realLog;
    Node* stage = Node::create();
    engine.scene()->addChild(stage);
    Widget* jump = makeRecordingWidget(stage, Vec2(300, 150), Size(100, 100), realLog);
    pauseTree(stage);

    Node* tutorial = Node::create();
    engine.scene()->addChild(tutorial, 10);
    Widget* copy = jump->clone();
    ASSERT_NE(copy, nullptr);
    copy->setPosition(jump->getPosition());
    copy->setSwallowTouches(false);
    copy->setTouchEnabled(true);
    int closed = 0;
    copy->addTouchEventListener([&](Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::BEGAN) return;
        ++closed;
        jump->resume();
        tutorial->removeFromParent();
    });
    tutorial->addChild(copy);

    engine.tap(Vec2(300, 150));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(realLog, "BEK");
    EXPECT_EQ(engine.scene()->getChildrenCount(), 1u);
}

TEST(Widget, TouchSequencesRaiseTheirEvents) {
    struct Step {
        char kind;  // d(own) m(ove) u(p) c(ancel)
        Vec2 at;
    };
    const Vec2 inside(300, 300);
    const Vec2 insideToo(320, 310);
    const Vec2 outside(500, 500);
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"tap", {{'d', inside}, {'u', inside}}, "BEK"},
        {"moves within", {{'d', inside}, {'m', insideToo}, {'u', insideToo}}, "BMEK"},
        {"leaves and ends outside", {{'d', inside}, {'m', outside}, {'u', outside}}, "BMC"},
        {"leaves and comes back", {{'d', inside}, {'m', outside}, {'m', inside}, {'u', inside}}, "BMMEK"},
        {"ends outside without a move", {{'d', inside}, {'u', outside}}, "BC"},
        {"cancelled", {{'d', inside}, {'c', inside}}, "BC"},
        {"begins outside", {{'d', outside}, {'m', inside}, {'u', inside}}, ""},
    };
    for (const Case& c : cases) {
        TestEngine engine;
        std::string log;
        Widget* widget = makeRecordingWidget(engine.scene(), inside, Size(100, 100), log);
        for (const Step& step : c.steps) {
            switch (step.kind) {
                case 'd': engine.touchDown(step.at); break;
                case 'm': engine.touchMove(step.at); break;
                case 'u': engine.touchUp(step.at); break;
                case 'c': engine.touchCancel(step.at); break;
            }
        }
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_FALSE(widget->isHighlighted()) << c.name;
    }

    TestEngine engine;
    std::string log;
    Widget* widget = makeRecordingWidget(engine.scene(), inside, Size(100, 100), log);
    engine.touchDown(inside);
    EXPECT_TRUE(widget->isHighlighted());
    engine.touchMove(insideToo);
    engine.touchUp(Vec2(330, 290));
    EXPECT_TRUE(widget->getTouchBeganPosition().fuzzyEquals(inside, 0.01f));
    EXPECT_TRUE(widget->getTouchMovePosition().fuzzyEquals(insideToo, 0.01f));
    EXPECT_TRUE(widget->getTouchEndPosition().fuzzyEquals(Vec2(330, 290), 0.01f));
}

TEST(Widget, OverlappingWidgetsSwallowFromTheTop) {
    TestEngine engine;
    std::string below, above, child;
    Widget* lower = makeRecordingWidget(engine.scene(), Vec2(300, 300), Size(100, 100), below);
    Widget* upper = makeRecordingWidget(engine.scene(), Vec2(320, 300), Size(100, 100), above);
    Widget* inner = makeRecordingWidget(lower, Vec2(10, 10), Size(20, 20), child);
    (void)inner;

    engine.tap(Vec2(320, 300));  // where both overlap: the one drawn on top takes it
    EXPECT_EQ(above, "BEK");
    EXPECT_EQ(below, "");

    upper->setSwallowTouches(false);
    engine.tap(Vec2(320, 300));
    EXPECT_EQ(above, "BEKBEK");
    EXPECT_EQ(below, "BEK");

    upper->setVisible(false);  // hidden, it no longer stands in the way
    upper->setSwallowTouches(true);
    engine.tap(Vec2(320, 300));
    EXPECT_EQ(above, "BEKBEK");
    EXPECT_EQ(below, "BEKBEK");

    engine.tap(lower->convertToWorldSpace(Vec2(10, 10)));  // a child comes before its parent
    EXPECT_EQ(child, "BEK");
    EXPECT_EQ(below, "BEKBEK");
}

TEST(Widget, CallbackMayRemoveTheWholeScreen) {
    // Each way a widget's handler runs: its click, its touch callback at the end, and a release
    // that game code raises itself.
    enum class Way { CLICK, TOUCH_ENDED, DIRECT_RELEASE };
    for (Way way : {Way::CLICK, Way::TOUCH_ENDED, Way::DIRECT_RELEASE}) {
        TestEngine engine;
        CountedLayer* screen = CountedLayer::create();
        engine.scene()->addChild(screen);
        Widget* button = Widget::create();
        button->setContentSize(Size(100, 100));
        button->setPosition(Vec2(400, 400));
        button->setTouchEnabled(true);
        screen->addChild(button);
        int handled = 0;
        const auto closeScreen = [&] {
            ++handled;
            screen->removeFromParent();
            EXPECT_EQ(CountedLayer::alive, 1);  // still there while the handler runs
        };
        if (way == Way::TOUCH_ENDED) {
            button->addTouchEventListener([&](Ref*, Widget::TouchEventType type) {
                if (type == Widget::TouchEventType::ENDED) closeScreen();
            });
        } else {
            // The handler replaces itself too: the running callable must survive that.
            button->addClickEventListener([&, button](Ref*) {
                closeScreen();
                button->addClickEventListener(nullptr);
            });
        }
        engine.tick();  // the creation references are gone: the scene graph owns the screen

        if (way == Way::DIRECT_RELEASE) {
            button->releaseUpEvent();
        } else {
            engine.tap(Vec2(400, 400));
        }
        EXPECT_EQ(handled, 1);
        EXPECT_EQ(CountedLayer::alive, 1);
        engine.tick();
        EXPECT_EQ(CountedLayer::alive, 0);
        engine.tap(Vec2(400, 400));  // nothing left to answer
        EXPECT_EQ(handled, 1);
    }
}

TEST(Widget, EnabledAndBrightAreSeparate) {
    TestEngine engine;
    Widget* widget = Widget::create();
    widget->setEnabled(false);
    EXPECT_FALSE(widget->isBright());  // disabling gives the disabled look
    widget->setBright(true);
    EXPECT_TRUE(widget->isBright());
    EXPECT_FALSE(widget->isEnabled());
    widget->setEnabled(true);
    widget->setBright(false);
    EXPECT_TRUE(widget->isEnabled());
    EXPECT_FALSE(widget->isBright());
}
