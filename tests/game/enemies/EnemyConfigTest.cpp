/*
 * Checks how an enemy is put together and where its numbers come from: map properties over the
 * defaults of its type, which are read from another file in hard mode. One test loads a stage and
 * inspects the components of finished enemies. The others call the factory directly through made
 * and read the config component of the node they get. The hard mode flag and the manager's cached
 * configs outlive a single enemy, so their order of change matters.
 */
#include <set>

#include "engine/base/RefPtr.h"
#include "engine/platform/UserDefault.h"
#include "src/enemies/EnemyAmbushBowman.h"
#include "src/enemies/EnemyBowman.h"
#include "src/enemies/EnemyLumberjack.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace enemy_tests {
namespace {

using engine::RefPtr;
using engine::Value;

class EnemyConfigTest : public EnemyStageTest {
protected:
    // The setting lives in a singleton that outlasts the test; left on, it would give later tests
    // the hard mode values.
    ~EnemyConfigTest() override { engine::UserDefault::getInstance().deleteValueForKey("enable_hard_mode"); }

    // A lumberjack made by the factory from map properties over the shipped defaults.
    RefPtr<engine::Node> made(const engine::ValueMap& properties, int type = kLumberjack) {
        // The node is not added to any parent, so the RefPtr keeps it alive, and with it the
        // config pointer taken from it.
        return RefPtr<engine::Node>(EnemyManager::getInstance()->newEnemy(properties, type));
    }
    EnemyConfig* configOf(const RefPtr<engine::Node>& node) {
        return node ? node->getComponent<EnemyConfig>(ConfigComponent::kName) : nullptr;
    }
};

TEST_F(EnemyConfigTest, EachKindIsBuiltWithItsSixComponentsUnderTheirNames) {
    MapBuilder map = floorMap();
    place(map, kLumberjack, 10, 700);
    place(map, kBowman, 11, 900);
    place(map, kAmbushBowman, 12, 1100);
    ASSERT_TRUE(load(map));
    for (int id : {10, 11, 12}) {
        SCOPED_TRACE(id);
        engine::Node* node = stage.object(id);
        ASSERT_NE(node, nullptr);
        EXPECT_NE(dynamic_cast<EnemyConfig*>(node->getComponent(ConfigComponent::kName)), nullptr);
        EXPECT_NE(dynamic_cast<EnemyState*>(node->getComponent(EnemyState::kName)), nullptr);
        EXPECT_NE(dynamic_cast<EnemyAnimation*>(node->getComponent(SpineComponent::kName)), nullptr);
        EXPECT_NE(dynamic_cast<EnemySound*>(node->getComponent(SoundComponent::kName)), nullptr);
        auto* box = dynamic_cast<EnemyAttackBoxPhysics*>(node->getComponent("AttackBoxComponent"));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isActive()) << "off until an attack switches it on";
        EXPECT_EQ(box->getCategoryBits(), 0x0020);
        EXPECT_EQ(box->getMaskBits(), 0x0005);
        EXPECT_EQ(box->getHitInfo().damage, 1);
        EXPECT_EQ(box->getHitInfo().hitType, HitType::EnemyAttack);
        EXPECT_EQ(node->getLocalZOrder(), 1000);
    }
    EXPECT_NE(dynamic_cast<EnemyLumberjack*>(enemy(10)), nullptr);
    EXPECT_NE(dynamic_cast<EnemyBowman*>(enemy(11)), nullptr);
    // A cast also succeeds for derived classes, so the plain bowman must be shown not to be the
    // ambush kind.
    EXPECT_EQ(dynamic_cast<EnemyAmbushBowman*>(enemy(11)), nullptr);
    EXPECT_NE(dynamic_cast<EnemyAmbushBowman*>(enemy(12)), nullptr);
}

