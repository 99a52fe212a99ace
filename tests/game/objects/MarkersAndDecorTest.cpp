/*
 * Checks the map markers that open tutorials, and the dandelion decor, by loading small built maps
 * into a stage harness and stepping it. The fixture registers creation handlers for two lesson ids
 * of its own; the nodes they return write what they were given into one file-wide record, which
 * the tests read back. Marker tests bring the hero to a sensor and then compare that record with
 * the tutorial manager's pending flags and the analytics log. Dandelion tests need no hero and
 * read the track, scale and visibility of the skeleton animations. Handlers and resource overrides
 * have to be in place before a map is loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/cloud/Analytics.h"
#include "src/objects/AnimObject.h"
#include "src/objects/ObjectTutorial.h"
#include "src/scene/GameLayer.h"
#include "src/scene/TutorialManager.h"
#include "src/scene/TutorialNode.h"
#include "src/services/Analytics.h"
#include "src/services/FireUtils.h"
#include "tests/game/objects/LevelObjectFixture.h"

namespace objects_tests {
namespace {

// What the markers asked of the tutorial nodes they made.
struct TutorialRecord {
    // Counts handler calls, including those that return null, so it can exceed the number shown.
    int made = 0;
    int shown = 0;
    int configuredId = 0;
    engine::Node* owner = nullptr;
    engine::ValueMap properties;
    // Owning reference, so a test can still ask the node for its parent after hide() has detached
    // it.
    engine::RefPtr<TutorialNode> node;
};
// Shared by the creation handlers, the recording nodes and the tests. It outlives each fixture, so
// the constructor has to reset it.
TutorialRecord record;

class RecordingTutorial : public TutorialNode {
public:
    ENGINE_CREATE_FUNC(RecordingTutorial)
    void initWithOwner(engine::Node* owner, const engine::ValueMap& properties) override {
        // Reading the id here, not later, proves that the marker's lesson id was set before the
        // node is initialised.
        record.configuredId = getTutorialId();
        record.owner = owner;
        record.properties = properties;
    }
    void show() override {
        ++record.shown;
        record.node = this;
        // The real showing still takes place, because the tests check the parent, the z-order and
        // the paused stage that result from it.
        TutorialNode::show();
    }
};

// Lesson ids no game tutorial uses.
constexpr int kLesson = 91;
// Its handler returns null, which stands for a lesson whose node cannot be made.
constexpr int kUnbuiltLesson = 92;

class MarkersAndDecorTest : public LevelObjectTest {
protected:
    MarkersAndDecorTest() {
        record = TutorialRecord();
        TutorialManager* tutorials = TutorialManager::getInstance();
        tutorials->addNewTutorialHandler(kLesson, [] {
            ++record.made;
            return RecordingTutorial::create();
        });
        // Captures the fixture, so the destructor must unregister the lesson before the manager
        // could call into a dead object.
        tutorials->addTutorialObjectCreatedHandler(kLesson, [this] { ++triggersBuilt; });
        tutorials->addNewTutorialHandler(kUnbuiltLesson, [] {
            ++record.made;
            // The cast makes the lambda return a TutorialNode pointer instead of std::nullptr_t.
            return static_cast<TutorialNode*>(nullptr);
        });
        FireUtils::init();
    }
    // The manager and the analytics log are shared by the whole process; whatever stayed in them
    // would leak into the next test.
    ~MarkersAndDecorTest() override {
        TutorialManager::getInstance()->unregisterForTesting(kLesson);
        TutorialManager::getInstance()->unregisterForTesting(kUnbuiltLesson);
        cloud::analytics::resetForTesting();
        // Releases the node with its test instead of holding it until the next fixture resets the
        // record.
        record.node = nullptr;
    }
    static int logged(const std::string& name) {
        int count = 0;
        for (const auto& event : cloud::analytics::loggedEvents()) count += event.name == name ? 1 : 0;
        return count;
    }
    // Here x is the left edge of a 64 x 160 rectangle on the floor, so a marker at 400 has its
    // bottom centre at 432. An empty tutorial leaves the property out altogether, which differs
    // from a lesson "0".
    static MapBuilder& addMarker(MapBuilder& map, int id, float x, const std::string& tutorial) {
        MapBuilder::Properties properties;
        if (!tutorial.empty()) properties.push_back({"tutorial", tutorial});
        properties.push_back({"note", "from the map"});
        return map.object(ObjectTutorial::kType, id, x, kFloorTop, 64, 160, properties);
    }

    int triggersBuilt = 0;
};

// ---- tutorial markers

TEST_F(MarkersAndDecorTest, AMarkerShowsItsPendingTutorialOverThePausedStageAndLeavesTheMap) {
    MapBuilder map = floorMap(200);
    addMarker(map, 2, 400, std::to_string(kLesson));
    loadAndSettle(map);
    EXPECT_EQ(triggersBuilt, 1) << "the lesson hears that its marker exists";
    auto* marker = objectOf<ObjectTutorial>(2);
    // The sensor covers the map rectangle: x 400 to 464.
    EXPECT_EQ(marker->getOwner()->getPosition(), engine::Vec2(432, kFloorTop));
    EXPECT_TRUE(marker->getBody()->GetFixtureList()->IsSensor());
    // Keeps the node alive once the marker has left the map, so its address can still be compared
    // with the recorded owner.
    engine::RefPtr<engine::Node> node(stage.object(2));

    stage.send(EventId::MOVE_RIGHT);
    ASSERT_TRUE(stage.tickUntil([] { return record.shown > 0; }, 3.0f));
    EXPECT_EQ(record.made, 1);
    EXPECT_EQ(record.configuredId, kLesson);
    EXPECT_EQ(record.owner, node.get());
    EXPECT_EQ(record.properties.at("note").asString(), "from the map");
    EXPECT_TRUE(nodeGone(node)) << "spent, although the stage is paused";
    // The tutorial lies over the paused stage and the hero was told to stop.
    ASSERT_EQ(record.node->getStageScene(), stage.scene());
    EXPECT_EQ(record.node->getParent(), stage.scene());
    EXPECT_EQ(record.node->getLocalZOrder(), TutorialNode::kZOrder);
    EXPECT_EQ(hero()->moveDirection, 0);
    const engine::Vec2 heroAt = hero()->getPosition();
    stage.advance(0.5f);
    EXPECT_EQ(hero()->getPosition(), heroAt);
    // Showing alone does not finish a lesson: it stays pending until the node is hidden.
    EXPECT_TRUE(TutorialManager::getInstance()->isTutorial(kLesson));

    // Closing it resumes the stage and marks the lesson done.
    record.node->hide();
    EXPECT_EQ(record.node->getParent(), nullptr);
    EXPECT_FALSE(TutorialManager::getInstance()->isTutorial(kLesson));
    // The hero was stopped when the tutorial opened, so resuming the stage does not set him
    // walking; the event has to be sent again.
    stage.send(EventId::MOVE_RIGHT);
    stage.advance(0.5f);
    EXPECT_GT(hero()->getPosition().x, heroAt.x + 50.0f);
}

TEST_F(MarkersAndDecorTest, TwoTouchesInOneStepShowTheLessonOnce) {
    MapBuilder map = floorMap(200);
    addMarker(map, 2, 600, std::to_string(kLesson));
    loadAndSettle(map);
    engine::RefPtr<engine::Node> node(stage.object(2));
    // Two bodies stand at the centre of the marker, which covers x 600 to 664, so a single tick
    // delivers both contacts.
    heroLookalike(engine::Vec2(632, kFloorTop));
    placeHero(engine::Vec2(632, kFloorTop));
    stage.tick();
    EXPECT_EQ(record.made, 1);
    EXPECT_EQ(record.shown, 1);
    // After the first tick the marker may be gone already or only flagged as spent; both are
    // accepted, but the next tick must have removed it.
    EXPECT_TRUE(objectOf<ObjectTutorial>(2) == nullptr || objectOf<ObjectTutorial>(2)->isSpent());
    stage.tick();
    EXPECT_TRUE(nodeGone(node));
}

TEST_F(MarkersAndDecorTest, AMarkerWithoutALessonOrForALessonDoneShowsNothingButIsSpent) {
    // Has to come before the load, because the lesson's state decides whether marker 4 is built.
    TutorialManager::getInstance()->setTutorial(kLesson, false);
    MapBuilder map = floorMap(200);
    addMarker(map, 2, 300, "0");
    addMarker(map, 3, 420, "");
    map.object(ObjectTutorial::kType, 4, 540, kFloorTop, 64, 160, {{"tutorial", std::to_string(kLesson)}});
    addMarker(map, 5, 660, std::to_string(kUnbuiltLesson));
    loadAndSettle(map);
    // The stage harness builds a marker only while its lesson is pending, as the stage does.
    EXPECT_EQ(stage.object(4), nullptr);
    // Only kLesson has a created handler, and its one marker was left out; marker 5 belongs to the
    // other lesson.
    EXPECT_EQ(triggersBuilt, 0);
    ASSERT_TRUE(runTo(800));
    // The last marker ends at x 724, so a run to 800 has touched all three.
    for (int id : {2, 3, 5}) EXPECT_EQ(stage.object(id), nullptr) << id;
    EXPECT_EQ(record.made, 1) << "the pending lesson whose node cannot be made";
    EXPECT_EQ(record.shown, 0);
    // A lesson whose node could not be made stays pending, although its marker is used up.
    EXPECT_TRUE(TutorialManager::getInstance()->isTutorial(kUnbuiltLesson));
}

TEST_F(MarkersAndDecorTest, TheFirstLessonsMarkerBeginsTheTutorialsAndTheLastOneCompletesThem) {
    // Lesson 13 is already done: its marker still reports the completion, once per touch.
    TutorialManager::getInstance()->setTutorial(ObjectTutorial::kLastTutorial, false);
    MapBuilder map = floorMap(200);
    // With lesson 13 done the harness leaves marker 2 out, so the completion counted at the end
    // comes from the marker built by hand below.
    map.object(ObjectTutorial::kType, 2, 400, kFloorTop, 64, 160, {{"tutorial", "13"}})
        .object(ObjectTutorial::kType, 3, 100, kFloorTop, 200, 160, {{"tutorial", "1"}});
    ObjectManager* objects = ObjectManager::getInstance();
    ASSERT_TRUE(load(map));
    // Nothing here sets lesson 1, and its marker exists only while that lesson is pending, so the
    // expected count follows the manager.
    EXPECT_EQ(logged("tutorial_begin"), TutorialManager::getInstance()->isTutorial(1) ? 1 : 0);
    // The stage would not build a marker of a lesson done; a scene that did still reports.
    engine::Node* late = objects->newObject({{"type", engine::Value(20000)}, {"tutorial", engine::Value(13)},
                                             {"x", engine::Value(600)}, {"y", engine::Value(kFloorTop)},
                                             {"width", engine::Value(64)}, {"height", engine::Value(160)}},
                                            ObjectTutorial::kType);
    // Made directly through the object manager, the node gets past the harness's lesson check and
    // has to be added to the map by hand.
    stage.mapNode()->addChild(late);
    stage.advance(0.3f);
    // The first lesson's marker lies on the spawn: its lesson, when pending, waits to be closed.
    if (TutorialNode* first = TutorialNode::findOn(stage.scene())) first->hide();
    ASSERT_TRUE(runTo(700));
    stage.tick();
    EXPECT_EQ(logged("tutorial_complete"), 1);
}

// ---- dandelions

TEST_F(MarkersAndDecorTest, ADandelionLoopsItsVariantAndBlowsItsSeedsOnItsDelay) {
    MapBuilder map = floorMap(200);
    // Four variants: a positive delay, a scale without a delay, no properties at all, and a
    // negative delay.
    map.object(AnimObject::kType, 2, 400, kFloorTop, 60, 90, {{"index", "1"}, {"delay", "3"}})
        .object(AnimObject::kType, 3, 600, kFloorTop, 60, 90, {{"index", "2"}, {"scale", "0.5"}})
        .object(AnimObject::kType, 4, 800, kFloorTop, 60, 90)
        .object(AnimObject::kType, 5, 900, kFloorTop, 60, 90, {{"index", "1"}, {"delay", "-1"}});
    ASSERT_TRUE(load(map));
    auto* blowing = objectOf<AnimObject>(2);
    ASSERT_NE(blowing->getFlower(), nullptr);
    // The index becomes the suffix of both animation names: 1 gives dandelion_1 here and seed_1
    // below.
    EXPECT_EQ(blowing->getFlower()->getCurrent(0)->getAnimationName(), "dandelion_1");
    EXPECT_TRUE(blowing->getFlower()->getCurrent(0)->getLoop());
    EXPECT_FLOAT_EQ(blowing->getFlower()->getScale(), 1.0f) << "the type's default scale";
    // Without a delay the seeds loop without pause; without an index nothing is shown.
    auto* looping = objectOf<AnimObject>(3);
    EXPECT_EQ(looping->getSeed()->getCurrent(0)->getAnimationName(), "seed_2");
    EXPECT_TRUE(looping->getSeed()->getCurrent(0)->getLoop());
    EXPECT_FLOAT_EQ(looping->getSeed()->getScale(), 0.5f);
    EXPECT_EQ(objectOf<AnimObject>(4)->getFlower(), nullptr);
    EXPECT_TRUE(stage.object(4)->getChildren().empty());

    // "delay" 3: at once, hidden when done (1.5 s), then again 2.9 s later.
    stage.tick();
    spine::SkeletonAnimation* seed = blowing->getSeed();
    ASSERT_NE(seed->getCurrent(0), nullptr);
    EXPECT_EQ(seed->getCurrent(0)->getAnimationName(), "seed_1");
    EXPECT_TRUE(seed->isVisible());
    // Timeline: the seeds end at 1.5 s, so they are hidden at 1.6 s and still at 4.3 s. They
    // return at 1.5 + 2.9 = 4.4 s and are seen again at 4.7 s.
    stage.advance(1.6f);
    EXPECT_FALSE(seed->isVisible());
    stage.advance(2.7f);
    EXPECT_FALSE(seed->isVisible());
    stage.advance(0.4f);
    EXPECT_TRUE(seed->isVisible());
    // Below 0 the seeds never blow.
    EXPECT_EQ(objectOf<AnimObject>(5)->getSeed()->getCurrent(0), nullptr);
}

TEST_F(MarkersAndDecorTest, ADandelionWithoutAScaleAnywhereIsDrawnAtScaleZero) {
    // This entry names only the type, and the map object gives no scale either, so no default is
    // left to fall back on.
    engine.writeResource("configs/objects.json", R"({"dandelion": {"type": 22}})");
    MapBuilder map = floorMap(200);
    map.object(AnimObject::kType, 2, 400, kFloorTop, 60, 90, {{"index", "1"}});
    ASSERT_TRUE(load(map));
    EXPECT_FLOAT_EQ(objectOf<AnimObject>(2)->getFlower()->getScale(), 0.0f);
}

}  // namespace
}  // namespace objects_tests
