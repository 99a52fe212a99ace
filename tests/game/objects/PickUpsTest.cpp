/*
 * Puts the hero on pick-ups and follows what they grant, which events they post and when they
 * leave the stage. loadPickUp() places one item on the floor away from the hero, and placeHero()
 * then starts the collection on the next tick. Effects come in two stages: buffs and credits at
 * the touch, offers and receipts once the collect animation is over, which is why many tests look
 * once after a tick and again after 0.6 s. Balances live in Commons, outside the stage, so the
 * fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "src/objects/BossItemPickUp.h"
#include "src/objects/DropGem.h"
#include "src/objects/DropGold.h"
#include "src/objects/ItemCheckPoint.h"
#include "src/objects/ItemImmortal.h"
#include "src/objects/ItemLife.h"
#include "src/progression/Commons.h"
#include "src/progression/SkillManager.h"
#include "src/ui/LayerManager.h"
#include "tests/game/objects/LevelObjectFixture.h"

namespace objects_tests {
namespace {

class PickUpsTest : public LevelObjectTest {
protected:
    // Reset at both ends: a test starts from zero whatever ran before it, and leaves no balance to
    // the tests of other fixtures.
    PickUpsTest() { Commons::resetForTesting(); }
    ~PickUpsTest() override { Commons::resetForTesting(); }
    // A pick-up at x 400 on the floor, the hero at 200.
    void loadPickUp(ObjectType type, const MapBuilder::Properties& properties, float width = 40, float height = 40) {
        MapBuilder map = floorMap(200);
        map.object(type, 2, 400, kFloorTop, width, height, properties);
        loadAndSettle(map);
    }
    // Zero means that no immortality buff is present; with several, the first in the list counts.
    float immortalSeconds() const {
        for (const PlayerBuffStatus& buff : hero()->buffs) {
            if (buff.kind == PlayerBuff::Immortal) return buff.seconds;
        }
        return 0.0f;
    }
    // Looks at track 0 and gives an empty string when there is no skeleton or nothing is playing,
    // so a comparison fails with a readable text instead of crashing.
    static std::string animationOn(spine::SkeletonAnimation* skeleton) {
        spine::TrackEntry* entry = skeleton ? skeleton->getCurrent(0) : nullptr;
        return entry ? entry->getAnimationName() : "";
    }
};

// ---- immortality

TEST_F(PickUpsTest, APlainImmortalityItemMakesTheHeroImmuneForItsTimeAndTheSkillsBonus) {
    SkillManager::getInstance()->_character.immortalTime = 2.0f;
    loadPickUp(ItemImmortal::kType, {{"time", "5"}}, 40, 60);
    auto* item = objectOf<ItemImmortal>(2);
    EXPECT_EQ(animationOn(item->getSkeleton()), "idle");
    // Half of the item's height of 60, so the plain item's skeleton sits in the middle of its box.
    EXPECT_FLOAT_EQ(item->getSkeleton()->getPositionY(), 30.0f);
    // The reference keeps the node's memory alive after the stage drops it, so it can still be
    // examined at the end.
    engine::RefPtr<engine::Node> node(stage.object(2));
    placeHero(engine::Vec2(400, kFloorTop));
    stage.tick();
    EXPECT_TRUE(hero()->isImmortal());
    // The item's 5 s plus the skill's 2 s. The tolerance leaves room for the tick that has already
    // passed.
    EXPECT_NEAR(immortalSeconds(), 7.0f, 0.05f);
    EXPECT_TRUE(stage.played("sfx_godpoint"));
    EXPECT_EQ(animationOn(item->getSkeleton()), "collect");
    stage.advance(0.6f);
    EXPECT_TRUE(nodeGone(node));
    for (const char* event : {"ads_immortal", "recei_immortal", "drop_immortal"}) EXPECT_FALSE(stage.saw(event)) << event;
}

TEST_F(PickUpsTest, AnAdImmortalityItemGrantsNothingAndAsksForTheOfferAfterItsAnimation) {
    loadPickUp(ItemImmortal::kType, {{"is_ads", "true"}, {"time", "5"}}, 40, 60);
    placeHero(engine::Vec2(400, kFloorTop));
    stage.tick();
    EXPECT_FALSE(hero()->isImmortal());
    EXPECT_FALSE(stage.saw("ads_immortal")) << "not before the collect animation ends";
    stage.advance(0.6f);
    EXPECT_EQ(stage.count("ads_immortal"), 1);
    EXPECT_TRUE(stage.last("ads_immortal").isNull());
    EXPECT_EQ(Commons::getImmortal(), 0);
}

TEST_F(PickUpsTest, ARewardImmortalityItemCreditsItsAmountAfterClearingItsRecoveryKey) {
    settings().setIntegerForKey("drop_immortal_boss", 3);
    // Set up before the touch. The list receives the key's value each time the event is posted, so
    // {0} proves two things: the event came once, and the 3 stored above had already been cleared.
    const std::vector<int>& keyWhenCredited = settingWhenPosted("drop_immortal", "drop_immortal_boss");
    loadPickUp(ItemImmortal::kType, {{"isreward", "true"}, {"amount", "3"}, {"scale", "0.5"}, {"time", "5"}});
    auto* item = objectOf<ItemImmortal>(2);
    EXPECT_EQ(animationOn(item->getSkeleton()), "apppear");
    // A reward is drawn differently from a plain item: it starts with an entrance animation, sits
    // 40 px below the node's origin and takes its scale from the map.
    EXPECT_FLOAT_EQ(item->getSkeleton()->getPositionY(), -40.0f);
    EXPECT_FLOAT_EQ(item->getSkeleton()->getScale(), 0.5f);
    placeHero(engine::Vec2(400, kFloorTop));
    stage.tick();
    EXPECT_EQ(keyWhenCredited, std::vector<int>{0}) << "cleared before anything is credited";
    EXPECT_EQ(stage.last("drop_immortal").asInt(), 3);
    EXPECT_EQ(Commons::getImmortal(), 3);
    EXPECT_FALSE(hero()->isImmortal()) << "a reward is not worn";
    stage.advance(0.6f);
    EXPECT_EQ(stage.count("recei_immortal"), 1);
    EXPECT_FALSE(stage.saw("ads_immortal"));
}

// ---- checkpoint item

TEST_F(PickUpsTest, ARewardCheckpointItemCreditsAtOnceAndReportsAfterItsAnimation) {
    settings().setIntegerForKey("drop_checkpoint_boss", 2);
    const std::vector<int>& keyWhenCredited = settingWhenPosted("drop_checkpoint", "drop_checkpoint_boss");
    loadPickUp(ItemCheckPoint::kType, {{"isreward", "true"}, {"amount", "2"}});
    EXPECT_EQ(animationOn(objectOf<ItemCheckPoint>(2)->getSkeleton()), "apppear");
    placeHero(engine::Vec2(400, kFloorTop));
    stage.tick();
    EXPECT_EQ(keyWhenCredited, std::vector<int>{0});
    EXPECT_EQ(stage.count("drop_checkpoint"), 1);
    EXPECT_EQ(stage.last("drop_checkpoint").asInt(), 2);
    EXPECT_EQ(Commons::getCheckPoint(), 2);
    EXPECT_FALSE(stage.saw("recei_check_point"));
    stage.advance(0.6f);
    // The receipt waits for the animation while the credit does not, and the end of the animation
    // must not post the credit a second time.
    EXPECT_EQ(stage.count("recei_check_point"), 1);
    EXPECT_EQ(stage.count("drop_checkpoint"), 1);
    EXPECT_EQ(settings().getIntegerForKey("drop_checkpoint_boss", -1), 0);
}

TEST_F(PickUpsTest, APlainCheckpointItemShowsItselfAndGivesNothing) {
    loadPickUp(ItemCheckPoint::kType, {});
    auto* item = objectOf<ItemCheckPoint>(2);
    ASSERT_NE(item->getSkeleton(), nullptr);
    EXPECT_EQ(item->getSkeleton()->getParent(), stage.object(2));
    EXPECT_FLOAT_EQ(item->getSkeleton()->getPositionY(), 20.0f);
    EXPECT_EQ(animationOn(item->getSkeleton()), "idle2");
    placeHero(engine::Vec2(400, kFloorTop));
    stage.advance(0.6f);
    EXPECT_EQ(stage.object(2), nullptr);
    EXPECT_FALSE(stage.saw("drop_checkpoint"));
    EXPECT_FALSE(stage.saw("recei_check_point"));
    EXPECT_EQ(Commons::getCheckPoint(), 0);
}

// ---- life

TEST_F(PickUpsTest, ALifeItemAsksForItsOfferOnceWhenTouched) {
    loadPickUp(ItemLife::kType, {});
    engine::RefPtr<engine::Node> node(stage.object(2));
    // A solid circle of 30 px besides the sensor box.
    int circles = 0;
    // An item's body can hold several fixtures, so the whole list is walked to find the circle.
    // Its radius is in metres and is turned into pixels by 32.
    for (b2Fixture* fixture = objectOf<ItemLife>(2)->getBody()->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        if (fixture->GetType() == b2Shape::e_circle) {
            ++circles;
            EXPECT_FALSE(fixture->IsSensor());
            EXPECT_NEAR(fixture->GetShape()->m_radius * 32, 30.0f, 0.01f);
        }
    }
    EXPECT_EQ(circles, 1);
    // The hero and a body of its kind in the same step: one offer.
    heroLookalike(engine::Vec2(400, kFloorTop));
    // Both bodies stand on the item before the next step, so it gets two touches at once and has
    // to ignore the second.
    placeHero(engine::Vec2(400, kFloorTop));
    stage.advance(0.2f);
    EXPECT_EQ(stage.count("show_icon_life"), 1);
    // The stage stands still under the offer it asked for; once that is closed the item has gone.
    while (LayerManager::getInstance()->getLayerCount() > 1) LayerManager::getInstance()->popLayer();
    stage.advance(0.1f);
    EXPECT_TRUE(nodeGone(node));
}

// ---- rewards whose skeleton lacks its animations

struct ArtlessRewardCase {
    const char* name;
    ObjectType type;
    const char* skeleton;
    const char* idle;  // what it loops in place of its entrance
    const char* received;
    engine::ValueMap properties;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages, where it
// would otherwise dump the struct's bytes.
void PrintTo(const ArtlessRewardCase& c, std::ostream* out) { *out << c.name; }

class ArtlessRewardTest : public PickUpsTest, public ::testing::WithParamInterface<ArtlessRewardCase> {};

TEST_P(ArtlessRewardTest, WithoutAppearAndCollectAnimationsTheRewardStillArrives) {
    const ArtlessRewardCase& c = GetParam();
    // The skeleton is replaced before the reward is made and has just the two idle animations. A
    // reward that waited for the end of an entrance or collect animation would therefore not
    // arrive.
    engine.writeResource(std::string("anims/") + c.skeleton + ".json",
                         R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}],
                             "animations": {"idle": {}, "idle2": {}}})");
    loadAndSettle(floorMap(200));
    // Made where the hero stands, as a boss leaves it.
    engine::ValueMap properties = c.properties;
    properties["x"] = engine::Value(hero()->getPosition().x);
    properties["y"] = engine::Value(kFloorTop);
    properties["width"] = engine::Value(40);
    properties["height"] = engine::Value(40);
    engine::Node* made = ObjectManager::getInstance()->newObject(properties, c.type);
    ASSERT_NE(made, nullptr);
    engine::RefPtr<engine::Node> node(made);
    stage.mapNode()->addChild(made);
    stage.tick();
    spine::SkeletonAnimation* skeleton = nullptr;
    // The five rewards are of different classes, so the skeleton is found among the node's
    // children instead of through a class's own getter.
    for (engine::Node* child : made->getChildren()) {
        if (auto* found = dynamic_cast<spine::SkeletonAnimation*>(child)) skeleton = found;
    }
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(animationOn(skeleton), c.idle) << "no entrance to wait for";

    // Ticking stops as soon as the receipt is seen. The count is then taken again 0.2 s later,
    // because the hero still stands there and must not be given the reward twice.
    ASSERT_TRUE(stage.tickUntil([this, &c] { return stage.saw(c.received); }, 0.5f));
    EXPECT_EQ(stage.count(c.received), 1);
    stage.advance(0.2f);
    EXPECT_TRUE(nodeGone(node));
    EXPECT_EQ(stage.count(c.received), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArtlessRewardTest,
    ::testing::Values(
        ArtlessRewardCase{"immortal", ItemImmortal::kType, ItemImmortal::kSkeleton, "idle2", "recei_immortal",
                          {{"isreward", engine::Value(true)}, {"amount", engine::Value(1)}}},
        ArtlessRewardCase{"checkpoint", ItemCheckPoint::kType, ItemCheckPoint::kSkeleton, "idle2", "recei_check_point",
                          {{"isreward", engine::Value(true)}, {"amount", engine::Value(1)}}},
        ArtlessRewardCase{"kunai", ItemBasicKunai::kType, ItemBasicKunai::kItem.skeleton, "idle", "recei_weapon", {}},
        ArtlessRewardCase{"bossGold", DropGoldForBoss::kType, DropGoldForBoss::kSkeleton, "idle", "recei_gold",
                          {{"gold_drop", engine::Value(5)}}},
        ArtlessRewardCase{"bossGem", DropGemForBoss::kType, DropGemForBoss::kSkeleton, "idle", "recei_gem",
                          {{"gem_drop", engine::Value(5)}}}),
    [](const ::testing::TestParamInfo<ArtlessRewardCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace objects_tests
