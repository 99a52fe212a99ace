/*
 * Follows an item dropped by a boss from its creation to its pick-up. The name of the skin waits
 * in a settings key; when the hero touches the item, the name goes into the equipped slot, the key
 * is cleared, a flag is set and "recei_weapon" is logged, all before the collect animation ends
 * and the node leaves. The key therefore has to be written before the touch. The last two tests
 * take the hero away from that path, once as the enemies' target and once as the body that
 * touches.
 */
#include <gtest/gtest.h>

#include "src/objects/BossItemPickUp.h"
#include "src/progression/SkinManager.h"
#include "tests/game/objects/LevelObjectFixture.h"

namespace objects_tests {
namespace {

class BossItemsTest : public LevelObjectTest {
protected:
    // The item a boss leaves at the hero's feet, with the size the boss gives it.
    BossItemPickUp* dropItem(ObjectType type, float side) {
        // Shaped like a map object and built through the manager, so the type alone decides which
        // item appears. It lies on the hero from the start, so the next updates collect it without
        // any movement.
        engine::ValueMap properties{{"x", engine::Value(hero()->getPosition().x)}, {"y", engine::Value(kFloorTop)},
                                    {"width", engine::Value(side)}, {"height", engine::Value(side)}};
        engine::Node* node = ObjectManager::getInstance()->newObject(properties, type);
        stage.mapNode()->addChild(node);
        return dynamic_cast<BossItemPickUp*>(node->getComponent(PhysicsComponent::kName));
    }
    // Empty when there is no skeleton or nothing plays on track 0, so a comparison fails instead
    // of crashing.
    static std::string animationOn(spine::SkeletonAnimation* skeleton) {
        spine::TrackEntry* entry = skeleton ? skeleton->getCurrent(0) : nullptr;
        return entry ? entry->getAnimationName() : "";
    }
};

TEST_F(BossItemsTest, TheKunaiIsEquippedItsKeyClearedAndTheWeaponRewardSettledAtTheTouch) {
    loadAndSettle(floorMap(200));
    settings().setStringForKey("weapon_drop_boss", "skin_shuriken_2");
    BossItemPickUp* kunai = dropItem(ItemBasicKunai::kType, 30);
    // A single tick is short enough to see the item while it still appears; the 0.1 s further down
    // covers the touch.
    stage.tick();
    ASSERT_NE(kunai->getSkeleton(), nullptr);
    EXPECT_EQ(animationOn(kunai->getSkeleton()), "apppear");
    // Half of the 30 px side that the item was given.
    EXPECT_FLOAT_EQ(kunai->getSkeleton()->getPositionY(), 15.0f);
    EXPECT_EQ(kunai->getPosition(), engine::Vec2(200, kFloorTop + 40)) << "its body 40 px above its node";
    engine::RefPtr<engine::Node> node(kunai->getOwner());
    stage.advance(0.1f);

    EXPECT_EQ(SkinManager::getInstance()->_currentShuriken, "skin_shuriken_2");
    // With "?" as the default, a key that was deleted could be told from one that was only
    // cleared.
    EXPECT_EQ(settings().getStringForKey("weapon_drop_boss", "?"), "");
    EXPECT_TRUE(settings().getBoolForKey("basic_kunai_received", false));
    EXPECT_EQ(stage.count("recei_weapon"), 1);
    EXPECT_EQ(animationOn(kunai->getSkeleton()), "collect") << "the reward is settled before the animation ends";
    EXPECT_FALSE(kunai->isActive());
    EXPECT_TRUE(stage.played("sfx_godpoint"));
    stage.advance(0.6f);
    EXPECT_TRUE(nodeGone(node));
    // Counted again after the node has gone: the end of the animation must not pay a second time.
    EXPECT_EQ(stage.count("recei_weapon"), 1);
}

// Each row names the settings key the item reads, the flag it raises and the one slot it may fill.
// Exactly one of weapon and mask is set, and the null one selects the branch at the end of the
// loop.
TEST_F(BossItemsTest, EachItemOfTheFamilyGoesToItsOwnSlotAndFlag) {
    struct Case {
        ObjectType type;
        float side;
        const char* key;
        const char* flag;
        const char* weapon;  // null: a mask
        const char* mask;
    };
    for (const Case& c : {Case{ItemManji::kType, 50, "weapon_drop_boss", "manji_received", "skin_shuriken_3", nullptr},
                          Case{ItemBasicShuriken::kType, 20, "weapon_drop_boss", "basic_shuriken_received", "skin_shuriken_1", nullptr},
                          Case{ItemRansuMask::kType, 50, "mask_drop_boss", "ransu_received", nullptr, "ransu_mask"}}) {
        SCOPED_TRACE(c.flag);
        // A new stage for each row, so the count of events starts at zero and the item lies at x =
        // 200, where the hero starts.
        testing_support::StageHarness run(engine);
        ASSERT_TRUE(run.loadMapXml(floorMap(200).xml()));
        run.advance(0.3f);
        SkinManager* skins = SkinManager::getInstance();
        // Kept so that the mask row can show that the weapon slot was left alone.
        const std::string weaponBefore = skins->_currentShuriken;
        settings().setStringForKey(c.key, c.weapon ? c.weapon : c.mask);
        engine::Node* node = ObjectManager::getInstance()->newObject(
            {{"x", engine::Value(200)}, {"y", engine::Value(kFloorTop)}, {"width", engine::Value(c.side)},
             {"height", engine::Value(c.side)}},
            c.type);
        run.mapNode()->addChild(node);
        run.advance(0.1f);
        EXPECT_EQ(run.count("recei_weapon"), 1);
        EXPECT_TRUE(settings().getBoolForKey(c.flag, false));
        EXPECT_EQ(settings().getStringForKey(c.key, "?"), "");
        if (c.weapon) {
            EXPECT_EQ(skins->_currentShuriken, c.weapon);
        } else {
            EXPECT_EQ(skins->_currentMask, c.mask);
            EXPECT_EQ(skins->_currentShuriken, weaponBefore) << "not the weapon slot";
        }
    }
}

TEST_F(BossItemsTest, WithoutAHeroKnownToTheEnemiesTheItemIsReceivedButLeftForTheNextLaunch) {
    loadAndSettle(floorMap(200));
    settings().setStringForKey("mask_drop_boss", "ransu_mask");
    const std::string maskBefore = SkinManager::getInstance()->_currentMask;
    // Removed after the stage is built and before the item drops. The touch still counts as
    // received, but nothing is equipped and the key keeps its value, so the mask is not lost.
    EnemyManager::getInstance()->setTarget(nullptr);
    dropItem(ItemRansuMask::kType, 50);
    stage.advance(0.1f);
    EXPECT_EQ(stage.count("recei_weapon"), 1);
    EXPECT_TRUE(settings().getBoolForKey("ransu_received", false));
    EXPECT_EQ(settings().getStringForKey("mask_drop_boss", "?"), "ransu_mask");
    EXPECT_EQ(SkinManager::getInstance()->_currentMask, maskBefore);
}

TEST_F(BossItemsTest, OnlyTheHerosBodyCollectsAnItem) {
    MapBuilder map = floorMap(200);
    addDyingEnemy(map, 10, 600, kFloorTop);
    loadAndSettle(map);
    engine::ValueMap properties{{"x", engine::Value(600)}, {"y", engine::Value(kFloorTop)},
                                {"width", engine::Value(50)}, {"height", engine::Value(50)}};
    engine::Node* node = ObjectManager::getInstance()->newObject(properties, ItemManji::kType);
    stage.mapNode()->addChild(node);
    stage.advance(0.1f);
    // The hero is far off at 200. The enemy stands on the item, and the weapon covers about 270 px
    // in 0.3 s, from 500 to beyond 600, so it passes the item's place too.
    throwWeapon(engine::Vec2(500, kFloorTop + 50), engine::Vec2(900, 0));
    stage.advance(0.3f);
    EXPECT_FALSE(stage.saw("recei_weapon"));
}

}  // namespace
}  // namespace objects_tests
