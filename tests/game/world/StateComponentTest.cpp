#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/SpineManager.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "tests/spine/TestSkeleton.h"
#include "tests/support/TestEngine.h"
#include "world/SpineComponent.h"
#include "world/StateComponent.h"

using engine::RefPtr;

namespace {

// A skeleton component that plays the test skeleton ("walk" loops 0.5 s, "attack" once 0.5 s,
// "idle" loops 1 s); a second skeleton, "other", knows only "run".
class ProbeSpine : public SpineComponent {
public:
    ENGINE_CREATE_FUNC(ProbeSpine)
    void lazyInit() override {
        addSpine("probe", -1);
        selectSpine(0);
    }
};

class StateComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        SpineManager::getInstance()->purgeCache();
        engine::FileUtils::getInstance().addSearchPath("anims");
        engine.writeResource("anims/probe.json", spine_test::kTestSkeletonJson);
        engine.writeResource("anims/probe.atlas", spine_test::kTestAtlas);
        engine.writeResource("anims/other.json", R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],
            "animations":{"run":{},"walk":{}}})");
        engine.writeResource("anims/other.atlas", "");
        engine.writePng("anims/skeleton.png", 256, 128);
        node = engine::Node::create();
        engine.scene()->addChild(node);
        spine = attachComponent<ProbeSpine>(node, SpineComponent::kName);
        state = attachComponent<StateComponent>(node);
        state->initComponent();
        state->_endAnimationListener = [this](int ended) { ends.push_back(ended); };
        state->setStateInfo(State::Idle, StateInfo("idle", true, State::None));
        state->setStateInfo(State::Attack, StateInfo("attack", false, State::Idle, {{State::Fall, 0.1f}, {State::FallLoop, 0.2f}}));
        state->setStateInfo(State::Die, StateInfo("attack", false, State::Removed));
        state->setStateInfo(State::Revive, StateInfo("walk", true, State::None));
    }
    void TearDown() override { SpineManager::getInstance()->purgeCache(); }

    spine::TrackEntry* body() const { return spine->getCurrentSpine()->getCurrent(0); }

    testing_support::TestEngine engine;
    RefPtr<engine::Node> node;
    ProbeSpine* spine = nullptr;
    StateComponent* state = nullptr;
    std::vector<int> ends;
};

TEST_F(StateComponentTest, AOneShotLeadsToItsNextStateAndALoopReportsEveryCycle) {
    ASSERT_NE(spine->getCurrentSpine(), nullptr);
    state->setState(State::Attack);
    spine::TrackEntry* attack = body();
    ASSERT_NE(attack, nullptr);
    state->setState(State::Attack);  // the current state: not restarted
    EXPECT_EQ(body(), attack);
    engine.advance(0.55f);
    EXPECT_EQ(ends, std::vector<int>{State::Attack});
    EXPECT_EQ(state->getState(), State::Idle);
    EXPECT_EQ(state->getPreviousState(), State::Attack);
    engine.advance(2.05f);
    EXPECT_EQ(ends, (std::vector<int>{State::Attack, State::Idle, State::Idle}));
    EXPECT_EQ(state->getState(), State::Idle);

    // Replacing the current state's entry plays it again at once.
    state->replaceStateInfo(State::Idle, StateInfo("walk", true, State::None));
    EXPECT_EQ(body()->getAnimationDuration(), 0.5f);
    EXPECT_EQ(state->getPreviousState(), State::None);
}

TEST_F(StateComponentTest, CrossFadesComeFromTheMixOfThePreviousState) {
    const float defaultMix = [&] {
        state->setNewState(State::Attack);
        return body()->getMixDuration();
    }();
    struct Case {
        int from;
        float mix;
    };
    for (const Case& c : {Case{State::FallLoop, 0.2f}, Case{State::Fall, 0.1f}, Case{State::Idle, defaultMix}}) {
        state->setNewState(c.from);
        state->setNewState(State::Attack);
        EXPECT_FLOAT_EQ(body()->getMixDuration(), c.mix) << c.from;
    }
}

