/*
 * Checks the boss stages in two halves: first that each sample map is laid out for its fight, then
 * that a killed boss pays its rewards in full and in the right order. Each half runs one test body
 * over a table of four rows, with two extra tests for the bosses that drop things from above. The
 * map half sets zone and stage on the StageManager singleton before loading, compares the raw map
 * data with the nodes built from it, then walks the hero up to the bar's trigger. The kill half
 * strikes a boss from the fixture until its death starts, then reads the outcome from the recorded
 * events and from UserDefault.
 */
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "src/enemies/Boss2.h"
#include "src/enemies/KitsuneBoss.h"
#include "src/enemies/RansuBoss.h"
#include "src/enemies/SamuraiBoss.h"
#include "src/objects/PhysicsGround.h"
#include "src/progression/StageManager.h"
#include "src/world/TiledMapInfo.h"
#include "src/world/TiledObjectGroup.h"
#include "tests/game/enemies/BossFixture.h"

namespace enemy_tests {
namespace {

// ---- the four boss stages of the sample content

struct BossStage {
    // The bare name: "2_8" becomes "maps/2_8.tmx" in the test.
    const char* map;
    int zone, stage;  // counted from 0
    int bossType;
    std::vector<int> gates;  // map objects that go when the boss dies
};

// GoogleTest prints the parameter of a failing case through this operator. It is found by argument
// type, so it has to stay in the same namespace as BossStage.
std::ostream& operator<<(std::ostream& out, const BossStage& stage) { return out << stage.map; }

class BossStageMapTest : public BossStageTest, public ::testing::WithParamInterface<BossStage> {};

TEST_P(BossStageMapTest, TheStageHoldsItsBossAnActivationBoxForTheBarItsGatesAndNoEndGate) {
    const BossStage& param = GetParam();
    StageManager::getInstance()->_zone = param.zone;
    StageManager::getInstance()->_stage = param.stage;
    stage.cameraFollows = true;
    const std::string path = std::string("maps/") + param.map + ".tmx";
    ASSERT_TRUE(stage.loadMap(path));
    ASSERT_NE(hero(), nullptr);
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("disable_enemy", false)) << "a boss stage";

    // What the map says, whether or not every kind is built yet.
    engine::RefPtr<TiledMapInfo> info =
        TiledMapInfo::load(engine::FileUtils::getInstance().fullPathForFilename(path));
    ASSERT_TRUE(info);
    int barBoxes = 0, bosses = 0, endGates = 0;
    float barX = 0.0f, bossX = 0.0f, spawnX = 0.0f;
    for (const auto& group : info->getObjectGroups()) {
        for (const engine::Value& value : group->objects) {
            const engine::ValueMap& object = value.asValueMap();
            const int type = object.at("type").asInt();
            const auto postEvent = object.find("post_event");
            // An object of type 13 may lack post_event or carry another one, so the property is
            // looked up and tested before it is read.
            if (type == 13 && postEvent != object.end() && postEvent->second.asString() == "show_boss_hp") {
                ++barBoxes;
                barX = object.at("x").asFloat();
            }
            if (type == param.bossType) {
                ++bosses;
                bossX = object.at("x").asFloat();
            }
            if (type == 3) ++endGates;
            if (type == 10000) spawnX = object.at("x").asFloat();
        }
    }
    // The loop keeps the x of the last match, so the counts of exactly one also make barX and
    // bossX unambiguous for the comparisons below.
    EXPECT_EQ(barBoxes, 1);
    EXPECT_EQ(bosses, 1);
    EXPECT_EQ(endGates, 0) << "the rewards end a boss stage";
    EXPECT_LT(spawnX, barX) << "the bar shows at the arena's entry";
    EXPECT_LT(barX, bossX);

    // The boss is object 5 in each of the four maps, so one lookup through the common BossAI type
    // serves them all and the configured type tells the kinds apart.
    auto* boss = enemy<BossAI>(5);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(configOf(boss)->getEnemyType(), param.bossType);
    // Stages 1_8 and 6_1 list no gates and skip this loop. For the others each gate has to be
    // solid ground, not merely a node.
    for (const int gate : param.gates) {
        engine::Node* node = stage.object(gate);
        ASSERT_NE(node, nullptr) << gate;
        EXPECT_NE(node->getComponent<PhysicsGround>(PhysicsComponent::kName), nullptr) << gate;
    }
    stage.advance(1.0f);
    EXPECT_FALSE(heroDead());
    EXPECT_EQ(stage.object(5), boss->getOwner()) << "the boss waits in its arena";

