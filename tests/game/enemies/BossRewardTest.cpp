/*
 * Ends the death animation of a test-only boss that carries one row of BossReward's table, then
 * checks what the kill left behind: drops on the map, settings kept for the next launch, posted
 * events, owned packs and the analytics report. A test loads the boss first, then sets the
 * equipped weapon's gem bonus and queues random draws, and calls deathEnds last, since the reward
 * is worked out there. Settings, shop and skins live in singletons that outlast a stage, so tests
 * with several cases reset the settings between them. The relaunch fixture goes on to restart the
 * app and checks that uncollected rewards are paid.
 */
#include "src/enemies/BossReward.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "src/app/GameApplication.h"
#include "src/core/SaveManager.h"
#include "src/core/SpineManager.h"
#include "src/enemies/EnemyConfig.h"
#include "src/enemies/EnemyState.h"
#include "src/objects/ObjectComponent.h"
#include "src/progression/SkillManager.h"
#include "src/progression/SkinManager.h"
#include "src/progression/StageManager.h"
#include "src/world/ConfigComponent.h"
#include "src/world/EnemyManager.h"
#include "tests/game/enemies/SupporterFixture.h"

namespace supporter_tests {
namespace {

// A boss of the test program's own: the frame's brain with the reward of the row a test gives it.
class TestBoss : public EnemyAI {
public:
    ENGINE_CREATE_FUNC(TestBoss)
    bool isBoss() override { return true; }
    // Reached when deathEnds reports the end of the death animation. The null check covers a boss
    // that the map has created but loadBoss has not yet given a reward.
    void dropResources() override {
        if (reward) reward->dropResources(*this);
    }
    // The map handler creates the boss without knowing the row, so loadBoss fills this in
    // afterwards. The boss owns it, and each new boss gets a new one.
    std::unique_ptr<BossReward> reward;
};

constexpr int kTestBossType = 292;  // a type id no other test uses
constexpr int kBossId = 80;
// Differs from the x of 900 at which loadBoss places the boss, so a drop positioned from the
// boss's node instead of its _deathPosition would fail the position checks.
const engine::Vec2 kDeath(700.0f, 100.0f);
// One event per kind of reward. The tests expect it during the kill when that kind leaves no
// object on the map, and expect it to be absent while a drop still lies there.
const char* const kSettleEvents[] = {"recei_gold", "recei_gem", "recei_weapon", "recei_immortal", "recei_check_point"};

struct Row {
    const char* name;
    const BossRewardRow* row;
};
// These point at BossReward's own rows, so expectations read from them check that a row is applied
// correctly, not that the numbers in the table are right.
const Row kRows[] = {
    {"samurai", &BossReward::kSamuraiBoss},
    {"soul-hook", &BossReward::kBoss2},
    {"fox", &BossReward::kKitsuneBoss},
    {"Ransu", &BossReward::kRansuBoss},
};

class BossRewardTest : public SupporterTest {
protected:
    // The handler has to be registered before a map containing the type is loaded. The settings
    // are cleared here as well as in the destructor, because values left by another test would
    // change which kind of kill this is.
    BossRewardTest() {
        EnemyManager::addNewEnemyHandler(kTestBossType, createMapObject<TestBoss>);
        clearBossSettings();
    }
    ~BossRewardTest() override { clearBossSettings(); }

    static void clearBossSettings() {
        // Writes false instead of deleting the keys. A first-killed flag left at true would turn
        // the next case's first kill into a later one, and a received flag would suppress its
        // weapon.
        for (const char* key : {"boss1_first_killed", "boss1_hardmode_first_killed", "boss2_first_killed",
                                "boss3_first_killed", "boss4_first_killed", "basic_shuriken_received",
                                "basic_kunai_received", "manji_received", "ransu_received", "enable_hard_mode"}) {
            settings().setBoolForKey(key, false);
        }
        for (const char* key : {"name_boss_killed", "weapon_drop_boss", "mask_drop_boss"}) settings().setStringForKey(key, "");
        for (const char* key : {"drop_gold_boss", "drop_gem_boss", "drop_immortal_boss", "drop_checkpoint_boss"}) {
            settings().setIntegerForKey(key, 0);
        }
        // -1 stands for no kill waiting to be recorded; the relaunch test expects the same value
        // once the launch has paid.
        settings().setIntegerForKey("map_kill_boss", -1);
    }