TEST_F(EnemyConfigTest, DropRangesAreDrawnOnceFromExactlyTwoNumbersInEitherOrder) {
    struct Case {
        const char* range;
        int low, high;  // 0, 0: no drop
    };
    // Equal ends give one value and reversed ends the same range. A wrong count, a bare number or
    // a text entry all mean no drop.
    for (const Case& c : {Case{"[5, 5]", 5, 5}, Case{"[3, 8]", 3, 8}, Case{"[8, 3]", 3, 8}, Case{"[4]", 0, 0},
                          Case{"[1, 2, 3]", 0, 0}, Case{"7", 0, 0}, Case{"[\"a\", 9]", 0, 0}}) {
        SCOPED_TRACE(c.range);
        std::set<int> golds, gems;
        for (int i = 0; i < 120; ++i) {
            // A config keeps the value it drew, so every draw needs a new enemy.
            RefPtr<engine::Node> node = made({{"gold_drop", Value(c.range)}, {"gem_drop", Value(c.range)}});
            ASSERT_NE(configOf(node), nullptr);
            // With six values drawn evenly, as for [3, 8], the chance that 120 draws miss a given
            // one is about 3 in 10 billion.
            golds.insert(configOf(node)->goldDrop);
            gems.insert(configOf(node)->gemDrop);
        }
        std::set<int> expected;
        // For the cases without a drop this runs from 0 to 0, so the expected set is {0} and not
        // an empty one.
        for (int value = c.low; value <= c.high; ++value) expected.insert(value);
        EXPECT_EQ(golds, expected) << "every value of the range, and nothing else";
        EXPECT_EQ(gems, expected);
    }
}

TEST_F(EnemyConfigTest, MapPropertiesOverTheTypeDefaultsAndTheHardModeFile) {
    // No properties are given, so every value below is a default of the type.
    RefPtr<engine::Node> plain = made({});
    EnemyConfig* config = configOf(plain);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->enemyType, kLumberjack);
    EXPECT_EQ(config->hp, 40);
    EXPECT_EQ(config->animation, "enemy_lumberjack");
    EXPECT_EQ(config->bodySize, engine::Size(60, 140));
    EXPECT_EQ(config->movePath, (std::vector<int>{-150, 150}));
    EXPECT_FLOAT_EQ(config->moveSpeed, 80.0f);
    EXPECT_FLOAT_EQ(config->chargeSpeed, 220.0f);
    EXPECT_FLOAT_EQ(config->chargeTime, 2.0f);
    EXPECT_FLOAT_EQ(config->delayAttack, 0.8f);
    EXPECT_EQ(config->attackRect, engine::Rect(0, 0, 110, 140));
    EXPECT_EQ(config->visionRect, engine::Rect(-100, 0, 600, 260));
    EXPECT_EQ(config->hitInfo.damage, 1);
    EXPECT_EQ(config->hitInfo.hitType, HitType::EnemyAttack);
    EXPECT_FLOAT_EQ(config->hitInfo.criticalMultiplier, 1.0f);

    // A map object's own values win; boxes need exactly four numbers.
    RefPtr<engine::Node> weak = made({{"hp", Value("1")},
                                      {"attack_box", Value("10,20,30")},
                                      {"vision_box", Value("1,2,3,4")},
                                      {"move_path", Value("[-5]")}});
    ASSERT_NE(configOf(weak), nullptr);
    EXPECT_EQ(configOf(weak)->hp, 1);
    EXPECT_EQ(configOf(weak)->attackRect, engine::Rect::ZERO) << "three numbers: the enemy never attacks";
    EXPECT_EQ(configOf(weak)->visionRect, engine::Rect(1, 2, 3, 4));
    // A path counts with exactly two ends. Whether the single number is kept or dropped is left
    // open here.
    EXPECT_TRUE(configOf(weak)->movePath.size() != 2);

    // Hard mode reads every default from the hard-mode file; the map still wins.
    engine::UserDefault::getInstance().setBoolForKey("enable_hard_mode", true);
    // The configs are cached, so they are cleared after the flag is set; otherwise the next enemy
    // would still get the values already read.
    EnemyManager::getInstance()->clearConfigs();
    RefPtr<engine::Node> hard = made({});
    // The value is a number here and was the text "1" above; both forms must be accepted.
    RefPtr<engine::Node> hardWeak = made({{"hp", Value(1)}});
    ASSERT_NE(configOf(hard), nullptr);
    EXPECT_EQ(configOf(hard)->hp, 60);
    EXPECT_FLOAT_EQ(configOf(hard)->chargeSpeed, 260.0f);
    EXPECT_EQ(configOf(hardWeak)->hp, 1);
    RefPtr<engine::Node> hardBowman = made({}, kBowman);
    // This value belongs to one kind of enemy and is read by its property name instead of from a
    // field of the config.
    EXPECT_EQ(configOf(hardBowman)->getPoint("bullet_velocity"), engine::Vec2(600, 0));
}

}  // namespace
}  // namespace enemy_tests