TEST_F(StateComponentTest, TheDeadIgnoreChangesAndTheRemovedLeaveTheScene) {
    state->setState(State::Die);
    state->setState(State::Idle);
    EXPECT_EQ(state->getState(), State::Die);
    EXPECT_TRUE(state->isDead());
    EXPECT_FALSE(state->isDisable());
    // The death animation ends: removed by an action on the next action update, not at once.
    for (int frame = 0; frame < 60 && state->getState() != State::Removed; ++frame) engine.tick();
    ASSERT_EQ(state->getState(), State::Removed);
    EXPECT_TRUE(state->isDead() && state->isDisable() && state->isCastSKill());
    EXPECT_NE(node->getParent(), nullptr);
    engine.tick();
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(StateComponentTest, RevivalIsCarriedOutAndRemovalIsImmediateWithOrWithoutEntry) {
    state->setState(State::Die);
    state->setNewState(State::Revive);
    EXPECT_EQ(state->getState(), State::Revive);
    EXPECT_FALSE(state->isDead());
    // A state without an entry is recorded and plays nothing.
    state->setState(State::Stun);
    EXPECT_TRUE(state->isDisable());
    EXPECT_EQ(state->getStateInfo(State::Stun).nextState, State::None);
    EXPECT_EQ(state->getStateInfo(State::Stun).timeScale, 1.0f);
    state->setNewState(State::Removed);
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(StateComponentTest, AOneShotWhoseAnimationTheArtLacksEndsAtOnceAsAPlayedOneDoes) {
    // Leads on to its next state, which plays.
    state->setStateInfo(State::Dash, StateInfo("no-such-dash", false, State::Idle));
    state->setState(State::Dash);
    EXPECT_EQ(ends, std::vector<int>{State::Dash});
    EXPECT_EQ(state->getState(), State::Idle);
    EXPECT_EQ(state->getPreviousState(), State::Dash);
    ASSERT_NE(body(), nullptr);
    EXPECT_EQ(body()->getAnimationDuration(), 1.0f);  // "idle"

    // With no next state it ends and stays; a missing loop never ends.
    ends.clear();
    state->setStateInfo(State::Active, StateInfo("no-such-active", false, State::None));
    state->setStateInfo(State::Inactive, StateInfo("no-such-inactive", true, State::Idle));
    state->setState(State::Active);
    state->setState(State::Inactive);
    EXPECT_EQ(ends, std::vector<int>{State::Active});
    EXPECT_EQ(state->getState(), State::Inactive);

    // One-shots without art that lead to each other stop instead of ending forever.
    ends.clear();
    state->setStateInfo(State::Jump1, StateInfo("no-such-jump", false, State::Jump2));
    state->setStateInfo(State::Jump2, StateInfo("no-such-jump", false, State::Jump1));
    state->setState(State::Jump1);
    EXPECT_GE(ends.size(), 2u);
    EXPECT_LE(ends.size(), 16u);
    EXPECT_TRUE(state->getState() == State::Jump1 || state->getState() == State::Jump2);
}

TEST_F(StateComponentTest, ADeathWithoutArtReportsItsEndAndRemovesTheEntityByAnAction) {
    state->setStateInfo(State::Die2, StateInfo("no-such-death", false, State::Removed));
    state->setState(State::Die2);
    EXPECT_EQ(ends, std::vector<int>{State::Die2});  // a boss pays out here
    EXPECT_EQ(state->getState(), State::Removed);
    EXPECT_NE(node->getParent(), nullptr);
    engine.tick();
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(StateComponentTest, AListenerThatEndsTheEntityAtAnInstantEndIsSafe) {
    state->setStateInfo(State::Dash, StateInfo("no-such-dash", false, State::Idle));
    state->_endAnimationListener = [this](int) { state->setNewState(State::Removed); };
    RefPtr<engine::Node> held = node;
    node = nullptr;
    held->removeFromParent();
    engine.scene()->addChild(held);
    engine::Node* raw = held.get();
    held = nullptr;  // only the scene holds the entity now: its end destroys the component
    state->setState(State::Dash);
    const auto& children = engine.scene()->getChildren();
    EXPECT_EQ(std::find(children.begin(), children.end(), raw), children.end());
}

TEST_F(StateComponentTest, OnlyTheSelectedSkeletonAnswersAndSpeaks) {
    ASSERT_NE(spine->addSpine("other", 0), nullptr);  // put first
    EXPECT_EQ(spine->getSpineCount(), 2u);
    EXPECT_FALSE(spine->setAnimation("run", true));  // only the hidden skeleton has it
    std::vector<std::string> events;
    EXPECT_TRUE(spine->setAnimation("walk", true, [&](const std::string& name) { events.push_back(name); }));
    EXPECT_NE(spine->getSpine(0)->getCurrent(0), nullptr);  // the hidden one keeps in step
    engine.advance(0.45f);
    EXPECT_EQ(events, (std::vector<std::string>{"step", "hit"}));  // delivered once, from the selected one

    spine->selectSpine(0);
    EXPECT_TRUE(spine->getSpine(0)->isVisible());
    EXPECT_FALSE(spine->getSpine(1)->isVisible());
    EXPECT_TRUE(spine->hasAnimation("run"));
    EXPECT_EQ(spine->addSpine("missing", -1), nullptr);
}

TEST_F(StateComponentTest, TheHandLoopsOnlyWhileTheBodyLoops) {
    spine->setAnimation("walk", true);
    EXPECT_TRUE(spine->setHandAnimation("attack", true));
    EXPECT_TRUE(spine->getCurrentSpine()->getCurrent(1)->getLoop());
    spine->setAnimation("attack", false);
    spine->setHandAnimation("walk", true);
    EXPECT_FALSE(spine->getCurrentSpine()->getCurrent(1)->getLoop());
    spine->updateTrack(1, 2.0f);
    EXPECT_EQ(spine->getCurrentSpine()->getCurrent(1)->getTimeScale(), 2.0f);
    spine->clearHandTrack();
    spine->updateTrack(1, 3.0f);  // an empty track changes nothing
    EXPECT_EQ(spine->getCurrentSpine()->getCurrent(1), nullptr);
    EXPECT_FALSE(spine->setHandAnimation("nothing", false));

    // Time scale 1 and mix 0 leave the entry as the runtime made it.
    spine->setAnimation("idle", true, {}, {}, 1.0f, 0.0f);
    EXPECT_EQ(body()->getTimeScale(), 1.0f);
}

TEST_F(StateComponentTest, AStateStartingOnSeveralSkeletonsPlaysTheNameItStartedWith) {
    // A listener that runs while the first skeleton takes the new animation takes the entry out of
    // the table: the second skeleton still gets the name the change started with.
    ASSERT_NE(spine->addSpine("probe", -1), nullptr);
    state->setState(State::Idle);
    spine->getSpine(0)->setEndListener([this](spine::TrackEntry* ended) {
        if (ended->getAnimationName() == "idle") state->removeStateInfo(State::Attack);
    });
    state->setState(State::Attack);
    for (std::size_t i = 0; i < spine->getSpineCount(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(spine->getSpine(i)->getCurrent(0), nullptr);
        EXPECT_EQ(spine->getSpine(i)->getCurrent(0)->getAnimationName(), "attack");
    }
    EXPECT_EQ(state->getAnimationName(State::Attack), "");
}

TEST_F(StateComponentTest, EverySkeletonOfTheListWhenTheAnimationStartedPlaysIt) {
    // A listener that adds a skeleton while the others take the animation: the new one is not in
    // the walk. Two skeletons, and more than an entity usually has.
    for (const std::size_t count : {2u, 6u}) {
        SCOPED_TRACE(count);
        while (spine->getSpineCount() < count) ASSERT_NE(spine->addSpine("probe", -1), nullptr);
        spine->setAnimation("idle", true);
        bool added = false;
        spine->getSpine(0)->setEndListener([&](spine::TrackEntry* ended) {
            if (ended->getAnimationName() != "idle" || added) return;
            added = true;
            spine->addSpine("probe", -1);
        });
        EXPECT_TRUE(spine->setAnimation("walk", true));
        ASSERT_TRUE(added);
        ASSERT_EQ(spine->getSpineCount(), count + 1);
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_NE(spine->getSpine(i)->getCurrent(0), nullptr);
            EXPECT_EQ(spine->getSpine(i)->getCurrent(0)->getAnimationName(), "walk");
        }
        EXPECT_EQ(spine->getSpine(count)->getCurrent(0), nullptr);
        spine->getSpine(0)->setEndListener(nullptr);
    }
}

}  // namespace