    // A boss with the frame's amounts: first kill 30 gold, 5 gems, 2 of its consumable; later kills
    // 10 gold, 4 gems, 1 consumable.
    TestBoss* loadBoss(const BossRewardRow& row, const Properties& extra = {}) {
        MapBuilder map = floorMap();
        // First-kill and later amounts differ for every kind, so a mix-up shows in the result.
        // Equal range ends, as in [10, 10], leave a single possible amount. Both consumables are
        // configured, and the row decides which one is dropped.
        Properties properties{{"gold_drop_first", "30"}, {"gem_drop_first", "5"}, {"immortal_first", "2"},
                              {"check_point_first", "2"}, {"immortal", "1"},     {"checkpoint", "1"},
                              {"gold_drop", "[10, 10]"},  {"gem_drop", "[4, 4]"}, {"hp", "100"},
                              {"body_box", R"({"width": 60, "height": 140})"}};
        // Replaces the value of a key already listed, so that no key occurs twice:
        // {"gold_drop_first", "0"} turns the 30 above into 0. Unknown keys are appended.
        for (const auto& property : extra) {
            auto same = std::find_if(properties.begin(), properties.end(),
                                     [&](const auto& p) { return p.first == property.first; });
            if (same != properties.end()) {
                same->second = property.second;
            } else {
                properties.push_back(property);
            }
        }
        place(map, kTestBossType, kBossId, 900.0f, 60.0f, properties);
        loadAndSettle(map);
        TestBoss* boss = supporter<TestBoss>(kBossId);
        // EXPECT with a null return, because the ASSERT macros can only be used in functions that
        // return void. Callers that need the boss check the pointer themselves.
        EXPECT_NE(boss, nullptr);
        if (!boss) return nullptr;
        boss->reward = std::make_unique<BossReward>(row);
        // Set by hand because the tests jump straight to the end of the death animation without a
        // killing blow.
        boss->_deathPosition = kDeath;
        // Forgets the events posted while the map loaded, so later counts cover only the kill.
        stage().clearRecord();
        return boss;
    }
    // The death animation of the boss has ended.
    void deathEnds(TestBoss* boss) { boss->onEndAnimation(State::Die); }

    // The drops of a type the reward made on the map.
    std::vector<ConfigComponent*> dropsOf(ObjectType type) const {
        // Looks only at the map node's direct children and skips those without a config, as well
        // as the boss's own node, which is recognised by its tag.
        std::vector<ConfigComponent*> found;
        for (engine::Node* child : stage().mapNode()->getChildren()) {
            auto* config = child->getComponent<ConfigComponent>(ConfigComponent::kName);
            if (config && config->getType() == type && child->getTag() != kBossId) found.push_back(config);
        }
        return found;
    }
    // Null means either no drop or more than one, so a non-null result also proves that there is
    // no duplicate.
    ConfigComponent* dropOf(ObjectType type) const {
        const auto found = dropsOf(type);
        return found.size() == 1 ? found.front() : nullptr;
    }
    // Reads the position from the drop's configuration, not from its node. A missing drop or
    // coordinate gives -1, which makes the comparison fail without dereferencing null.
    static engine::Vec2 at(ConfigComponent* drop) {
        return drop ? engine::Vec2(drop->getFloat("x", -1), drop->getFloat("y", -1)) : engine::Vec2(-1, -1);
    }
    // Returns the whole set so that a comparison catches surplus events as well as missing ones.
    // Repeated posts of one event count once.
    std::set<std::string> settled() const {
        std::set<std::string> found;
        for (const char* event : kSettleEvents) {
            if (stage().saw(event)) found.insert(event);
        }
        return found;
    }
    // Requires exactly one entry, so a pack added a second time fails the check too.
    static bool owns(const std::string& pack) {
        const auto& owned = ShopManager::getInstance()->ownedPacks;
        return std::count(owned.begin(), owned.end(), pack) == 1;
    }
    // A reference into the skin manager, so changes made through it are what the reward reads at
    // the kill.
    static ShurikenInfo& weapon() { return SkinManager::getInstance()->getCurrentSkinShuriken(); }
    // The weapon's bonus: no luck unless a test asks for it.
    static void noWeaponBonus() {
        weapon().gemRate = 0.0f;
        weapon().gemDrop = {};
    }
};

TEST_F(BossRewardTest, AFirstKillPaysTheFirstKillAmountsAndTheWeaponOrMaskPickUp) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        clearBossSettings();
        freshStage();
        // Packs gained in the previous round would still be owned, and the ownership check below
        // would prove nothing, so the shop is rebuilt for each row.
        ShopManager::destroyInstance();
        ShopManager::getInstance()->init();
        TestBoss* boss = loadBoss(*r.row);
        ASSERT_NE(boss, nullptr);
        noWeaponBonus();
        deathEnds(boss);