    // Walking into the arena shows the boss's bar.
    EXPECT_FALSE(stage.saw("show_boss_hp"));
    // The check just above matters for this walk: had the event been recorded already, tickUntil
    // would succeed at once without the hero having moved.
    heroInvisible(true);
    stage.send(EventId::MOVE_RIGHT);
    ASSERT_TRUE(stage.tickUntil([&] { return stage.saw("show_boss_hp"); }, 5.0f));
    EXPECT_TRUE(stage.last("show_boss_hp").isNull()) << "no value: shown";
    // The trigger may fire while the hero's position is still up to 40 short of the object's x.
    EXPECT_GE(hero()->getPosition().x, barX - 40.0f);
}

// Map names count from 1 and the two numbers from 0, so "2_8" goes with zone 1, stage 7. The gate
// ids of 2_8 and 4_1 are used again by the two tests below.
INSTANTIATE_TEST_SUITE_P(SampleContent, BossStageMapTest,
                         ::testing::Values(BossStage{"1_8", 0, 7, kSamurai, {}},
                                           BossStage{"2_8", 1, 7, kSoulHook, {8, 9}},
                                           BossStage{"4_1", 3, 0, kFox, {15, 37}},
                                           BossStage{"6_1", 5, 0, kRansu, {}}));

TEST_F(BossStageTest, TheSoulHooksMeteorsFallWithinItsArenaOnTheSampleStage) {
    StageManager::getInstance()->_zone = 1;
    StageManager::getInstance()->_stage = 7;
    stage.cameraFollows = true;
    ASSERT_TRUE(stage.loadMap("maps/2_8.tmx"));
    auto* boss = enemy<Boss2>(5);
    ASSERT_NE(boss, nullptr);
    // Objects 8 and 9 are this map's gates from the table above; their positions stand for the two
    // ends of the arena.
    const float left = stage.object(8)->getPositionX();
    const float right = stage.object(9)->getPositionX();
    EXPECT_LE(left, Boss2::kMeteorLeftBound);
    EXPECT_GE(right, Boss2::kMeteorRightBound) << "the meteors' bounds lie within the gates";
    EXPECT_GT(boss->getOwner()->getPositionX(), left);
    EXPECT_LT(boss->getOwner()->getPositionX(), right);
    EXPECT_GT(hero()->getPosition().x, left) << "the hero starts in the arena";
}

TEST_F(BossStageTest, TheFoxsRocksFallWithinItsArenaOnTheSampleStage) {
    StageManager::getInstance()->_zone = 3;
    StageManager::getInstance()->_stage = 0;
    stage.cameraFollows = true;
    ASSERT_TRUE(stage.loadMap("maps/4_1.tmx"));
    auto* boss = enemy<KitsuneBoss>(5);
    ASSERT_NE(boss, nullptr);
    const float left = stage.object(15)->getPositionX();
    const float right = stage.object(37)->getPositionX();
    const float firstRock = KitsuneBoss::kFirstRockX;
    // Rocks are laid out leftwards from the first, which itself uses up no spacing, hence the
    // count less one. Four rocks 100 apart starting at 900 would end at 900 - 100 * 3 = 600.
    const float lastRock = KitsuneBoss::kFirstRockX - KitsuneBoss::kRockSpacing * (KitsuneBoss::kRockCount - 1);
    EXPECT_LT(left, lastRock);
    EXPECT_GT(right, firstRock);
    EXPECT_GT(hero()->getPosition().x, left);
}

// ---- the rewards of each boss, killed through hits

struct BossKill {
    int type;
    const char* firstKillFlag;
    int levelIndex;
};

std::ostream& operator<<(std::ostream& out, const BossKill& kill) { return out << kill.type; }

// BossStageTest is already a fixture, so the parameter is mixed in with WithParamInterface instead
// of TestWithParam, which would bring in a second Test base.
class BossKillTest : public BossStageTest, public ::testing::WithParamInterface<BossKill> {};

TEST_P(BossKillTest, ABossKilledThroughHitsPaysItsRowOnceAfterItsBarIsHidden) {
    const BossKill& param = GetParam();
    BossAI* boss = loadBoss<BossAI>(param.type, 900, 300, {{"hp", "40"}, {"vision_box", ""}, {"move_path", "[]"}});
    ASSERT_NE(boss, nullptr);
    // Read before the fight, because the boss is gone from the stage by the time the gold is
    // compared.
    const int firstKillGold = configOf(boss)->getInt("gold_drop_first", 0);
    // The stored gold is read back further down with a default of 0, so a configured 0 would match
    // even if nothing had been paid.
    ASSERT_GT(firstKillGold, 0);
    // Sword blows of 10 every tenth of a second; the fox takes none while it changes.
    ASSERT_TRUE(stage.tickUntil(
        [&] {
            // Looking for the death first keeps another blow from landing on a boss that is
            // already dying. At 40 hp, four full blows are enough; the eight seconds leave room
            // for those the fox does not take.
            if (boss->_deathStarted) return true;
            if (stage.frame() % 6 == 0) strike(boss, 10);
            return false;
        },
        8.0f));
    EXPECT_EQ(stage.count("diable_btn_pause"), 1);
    EXPECT_FALSE(stage.saw("enemy_die")) << "the pay waits for the death to play";
    ASSERT_TRUE(stage.tickUntil([&] { return stage.saw("enemy_die"); }, 4.0f));
    // Two more seconds give a second payment time to show up before the count is taken.
    stage.advance(2.0f);
    EXPECT_EQ(stage.count("enemy_die"), 1) << "once";
    EXPECT_EQ(stage.object(kBossId), nullptr) << "gone once its death has played";

    int hiddenAt = -1, paidAt = -1;
    const auto& events = stage.events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].name == "show_boss_hp" && !events[i].payload.asBool() && hiddenAt < 0) hiddenAt = int(i);
        if (events[i].name == "enemy_die" && paidAt < 0) paidAt = int(i);
    }
    // An index still at -1 would pass the order check below, so the event must be proven to exist
    // first. The pay was already seen above.
    ASSERT_GE(hiddenAt, 0);
    EXPECT_LT(hiddenAt, paidAt);
    EXPECT_FLOAT_EQ(stage.events("update_boss_hp").back().payload.asFloat(), 0.0f);

    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // The defaults given to these three reads differ from the expected values, so a key that was
    // never written fails the test.
    EXPECT_EQ(settings.getStringForKey("name_boss_killed", ""), param.firstKillFlag) << "a first kill";
    EXPECT_EQ(settings.getIntegerForKey("map_kill_boss", -1), param.levelIndex);
    EXPECT_EQ(settings.getIntegerForKey("drop_gold_boss", 0), firstKillGold);
    // Every reward kind is settled: dropped on the map for the hero, or announced as none.
    const std::vector<std::pair<const char*, std::vector<int>>> kinds{{"recei_gold", {17}},
                                                                      {"recei_gem", {20}},
                                                                      {"recei_weapon", {1001, 1002, 1003, 1004}},
                                                                      {"recei_immortal", {11}},
                                                                      {"recei_check_point", {21}}};
    for (const auto& [event, types] : kinds) {
        std::size_t objects = 0;
        for (const int type : types) objects += objectsOfType(type).size();
        // For a gem, either one object of type 20 lies on the map or one event was sent, and both
        // give 1. A sum of 0 means the kind was forgotten, 2 that it was settled twice. The four
        // weapon types share a single drop.
        EXPECT_EQ(stage.count(event) + static_cast<int>(objects), 1) << event;
    }
}

// The level index runs through the zones in steps of eight: the fox's stage, zone 3 and stage 0 in
// the table above, gives 3 * 8 + 0 = 24, and the soul hook's gives 1 * 8 + 7 = 15.
INSTANTIATE_TEST_SUITE_P(FourBosses, BossKillTest,
                         ::testing::Values(BossKill{kSamurai, "boss1_first_killed", 7},
                                           BossKill{kSoulHook, "boss2_first_killed", 15},
                                           BossKill{kFox, "boss3_first_killed", 24},
                                           BossKill{kRansu, "boss4_first_killed", 40}));

}  // namespace
}  // namespace enemy_tests
