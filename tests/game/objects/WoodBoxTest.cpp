/*
 * Tests the wood box: how hits wear it down and break it, and what comes out. Hits are real
 * weapons thrown through the physics, while most drop tests call dropItem() or chooseItem()
 * directly and need no fight. Gold becomes a DropGold node in the map, whereas gems are only an
 * event carrying their amount, so the two are checked in different ways. Where the outcome hangs
 * on chance, the tests either check a range or queue the numbers that RandomEngine will hand out.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "src/objects/DropGold.h"
#include "src/objects/ObjectWoodBox.h"
#include "src/progression/StageManager.h"
#include "tests/game/objects/LevelObjectFixture.h"

namespace objects_tests {
namespace {

class WoodBoxTest : public LevelObjectTest {
protected:
    // The zone lives in a singleton that outlasts the test. Without the reset, the richer gold of
    // a later zone would carry over into other tests.
    ~WoodBoxTest() override { StageManager::getInstance()->_zone = 0; }
    ObjectWoodBox* box(int id = 2) const { return objectOf<ObjectWoodBox>(id); }
    // A box at x 600 on the floor; the hero stands far to the left.
    bool loadBox(const MapBuilder::Properties& properties) {
        MapBuilder map = floorMap(150);
        map.object(ObjectWoodBox::kType, 2, 600, kFloorTop, 64, 64, properties);
        if (!load(map)) return false;
        stage.advance(0.3f);
        return true;
    }
    // The weapon flies 150 pixels at 900 a second, about 0.17 seconds, so it has struck the box
    // before the 0.25 are over.
    void hit(int damage = 1) {
        throwWeapon(engine::Vec2(450, kFloorTop + 32), engine::Vec2(900, 0), damage);
        stage.advance(0.25f);
    }
    std::vector<DropGold*> goldBags() const {
        std::vector<DropGold*> bags;
        for (engine::Node* child : stage.mapNode()->getChildren()) {
            if (auto* bag = dynamic_cast<DropGold*>(child->getComponent(PhysicsComponent::kName))) bags.push_back(bag);
        }
        return bags;
    }
    int soundCount(const std::string& name) const {
        // Copied once, because std::count needs both iterators from the same vector.
        const std::vector<std::string> all = stage.sounds();
        return static_cast<int>(std::count(all.begin(), all.end(), name));
    }
};

TEST_F(WoodBoxTest, HitsWearItDownAndTheLastBreaksItOnce) {
    ASSERT_TRUE(loadBox({{"hp", "3"}, {"items", "[10]"}, {"diamond_drop", "[5, 10]"}}));
    EXPECT_EQ(box()->getBody()->GetFixtureList()->GetFilterData().maskBits, 0x0011);
    engine::RefPtr<engine::Node> node(stage.object(2));
    hit();
    hit();
    // Three hit points less two hits of damage 1 leave 1, so the box still stands and the next hit
    // is the last.
    EXPECT_EQ(box()->getHP(), 1);
    EXPECT_FALSE(box()->isBroken());
    EXPECT_EQ(soundCount("sfx_impact_wooden_shuriken"), 2);
    hit();
    EXPECT_TRUE(box()->isBroken());
    EXPECT_TRUE(stage.played("sfx_woodbox"));
    // The broken box stays on the map while its break animation plays, but is inactive from the
    // moment it breaks.
    EXPECT_FALSE(box()->isActive());
    // Gems are credited at once by event: no object is made.
    ASSERT_EQ(stage.count("drop_gem"), 1);
    const int gems = stage.last("drop_gem").asInt();
    EXPECT_GE(gems, 5);
    EXPECT_LE(gems, 10);
    EXPECT_TRUE(goldBags().empty());
    stage.advance(0.5f);
    EXPECT_TRUE(nodeGone(node)) << "gone when its break animation ends";
}

TEST_F(WoodBoxTest, TwoHitsInOneStepBreakItOnce) {
    ASSERT_TRUE(loadBox({{"hp", "1"}, {"items", "[10]"}, {"diamond_drop", "[5, 10]"}}));
    // The two weapons start 40 pixels to either side of the box's x, so both strike at nearly the
    // same time. The first uses up the single hit point, and the second must not pay out again.
    throwWeapon(engine::Vec2(560, kFloorTop + 20), engine::Vec2(100, 0));
    throwWeapon(engine::Vec2(640, kFloorTop + 40), engine::Vec2(-100, 0));
    stage.advance(0.3f);
    EXPECT_EQ(stage.count("drop_gem"), 1);
    EXPECT_EQ(soundCount("sfx_woodbox"), 1);
}

TEST_F(WoodBoxTest, ABoxWithoutHitPointsOfItsOwnBreaksOnTheFirstHit) {
    // The type's defaults are replaced before the map is loaded. Neither they nor the map object
    // give any hp, so the box starts at 0 and the first hit must break it.
    engine.writeResource("configs/objects.json", R"({"wood_box": {"type": 5, "width": 64, "height": 64}})");
    ASSERT_TRUE(loadBox({{"items", "[10]"}, {"diamond_drop", "[1, 1]"}}));
    EXPECT_EQ(box()->getHP(), 0);
    hit();
    EXPECT_EQ(stage.count("drop_gem"), 1);
    EXPECT_EQ(stage.last("drop_gem").asInt(), 1);
}

TEST_F(WoodBoxTest, GoldFallsAsABagWorthTheMapsRangeOrMoreFromTheFourthZoneOn) {
    struct Case {
        int zone;
        int low, high;
    };
    // Zones count from 0, so 3 is the fourth. There the map's range of 10 to 20 is multiplied by
    // ten, giving 100 to 200.
    for (const Case& c : {Case{2, 10, 20}, Case{3, 100, 200}}) {
        SCOPED_TRACE(c.zone);
        testing_support::StageHarness run(engine);
        StageManager::getInstance()->_zone = c.zone;
        MapBuilder map = floorMap(150);
        // The range is written with the larger number first, and the amount must still lie between
        // the two.
        map.object(ObjectWoodBox::kType, 2, 600, 200, 64, 64, {{"items", "[9]"}, {"gold_drop", "[20, 10]"}});
        ASSERT_TRUE(run.loadMapXml(map.xml()));
        const int boxZ = run.object(2)->getLocalZOrder();
        run.object(2)->getComponent<ObjectWoodBox>(PhysicsComponent::kName)->dropItem();
        DropGold* bag = nullptr;
        for (engine::Node* child : run.mapNode()->getChildren()) {
            if (auto* found = dynamic_cast<DropGold*>(child->getComponent(PhysicsComponent::kName))) bag = found;
        }
        ASSERT_NE(bag, nullptr);
        run.tick();
        EXPECT_GE(bag->getAmount(), c.low);
        EXPECT_LE(bag->getAmount(), c.high);
        EXPECT_EQ(bag->getSize(), engine::Size(32, 32)) << "the type's default size";
        EXPECT_EQ(bag->getOwner()->getPositionX(), 600.0f);
        EXPECT_EQ(bag->getOwner()->getLocalZOrder(), DropGold::kZOrder) << "it goes above the box's " << boxZ;
        EXPECT_FALSE(run.saw("drop_gold")) << "credited when collected";
    }
}

TEST_F(WoodBoxTest, RangesOtherThanTwoNumbersGiveNothing) {
    for (const char* range : {"[10]", "[10, 20, 30]", "[]"}) {
        SCOPED_TRACE(range);
        testing_support::StageHarness run(engine);
        MapBuilder map = floorMap(150);
        map.object(ObjectWoodBox::kType, 2, 600, kFloorTop, 64, 64, {{"items", "[9]"}, {"gold_drop", range}})
            .object(ObjectWoodBox::kType, 3, 800, kFloorTop, 64, 64, {{"items", "[10]"}, {"diamond_drop", range}});
        ASSERT_TRUE(run.loadMapXml(map.xml()));
        // dropItem() leaves the box itself in place, so an unchanged number of children means that
        // no bag was made.
        const std::size_t children = run.mapNode()->getChildrenCount();
        for (int id : {2, 3}) run.object(id)->getComponent<ObjectWoodBox>(PhysicsComponent::kName)->dropItem();
        EXPECT_EQ(run.mapNode()->getChildrenCount(), children);
        EXPECT_FALSE(run.saw("drop_gem"));
    }
}

TEST_F(WoodBoxTest, TheRatesAreCumulativeThresholdsOfTheItems) {
    struct Case {
        const char* items;
        const char* rates;
        int draw;  // -1: no draw
        ObjectType expected;
    };
    // The choice is the first item whose threshold lies above the draw. With thresholds 70 and
    // 100, a draw of 69 gives 9, while 70 is no longer below the first threshold and gives 10. An
    // empty list gives -1.
    const Case cases[] = {
        {"[9, 10]", "[70, 100]", 69, 9},  {"[9, 10]", "[70, 100]", 70, 10}, {"[9, 10]", "[70, 100]", 99, 10},
        {"[9, 10]", "[50, 60]", 80, 9},   // no threshold above the draw: the first
        {"[9, 10]", "[70]", -1, 9},       // rates and items of different lengths: always the first
        {"[10, 9]", "[30, 60, 100]", -1, 10},
        {"[10]", "[0]", -1, 10},
        {"[]", "[]", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.items) + " " + c.rates + " " + std::to_string(c.draw));
        testing_support::StageHarness run(engine);
        MapBuilder map = floorMap(150);
        map.object(ObjectWoodBox::kType, 2, 600, kFloorTop, 64, 64, {{"items", c.items}, {"rate", c.rates}});
        ASSERT_TRUE(run.loadMapXml(map.xml()));
        // Cleared after loading, so that nothing left over from the map or an earlier case comes
        // before the numbers queued here.
        engine::RandomEngine::getInstance().clearQueued();
        if (c.draw >= 0) engine::RandomEngine::getInstance().queueInt(c.draw);
        // A value no other draw would give: left queued when the choice draws nothing.
        engine::RandomEngine::getInstance().queueInt(1234);
        EXPECT_EQ(run.object(2)->getComponent<ObjectWoodBox>(PhysicsComponent::kName)->chooseItem(), c.expected);
        // Getting 1234 shows that chooseItem() took exactly the expected draws: one when a draw
        // was queued, otherwise none.
        EXPECT_EQ(engine::RandomEngine::getInstance().randomInt(0, 99), 1234);
    }
}

}  // namespace
}  // namespace objects_tests