        const BossRewardRow& row = *r.row;
        EXPECT_EQ(settings().getStringForKey("name_boss_killed"), row.firstKillFlag);
        EXPECT_FALSE(settings().getBoolForKey(row.firstKillFlag)) << "the scene or the next launch sets it";
        EXPECT_TRUE(owns(row.pack)) << "owned from the first kill";
        EXPECT_EQ(settings().getStringForKey(row.packIsMask ? "mask_drop_boss" : "weapon_drop_boss"), row.pack);

        ConfigComponent* pickUp = dropOf(row.pickUpType);
        ASSERT_NE(pickUp, nullptr);
        EXPECT_EQ(at(pickUp), kDeath + row.pickUpOffset);
        EXPECT_EQ(pickUp->getInt("width", 0), static_cast<int>(row.pickUpSize.width));
        ConfigComponent* gold = dropOf(BossReward::kGoldDrop);
        ASSERT_NE(gold, nullptr);
        EXPECT_EQ(gold->getInt("gold_drop", 0), 30);
        EXPECT_EQ(at(gold), kDeath + row.goldOffset);
        EXPECT_EQ(gold->getInt("width", 0), 40);
        ConfigComponent* gems = dropOf(BossReward::kGemDrop);
        ASSERT_NE(gems, nullptr);
        EXPECT_EQ(gems->getInt("gem_drop", 0), 5);
        EXPECT_EQ(at(gems), kDeath + row.gemOffset);

        // A kind the row can never drop is settled during the kill. The fox drops immortals, so
        // only recei_check_point is expected; the samurai has no consumable, so both events are.
        std::set<std::string> expected;
        if (row.consumable != BossConsumable::IMMORTAL) expected.insert("recei_immortal");
        if (row.consumable != BossConsumable::CHECKPOINT) expected.insert("recei_check_point");
        if (row.consumable != BossConsumable::NONE) {
            const ObjectType type =
                row.consumable == BossConsumable::IMMORTAL ? BossReward::kImmortalPickUp : BossReward::kCheckpointPickUp;
            ConfigComponent* item = dropOf(type);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->getInt("amount", 0), 2);
            EXPECT_TRUE(item->getBool("isreward", false));
            EXPECT_EQ(at(item), kDeath + row.consumableOffset);
        }
        EXPECT_EQ(settled(), expected) << "only what it never drops is settled at once";

        // The amounts owed are stored at the kill, before anything is collected, so that the next
        // launch can pay them if the app ends first.
        EXPECT_EQ(settings().getIntegerForKey("drop_gold_boss"), 30);
        EXPECT_EQ(settings().getIntegerForKey("drop_gem_boss"), 5);
        EXPECT_EQ(settings().getIntegerForKey("drop_immortal_boss"), row.consumable == BossConsumable::IMMORTAL ? 2 : 0);
        EXPECT_EQ(settings().getIntegerForKey("drop_checkpoint_boss"), row.consumable == BossConsumable::CHECKPOINT ? 2 : 0);
        EXPECT_EQ(settings().getIntegerForKey("map_kill_boss"), row.levelIndex);
        EXPECT_EQ(stage().count("enemy_die"), 1);
        EXPECT_FALSE(stage().last("show_boss_hp").asBool());

        const auto reports = logged("boss_drop_item_ev");
        ASSERT_FALSE(reports.empty());
        // Takes the last report, since the log may still hold those of earlier rows.
        EXPECT_EQ(reports.back().parameter("boss_drop_item_ev_gold").int64Value(), 30);
        EXPECT_EQ(reports.back().parameter("boss_drop_item_ev_gem").int64Value(), 5);
        EXPECT_EQ(reports.back().parameter("boss_drop_item_ev_immortal").int64Value(),
                  row.consumable == BossConsumable::IMMORTAL ? 2 : 0);
    }
}

