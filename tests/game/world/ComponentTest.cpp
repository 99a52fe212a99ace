/*
 * Tests when components run their one-time initialisation: from the queue that is open between
 * startMapInit() and endMapInit(), directly through initComponent(), or on the first update of a
 * node in the scene. The test components append to lists, so each order can be compared as a list
 * of strings. Two further tests cover the facing direction and attaching under a name already in
 * use. The state of the map build is static on BaseComponent and outlives a test, so every start
 * needs its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/director/Director.h"
#include "world/BaseComponent.h"
#include "tests/support/TestEngine.h"

using engine::RefPtr;

namespace {

// Shared by Recorder and Releaser. The fixture empties it before each test, because the
// comparisons expect the complete list.
std::vector<std::string> initialised;

// Records its own initialisation; may build a further component while initialising.
class Recorder : public BaseComponent {
public:
    static constexpr const char* kName = "Recorder";
    ENGINE_CREATE_FUNC(Recorder)
    void lazyInit() override {
        // The label is read here and not in create(), so a test can still set it afterwards, as
        // long as initialisation has not run.
        initialised.push_back(label);
        if (spawnDuringInit) {
            // create() runs while the queue is being worked off. The label is set only after it
            // returns, so an entry "a+" proves that the new component was initialised later and
            // not inside create().
            spawned = Recorder::create();
            spawned->label = label + "+";
        }
    }
    std::string label;
    bool spawnDuringInit = false;
    RefPtr<Recorder> spawned;
};

// A game component outside the BaseComponent family (like the sound components).
class Listener : public GameComponent {
public:
    static constexpr const char* kName = "Listener";
    ENGINE_CREATE_FUNC(Listener)
    void lazyInit() override { order.push_back("init"); }
    void onUpdate(float) override { order.push_back("update"); }
    std::vector<std::string> order;
};

RefPtr<Recorder> recorder(const std::string& label) {
    RefPtr<Recorder> r(Recorder::create());
    r->label = label;
    return r;
}

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override { initialised.clear(); }
    // A failed ASSERT can leave a map build open, and the next test would then start with it.
    void TearDown() override {
        if (BaseComponent::isMapInitOpen()) BaseComponent::endMapInit();
    }
    testing_support::TestEngine engine;
};

TEST_F(ComponentTest, MapBuildInitialisesQueuedComponentsInOrderIncludingLateOnes) {
    BaseComponent::startMapInit();
    RefPtr<Recorder> a = recorder("a");
    a->spawnDuringInit = true;
    RefPtr<Recorder> b = recorder("b");
    RefPtr<Recorder> early = recorder("early");
    // Runs lazyInit() at once, even with the map build open. "early" appears only once in the
    // later list, so the queue passes over what is already initialised.
    early->initComponent();  // like an enemy's configuration
    EXPECT_EQ(initialised, (std::vector<std::string>{"early"}));
    BaseComponent::endMapInit();
    // "a+" joins the end of the queue while "a" initialises, so it comes after "b" but still
    // within the same endMapInit().
    EXPECT_EQ(initialised, (std::vector<std::string>{"early", "a", "b", "a+"}));
    EXPECT_FALSE(BaseComponent::isMapInitOpen());
    // Built after the map: not queued.
    RefPtr<Recorder> later = recorder("later");
    // Closing without a matching start must do nothing: the count stays at 4.
    BaseComponent::endMapInit();
    EXPECT_EQ(initialised.size(), 4u);
    EXPECT_FALSE(later->isInitialized());
}

// Releases the given components when it initialises.
class Releaser : public BaseComponent {
public:
    ENGINE_CREATE_FUNC(Releaser)
    void lazyInit() override {
        initialised.push_back("releaser");
        for (RefPtr<Recorder>* target : targets) target->reset();
    }
    std::vector<RefPtr<Recorder>*> targets;
};

TEST_F(ComponentTest, ComponentsDestroyedWhileQueuedNeitherShiftNorStayInTheQueue) {
    BaseComponent::startMapInit();
    RefPtr<Recorder> one = recorder("one");
    RefPtr<Recorder> two = recorder("two");
    RefPtr<Releaser> releaser(Releaser::create());
    RefPtr<Recorder> three = recorder("three");
    RefPtr<Recorder> four = recorder("four");
    // Without this the resets in Releaser would not destroy the components, and the case would go
    // untested.
    engine.tick();  // only these references keep them alive now
    // One already initialised, one still waiting.
    releaser->targets = {&one, &four};
    BaseComponent::endMapInit();
    // "one" dies while the third entry is being handled. If the queue closed the gap, "three"
    // would slip into a place already passed and be missed. "four" dies before its turn and must
    // not be touched.
    EXPECT_EQ(initialised, (std::vector<std::string>{"one", "two", "releaser", "three"}));
}

TEST_F(ComponentTest, FirstUpdateRunsTheInitialisationOfComponentsOutsideTheQueue) {
    RefPtr<engine::Node> node(engine::Node::create());
    BaseComponent::startMapInit();
    // Also attached while the map build is open, but a plain GameComponent does not join the
    // queue, so its list is still empty after endMapInit().
    auto* listener = attachComponent<Listener>(node.get());
    Recorder* queued = attachComponent<Recorder>(node.get());
    queued->label = "queued";
    ASSERT_NE(listener, nullptr);
    // The node has to be in the running scene for tick() to update its components.
    engine.scene()->addChild(node.get());
    BaseComponent::endMapInit();
    EXPECT_TRUE(listener->order.empty());
    EXPECT_EQ(initialised, (std::vector<std::string>{"queued"}));
    engine.tick();
    engine.tick();
    EXPECT_EQ(listener->order, (std::vector<std::string>{"init", "update", "update"}));
    EXPECT_EQ(initialised.size(), 1u);  // the queued one is not initialised again
}

TEST_F(ComponentTest, FaceDirectionFollowsTheSignOfTheHorizontalScale) {
    struct Case {
        float scale;
        bool facingRight;
        bool set;
        float after;
    };
    // Setting a direction changes the sign and keeps the size: -2 set to right gives 2, and -2 set
    // to left stays -2. A scale of 0 counts as not facing right and stays 0, as it has no sign to
    // turn.
    const std::vector<Case> cases = {
        {1.0f, true, false, -1.0f}, {0.0f, false, true, 0.0f}, {-2.0f, false, false, -2.0f}, {-2.0f, false, true, 2.0f},
    };
    for (const Case& c : cases) {
        RefPtr<engine::Node> node(engine::Node::create());
        Recorder* component = attachComponent<Recorder>(node.get());
        // Scaled after attaching, so the direction has to come from the node at the time of the
        // call.
        node->setScaleX(c.scale);
        EXPECT_EQ(component->getFaceDirection(), c.facingRight) << c.scale;
        component->setFaceDirection(c.set);
        EXPECT_EQ(node->getScaleX(), c.after) << c.scale;
    }
    // Without an owner there is no scale or sibling to ask: the getters answer false and null, and
    // the setter does nothing.
    RefPtr<Recorder> loose = recorder("loose");
    EXPECT_FALSE(loose->getFaceDirection());
    loose->setFaceDirection(true);
    EXPECT_EQ(loose->getComponent("Recorder"), nullptr);
}

TEST_F(ComponentTest, AttachingUnderATakenNameKeepsTheFirst) {
    RefPtr<engine::Node> node(engine::Node::create());
    Recorder* first = attachComponent<Recorder>(node.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(attachComponent<Recorder>(node.get()), nullptr);
    EXPECT_EQ(node->getComponent(Recorder::kName), first);
    // An explicit name replaces kName, which lets two components of one class share a node.
    Recorder* sibling = attachComponent<Recorder>(node.get(), "Other");
    EXPECT_EQ(first->getComponent("Other"), sibling);
}

}  // namespace
