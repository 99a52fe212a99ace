/*
 * Loads small maps into a stage and checks walls that break under the hero's weapons, the tile
 * layer such a wall takes with it, and ground that slows the hero. Each test builds its map, loads
 * it, provokes a contact with a thrown weapon, a sword box or a run, and lets stage time pass
 * before reading the result. Nodes and layers are looked up before the hit, since the checks
 * afterwards concern things the stage has dropped.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "src/objects/DropGround.h"
#include "src/objects/HideGround.h"
#include "src/objects/SlowGround.h"
#include "src/progression/StageManager.h"
#include "tests/game/objects/LevelObjectFixture.h"

namespace objects_tests {
namespace {

class HiddenAndSlowingGroundTest : public LevelObjectTest {
protected:
    // Returns the stage's live list, so positions in it shift as soon as a layer is taken out.
    static std::vector<engine::RefPtr<TiledLayer>>& layers() { return StageManager::getInstance()->_tileLayers; }
    static bool listed(TiledLayer* layer) {
        return std::any_of(layers().begin(), layers().end(), [layer](const auto& held) { return held.get() == layer; });
    }
    int soundCount(const std::string& name) const {
        const std::vector<std::string> all = stage.sounds();
        return static_cast<int>(std::count(all.begin(), all.end(), name));
    }
};

TEST_F(HiddenAndSlowingGroundTest, AnyHitBreaksTheWallAndTakesTheLastLayerOfItsName) {
    MapBuilder map = floorMap(200);
    map.object(HideGround::kType, 2, 600, kFloorTop, 32, 192, {{"decor_layer", "cover"}})
        .object(HideGround::kType, 3, 900, kFloorTop, 32, 192, {{"decor_layer", "cover"}})
        .object(HideGround::kType, 4, 1200, kFloorTop, 32, 192, {{"decor_layer", "nothing"}});
    ASSERT_TRUE(stage.loadMapXml(withLayers(map, {"cover", "scenery", "cover"})));
    stage.advance(0.2f);
    // Index 0 and index 2 both carry the name "cover". Holding references keeps the two alive for
    // the checks made after the stage lets go of one.
    engine::RefPtr<TiledLayer> first = layers()[0], last = layers()[2];
    EXPECT_EQ(objectOf<HideGround>(2)->getDecorLayer(), last.get());
    EXPECT_EQ(objectOf<HideGround>(2)->getBody()->GetFixtureList()->GetFilterData().maskBits, 0x0077);
    engine::RefPtr<engine::Node> thrownAt(stage.object(2)), cutAt(stage.object(3)), alone(stage.object(4));

    stage.clearRecord();
    // The wall begins 100 px ahead, about 0.11 s at 900 px a second. Even unhindered, 0.3 s would
    // carry the weapon only to x = 770, short of the second wall at 900.
    throwWeapon(engine::Vec2(500, 150), engine::Vec2(900, 0));
    stage.advance(0.3f);
    EXPECT_TRUE(nodeGone(thrownAt));
    EXPECT_TRUE(nodeGone(last));
    EXPECT_FALSE(listed(last.get())) << "out of the stage's list too";
    EXPECT_FALSE(nodeGone(first));
    EXPECT_EQ(soundCount("sfx_impact_land_shuriken"), 1);
    EXPECT_EQ(soundCount("sfx_impact_wooden_shuriken"), 1);

    // The sword breaks a wall as well; its layer is gone already, the other one stays.
    swingSword(engine::Vec2(900, 150));
    stage.advance(0.2f);
    EXPECT_TRUE(nodeGone(cutAt));
    EXPECT_FALSE(nodeGone(first));
    EXPECT_EQ(soundCount("sfx_impact_wooden_shuriken"), 2);

    // A wall whose layer does not exist goes alone.
    swingSword(engine::Vec2(1200, 150));
    stage.advance(0.2f);
    EXPECT_TRUE(nodeGone(alone));
    EXPECT_EQ(layers().size(), 2u);
}

TEST_F(HiddenAndSlowingGroundTest, AGroundTiedToALayerAWallTookLeavesItAlone) {
    MapBuilder map = floorMap(200);
    map.object(HideGround::kType, 2, 600, kFloorTop, 32, 192, {{"decor_layer", "cover"}})
        .object(DropGround::kType, 3, 900, 400, 128, 32, {{"decor_layer", "cover"}, {"auto_activate", "true"}, {"speed", "100"}});
    ASSERT_TRUE(stage.loadMapXml(withLayers(map, {"cover"})));
    TiledLayer* cover = objectOf<DropGround>(3)->getDecorLayer();
    ASSERT_EQ(cover, objectOf<HideGround>(2)->getDecorLayer());
    throwWeapon(engine::Vec2(500, 150), engine::Vec2(900, 0));
    stage.advance(0.3f);
    ASSERT_TRUE(layers().empty());
    // The dropping ground still holds the layer; it no longer moves it.
    EXPECT_EQ(cover->getParent(), nullptr);
    const float y = cover->getPositionY();
    stage.advance(0.5f);
    EXPECT_EQ(cover->getPositionY(), y);
    // The ground itself did go down from 400, so the layer's unchanged height is not just a ground
    // at rest.
    EXPECT_LT(objectOf<DropGround>(3)->getPosition().y, 400.0f);
}

TEST_F(HiddenAndSlowingGroundTest, TheHeroRunsAtATenthOfItsSpeedExactlyWhileOnASlowingGround) {
    MapBuilder map(80, 24);
    map.ground(1, 0, 0, 600, kFloorTop).object(SlowGround::kType, 2, 600, 0, 400, kFloorTop)
        .ground(3, 1000, 0, 1000, kFloorTop).spawn(200, kFloorTop);
    loadAndSettle(map);
    EXPECT_EQ(objectOf<SlowGround>(2)->getBody()->GetType(), b2_staticBody);
    ASSERT_TRUE(runTo(560));
    // At 560 the hero is still 40 px before the slowing ground, which gives the full speed to
    // compare with: 10 percent of 300 is 30.
    EXPECT_NEAR(hero()->getVelocity().x, 300.0f, 1.0f);
    ASSERT_TRUE(stage.tickUntil([this] { return hero()->groundSlowPercent > 0.0f; }, 1.0f));
    stage.tick();
    EXPECT_FLOAT_EQ(hero()->groundSlowPercent, 10.0f);
    EXPECT_NEAR(hero()->getVelocity().x, 30.0f, 1.0f);
    // Jumping off ends the slow at once.
    stage.send(EventId::JUMP);
    // Half a second at 300 px a second is at most 150 px, so the hero is still above the 400 px
    // slowing stretch when the percent returns to 0.
    ASSERT_TRUE(stage.tickUntil([this] { return hero()->groundSlowPercent == 0.0f; }, 0.5f));
    stage.tick();
    EXPECT_NEAR(hero()->getVelocity().x, 300.0f, 1.0f);
}

}  // namespace
}  // namespace objects_tests