// The received flag suppresses only the weapon. The kill still counts as a first one: it pays 5
// gems rather than 4 and names its flag.
TEST_F(BossRewardTest, AWeaponAlreadyBoughtIsNotDroppedButTheRestIs) {
    settings().setBoolForKey("basic_kunai_received", true);
    TestBoss* boss = loadBoss(BossReward::kBoss2);
    noWeaponBonus();
    deathEnds(boss);
    EXPECT_TRUE(dropsOf(1003).empty());
    EXPECT_TRUE(stage().saw("recei_weapon"));
    EXPECT_EQ(settings().getStringForKey("weapon_drop_boss"), "") << "untouched";
    EXPECT_NE(dropOf(BossReward::kGoldDrop), nullptr);
    EXPECT_EQ(dropOf(BossReward::kGemDrop)->getInt("gem_drop", 0), 5);
    EXPECT_EQ(settings().getStringForKey("name_boss_killed"), "boss2_first_killed");
}

TEST_F(BossRewardTest, TheSamuraisHardModeFirstKillHasAFlagOfItsOwnAndNoWeapon) {
    settings().setBoolForKey("enable_hard_mode", true);
    TestBoss* boss = loadBoss(BossReward::kSamuraiBoss);
    noWeaponBonus();
    deathEnds(boss);
    EXPECT_EQ(settings().getStringForKey("name_boss_killed"), "boss1_hardmode_first_killed");
    EXPECT_TRUE(dropsOf(1002).empty());
    EXPECT_TRUE(stage().saw("recei_weapon"));
    EXPECT_FALSE(owns("skin_shuriken_1"));
    EXPECT_EQ(dropOf(BossReward::kGoldDrop)->getInt("gold_drop", 0), 30) << "first-kill amounts";

    // The hard-mode first kill recorded; the next kill in normal mode is a first kill all the same.
    settings().setBoolForKey("boss1_hardmode_first_killed", true);
    // Each mode has its own flag. boss1_first_killed is still false, so the recorded hard-mode
    // kill does not matter here and the weapon drops.
    settings().setBoolForKey("enable_hard_mode", false);
    freshStage();
    boss = loadBoss(BossReward::kSamuraiBoss);
    deathEnds(boss);
    EXPECT_EQ(settings().getStringForKey("name_boss_killed"), "boss1_first_killed");
    EXPECT_EQ(dropsOf(1002).size(), 1u);
}

