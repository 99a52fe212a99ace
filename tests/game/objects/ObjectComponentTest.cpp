/*
 * Checks the common behaviour of map objects: the sensor body, activation with or without a delay,
 * and the area around the window outside which work stops. A probe subclass counts its updates,
 * entries and exits while still calling the base class, and two map properties choose how it
 * answers the questions a real class would. Tests load probes at chosen places, tick the stage and
 * read the counters. The view is moved by shifting the parent of the map node.
 */
#include <gtest/gtest.h>

#include "src/objects/ObjectComponent.h"
#include "src/world/ConfigComponent.h"
#include "src/world/ObjectManager.h"
#include "tests/game/objects/StageFixture.h"

namespace objects_tests {
namespace {

// A map object that counts its frames of work; "probe_out_screen" and "probe_stationary" say how
// its class would answer.
class ProbeObject : public ObjectComponent {
public:
    ENGINE_CREATE_FUNC(ProbeObject)

    void lazyInit() override {
        // The base call comes first, and _config is read only after it; without a config
        // _stationary is left as it was.
        ObjectComponent::lazyInit();
        if (_config) _stationary = _config->getBool("probe_stationary", false);
    }
    bool activeOutScreen() override { return _config && _config->getBool("probe_out_screen", false); }
    void updateObject(float) override {
        ++updates;
        // Remembers only the first update. Frames are counted by markFrame(), so the value means
        // something only when the test ticks through tickCounting().
        if (firstUpdateFrame < 0) firstUpdateFrame = framesSeen;
    }
    void onInScreen() override {
        // The base handlers must still run: the tests check the enabling and hiding as well as the
        // counters.
        ObjectComponent::onInScreen();
        ++entries;
    }
    void onOutScreen() override {
        ObjectComponent::onOutScreen();
        ++exits;
    }
    void markFrame() { ++framesSeen; }

    int updates = 0;
    int entries = 0;
    int exits = 0;
    int framesSeen = 0;
    // -1 means that no update has happened yet.
    int firstUpdateFrame = -1;
};

constexpr ObjectType kProbeType = 95;

class ObjectComponentTest : public StageTest {
protected:
    // The handler has to be known before a map is loaded, since the load is what creates the
    // probes. The camera is held still so that only the tests move the view.
    ObjectComponentTest() {
        ObjectManager::addNewObjectHandler(kProbeType, createMapObject<ProbeObject>);
        stage.cameraFollows = false;
    }
    // Null both for an id without a node and for a node without the component. Components are
    // looked up under the shared physics name, not one of the probe's own.
    ProbeObject* probe(int id) const {
        engine::Node* node = stage.object(id);
        return node ? node->getComponent<ProbeObject>(PhysicsComponent::kName) : nullptr;
    }
    // Marks the frame before the tick, so an update in the very first tick is recorded as frame 1.
    // Every id must belong to an existing probe throughout, because the lookup is not checked.
    void tickCounting(int frames, std::initializer_list<int> ids) {
        for (int i = 0; i < frames; ++i) {
            for (int id : ids) probe(id)->markFrame();
            stage.tick();
        }
    }
};

TEST_F(ObjectComponentTest, PlacesASensorBoxOnTheBottomCentreAndLinksItsSiblings) {
    ASSERT_TRUE(load(MapBuilder(40, 20).object(kProbeType, 1, 300, 100, 64, 32)));
    ProbeObject* object = probe(1);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getOwner()->getTag(), 1);
    EXPECT_EQ(object->getOwner()->getPosition(), engine::Vec2(300, 100));
    EXPECT_EQ(object->getSize(), engine::Size(64, 32));
    ASSERT_NE(object->getBody(), nullptr);
    b2Fixture* box = object->getBody()->GetFixtureList();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsSensor());
    EXPECT_EQ(box->GetFilterData().categoryBits, 0x0008);
    // Category and mask together limit the contacts: this box meets only fixtures that carry bit
    // 0x0001 and accept bit 0x0008.
    EXPECT_EQ(box->GetFilterData().maskBits, 0x0001);
    const b2AABB bounds = box->GetAABB(0);
    // Box2D works in units of 32 pixels. The left edge is 300 - 32 = 268, half the width from the
    // centre; the slack of half a pixel absorbs the thin skin Box2D adds around polygons.
    EXPECT_NEAR(bounds.lowerBound.x * 32, 268, 0.5);
    EXPECT_NEAR(bounds.lowerBound.y * 32, 100, 0.5);
    EXPECT_NEAR(bounds.upperBound.y * 32, 132, 0.5);
    EXPECT_NE(object->getConfig(), nullptr);
    EXPECT_FALSE(object->isEnabled());  // until its first frame in the area
}

TEST_F(ObjectComponentTest, ActivatesAtOnceUnlessAskedToWaitForALever) {
    ASSERT_TRUE(load(MapBuilder(40, 20)
                         .object(kProbeType, 1, 300, 100, 32, 32)
                         .object(kProbeType, 2, 400, 100, 32, 32, {{"auto_activate", "false"}})));
    EXPECT_TRUE(probe(1)->isActivated());
    EXPECT_FALSE(probe(2)->isActivated());
    stage.advance(0.5f);
    EXPECT_GT(probe(1)->updates, 0);
    EXPECT_EQ(probe(2)->updates, 0);
    EXPECT_TRUE(probe(2)->isEnabled());  // in the area, but waiting
    probe(2)->setActivate();
    stage.tick();
    // Work begins in the first frame after activation, with exactly one update.
    EXPECT_EQ(probe(2)->updates, 1);
}

