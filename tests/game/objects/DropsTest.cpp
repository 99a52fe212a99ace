/*
 * Checks gold and gem drops that are created while a stage is running, from a property map and a
 * type. A new drop gets its body in the first frame and can be met in the next, so tests tick
 * before they look at bodies or contacts. The first contact credits the amount and makes the drop
 * inactive, while its node stays for the collect animation. Boss drops also reset a stored setting
 * before the credit event and post a second event once the animation is over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/objects/DropGem.h"
#include "src/objects/DropGold.h"
#include "tests/game/objects/LevelObjectFixture.h"

namespace objects_tests {
namespace {

class DropsTest : public LevelObjectTest {
protected:
    // A drop made in code as an enemy or a boss makes it, added to the map.
    ObjectComponent* dropAt(ObjectType type, const engine::Vec2& at, const engine::ValueMap& more = {}) {
        engine::ValueMap properties{{"x", engine::Value(at.x)}, {"y", engine::Value(at.y)}};
        // These entries are written last, so they replace x or y if they use the same key.
        for (const auto& [key, value] : more) properties[key] = value;
        engine::Node* node = ObjectManager::getInstance()->newObject(properties, type);
        stage.mapNode()->addChild(node);
        return dynamic_cast<ObjectComponent*>(node->getComponent(PhysicsComponent::kName));
    }
    // Keeps the order of the record, so a test can ask whether one event came after another.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& event : stage.events()) out.push_back(event.name);
        return out;
    }
};

TEST_F(DropsTest, ACoinFallsFasterAndFasterAndStopsFloatingAtTheFirstGround) {
    MapBuilder map = floorMap(200);
    // A ledge from x 700 to 900 with its top at 200 + 32 = 232, straight below the coin, so it
    // catches the coin before the floor does.
    map.ground(2, 700, 200, 200, 32);
    loadAndSettle(map);
    auto* coin = static_cast<DropGold*>(dropAt(DropGold::kType, {800, 400}, {{"gold_drop", engine::Value(12)}}));
    // The static cast keeps a null pointer null, so a drop that could not be made is caught here,
    // before its first use.
    ASSERT_NE(coin, nullptr);
    stage.tick();
    EXPECT_EQ(coin->getBody()->GetFixtureList()->GetFilterData().categoryBits, 0x0020);
    EXPECT_EQ(coin->getBody()->GetFixtureList()->GetFilterData().maskBits, 0x0027);
    EXPECT_EQ(coin->getAmount(), 12);
    EXPECT_EQ(coin->getOwner()->getLocalZOrder(), DropGold::kZOrder);
    EXPECT_FLOAT_EQ(coin->getVelocity().y, -100.0f);
    stage.tick();
    // 1600 / 60 is about 26.7, so one frame after -100 the velocity should be near -126.7.
    EXPECT_NEAR(coin->getVelocity().y, -100.0f - 1600.0f / 60.0f, 5.0f) << "from 100 px/s, under gravity";
    stage.advance(0.2f);
    EXPECT_LT(coin->getVelocity().y, -300.0f);
    ASSERT_TRUE(stage.tickUntil([coin] { return coin->getVelocity().y == 0.0f; }, 2.0f));
    // Its box stopped where it first touched the ledge (top at 232), and it stays there.
    const float rest = coin->getPosition().y;
    EXPECT_LE(rest, 232.0f);
    EXPECT_GT(rest, 200.0f);
    // Without gravity the resting coin gains no new speed, which the unchanged height half a
    // second later confirms.
    EXPECT_FLOAT_EQ(coin->getGravityScale(), 0.0f);
    stage.advance(0.5f);
    EXPECT_FLOAT_EQ(coin->getPosition().y, rest);
    EXPECT_EQ(coin->getOwner()->getPosition(), coin->getPosition());
}

TEST_F(DropsTest, GemsAndBossDropsStayWhereTheyAreMade) {
    loadAndSettle(floorMap(200));
    ObjectComponent* gem = dropAt(DropGem::kType, {800, 300}, {{"gem_drop", engine::Value(2)}});
    ObjectComponent* bossGold = dropAt(DropGoldForBoss::kType, {1000, 300}, {{"gold_drop", engine::Value(500)}});
    stage.advance(0.5f);
    EXPECT_EQ(gem->getPosition(), engine::Vec2(800, 300));
    EXPECT_EQ(gem->getSize(), engine::Size(32, 32));
    EXPECT_EQ(bossGold->getPosition(), engine::Vec2(1000, 320)) << "the boss drop's body is raised by 20";
    EXPECT_EQ(bossGold->getSize(), engine::Size(40, 40));
}

TEST_F(DropsTest, TwoContactsInOneStepCollectOnce) {
    loadAndSettle(floorMap(200));
    for (ObjectType type : {DropGold::kType, DropGem::kType}) {
        SCOPED_TRACE(type);
        // Both types run in the same stage, so the record is emptied to keep the first drop's
        // events out of the second count.
        stage.clearRecord();
        ObjectComponent* drop = dropAt(type, {600, kFloorTop}, {{"gold_drop", engine::Value(7)}, {"gem_drop", engine::Value(7)}});
        engine::RefPtr<engine::Node> node(drop->getOwner());
        // The lookalike and the hero stand on the same spot, so the drop can meet two bodies of
        // the hero's kind in one step and must still pay 7, not 14.
        engine::RefPtr<engine::Node> lookalike(heroLookalike(engine::Vec2(600, kFloorTop)));
        placeHero(engine::Vec2(600, kFloorTop));
        stage.advance(0.1f);
        EXPECT_EQ(stage.count(type == DropGold::kType ? "drop_gold" : "drop_gem"), 1);
        EXPECT_EQ(stage.last(type == DropGold::kType ? "drop_gold" : "drop_gem").asInt(), 7);
        EXPECT_TRUE(stage.played("sfx_goldbag"));
        EXPECT_FALSE(drop->isActive());
        stage.advance(0.5f);
        EXPECT_TRUE(nodeGone(node)) << "gone when its collect animation ends";
        // The next drop is made at the same place, so both bodies have to leave it first.
        lookalike->removeFromParent();
        placeHero(engine::Vec2(200, kFloorTop));
        stage.advance(0.2f);
    }
}

TEST_F(DropsTest, ADropMadeWhereTheHeroStandsIsCollectedOnTheNextStep) {
    loadAndSettle(floorMap(200));
    dropAt(DropGem::kType, hero()->getPosition(), {{"gem_drop", engine::Value(3)}});
    // Its body is built in the frame after it is made, and met in the step after that.
    stage.tick();
    EXPECT_EQ(stage.count("drop_gem"), 0);
    stage.tick();
    EXPECT_EQ(stage.count("drop_gem"), 1);
}

TEST_F(DropsTest, ABossDropClearsItsKeyBeforeCreditingAndIsReceivedAfterItsAnimation) {
    struct Case {
        ObjectType type;
        const char* amountKey;
        const char* drop;
        const char* key;
        const char* received;
    };
    for (const Case& c : {Case{DropGoldForBoss::kType, "gold_drop", "drop_gold", "drop_gold_boss", "recei_gold"},
                          Case{DropGemForBoss::kType, "gem_drop", "drop_gem", "drop_gem_boss", "recei_gem"}}) {
        SCOPED_TRACE(c.drop);
        testing_support::StageHarness run(engine);
        ASSERT_TRUE(run.loadMapXml(floorMap(200).xml()));
        run.advance(0.3f);
        // A value other than 0 is stored first, otherwise the check for a cleared key would pass
        // without any clearing.
        settings().setIntegerForKey(c.key, 40);
        // Must be set up before the drop exists: the list fills as credit events are posted. A
        // single 0 in it means one credit, with the key already cleared; 40 would mean it was
        // cleared too late.
        const std::vector<int>& keyWhenCredited = settingWhenPosted(c.drop, c.key);
        engine::Node* node = ObjectManager::getInstance()->newObject(
            {{"x", engine::Value(200)}, {"y", engine::Value(kFloorTop)}, {c.amountKey, engine::Value(40)}}, c.type);
        run.mapNode()->addChild(node);
        auto* drop = dynamic_cast<ObjectComponent*>(node->getComponent(PhysicsComponent::kName));
        run.tick();
        run.tick();
        ASSERT_EQ(run.count(c.drop), 1);
        EXPECT_EQ(run.last(c.drop).asInt(), 40);
        EXPECT_EQ(keyWhenCredited, std::vector<int>{0});
        EXPECT_FALSE(run.saw(c.received));
        EXPECT_FALSE(drop->isActive());
        run.advance(0.6f);
        EXPECT_EQ(run.count(c.received), 1);
        EXPECT_EQ(run.count(c.drop), 1);
    }
}

TEST_F(DropsTest, ABossDropWithoutItsSkeletonIsReceivedAtOnce) {
    // A skeleton without content has no collect animation whose end could trigger the second
    // event. It is replaced before the drop is made.
    engine.writeResource("anims/item_gold_boss_bonus.json", "{}");
    loadAndSettle(floorMap(200));
    dropAt(DropGoldForBoss::kType, hero()->getPosition(), {{"gold_drop", engine::Value(9)}});
    stage.advance(0.1f);
    const std::vector<std::string> seen = names();
    // The second search starts at this position, so it finds the receipt only if it follows the
    // credit.
    const auto dropped = std::find(seen.begin(), seen.end(), "drop_gold");
    ASSERT_NE(dropped, seen.end());
    EXPECT_NE(std::find(dropped, seen.end(), "recei_gold"), seen.end()) << "the stage stays winnable";
}

}  // namespace
}  // namespace objects_tests
