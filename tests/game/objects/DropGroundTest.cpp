#include <gtest/gtest.h>

#include <cmath>

#include "src/objects/DropGround.h"
#include "src/progression/StageManager.h"
#include "tests/game/objects/LevelObjectFixture.h"

namespace objects_tests {
namespace {

class DropGroundTest : public LevelObjectTest {
protected:
    DropGround* block(int id = 2) const { return objectOf<DropGround>(id); }
    float drop(int id = 2) const { return block(id)->getStartPosition().y - block(id)->getPosition().y; }
    // The block's map rectangle: x 600 to 728, y 300 to 332; its centre is the start (664, 316).
    static MapBuilder blockMap(const MapBuilder::Properties& properties, float heroX = 664, float heroY = 400) {
        MapBuilder map(80, 24);
        map.ground(1, 0, 0, 2560, kFloorTop).object(DropGround::kType, 2, 600, 300, 128, 32, properties).spawn(heroX, heroY);
        return map;
    }
    // Runs frames until the block starts dropping; the seconds it took.
    float waitForDrop(float maxSeconds = 3.0f) {
        float waited = 0.0f;
        while (block()->isIdle() && waited < maxSeconds) {
            stage.tick();
            waited += 1.0f / 60.0f;
        }
        return waited;
    }
};

TEST_F(DropGroundTest, TheHeroLandingOnItDropsItAfterItsDelayDownItsWayAndBackAfterItsCooldown) {
    ASSERT_TRUE(load(blockMap({{"speed", "200"}, {"distance", "100"}, {"cooldown", "3"}})));
    EXPECT_EQ(block()->getBody()->GetType(), b2_staticBody);
    EXPECT_EQ(block()->getStartPosition(), engine::Vec2(664, 316));
    // The hero falls onto the block; the default delay is a tenth of a second.
    ASSERT_TRUE(stage.tickUntil([this] { return hero()->isOnGround(); }, 2.0f));
    EXPECT_NEAR(waitForDrop(), 0.1f, 0.04f);

    stage.advance(0.55f);
    EXPECT_NEAR(drop(), 100.0f, 200.0f / 60.0f + 0.5f) << "100 px at 200 px/s";
    // Held there once: at rest and static until the return, not flipping between body types.
    for (int frame = 0; frame < 60; ++frame) {
        stage.tick();
        ASSERT_EQ(block()->getBody()->GetType(), b2_staticBody) << frame;
    }
    const float held = drop();
    stage.advance(1.3f);
    EXPECT_FLOAT_EQ(drop(), held);
    EXPECT_FALSE(block()->isReturning());

    // 3 s after the drop began it goes back up, carrying the hero, and snaps onto its start.
    stage.advance(0.3f);
    EXPECT_TRUE(block()->isReturning());
    ASSERT_TRUE(stage.tickUntil([this] { return block()->isIdle(); }, 1.5f));
    EXPECT_EQ(block()->getPosition(), engine::Vec2(664, 316));
    EXPECT_EQ(block()->getOwner()->getPosition(), engine::Vec2(664, 316));
    EXPECT_EQ(block()->getBody()->GetType(), b2_staticBody);
    EXPECT_NE(state(), State::Die) << "standing on top is no crush";
}

struct WayCase {
    const char* name;
    MapBuilder::Properties properties;
    float seconds;   // after the drop began
    float expected;  // px below the start
};

TEST_F(DropGroundTest, DistanceCooldownAndStopDecideWhereTheBlockEndsUp) {
    const WayCase cases[] = {
        {"no distance: down for the cooldown, then back", {{"speed", "100"}, {"cooldown", "2"}}, 1.9f, 190.0f},
        {"no distance: back at its start", {{"speed", "100"}, {"cooldown", "2"}}, 4.3f, 0.0f},
        {"no cooldown: never back", {{"speed", "200"}, {"distance", "100"}}, 6.0f, 100.0f},
        {"stop: kept at the end", {{"speed", "200"}, {"distance", "100"}, {"cooldown", "1"}, {"stop", "true"}}, 4.0f, 100.0f},
    };
    for (const WayCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::StageHarness run(engine);
        MapBuilder::Properties properties = c.properties;
        properties.push_back({"auto_activate", "true"});
        // The hero stands far away: the block drops by itself after its delay.
        ASSERT_TRUE(run.loadMapXml(blockMap(properties, 200, kFloorTop).xml()));
        auto* dropping = run.object(2)->getComponent<DropGround>(PhysicsComponent::kName);
        ASSERT_TRUE(run.tickUntil([dropping] { return !dropping->isIdle(); }, 1.0f));
        run.advance(c.seconds);
        const float below = dropping->getStartPosition().y - dropping->getPosition().y;
        EXPECT_NEAR(below, c.expected, 200.0f / 60.0f + 0.5f);
    }
}

TEST_F(DropGroundTest, ABlockThatActivatesItselfWaitsItsOwnDelay) {
    const struct {
        const char* delay;  // null: no "delay" at all
        float expected;     // seconds from the stage's start to the drop
    } cases[] = {{"1", 1.0f}, {"0.6", 0.6f}, {"0", 0.1f}, {"-2", 0.1f}, {nullptr, 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay ? c.delay : "no delay");
        testing_support::StageHarness run(engine);
        MapBuilder::Properties properties{{"speed", "100"}, {"auto_activate", "true"}};
        if (c.delay) properties.push_back({"delay", c.delay});
        ASSERT_TRUE(run.loadMapXml(blockMap(properties, 200, kFloorTop).xml()));
        auto* dropping = run.object(2)->getComponent<DropGround>(PhysicsComponent::kName);
        float waited = 0.0f;
        while (dropping->isIdle() && waited < 2.0f) {
            run.tick();
            waited += 1.0f / 60.0f;
        }
        EXPECT_NEAR(waited, c.expected, 0.04f);
    }
}

TEST_F(DropGroundTest, ANewDropIsNotLiftedByTheTimerOfAnEarlierOne) {
    ASSERT_TRUE(load(blockMap({{"speed", "400"}, {"distance", "100"}, {"cooldown", "1"}, {"auto_activate", "true"}},
                              200, kFloorTop)));
    ASSERT_TRUE(stage.tickUntil([this] { return !block()->isIdle(); }, 1.0f));
    // Down in a quarter of a second, back up from 1 s, at rest again at about 1.25 s.
    ASSERT_TRUE(stage.tickUntil([this] { return block()->isIdle(); }, 2.0f));
    block()->actionDrop();
    ASSERT_TRUE(stage.tickUntil([this] { return !block()->isIdle(); }, 1.0f));
    // The second drop keeps its own cooldown: a full second at the end of its way.
    stage.advance(0.9f);
    EXPECT_FALSE(block()->isReturning());
    EXPECT_NEAR(drop(), 100.0f, 400.0f / 60.0f + 0.5f);
    stage.advance(0.3f);
    EXPECT_TRUE(block()->isReturning() || block()->isIdle());
}

TEST_F(DropGroundTest, OnlyAMovingBlockCrushesAHeroBelowIt) {
    // A resting block taller than the hero: walking into its side hurts nothing, although the
    // hero's top is below the block's centre.
    MapBuilder side = floorMap(200);
    side.object(DropGround::kType, 2, 400, kFloorTop, 64, 256);
    loadAndSettle(side);
    ASSERT_TRUE(runTo(300));
    stage.advance(1.0f);
    EXPECT_NE(state(), State::Die);
    EXPECT_LT(hero()->getPosition().x, 400.0f);
    EXPECT_EQ(stage.count("player_die"), 0);
}

TEST_F(DropGroundTest, ABlockDroppingOnTheHeroKillsItOnce) {
    MapBuilder over = floorMap(664);
    over.object(DropGround::kType, 2, 600, 300, 128, 32, {{"speed", "300"}, {"auto_activate", "true"}});
    loadAndSettle(over);
    ASSERT_TRUE(stage.tickUntil([this] { return stage.saw("player_die"); }, 2.0f));
    stage.advance(0.5f);
    EXPECT_EQ(stage.count("player_die"), 1);
    EXPECT_EQ(state(), State::Die);
}

TEST_F(DropGroundTest, AnEnemyBelowTheCentreDiesOnContactEvenUnderARestingBlock) {
    // Two enemies under resting blocks, their heads touching the blocks' undersides; the second
    // is already dying and must not be killed (and rewarded) again.
    MapBuilder map = floorMap(200);
    map.object(DropGround::kType, 2, 560, kFloorTop + 80, 128, 32).object(DropGround::kType, 3, 900, kFloorTop + 80, 128, 32);
    addDyingEnemy(map, 10, 624, kFloorTop);
    addDyingEnemy(map, 11, 964, kFloorTop);
    ASSERT_TRUE(load(map));
    dyingEnemy(11)->dying = true;
    stage.advance(0.5f);
    EXPECT_EQ(dyingEnemy(10)->deaths, 1);
    EXPECT_EQ(dyingEnemy(11)->deaths, 0);
    EXPECT_TRUE(block(2)->isIdle()) << "an enemy does not start a drop";
}

TEST_F(DropGroundTest, APlankPictureAndATiedSceneryLayerThatFollowsTheBlock) {
    const MapBuilder map = blockMap({{"file_name", "true"}, {"auto_activate", "true"}, {"speed", "120"},
                                     {"distance", "60"}, {"decor_layer", "rig"}},
                                    200, kFloorTop);
    ASSERT_TRUE(stage.loadMapXml(withLayers(map, {"rig", "rig"})));
    engine::Sprite* plank = block()->getImage();
    ASSERT_NE(plank, nullptr);
    EXPECT_FLOAT_EQ(plank->getScaleX() * plank->getContentSize().width, 128.0f + 60.0f);
    EXPECT_FLOAT_EQ(plank->getScaleY() * plank->getContentSize().height, 3.0f * 32.0f);
    EXPECT_EQ(plank->getColor(), engine::Color3B(0, 7, 9));

    // The first layer of the name goes down with the block; the other stays.
    TiledLayer* rig = block()->getDecorLayer();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig, StageManager::getInstance()->_tileLayers[0].get());
    const float layerStart = rig->getPositionY();
    stage.advance(1.5f);
    EXPECT_NEAR(rig->getPositionY() - layerStart, -drop(), 0.01f);
    EXPECT_NEAR(drop(), 60.0f, 3.0f);
    EXPECT_EQ(StageManager::getInstance()->_tileLayers[1]->getPositionY(), layerStart);
}

}  // namespace
}  // namespace objects_tests