TEST_F(ObjectComponentTest, ADelayOfOneSecondHoldsTheWorkForAboutSixtyOneFrames) {
    ASSERT_TRUE(load(MapBuilder(40, 20).object(kProbeType, 1, 300, 100, 32, 32, {{"activate_delay", "1.0"}})));
    tickCounting(70, {1});
    // The delay has to fall to 0 or below, and the frame in which it does is skipped.
    EXPECT_NEAR(probe(1)->firstUpdateFrame, 61, 1);
    // Together the two checks accept 61 or 62: rounding may leave a tiny rest after 60 frames of
    // 1/60 s, which costs one frame more.
    EXPECT_GE(probe(1)->firstUpdateFrame, 61);
}

TEST_F(ObjectComponentTest, TheAreaReaches640PixelsBeyondTheWindow) {
    // Boxes 64 px wide: the node is their bottom centre.
    ASSERT_TRUE(load(MapBuilder(120, 30)
                         .object(kProbeType, 1, 1280 + 600 + 32, 100, 64, 32)
                         .object(kProbeType, 2, 1280 + 700 + 32, 100, 64, 32)
                         .object(kProbeType, 3, 300, 720 + 300, 64, 32)
                         .object(kProbeType, 4, 300, 720 + 400, 64, 32)));
    stage.tick();
    // The window is 1280 x 720, so the area ends at x 1920. Probe 1 has its left edge at 1880 and
    // counts as inside although its centre is close to the limit; probe 2 begins at 1980. Upwards
    // the limit lies between 300 and 400 pixels above the window.
    EXPECT_TRUE(probe(1)->checkInScreen());
    EXPECT_FALSE(probe(2)->checkInScreen());
    EXPECT_TRUE(probe(3)->checkInScreen());
    EXPECT_FALSE(probe(4)->checkInScreen());
    EXPECT_EQ(probe(1)->updates, 1);
    EXPECT_EQ(probe(2)->updates, 0);
}

TEST_F(ObjectComponentTest, AnObjectBornOutsideIsHiddenOnlyAfterItWasOnceInside) {
    ASSERT_TRUE(load(MapBuilder(200, 30).object(kProbeType, 1, 4000, 100, 64, 32)));
    ProbeObject* object = probe(1);
    engine::Node* node = object->getOwner();
    stage.advance(0.2f);
    // Being outside from the start is not an exit, so nothing has hidden or deactivated the node
    // yet.
    EXPECT_TRUE(node->isVisible());
    EXPECT_TRUE(object->isActive());
    EXPECT_EQ(object->entries, 0);
    EXPECT_EQ(object->updates, 0);

    // Shifting the map by -3500 brings the object from x 4000 to 500, well inside the window.
    stage.mapNode()->getParent()->setPosition(engine::Vec2(-3500, 0));  // the camera comes to it
    stage.tick();
    EXPECT_EQ(object->entries, 1);
    EXPECT_EQ(object->updates, 1);
    stage.mapNode()->getParent()->setPosition(engine::Vec2::ZERO);
    stage.tick();
    EXPECT_EQ(object->exits, 1);
    EXPECT_FALSE(node->isVisible());
    EXPECT_FALSE(object->isActive());
    EXPECT_FALSE(object->isEnabled());
    stage.tick();
    // Still the single update from its one frame inside.
    EXPECT_EQ(object->updates, 1);
}

struct OffScreenCase {
    const char* name;
    MapBuilder::Properties properties;
    bool updatedFarAway;
};

class ObjectOffScreenTest : public ObjectComponentTest, public ::testing::WithParamInterface<OffScreenCase> {};

TEST_P(ObjectOffScreenTest, StaysActiveAnywhereOnlyWhenItMovesAndSaysSo) {
    // At x 4000 the probe is far beyond the limit of 1920, so any update must come from its leave
    // to work off screen.
    ASSERT_TRUE(load(MapBuilder(200, 30).object(kProbeType, 1, 4000, 100, 64, 32, GetParam().properties)));
    stage.advance(0.1f);
    EXPECT_EQ(probe(1)->updates > 0, GetParam().updatedFarAway);
}

// Either the class or the map property is enough to keep an object working far away, but a
// stationary one is refused in both cases. The names become test names, so they may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectOffScreenTest,
    ::testing::Values(OffScreenCase{"plain", {}, false},
                      OffScreenCase{"classActiveOutScreen", {{"probe_out_screen", "true"}}, true},
                      OffScreenCase{"propertyActiveOutScreen", {{"active_out_screen", "true"}}, true},
                      OffScreenCase{"stationaryClass", {{"probe_out_screen", "true"}, {"probe_stationary", "true"}}, false},
                      OffScreenCase{"stationaryProperty", {{"active_out_screen", "true"}, {"probe_stationary", "true"}}, false}),
    [](const ::testing::TestParamInfo<OffScreenCase>& info) { return std::string(info.param.name); });

TEST_F(ObjectComponentTest, ANodeTakenOutOfTheSceneIsNeitherTestedNorUpdated) {
    ASSERT_TRUE(load(MapBuilder(40, 20).object(kProbeType, 1, 300, 100, 32, 32)));
    ProbeObject* object = probe(1);
    // Both references are needed: removing the node from its parent could otherwise destroy it and
    // the component that is read below.
    engine::RefPtr<engine::Node> node(object->getOwner());
    engine::RefPtr<ProbeObject> keep(object);
    stage.tick();
    const int updates = object->updates;
    node->removeFromParent();
    stage.advance(0.2f);
    EXPECT_EQ(object->updates, updates);
    // Still enabled, because leaving the scene does not count as leaving the area and no exit is
    // handled.
    EXPECT_TRUE(object->isEnabled());
}

}  // namespace
}  // namespace objects_tests