TEST_F(BossRewardTest, ALaterKillDropsGemsAndItemsOnlyWithinTheHerosChances) {
    struct Case {
        const char* what;
        const BossRewardRow* row;
        int gemRoll, itemRoll;
        bool gems, item;
    };
    // An itemRoll of -1 queues no draw, for a row without a consumable. The pairs sit on the
    // limits, which are inclusive: for kBoss2 a gem roll of 20 drops and 21 does not; for the
    // fox's item 5 drops and 6 does not.
    const Case cases[] = {
        {"gem roll 20 of 20", &BossReward::kBoss2, 20, -1, true, false},
        {"gem roll 21", &BossReward::kBoss2, 21, -1, false, false},
        {"fox: both rolls in", &BossReward::kKitsuneBoss, 0, 5, true, true},
        {"fox: the item roll out", &BossReward::kKitsuneBoss, 3, 6, true, false},
        {"Ransu: the gem roll out", &BossReward::kRansuBoss, 99, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearBossSettings();
        // Marks the first kill as already recorded, after the clearing above, which would
        // otherwise undo it.
        settings().setBoolForKey(c.row->firstKillFlag, true);
        freshStage();
        TestBoss* boss = loadBoss(*c.row);
        weapon().gemRate = 100.0f;
        weapon().gemDrop = {7, 7};
        // Draws are used up in the order queued, so this must match the order in which the reward
        // rolls: bonus chance, bonus amount, gems, item. A roll added or moved in the reward
        // shifts all that follow.
        queueDraw(1);  // the weapon's bonus roll
        queueDraw(7);  // the bonus
        queueDraw(c.gemRoll);
        if (c.itemRoll >= 0) queueDraw(c.itemRoll);
        deathEnds(boss);

        EXPECT_TRUE(stage().saw("recei_weapon"));
        EXPECT_TRUE(dropsOf(c.row->pickUpType).empty());
        EXPECT_EQ(settings().getStringForKey("name_boss_killed"), "") << "a later kill names no flag";
        EXPECT_EQ(dropOf(BossReward::kGoldDrop)->getInt("gold_drop", 0), 10);
        ConfigComponent* gems = dropOf(BossReward::kGemDrop);
        EXPECT_EQ(gems != nullptr, c.gems);
        // Exactly one of the two happens: either gems lie on the map or their event is posted.
        EXPECT_EQ(stage().saw("recei_gem"), !c.gems);
        if (gems) {
            EXPECT_EQ(gems->getInt("gem_drop", 0), 4 + 7) << "the weapon's bonus on the drop";
        }
        // The pick-up holds 4 + 7 = 11 gems, but only the boss's own 4 are stored for the next
        // launch.
        EXPECT_EQ(settings().getIntegerForKey("drop_gem_boss"), c.gems ? 4 : 0) << "the bonus is not owed";
        if (c.row->consumable != BossConsumable::NONE) {
            const ObjectType type =
                c.row->consumable == BossConsumable::IMMORTAL ? BossReward::kImmortalPickUp : BossReward::kCheckpointPickUp;
            EXPECT_EQ(dropsOf(type).size(), c.item ? 1u : 0u);
            const char* event = c.row->consumable == BossConsumable::IMMORTAL ? "recei_immortal" : "recei_check_point";
            EXPECT_EQ(stage().saw(event), !c.item);
        }
    }
}

TEST_F(BossRewardTest, AWeaponBonusNeedsARangeOfExactlyTwoValues) {
    struct Case {
        std::vector<int> range;
        int gems;
    };
    // The first kill gives 5 gems. Ranges of one, three or no values add nothing, while {3, 3}
    // adds 3 and makes 8. With a rate of 100 and equal ends, no draws need queueing.
    for (const Case& c : {Case{{6}, 5}, Case{{2, 4, 6}, 5}, Case{{}, 5}, Case{{3, 3}, 8}}) {
        SCOPED_TRACE(c.range.size());
        clearBossSettings();
        freshStage();
        TestBoss* boss = loadBoss(BossReward::kBoss2);
        weapon().gemRate = 100.0f;
        weapon().gemDrop = c.range;
        deathEnds(boss);
        EXPECT_EQ(dropOf(BossReward::kGemDrop)->getInt("gem_drop", 0), c.gems);
        // The report leaves the bonus out, even in the case where the drop holds 8.
        EXPECT_EQ(logged("boss_drop_item_ev").back().parameter("boss_drop_item_ev_gem").int64Value(), 5);
    }
}

TEST_F(BossRewardTest, AKindThatLeavesNoObjectIsSettledAtOnce) {
    struct Case {
        const char* what;
        const BossRewardRow* row;
        Properties amounts;
        std::set<std::string> settled;
    };
    // The first two cases differ by row: without gold the samurai's 5 gems are not dropped either,
    // so recei_gem is expected, whereas the fox's gems still drop and the event stays absent. In
    // the third, gold is the only kind left without an event besides the mask.
    const Case cases[] = {
        {"samurai gems without gold", &BossReward::kSamuraiBoss, {{"gold_drop_first", "0"}},
         {"recei_gold", "recei_gem", "recei_immortal", "recei_check_point"}},
        {"fox gems without gold still drop", &BossReward::kKitsuneBoss, {{"gold_drop_first", "0"}},
         {"recei_gold", "recei_check_point"}},
        {"Ransu without checkpoints", &BossReward::kRansuBoss, {{"check_point_first", "0"}, {"gem_drop_first", "0"}},
         {"recei_gem", "recei_check_point", "recei_immortal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearBossSettings();
        freshStage();
        TestBoss* boss = loadBoss(*c.row, c.amounts);
        noWeaponBonus();
        deathEnds(boss);
        EXPECT_EQ(settled(), c.settled);
    }
    // The stage is still that of the last case: an amount of 0 must leave no object, not a pick-up
    // worth nothing.
    EXPECT_TRUE(dropsOf(BossReward::kCheckpointPickUp).empty());
}

TEST_F(BossRewardTest, RewardsGoOutOncePerBoss) {
    TestBoss* boss = loadBoss(BossReward::kKitsuneBoss);
    noWeaponBonus();
    deathEnds(boss);
    // A repeated end of the animation on the same boss must add no drops, no event and no report.
    deathEnds(boss);
    EXPECT_EQ(dropsOf(BossReward::kGoldDrop).size(), 1u);
    EXPECT_EQ(dropsOf(1001).size(), 1u);
    EXPECT_EQ(stage().count("enemy_die"), 1);
    EXPECT_EQ(logged("boss_drop_item_ev").size(), 1u);
}

TEST_F(BossRewardTest, AReplayWithoutRelaunchIsAFirstKillAgainWithoutASecondPack) {
    // The loop does not clear the settings, so the second play sees what the first one stored. The
    // kill only names its flag and does not set it, hence the first-kill amounts again.
    for (int play = 1; play <= 2; ++play) {
        SCOPED_TRACE(play);
        freshStage();
        TestBoss* boss = loadBoss(BossReward::kRansuBoss);
        noWeaponBonus();
        deathEnds(boss);
        EXPECT_EQ(settings().getStringForKey("name_boss_killed"), "boss4_first_killed");
        EXPECT_EQ(dropsOf(1004).size(), 1u) << "the mask's pick-up again";
        EXPECT_TRUE(owns("ransu_mask")) << "owned once";
        EXPECT_EQ(dropOf(BossReward::kGoldDrop)->getInt("gold_drop", 0), 30);
    }
}

// The app ends after the boss died and before the hero collected anything: the next launch pays.
class BossRewardRelaunchTest : public BossRewardTest {
protected:
    // Imitates a new process inside the running one: everything held in memory is dropped, and the
    // app starts again from the stored settings and save data. The stage and its scene go first,
    // before the managers they may still use are destroyed.
    void endAndRelaunch() {
        harness.reset();
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        settle();
        // The next getInstance then has to load the settings from storage, which shows that the
        // kill really saved them.
        engine::UserDefault::destroyInstance();
        SaveManager::getInstance()->closeDb();
        for (auto destroy : {&QuestManager::destroyInstance, &StageManager::destroyInstance, &ShopManager::destroyInstance,
                             &SkinManager::destroyInstance, &SkillManager::destroyInstance}) {
            destroy();
        }
        LayerManager::getInstance()->resetForTesting();
        Commons::resetForTesting();
        JSONParser::clearFileCache();
        SpineManager::getInstance()->purgeCache();
        corvane::admob::resetForTesting();
        cloud::resetForTesting();
        FireUtils::resetForTesting();
        Analytics::resetForTesting();
        engine::FileUtils::getInstance().setSearchPaths({testing_support::TestEngine::sourcePath("assets/")});
        app = std::make_unique<GameApplication>();
        ASSERT_TRUE(app->run());
    }
    // Members are destroyed only after this body has run, so the app is reset by hand to go before
    // the managers. The base destructor clears the settings afterwards.
    ~BossRewardRelaunchTest() override {
        app.reset();
        ShopManager::destroyInstance();
        SkinManager::destroyInstance();
        SkillManager::destroyInstance();
        StageManager::destroyInstance();
    }
    // Null until endAndRelaunch creates it, and kept in the fixture so that the relaunched app
    // lives through the test's checks.
    std::unique_ptr<GameApplication> app;
};

TEST_F(BossRewardRelaunchTest, TheNextLaunchCreditsEquipsAndRecordsTheStage) {
    TestBoss* boss = loadBoss(BossReward::kKitsuneBoss);
    weapon().gemRate = 100.0f;
    weapon().gemDrop = {9, 9};
    setWallet(100, 10);
    deathEnds(boss);
    // Ownership comes with the kill itself; the launch only has to equip the weapon.
    ASSERT_TRUE(owns("skin_shuriken_3"));

    endAndRelaunch();

    EXPECT_EQ(Commons::getCurrentGold(), 130);
    // 10 + 5 = 15. The bonus of 9 belongs to the pick-up on the map, which was lost with the
    // stage.
    EXPECT_EQ(Commons::getCurrentGem(), 15) << "the gems owed, without the weapon's bonus";
    EXPECT_EQ(Commons::getImmortal(), 2);
    EXPECT_EQ(SkinManager::getInstance()->_currentShuriken, "skin_shuriken_3") << "equipped";
    EXPECT_TRUE(owns("skin_shuriken_3"));
    EXPECT_TRUE(settings().getBoolForKey("boss3_first_killed"));
    EXPECT_TRUE(settings().getBoolForKey("manji_received"));
    const StageData record = StageManager::getInstance()->getStageData(3, 0);
    EXPECT_TRUE(record.isFinished) << "the fox's stage";
    EXPECT_EQ(settings().getIntegerForKey("map_kill_boss"), -1);
    // The amounts are cleared once paid, so another launch has nothing left to credit. The default
    // of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(settings().getIntegerForKey("drop_gold_boss", -1), 0);
}

}  // namespace
}  // namespace supporter_tests
