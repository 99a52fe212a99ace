/*
 * Runs actions on nodes in a live scene and compares the nodes' properties with values worked out
 * by hand. The fixture supplies the engine and one node, and time moves only when a test calls
 * advance or tick, so every check happens on a known frame. Tables cover the plain property
 * actions and the easing curves, and separate tests cover sequences, reversing, cloning, progress
 * timers, instant actions and invalid arguments. Actions last in seconds and frames are 1/60 s
 * long, so most checks fall on the half and the end of a run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionProgress.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Scene.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Every property an action can change, read back in one piece.
struct NodeState {
    Vec2 position;
    // The defaults are those of a fresh node, so an expected state needs to name only what
    // differs, as start() does with the position alone.
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    int opacity = 255;
    Color3B color = Color3B::WHITE;
    bool visible = true;

    // The values are matched to the fields by position, so a field added or moved above has to be
    // added or moved here too.
    static NodeState of(const Node* node) {
        return {node->getPosition(), node->getScaleX(), node->getScaleY(), node->getRotation(),
                node->getOpacity(),  node->getColor(),  node->isVisible()};
    }
};

void expectState(const NodeState& actual, const NodeState& expected, const std::string& where) {
    // The checks fail inside this helper, so the trace tells which step of which test called it.
    // Floats get a small tolerance, while opacity, colour and visibility have to match exactly.
    SCOPED_TRACE(where);
    EXPECT_NEAR(actual.position.x, expected.position.x, 1e-3f);
    EXPECT_NEAR(actual.position.y, expected.position.y, 1e-3f);
    EXPECT_NEAR(actual.scaleX, expected.scaleX, 1e-4f);
    EXPECT_NEAR(actual.scaleY, expected.scaleY, 1e-4f);
    EXPECT_NEAR(actual.rotation, expected.rotation, 1e-3f);
    EXPECT_EQ(actual.opacity, expected.opacity);
    EXPECT_EQ(actual.color, expected.color);
    EXPECT_EQ(actual.visible, expected.visible);
}

// A node at (100, 50) in the running scene with every other property at its default.
class ActionProperties : public ::testing::Test {
protected:
    // The node has to be in the running scene for the engine's frames to drive its actions. The
    // scene keeps it, and the test holds only a plain pointer.
    void SetUp() override {
        node = Node::create();
        node->setPosition(100, 50);
        engine.scene()->addChild(node);
    }

    NodeState start() const { return NodeState{{100, 50}}; }

    // gtest builds a new fixture for each test, so neither time nor actions carry over from one
    // test to the next.
    testing_support::TestEngine engine;
    Node* node = nullptr;
};

// One row of the table below. halfway and end edit a copy of the state read before the action
// started, so each field they leave alone is checked to be unchanged. prepare is optional and runs
// before that state is read, which makes its values the starting point.
struct PropertyCase {
    const char* name;
    std::function<Action*()> make;  // every action lasts 1 s
    std::function<void(NodeState&)> halfway;
    std::function<void(NodeState&)> end;
    std::function<void(Node*)> prepare = nullptr;
};

// One table for the property actions: state after 30 and after 60 frames of 1/60 s; the action is
// gone after the 60th frame, never later.
TEST_F(ActionProperties, ReachHalfwayAndExactEnd) {
    // Some rows traced from the start at (100, 50). JumpBy adds its full height of 40 at the
    // middle of a single jump, giving y = 90, but with two jumps the middle is a landing, so only
    // half of the 20 rise counts and y = 60. RotateTo takes the shorter way: 350 to 10 is +20, so
    // halfway reads 360, and 0 to 300 is -60, so halfway reads -30. At the end the angle is set to
    // the one asked for, which is why 720 passes 765 and then reads 90.
    const std::vector<PropertyCase> cases = {
        {"MoveTo", [] { return MoveTo::create(1, {300, -50}); },
         [](NodeState& s) { s.position = {200, 0}; }, [](NodeState& s) { s.position = {300, -50}; }},
        {"MoveBy", [] { return MoveBy::create(1, {60, 30}); },
         [](NodeState& s) { s.position = {130, 65}; }, [](NodeState& s) { s.position = {160, 80}; }},
        {"JumpBy peaks halfway on one jump", [] { return JumpBy::create(1, {100, 0}, 40, 1); },
         [](NodeState& s) { s.position = {150, 90}; }, [](NodeState& s) { s.position = {200, 50}; }},
        {"JumpBy of two jumps is on the ground halfway", [] { return JumpBy::create(1, {100, 20}, 40, 2); },
         [](NodeState& s) { s.position = {150, 60}; }, [](NodeState& s) { s.position = {200, 70}; }},
        {"JumpTo", [] { return JumpTo::create(1, {0, 0}, 10, 1); },
         [](NodeState& s) { s.position = {50, 35}; }, [](NodeState& s) { s.position = {0, 0}; }},
        {"ScaleTo uniform", [] { return ScaleTo::create(1, 3); },
         [](NodeState& s) { s.scaleX = s.scaleY = 2; }, [](NodeState& s) { s.scaleX = s.scaleY = 3; }},
        {"ScaleTo per axis can mirror", [] { return ScaleTo::create(1, -1, 2); },
         [](NodeState& s) { s.scaleX = 0, s.scaleY = 1.5f; }, [](NodeState& s) { s.scaleX = -1, s.scaleY = 2; }},
        {"ScaleBy multiplies the scale it starts from", [] { return ScaleBy::create(1, 2, 0.5f); },
         [](NodeState& s) { s.scaleX = -3, s.scaleY = 0.75f; }, [](NodeState& s) { s.scaleX = -4, s.scaleY = 0.5f; },
         [](Node* n) { n->setScaleX(-2); }},
        {"RotateBy", [] { return RotateBy::create(1, -90); },
         [](NodeState& s) { s.rotation = -45; }, [](NodeState& s) { s.rotation = -90; }},
        {"RotateTo turns clockwise through 360 and ends at the angle asked",
         [] { return RotateTo::create(1, 10); },
         [](NodeState& s) { s.rotation = 360; }, [](NodeState& s) { s.rotation = 10; },
         [](Node* n) { n->setRotation(350); }},
        {"RotateTo turns counter-clockwise the short way", [] { return RotateTo::create(1, 300); },
         [](NodeState& s) { s.rotation = -30; }, [](NodeState& s) { s.rotation = 300; }},
        {"RotateTo from a wound-up angle", [] { return RotateTo::create(1, 90); },
         [](NodeState& s) { s.rotation = 765; }, [](NodeState& s) { s.rotation = 90; },
         [](Node* n) { n->setRotation(720); }},
        {"FadeOut", [] { return FadeOut::create(1); },
         [](NodeState& s) { s.opacity = 100; }, [](NodeState& s) { s.opacity = 0; },
         [](Node* n) { n->setOpacity(200); }},
        {"FadeIn starts from the current opacity", [] { return FadeIn::create(1); },
         [](NodeState& s) { s.opacity = 155; }, [](NodeState& s) { s.opacity = 255; },
         [](Node* n) { n->setOpacity(55); }},
        {"FadeTo", [] { return FadeTo::create(1, 100); },
         [](NodeState& s) { s.opacity = 175; }, [](NodeState& s) { s.opacity = 100; },
         [](Node* n) { n->setOpacity(250); }},
        {"TintTo", [] { return TintTo::create(1, 0, 101, 255); },
         [](NodeState& s) { s.color = {100, 178, 255}; }, [](NodeState& s) { s.color = {0, 101, 255}; },
         [](Node* n) { n->setColor({200, 255, 255}); }},
        {"TintBy stays inside 0..255", [] { return TintBy::create(1, -100, 80, -300); },
         [](NodeState& s) { s.color = {150, 250, 50}; }, [](NodeState& s) { s.color = {100, 255, 0}; },
         [](Node* n) { n->setColor({200, 210, 200}); }},
        {"Blink ends with the node visible", [] { return Blink::create(1, 4); },
         [](NodeState& s) { s.visible = false; }, [](NodeState&) {}},
        {"DelayTime changes nothing", [] { return DelayTime::create(1); }, [](NodeState&) {}, [](NodeState&) {}},
        {"Spawn runs its actions together", [] { return Spawn::create(MoveBy::create(1, {10, 0}), FadeOut::create(0.5f)); },
         [](NodeState& s) { s.position.x = 105, s.opacity = 0; }, [](NodeState& s) { s.position.x = 110, s.opacity = 0; }},
        {"A Spawn of a jump and a move adds both movements",
         [] { return Spawn::create(JumpBy::create(1, {0, 0}, 40, 1), MoveBy::create(1, {100, 0})); },
         [](NodeState& s) { s.position = {150, 90}; }, [](NodeState& s) { s.position = {200, 50}; }},
    };
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one node, so each property is put back first, or one row's end would
        // become the next row's start.
        node->stopAllActions();
        node->setPosition(100, 50);
        node->setScale(1);
        node->setRotation(0);
        node->setOpacity(255);
        node->setColor(Color3B::WHITE);
        node->setVisible(true);
        if (c.prepare) c.prepare(node);
        // Read after prepare, so that relative actions are measured from the prepared values: a
        // scale of -2 times 2 ends at -4 and passes -3.
        const NodeState initial = NodeState::of(node);

        node->runAction(c.make());
        engine.advance(0.5f);
        NodeState expected = initial;
        // Colours are clamped when they are applied. In the TintBy row green goes from 210 by +80,
        // so it reads 250 halfway and 255 at the end instead of 290, and blue goes from 200 by
        // -300, so it reads 50 and then 0.
        c.halfway(expected);
        expectState(NodeState::of(node), expected, "halfway");

        // Stops at frame 59 and then takes a single frame. Sixty steps of 1/60 need not add up to
        // exactly 1 in floating point, so this catches an action that ends a frame early or late.
        engine.advance(29.0f / 60.0f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "still running one frame before the end";
        engine.tick(1.0f / 60.0f);
        // Starts again from the initial state and not from the halfway one, because a field
        // changed there may be back at its old value by the end, as with Blink.
        expected = initial;
        c.end(expected);
        expectState(NodeState::of(node), expected, "end");
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

// MoveBy keeps movement made by others while it runs; MoveTo still lands on its point.
TEST_F(ActionProperties, RelativeMovesKeepOutsideMovement) {
    node->runAction(MoveBy::create(1, {60, 0}));
    Node* other = Node::create();
    engine.scene()->addChild(other);
    other->runAction(MoveTo::create(1, {60, 0}));
    engine.advance(0.5f);
    // Both nodes are pushed up by 100 in mid run. The first ends at (160, 150), which is its move
    // of 60 plus the push. The other loses the push, since MoveTo sets the position from its own
    // start and target.
    node->setPosition(node->getPosition() + Vec2(0, 100));  // knocked upwards halfway
    other->setPosition(other->getPosition() + Vec2(0, 100));
    engine.advance(0.5f);
    EXPECT_NEAR(node->getPositionX(), 160, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 150, 1e-3f);
    EXPECT_EQ(other->getPosition(), Vec2(60, 0));
}

// The fractions are of the distance covered, not of the time, and wrap puts the curve around a
// plain linear move.
struct EaseCase {
    const char* name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    float atQuarter;  // fraction of the way done at a quarter of the time
    float atHalf;
};

TEST_F(ActionProperties, EasesBendTimeButKeepTheEnds) {
    // With t = 0.25 and rate 2, EaseIn gives t squared = 0.0625 and EaseOut the square root = 0.5.
    // EaseInOut works on each half of the time: 0.5 times (2t) to the power of the rate, so 0.125
    // for rate 2 and 0.29730 for rate 0.75. The sine rows are 1 - cos(pi/8), sin(pi/8) and (1 -
    // cos(pi/4)) / 2.
    const std::vector<EaseCase> cases = {
        {"EaseIn 2", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.0625f, 0.25f},
        {"EaseOut 2", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 0.5f, 0.70711f},
        {"EaseInOut 2", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0.125f, 0.5f},
        {"EaseInOut 0.75", [](ActionInterval* a) { return EaseInOut::create(a, 0.75f); }, 0.29730f, 0.5f},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.07612f, 0.29289f},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.38268f, 0.70711f},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.14645f, 0.5f},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(0, 0);
        // The long distance makes the tolerance strict: 0.05 of 1000 is 0.00005 of the way, which
        // suits the five decimals in the table.
        node->runAction(c.wrap(MoveBy::create(1, {1000, 0})));
        engine.advance(0.25f);
        EXPECT_NEAR(node->getPositionX(), c.atQuarter * 1000, 0.05f);
        engine.advance(0.25f);
        EXPECT_NEAR(node->getPositionX(), c.atHalf * 1000, 0.05f);
        engine.advance(0.5f);
        // The end is compared exactly, since a curve may bend the way there but has to finish on
        // the target.
        EXPECT_EQ(node->getPositionX(), 1000);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

// An eased sequence hands its children eased time: the call between two moves comes when the
// eased time reaches it, and the second move still finishes.
TEST_F(ActionProperties, EasedSequenceRunsItsCallAtTheEasedTime) {
    node->setPosition(0, 0);
    float calledAt = -1;
    float elapsed = 0;
    // The sequence lasts 1 s with the call at its middle, so it is due when the eased time passes
    // 0.5. At frame 42 that is 0.7 squared = 0.49, and at frame 43 it is 0.7167 squared = 0.514,
    // so the call comes on frame 43.
    node->runAction(EaseIn::create(
        Sequence::create(MoveBy::create(0.5f, {100, 0}), CallFunc::create([&] { calledAt = elapsed; }),
                         MoveBy::create(0.5f, {100, 0})),
        2));
    for (int frame = 0; frame < 60; ++frame) {
        // Counted before the tick, so that the callback reads the time at the end of its own
        // frame.
        elapsed += 1.0f / 60.0f;
        engine.tick(1.0f / 60.0f);
    }
    // t squared reaches 0.5 at t = 0.7071.
    EXPECT_NEAR(calledAt, 0.7167f, 0.01f);
    EXPECT_EQ(node->getPositionX(), 200);
}

TEST_F(ActionProperties, ReverseUndoesAndCloneRepeats) {
    // Each part has an opposite: moves, turns and tints negate, scales invert, the toggle toggles
    // back and the delay stays as it is.
    Sequence* there = Sequence::create(MoveBy::create(0.5f, {40, -20}), ScaleBy::create(0.5f, 2, 4),
                                       RotateBy::create(0.5f, 30), TintBy::create(0.5f, -50, 0, 0),
                                       JumpBy::create(0.5f, {10, 0}, 5, 2), ToggleVisibility::create(),
                                       DelayTime::create(0.1f));
    ASSERT_NE(there, nullptr);
    // The reverse also plays the parts in the opposite order, starting with the delay and ending
    // with the first move.
    Sequence* back = there->reverse();
    ASSERT_NE(back, nullptr);
    const RefPtr<Sequence> again(there->clone());  // run later, after this frame's pool is drained
    EXPECT_FLOAT_EQ(back->getDuration(), there->getDuration());

    // Each way takes five times 0.5 plus 0.1 = 2.6 s, so 5.5 s covers both with some room to
    // spare.
    node->runAction(Sequence::create(there, back));
    engine.advance(5.5f);
    expectState(NodeState::of(node), start(), "there and back");

    // The clone has to work although the original has already run. The node is back at its start
    // state here, and the sums below rely on that.
    node->runAction(again);
    engine.advance(2.7f);
    NodeState moved = start();
    // Move and jump add up to 100 + 40 + 10 = 150 across and 50 - 20 = 30 up, as the two small
    // jumps end on the ground. Red is 255 - 50 = 205, and the single toggle leaves the node
    // hidden.
    moved.position = {150, 30};
    moved.scaleX = 2, moved.scaleY = 4, moved.rotation = 30, moved.color = {205, 255, 255};
    moved.visible = false;
    expectState(NodeState::of(node), moved, "clone");

    // Spawn's reverse lines up the ends: the short move runs in the second half.
    node->setPosition(0, 0);
    // The Spawn fills up the shorter move with waiting time after it. Reversed, the wait comes
    // first, so nothing moves until 0.5 s, and then the node goes to -10.
    node->runAction(Spawn::create(MoveBy::create(0.5f, {10, 0}), DelayTime::create(1))->reverse());
    engine.advance(0.5f);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3f);
    engine.advance(0.5f);
    EXPECT_NEAR(node->getPositionX(), -10, 1e-4f);
}

TEST_F(ActionProperties, ReverseIsNullWhereItHasNoMeaning) {
    // Actions with an absolute target do not know where they will start, so there is nothing to go
    // back to. ScaleBy with 0 has no inverse factor. Sequences, eases and repeats give null as
    // soon as an action inside them does.
    EXPECT_EQ(MoveTo::create(1, {0, 0})->reverse(), nullptr);
    EXPECT_EQ(ScaleTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
    EXPECT_EQ(RotateTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(FadeTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(TintTo::create(1, Color3B::RED)->reverse(), nullptr);
    EXPECT_EQ(JumpTo::create(1, {0, 0}, 1, 1)->reverse(), nullptr);
    EXPECT_EQ(Place::create({0, 0})->reverse(), nullptr);
    EXPECT_EQ(RemoveSelf::create()->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(MoveBy::create(1, {1, 0}), MoveTo::create(1, {0, 0}))->reverse(), nullptr);
    EXPECT_EQ(EaseSineIn::create(MoveTo::create(1, {0, 0}))->reverse(), nullptr);
    EXPECT_EQ(RepeatForever::create(MoveTo::create(1, {0, 0}))->reverse(), nullptr);

    // These come back as the opposite type: fading in becomes fading out, showing becomes hiding,
    // and an ease-in becomes an ease-out around the reversed action.
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EaseSineOut*>(EaseSineIn::create(MoveBy::create(1, {1, 0}))->reverse()), nullptr);
}

TEST_F(ActionProperties, ProgressActionsDriveATimerAndSpareOtherNodes) {
    ProgressTimer* timer = ProgressTimer::create(nullptr);
    ASSERT_NE(timer, nullptr);
    engine.scene()->addChild(timer);
    timer->setPercentage(20);
    float atTheJoin = -1;
    // The timer goes from 20 to 80 and passes 50 at 0.5 s. The second part is reversed and so runs
    // from 40 to 100: it jumps down from 80 to 40 at the join and reads 70 at 1.5 s.
    timer->runAction(Sequence::create(ProgressTo::create(1, 80), CallFunc::create([&] { atTheJoin = timer->getPercentage(); }),
                                      ProgressFromTo::create(1, 100, 40)->reverse()));
    engine.advance(0.5f);
    EXPECT_NEAR(timer->getPercentage(), 50, 1e-3f);
    engine.advance(1.0f);
    EXPECT_EQ(atTheJoin, 80);
    EXPECT_NEAR(timer->getPercentage(), 70, 1e-3f);
    engine.advance(0.5f);
    EXPECT_EQ(timer->getPercentage(), 100);

    // On a node that is no timer, the progress action changes nothing but still takes its 0.5 s,
    // and the move after it runs in full from 100 to 110.
    node->runAction(Sequence::create(ProgressTo::create(0.5f, 10), MoveBy::create(0.5f, {10, 0})));
    engine.advance(1.0f);
    EXPECT_EQ(node->getPositionX(), 110);
}

TEST_F(ActionProperties, InstantsApplyOnTheirStep) {
    // Neither action takes time, so one tick has to carry out the whole sequence.
    node->runAction(Sequence::create(Place::create({7, 8}), Hide::create()));
    engine.tick();
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    EXPECT_FALSE(node->isVisible());
    // The node is hidden at this point, so an odd number of toggles in one tick leaves it visible.
    // A toggle skipped or run twice would show.
    node->runAction(Sequence::create(ToggleVisibility::create(), ToggleVisibility::create(), ToggleVisibility::create()));
    engine.tick();
    EXPECT_TRUE(node->isVisible());
    // Both run in the same tick in the order given, so the last one decides.
    node->runAction(Sequence::create(Hide::create(), Show::create()));
    engine.tick();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionProperties, InvalidArgumentsGiveNullAndNullIsHarmless) {
    // A wrapper without an inner action, a zero ease rate and a negative count are refused at
    // creation with null. runAction hands a null back, so the result of a failed create can be
    // passed straight on.
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseOut::create(MoveBy::create(1, {1, 0}), 0), nullptr);
    EXPECT_EQ(Blink::create(1, -1), nullptr);
    EXPECT_EQ(JumpBy::create(1, {0, 0}, 10, -1), nullptr);
    EXPECT_EQ(node->runAction(nullptr), nullptr);

    // A sequence leaves out a missing action and still runs the rest.
    bool called = false;
    // The null adds no time, so the duration is that of the move alone. The call comes after the
    // move and has to run on the same frame that ends it.
    Sequence* sequence = Sequence::create(nullptr, MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] { called = true; }));
    ASSERT_NE(sequence, nullptr);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 0.5f);
    node->runAction(sequence);
    engine.advance(0.5f);
    EXPECT_TRUE(called);
    EXPECT_EQ(node->getPositionX(), 110);
}

}  // namespace
