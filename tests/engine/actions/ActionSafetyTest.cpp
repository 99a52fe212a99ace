#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "tests/support/ProbeAction.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// A parent in the running scene with one child that runs the actions under test.
class ActionSafety : public ::testing::Test {
protected:
    void SetUp() override {
        parent = Node::create();
        engine.scene()->addChild(parent);
        child = Node::create();
        parent->addChild(child);
    }

    testing_support::TestEngine engine;
    Node* parent = nullptr;
    Node* child = nullptr;
};

struct InterruptCase {
    const char* name;
    std::function<void(Node* child, Node* parent)> interrupt;
    std::vector<std::string> expected;
};

// A call in the middle of a nested sequence removes its node, its parent, or stops the node's
// actions. Nothing after it runs, nothing is touched after being freed (this suite also runs
// under AddressSanitizer), and an action the call starts on a node still in the scene runs.
TEST_F(ActionSafety, CallbacksMayEndTheirOwnSequence) {
    const std::vector<InterruptCase> cases = {
        // Off the scene the node is paused: the action it starts never runs.
        {"removes its node", [](Node* c, Node*) { c->removeFromParent(); }, {"before", "interrupt"}},
        {"removes its parent", [](Node*, Node* p) { p->removeFromParent(); }, {"before", "interrupt"}},
        {"stops all actions of its node", [](Node* c, Node*) { c->stopAllActions(); }, {"before", "interrupt", "next"}},
        {"stops the sequence by tag", [](Node* c, Node*) { c->stopActionByTag(7); }, {"before", "interrupt", "next"}},
    };
    for (const InterruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* owner = Node::create();
        engine.scene()->addChild(owner);
        Node* node = Node::create();
        owner->addChild(node);
        const RefPtr<Node> keepOwner(owner), keepNode(node);  // for the checks after the removal
        std::vector<std::string> log;
        auto note = [&log](const char* what) { return CallFunc::create([&log, what] { log.push_back(what); }); };
        Action* sequence = Sequence::create(
            note("before"), MoveBy::create(0.1f, {10, 0}),
            Repeat::create(Sequence::create(CallFunc::create([&, node, owner] {
                                                log.push_back("interrupt");
                                                c.interrupt(node, owner);
                                                node->runAction(note("next"));
                                            }),
                                            note("after")),
                           2),
            MoveBy::create(0.1f, {10, 0}), note("end"));
        sequence->setTag(7);
        node->runAction(sequence);
        engine.tick(0.25f);
        engine.tick(0.25f);
        EXPECT_EQ(log, c.expected);
        EXPECT_NEAR(node->getPositionX(), 10, 1e-4f);
        owner->removeFromParent();
    }
}

TEST_F(ActionSafety, RemoveSelfRemovesAtTheActionStepAndStopsWhatFollows) {
    bool after = false;
    const RefPtr<Node> keep(child);  // for the checks after the removal
    child->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                      CallFunc::create([&] { after = true; })));
    Node* sibling = Node::create();
    parent->addChild(sibling);
    const RefPtr<Node> keepSibling(sibling);
    sibling->runAction(RemoveSelf::create(false));
    engine.tick(0.05f);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(sibling->getParent(), nullptr);
    engine.tick(0.05f);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    engine.tick(0.05f);
    EXPECT_FALSE(after);
}

struct BlinkStopCase {
    const char* name;
    std::function<void(Node* node, Action* blink)> stop;
};

// Blink gives back the visibility the node had when it started, however it stops.
TEST(ActionBlink, RestoresVisibilityWhenItStops) {
    const std::vector<BlinkStopCase> cases = {
        {"at its end", nullptr},
        {"stopAllActions", [](Node* n, Action*) { n->stopAllActions(); }},
        {"stopAction", [](Node* n, Action* a) { n->stopAction(a); }},
        {"stopActionByTag", [](Node* n, Action*) { n->stopActionByTag(3); }},
        {"stopAllActionsByTag", [](Node* n, Action*) { n->stopAllActionsByTag(3); }},
        {"cleanup of its node", [](Node* n, Action*) { n->cleanup(); }},
        {"removal of its parent", [](Node* n, Action*) { n->getParent()->removeFromParent(); }},
        {"the director going away", [](Node*, Action*) { Director::reset(); }},
    };
    for (bool visibleAtStart : {true, false}) {
        for (const BlinkStopCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (visibleAtStart ? ", shown" : ", hidden"));
            testing_support::TestEngine engine;
            Node* holder = Node::create();
            engine.scene()->addChild(holder);
            Node* node = Node::create();
            holder->addChild(node);
            RefPtr<Node> keep(node);
            node->setVisible(visibleAtStart);

            // Wrapped, as the game runs it: inside a repeat.
            Action* blink = Repeat::create(Blink::create(0.5f, 5), 2);
            blink->setTag(3);
            node->runAction(blink);
            // Each blink lasts 0.1 s: hidden for 0.05 s, then shown.
            engine.advance(4.0f / 60.0f);  // in the shown half of the first blink
            EXPECT_TRUE(node->isVisible());
            engine.advance(3.0f / 60.0f);  // in the hidden half of the second
            EXPECT_FALSE(node->isVisible());
            if (c.stop) {
                c.stop(node, blink);
            } else {
                engine.advance(1.0f);
                EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
            }
            EXPECT_EQ(node->isVisible(), visibleAtStart);
        }
    }
}

