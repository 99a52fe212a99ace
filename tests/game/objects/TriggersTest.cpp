/*
 * Tests map objects that set something else off when touched: boxes the hero enters, levers hit by
 * a thrown weapon, and triggers that may call up a ghost. Boxes and levers are aimed at a
 * LaunchedObject, which shows an activation both as a count and as a real velocity. Its type is
 * registered in the fixture's constructor, because a handler must exist before a map holding that
 * type is loaded. Tests with a table of cases build a new StageHarness for each case, so that a
 * spent trigger or a changed hero does not carry over.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "src/objects/ActivateBox.h"
#include "src/objects/ActivateLever.h"
#include "src/objects/ObjectTrigger.h"
#include "src/world/ConfigComponent.h"
#include "tests/game/objects/LevelObjectFixture.h"

namespace objects_tests {
namespace {

// A map object that waits for activation and, when activated, turns into a moving body at once:
// what a swinging trap does, which only works outside the physics step.
class LaunchedObject : public ObjectComponent {
public:
    ENGINE_CREATE_FUNC(LaunchedObject)

    void setActivate() override {
        ObjectComponent::setActivate();
        ++activations;
        // Box2D does not allow a body's type to change while its world is stepping, so this line
        // makes the object sensitive to the moment of its activation. With gravity off, the
        // velocity set below stays at 300 and can still be checked frames later.
        setBodyType(b2_dynamicBody);
        setGravityScale(0.0f);
        setVelocity(engine::Vec2(0, 300));
    }
    // A count and not a flag, so that a second activation shows up in the tests.
    int activations = 0;
};

// A type id no game class and no other test uses.
constexpr ObjectType kLaunchedType = 93;

class TriggersTest : public LevelObjectTest {
protected:
    TriggersTest() {
        ObjectManager::addNewObjectHandler(kLaunchedType, createMapObject<LaunchedObject>);
    }
    LaunchedObject* launched(int id) const { return objectOf<LaunchedObject>(id); }
    static MapBuilder& addLaunched(MapBuilder& map, int id, float x) {
        // With auto_activate off the object waits, so the activations counted later come from a
        // box or a lever.
        return map.object(kLaunchedType, id, x, 300, 32, 32, {{"auto_activate", "false"}});
    }
    // The nodes the triggers called up: at z order 1000, made for a trigger.
    std::vector<engine::Node*> ghosts() const {
        std::vector<engine::Node*> found;
        for (engine::Node* child : stage.mapNode()->getChildren()) {
            auto* config = dynamic_cast<ConfigComponent*>(child->getComponent(ConfigComponent::kName));
            // Both marks are required: the z order alone could belong to another node, and the
            // config flag tells that a trigger made it.
            if (child->getLocalZOrder() == ObjectTrigger::kGhostZOrder && config && config->getBool("create_by_trigger", false)) {
                found.push_back(child);
            }
        }
        return found;
    }
    static std::string animationOn(spine::SkeletonAnimation* skeleton) {
        // Without a skeleton or an entry on track 0 the result is an empty string, which matches
        // none of the expected names.
        spine::TrackEntry* entry = skeleton ? skeleton->getCurrent(0) : nullptr;
        return entry ? entry->getAnimationName() : "";
    }
};

// ---- activation boxes

TEST_F(TriggersTest, ABoxActivatesItsTargetsAfterTheStepSoTheyCanStartMoving) {
    MapBuilder map = floorMap(200);
    map.object(ActivateBox::kType, 2, 400, kFloorTop, 64, 192,
               {{"activate_objects", "[7, 9, 8]"}, {"post_event", "diable_btn_pause"}});
    addLaunched(map, 7, 800);
    addLaunched(map, 8, 900);
    loadAndSettle(map);
    // One target leaves the map before the box fires.
    engine::RefPtr<engine::Node> gone(stage.object(8));
    // The reference in gone keeps the removed node alive, so its activation count can still be
    // read at the end.
    gone->removeFromParent();
    auto* box = objectOf<ActivateBox>(2);
    EXPECT_TRUE(box->isActivated()) << "armed from the start";
    // The box covers its map rectangle exactly.
    const b2AABB bounds = box->getBody()->GetFixtureList()->GetAABB(0);
    // Box2D's units are 32 pixels each. The map rectangle starts at x 400 and is 64 wide, so the
    // right edge is expected at 464: the object's x is its left edge.
    EXPECT_NEAR(bounds.lowerBound.x * 32, 400, 0.5);
    EXPECT_NEAR(bounds.upperBound.x * 32, 464, 0.5);
    engine::RefPtr<engine::Node> boxNode(stage.object(2));

    ASSERT_TRUE(runTo(500));
    stage.send(EventId::STOP_MOVE);
    // One more tick leaves room for work that is put off until after the physics step.
    stage.tick();
    // No object has the id 9 and 8 is gone: only 7 is activated, and it really moves.
    EXPECT_EQ(launched(7)->activations, 1);
    EXPECT_EQ(gone->getComponent<LaunchedObject>(PhysicsComponent::kName)->activations, 0);
    // A velocity of 300 shows that the change to a moving body took hold, which the count alone
    // would not show.
    EXPECT_NEAR(launched(7)->getVelocity().y, 300.0f, 0.5f);
    EXPECT_EQ(stage.count("diable_btn_pause"), 1);
    EXPECT_TRUE(stage.last("diable_btn_pause").isNull());
    EXPECT_TRUE(nodeGone(boxNode)) << "a box deletes itself by default";
}

TEST_F(TriggersTest, AKeptBoxFiresOnceAndAgainOnlyWhenSomethingReArmsIt) {
    MapBuilder map = floorMap(200);
    // Box 2 covers x 400 to 464 and stays on the map after firing. Box 3, at 800, has box 2 as its
    // target, so entering it arms box 2 again.
    map.object(ActivateBox::kType, 2, 400, kFloorTop, 64, 192,
               {{"activate_objects", "[7]"}, {"auto_delete", "false"}, {"post_event", "diable_btn_pause"}})
        .object(ActivateBox::kType, 3, 800, kFloorTop, 64, 192, {{"activate_objects", "[2]"}});
    addLaunched(map, 7, 1200);
    loadAndSettle(map);
    auto* kept = objectOf<ActivateBox>(2);

    ASSERT_TRUE(runTo(600));
    EXPECT_EQ(launched(7)->activations, 1);
    EXPECT_FALSE(kept->isActivated());
    EXPECT_NE(stage.object(2), nullptr) << "kept in place";
    // Back into the kept box: it is spent.
    stage.send(EventId::MOVE_LEFT);
    // 380 lies left of the box, so the hero has crossed its whole width once more without setting
    // it off.
    ASSERT_TRUE(stage.tickUntil([this] { return hero()->getPosition().x < 380.0f; }, 3.0f));
    EXPECT_EQ(launched(7)->activations, 1);
    // The other box re-arms it (and posts nothing, having no event); then it fires again.
    ASSERT_TRUE(runTo(900));
    EXPECT_TRUE(kept->isActivated());
    EXPECT_EQ(stage.count("diable_btn_pause"), 1);
    stage.send(EventId::MOVE_LEFT);
    // Coming from the right, the hero enters at 464, so by 420 it is well inside the box that was
    // armed again.
    ASSERT_TRUE(stage.tickUntil([this] { return hero()->getPosition().x < 420.0f; }, 3.0f));
    stage.tick();
    EXPECT_EQ(launched(7)->activations, 2);
    EXPECT_EQ(stage.count("diable_btn_pause"), 2);
}

// ---- levers

TEST_F(TriggersTest, ALeverTurnsAwayFromTheHeroWhenHitAndActivatesItsTargets) {
    struct Case {
        const char* name;
        float heroX;
        float throwFrom;
        float throwSpeed;
        const char* animation;
    };
    // In both cases the weapon starts 180 pixels from the lever's x. At a speed of 900 that takes
    // 0.2 seconds, within the 0.3 the case advances after the throw.
    for (const Case& c : {Case{"hero on the left", 300, 420, 900, "switch_right"},
                          Case{"hero on the right", 900, 780, -900, "switch_left"}}) {
        SCOPED_TRACE(c.name);
        testing_support::StageHarness run(engine);
        MapBuilder map = floorMap(c.heroX);
        map.object(ActivateLever::kType, 2, 600, kFloorTop, 60, 80, {{"activate_objects", "[7]"}});
        addLaunched(map, 7, 1200);
        ASSERT_TRUE(run.loadMapXml(map.xml()));
        run.advance(0.3f);
        auto* lever = run.object(2)->getComponent<ActivateLever>(PhysicsComponent::kName);
        auto* target = run.object(7)->getComponent<LaunchedObject>(PhysicsComponent::kName);
        EXPECT_EQ(animationOn(lever->getSkeleton()), "idle");

        engine::Node* node = engine::Node::create();
        auto* weapon = attachComponent<PlayerBulletPhysics>(node, PhysicsComponent::kName);
        weapon->setRadius(8.0f);
        node->setPosition(engine::Vec2(c.throwFrom, kFloorTop + 40));
        // The weapon has to join the map of this case's own harness, not that of the fixture's
        // stage.
        run.mapNode()->addChild(node);
        weapon->setMove(engine::Vec2(c.throwSpeed, 0));
        run.advance(0.3f);

        EXPECT_TRUE(lever->isSwitched());
        EXPECT_EQ(animationOn(lever->getSkeleton()), c.animation);
        // A Box2D body without fixtures makes no contacts, so later weapons pass through the
        // lever.
        EXPECT_EQ(lever->getBody()->GetFixtureList(), nullptr) << "it cannot be hit again";
        EXPECT_EQ(target->activations, 1);
        EXPECT_NEAR(target->getVelocity().y, 300.0f, 0.5f);
        EXPECT_TRUE(run.played("sfx_lockmachine"));
    }
}

TEST_F(TriggersTest, TheHerosBodyDoesNotTurnALever) {
    MapBuilder map = floorMap(200);
    map.object(ActivateLever::kType, 2, 500, kFloorTop, 60, 80, {{"activate_objects", "[7]"}});
    addLaunched(map, 7, 1200);
    loadAndSettle(map);
    // From 200 to 700 the hero crosses the lever at 500 completely, so its body has certainly
    // touched that place.
    ASSERT_TRUE(runTo(700));
    EXPECT_FALSE(objectOf<ActivateLever>(2)->isSwitched());
    EXPECT_EQ(launched(7)->activations, 0);
}

// ---- ghost triggers

TEST_F(TriggersTest, ATriggerCallsTheGhostOnlyForAHeroWithOneLifeAndADrawAbove64) {
    struct Case {
        int lives;
        int draw;
        bool ghost;
    };
    // The cases stand on the borders of the rule. Two lives or none give no ghost even with a draw
    // of 99, so lives must be exactly 1; then 64 is still too low and 65 is enough.
    for (const Case& c : {Case{2, 99, false}, Case{1, 64, false}, Case{1, 65, true}, Case{1, 99, true}, Case{0, 99, false}}) {
        SCOPED_TRACE(testing::Message() << c.lives << " lives, draw " << c.draw);
        testing_support::StageHarness run(engine);
        MapBuilder map = floorMap(200);
        map.object(ObjectTrigger::kType, 2, 400, kFloorTop, 64, 160);
        ASSERT_TRUE(run.loadMapXml(map.xml()));
        run.advance(0.3f);
        run.heroPhysics()->lives = c.lives;
        // The trigger leaves the map when touched. The reference keeps its node valid, so that the
        // loss of its parent can serve as the sign of the touch.
        engine::RefPtr<engine::Node> trigger(run.object(2));
        // The queued number is handed out by the next integer draw. It is queued after loading and
        // settling, so that those cannot use it up.
        engine::RandomEngine::getInstance().queueInt(c.draw);
        run.send(EventId::MOVE_RIGHT);
        ASSERT_TRUE(run.tickUntil([&trigger] { return !trigger->getParent(); }, 2.0f));
        std::vector<engine::Node*> called;
        for (engine::Node* child : run.mapNode()->getChildren()) {
            auto* config = dynamic_cast<ConfigComponent*>(child->getComponent(ConfigComponent::kName));
            if (config && config->getBool("create_by_trigger", false)) called.push_back(child);
        }
        ASSERT_EQ(called.size(), c.ghost ? 1u : 0u);
        if (!c.ghost) continue;
        auto* config = dynamic_cast<ConfigComponent*>(called[0]->getComponent(ConfigComponent::kName));
        // The trigger stands at x 400, so the ghost is placed 50 pixels further right, at floor
        // height.
        EXPECT_FLOAT_EQ(config->getFloat("x", 0), 450.0f);
        EXPECT_FLOAT_EQ(config->getFloat("y", 0), kFloorTop);
        EXPECT_TRUE(config->getBool("check_point", false));
        EXPECT_EQ(called[0]->getLocalZOrder(), ObjectTrigger::kGhostZOrder);
    }
}

TEST_F(TriggersTest, ABodyOfTheHerosKindThatIsNotTheHeroCallsNoGhost) {
    MapBuilder map = floorMap(200);
    map.object(ObjectTrigger::kType, 2, 600, kFloorTop, 64, 160);
    loadAndSettle(map);
    hero()->lives = 1;
    engine::RefPtr<engine::Node> trigger(stage.object(2));
    // With one life and a draw of 99 the hero itself would call a ghost. What is left to prevent
    // it is that the touching body is not the hero.
    engine::RandomEngine::getInstance().queueInt(99);
    // 632 is the middle of the trigger, which spans 600 to 664, so the two overlap at once.
    heroLookalike(engine::Vec2(632, kFloorTop));
    stage.advance(0.1f);
    EXPECT_TRUE(nodeGone(trigger)) << "spent as by any touch";
    EXPECT_TRUE(ghosts().empty()) << "only the hero's own lives count";
}

TEST_F(TriggersTest, AboutOneHeroInThreeAtItsLastLifeMeetsTheGhost) {
    // A fixed seed makes the 60 draws the same on each run, so the bounds below cannot fail by
    // chance.
    engine::RandomEngine::getInstance().seed(20261227);
    MapBuilder map = floorMap(200);
    constexpr int kTriggers = 60;
    // The triggers lie on top of each other, so a single walk past x 400 touches every one, and
    // each makes its own draw.
    for (int i = 0; i < kTriggers; ++i) map.object(ObjectTrigger::kType, 100 + i, 400, kFloorTop, 64, 160);
    loadAndSettle(map);
    hero()->lives = 1;
    ASSERT_TRUE(runTo(500));
    stage.tick();
    // 35 in 100: 21 expected of 60; this seed gives a count well inside the bounds.
    const std::size_t called = ghosts().size();
    // With 60 draws at 0.35 the standard deviation is about 3.7, so 12 and 30 lie 9, or about 2.4
    // deviations, from the expected 21.
    EXPECT_GE(called, 12u);
    EXPECT_LE(called, 30u);
    for (int i = 0; i < kTriggers; ++i) EXPECT_EQ(stage.object(100 + i), nullptr) << "spent on the first touch";
}

}  // namespace
}  // namespace objects_tests