TEST_F(ActionSafety, ActionRunsOnOneNodeAtATimeAndTagsFindIt) {
    Action* move = MoveBy::create(1, {60, 0});
    move->setTag(5);
    child->runAction(move);
    parent->runAction(move);  // refused: it already holds the child's run
    child->runAction(move);   // refused as well
    EXPECT_EQ(parent->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(child->getActionByTag(5), move);
    EXPECT_EQ(parent->getActionByTag(5), nullptr);
    engine.advance(0.5f);
    EXPECT_NEAR(child->getPositionX(), 30, 1e-3f);
    EXPECT_EQ(parent->getPositionX(), 0);

    // Once stopped, the same object may run again from the start.
    RefPtr<Action> keep(move);
    child->stopActionByTag(5);
    EXPECT_EQ(child->getActionByTag(5), nullptr);
    parent->runAction(move);
    engine.advance(1.0f);
    EXPECT_NEAR(parent->getPositionX(), 60, 1e-3f);
    EXPECT_EQ(parent->getActionByTag(5), nullptr);  // finished and gone
}

// The manager keeps the bookkeeping of a target whose actions are over for the next target: the
// next one gets none of the old one's state, and the old one is let go of.
TEST_F(ActionSafety, TheBookkeepingOfAFinishedTargetServesTheNextWithNothingOfTheOld) {
    RefPtr<Node> offstage(Node::create());
    const unsigned int references = offstage->getReferenceCount();
    offstage->runAction(MoveBy::create(1, {60, 0}));  // paused: not in the running scene
    EXPECT_EQ(offstage->getReferenceCount(), references + 1);
    offstage->stopAllActions();
    EXPECT_EQ(offstage->getReferenceCount(), references) << "let go of once its actions are over";

    Action* move = MoveBy::create(1, {60, 0});
    move->setTag(3);
    child->runAction(move);
    EXPECT_EQ(child->getActionByTag(3), move);
    EXPECT_EQ(offstage->getActionByTag(3), nullptr);
    EXPECT_EQ(offstage->getNumberOfRunningActions(), 0u);
    engine.advance(0.5f);
    EXPECT_NEAR(child->getPositionX(), 30, 1e-3f) << "not paused as the old target was";

    // Targets are still stepped in the order their first action came, old bookkeeping or new.
    std::vector<std::string> order;
    engine.advance(1.0f);
    for (int round = 0; round < 2; ++round) {
        Node* first = round == 0 ? parent : child;
        Node* second = round == 0 ? child : parent;
        first->runAction(CallFunc::create([&order, round] { order.push_back(round == 0 ? "parent" : "child"); }));
        second->runAction(CallFunc::create([&order, round] { order.push_back(round == 0 ? "child" : "parent"); }));
        engine.advance(0.1f);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"parent", "child", "child", "parent"}));
}

// Many targets at once, more than the manager had room made for, some finishing and others
// coming over their bookkeeping: each is stepped once a frame, in the order its first action
// came, and a paused one waits in its place.
TEST_F(ActionSafety, ManyTargetsStepInTheOrderOfTheirFirstActionAsTheyComeAndGo) {
    constexpr int kTargets = 30;
    std::vector<Node*> nodes;
    std::vector<int> stepped;
    auto run = [&](int index) {
        nodes[index]->runAction(
            testing_support::ProbeAction::create(100.0f, [&stepped, index](float) { stepped.push_back(index); }));
    };
    auto frame = [&] {
        stepped.clear();
        engine.tick();
        return stepped;
    };
    for (int i = 0; i < kTargets; ++i) {
        nodes.push_back(Node::create());
        parent->addChild(nodes.back());
    }
    std::vector<int> order;
    for (int i = 0; i < kTargets; ++i) order.push_back((i * 7) % kTargets);
    for (int index : order) run(index);
    EXPECT_EQ(frame(), order);

    std::vector<int> expected;
    for (int index : order) {
        if (index % 2 == 0) {
            nodes[index]->stopAllActions();
        } else {
            expected.push_back(index);
        }
    }
    EXPECT_EQ(frame(), expected);
    for (int index = kTargets - 2; index >= 0; index -= 2) {
        run(index);
        expected.push_back(index);
    }
    nodes[order[1]]->pause();
    std::vector<int> withoutPaused = expected;
    std::erase(withoutPaused, order[1]);
    EXPECT_EQ(frame(), withoutPaused);
    nodes[order[1]]->resume();
    EXPECT_EQ(frame(), expected);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(),
              static_cast<std::size_t>(kTargets));
}

}  // namespace
