// The stage scene's side of a run's end, on the real scene: deaths and revivals, the supporters
// they bring in, checkpoints, the last chance and the lose screen, the win, and the end-of-run
// report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/enemies/EnemyAI.h"
#include "src/progression/SkinManager.h"
#include "src/scene/LastChanceLayerNew.h"
#include "src/scene/LoseLayer.h"
#include "src/scene/LuckyChestLayer.h"
#include "src/scene/PauseLayer.h"
#include "src/scene/WinLayer.h"
#include "src/world/ConfigComponent.h"
#include "src/world/TestMapManager.h"
#include "tests/game/scene/RunEndFixture.h"

namespace run_end_tests {
namespace {

using engine::Value;
using engine::ValueMap;

// The two limits are 75 % and 70 % of the way to the gate. A death at 2300 is past both, while
// 2200 and 2150 lie between them and count for the geisha but not for the ghost.
constexpr float kGateX = 3000.0f;  // late deaths: from 2250; the geisha's count: from 2100

// The tests bring a run to its end in two ways: by posting the hero's death events straight to the
// scene, which allows an exact x, or by really killing the hero until a screen opens over the
// stage. They then compare the scene's counters, the saved settings, the wallet and the logged
// reports. Scene counters are set after loading, because they belong to the scene that loading
// builds.
class GameLayerRunEndTest : public RunEndTest {
protected:
    // The quest that counts deaths is in play before a scene is built, so questProgress has a
    // value to report.
    GameLayerRunEndTest() { useQuests({static_cast<int>(QuestTargetType::DIE)}); }

    // The scene's answer to a death at x: the hero's node stands there when "player_die" comes.
    void dieAt(float x) {
        // No frame runs between the move and the event, so nothing can shift the node again before
        // the scene reads its x.
        scene()->_heroNode->setPositionX(x);
        post("player_die");
    }
    // A death at x and the end of its animation: the hero revives where the stage revives it.
    void dieAndReviveAt(float x) {
        // The two events follow each other without a frame between them, so a series of deaths
        // needs no waiting for animations or for the revival's immunity.
        dieAt(x);
        post("player_end_anim_die");
    }
    static Value point(float x, float y) { return Value(ValueMap{{"x", Value(x)}, {"y", Value(y)}}); }
    engine::Node* supporter(const char* name) const { return stage().mapNode()->findChildByName(name); }
    // Returns a copy of what has been logged so far under this exact name; reports of test maps go
    // under another one and do not appear here.
    std::vector<cloud::analytics::LoggedEvent> reports() const { return logged("level_up"); }
    // Kills the hero (again once the revival's immunity is over) until the stage asks what comes
    // after its lives.
    void killUntilLivesGone() {
        // The condition also does the work: each frame it closes an interstitial, strikes the hero
        // if it can be killed, and looks at the top screen. Ten seconds is the limit, after which
        // the test fails.
        ASSERT_TRUE(stage().tickUntil(
            [this] {
                simulation().flush();  // the interstitial closes
                // A hero already dying or still immune is left alone, so each kill is a separate
                // death that costs its own life.
                if (hero() && !hero()->isPlayerDie() && !hero()->isImmortal()) killHero();
                // Any screen over the stage ends the wait, be it the last chance or the lose
                // screen, so callers check which one came.
                return topName() != GameLayer::kSceneName;
            },
            10.0f));
    }
};

TEST_F(GameLayerRunEndTest, TheDeathTileIsTheHerosXInWholeTilesRoundedHalfUp) {
    // Tiles are 32 wide: 47 / 32 is 1.47 and gives 1, 48 / 32 is exactly 1.5 and gives 2, and -10
    // / 32 is -0.31 and gives 0 instead of a negative tile.
    for (const auto& [x, tile] : std::vector<std::pair<float, int>>{{47.0f, 1}, {48.0f, 2}, {-10.0f, 0}, {0.0f, 0}}) {
        SCOPED_TRACE(x);
        freshStage();
        loadAndSettle(floorMap());
        // -1 stands for no death yet, which keeps it apart from a death on tile 0. A fresh stage
        // per case brings it back.
        EXPECT_EQ(scene()->_deathTile, -1);
        dieAt(x);
        EXPECT_EQ(scene()->_deathTile, tile);
    }
}

TEST_F(GameLayerRunEndTest, ADeathTakesOneLifeHowEverOftenItIsReported) {
    startAds();
    loadAndSettle(floorMap());
    // With one life, the first report uses up the last one; a second one counted by mistake would
    // show as -1 lives or two deaths.
    scene()->_lives = 1;
    const int interstitials = interstitialsShown();
    dieAt(500.0f);
    post("player_die");
    EXPECT_EQ(scene()->_lives, 0);
    EXPECT_EQ(scene()->_deaths, 1);
    EXPECT_EQ(questProgress(QuestTargetType::DIE), 1);
    EXPECT_EQ(WidgetText::getString(scene()->_textLife), "x0");
    EXPECT_FALSE(hero()->isEnabled());
    EXPECT_FALSE(scene()->_btnMove->isVisible());
    post("player_end_anim_die");
    // The repeated end of the animation must not bring a second interstitial or stack another last
    // chance on the first.
    post("player_end_anim_die");
    settle();
    EXPECT_EQ(interstitialsShown(), interstitials + 1);
    EXPECT_EQ(screenNames(), (std::vector<std::string>{GameLayer::kSceneName, LastChanceLayerNew::kSceneName}));
}

TEST_F(GameLayerRunEndTest, LateDeathsCountTowardsTheGhostAndAnEarlierOneStartsAgain) {
    loadAndSettle(floorMap(200.0f, 120, kGateX));
    scene()->_lives = 10;
    for (int i = 0; i < 3; ++i) dieAndReviveAt(2300.0f);
    EXPECT_EQ(scene()->_ghostDeathCount, 2) << "it stops at 2";
    // 2200 is short of the ghost's 2250, so the count drops from 2 to 0 instead of staying where
    // it was.
    dieAndReviveAt(2200.0f);
    EXPECT_EQ(scene()->_ghostDeathCount, 0);

    // After the ghost's immortal was taken: a late death takes its offer away, an early one keeps
    // the count where it is.
    engine::Node* offer = engine::Node::create();
    // A bare node with this name is enough, since the scene finds the ghost's offer by name when
    // it takes it away.
    offer->setName("ghost_immortal");
    stage().mapNode()->addChild(offer);
    scene()->_ghostDeathCount = -1;
    dieAndReviveAt(100.0f);
    EXPECT_EQ(scene()->_ghostDeathCount, -1);
    EXPECT_NE(supporter("ghost_immortal"), nullptr);
    dieAndReviveAt(2300.0f);
    stage().tick();
    EXPECT_EQ(scene()->_ghostDeathCount, -1);
    EXPECT_EQ(supporter("ghost_immortal"), nullptr);
}

TEST_F(GameLayerRunEndTest, TheGhostAfterTwoLateDeathsComesToARevivalBeyondTheSpawn) {
    struct Case {
        const char* name;
        float reviveX;
        int immortals;
        int draw;
        bool twoLivesTaken;
        bool ghost;
        bool immortalOffer;
    };
    // The ghost needs a revival beyond the spawn at 200 and something to give. A draw up to 70
    // brings the immortal unless the hero already has six, and the two lives are on offer until
    // they have been taken. With six immortals and the lives taken nothing is left, so no ghost
    // comes.
    const Case cases[] = {
        {"at the spawn", 200.0f, 0, 10, false, false, false},
        {"draw 70", 1500.0f, 0, 70, false, true, true},
        {"draw 71", 1500.0f, 0, 71, false, true, false},
        {"six immortals", 1500.0f, 6, 10, false, true, false},
        {"six immortals, two lives taken", 1500.0f, 6, 10, true, false, false},
        {"draw 10, two lives taken", 1500.0f, 0, 10, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshStage();
        loadAndSettle(floorMap(200.0f, 120, kGateX));
        setWallet(0, 0);
        // Using up whatever is there and then adding the case's number sets the count exactly,
        // whatever earlier cases left.
        Commons::useImmortal(Commons::getImmortal());
        Commons::addImmortal(c.immortals);
        scene()->_lives = 10;
        // Stands for a checkpoint reached earlier; the hero revives here and not where it died.
        scene()->_revivePoint = engine::Vec2(c.reviveX, kFloorTop);
        scene()->_twoLivesOfferTaken = c.twoLivesTaken;
        // One late death is already counted, so the single death below makes the two that call the
        // ghost.
        scene()->_ghostDeathCount = 1;
        // Queued after loading, so that building the stage cannot use up the draw meant for the
        // ghost.
        queueDraw(c.draw);
        dieAndReviveAt(2300.0f);
        EXPECT_EQ(supporter("ghost_2life_2"), nullptr) << "not before a second";
        stage().advance(1.1f);
        engine::Node* ghost = supporter("ghost_2life_2");
        ASSERT_EQ(ghost != nullptr, c.ghost);
        EXPECT_EQ(scene()->_ghostBroughtIn, c.ghost);
        if (!ghost) continue;
        // One late death has brought the geisha's count to 2 along with the ghost, where deaths
        // alone need two.
        EXPECT_EQ(scene()->_geishaCount, 2);
        auto* config = ghost->getComponent<ConfigComponent>(ConfigComponent::kName);
        ASSERT_NE(config, nullptr);
        // The default of false makes a ghost without the key read as one that offers no immortal.
        EXPECT_EQ(config->getBool("immortal", false), c.immortalOffer);
        EXPECT_FLOAT_EQ(config->getFloat("x", 0.0f), c.reviveX);
    }
}

TEST_F(GameLayerRunEndTest, TheGeishaComesAfterThreeLateDeathsWithLivesLeft) {
    loadAndSettle(floorMap(200.0f, 120, kGateX));
    scene()->_lives = 10;
    scene()->_revivePoint = engine::Vec2(1500.0f, kFloorTop);
    // Near the end (70 % of the way) but not late enough for the ghost.
    for (int i = 0; i < 2; ++i) dieAndReviveAt(2150.0f);
    EXPECT_EQ(scene()->_geishaCount, 2);
    EXPECT_EQ(supporter("geisha_sal"), nullptr);
    dieAndReviveAt(2150.0f);
    stage().tick();
    engine::Node* geisha = supporter("geisha_sal");
    ASSERT_NE(geisha, nullptr);
    // -99 marks the geisha as already brought in. The next death leaves the value as it is, so she
    // comes once per stage.
    EXPECT_EQ(scene()->_geishaCount, -99);
    // She is placed 10 to the right of the revival point at 1500.
    EXPECT_FLOAT_EQ(geisha->getComponent<ConfigComponent>(ConfigComponent::kName)->getFloat("x", 0.0f), 1510.0f);
    dieAndReviveAt(2150.0f);
    EXPECT_EQ(scene()->_geishaCount, -99);
}

TEST_F(GameLayerRunEndTest, TheLastCheckpointBringsOneTwoLivesGhostToAHeroShortOfLives) {
    MapBuilder map = floorMap(200.0f, 120, kGateX);
    // The farther checkpoint is put into the map first, so the check on 2400 shows that the last
    // one is chosen by its x and not by its order in the map.
    map.object(GameLayer::kCheckPointType, 20, 2400.0f, kFloorTop, 64, 128);
    map.object(GameLayer::kCheckPointType, 21, 1200.0f, kFloorTop, 64, 128);
    loadAndSettle(map);
    ASSERT_EQ(scene()->_lastCheckPointPoint.x, 2400.0f);
    // An earlier checkpoint, or three lives: no ghost.
    post("check_point", point(1200.0f, kFloorTop));
    scene()->_lives = 3;
    post("check_point", point(2400.0f, kFloorTop));
    // One wait covers both posts, since a ghost called by either would have appeared after a
    // second.
    stage().advance(1.2f);
    EXPECT_EQ(scene()->_revivePoint, engine::Vec2(2400.0f, kFloorTop));
    EXPECT_EQ(supporter("ghost_2life_1"), nullptr);

    scene()->_lives = 2;
    post("check_point", point(2400.0f, kFloorTop));
    // 0.9 seconds is just short of the ghost's delay of one second, and the 0.2 that follow carry
    // the time past it.
    stage().advance(0.9f);
    EXPECT_EQ(supporter("ghost_2life_1"), nullptr) << "after a second";
    stage().advance(0.2f);
    ASSERT_NE(supporter("ghost_2life_1"), nullptr);
    // Touched again: still the one ghost.
    post("check_point", point(2400.0f, kFloorTop));
    stage().advance(1.2f);
    int ghosts = 0;
    // Counted by hand because a lookup by name returns one node and would not reveal a second
    // ghost.
    for (engine::Node* child : stage().mapNode()->getChildren()) ghosts += child->getName() == "ghost_2life_1" ? 1 : 0;
    EXPECT_EQ(ghosts, 1);
    // This flag belongs to the ghost brought by late deaths; the checkpoint's ghost leaves it
    // alone, so the other one can still come.
    EXPECT_FALSE(scene()->_ghostBroughtIn);
}

TEST_F(GameLayerRunEndTest, FiveLastChancesWithFallingIndexesThenTheLoseScreen) {
    startAds();
    loadAndSettle(floorMap());
    scene()->_lives = 1;
    // The offer's index equals the chances left, 5 down to 1, and each purchase lowers the scene's
    // count by one.
    for (int index = 5; index >= 1; --index) {
        SCOPED_TRACE(index);
        killUntilLivesGone();
        auto* offer = top<LastChanceLayerNew>();
        ASSERT_NE(offer, nullptr) << topName();
        EXPECT_EQ(offer->getIndex(), index);
        // Bought with a single life, so the hero's next death ends the lives again and leads to
        // the following offer.
        offer->purchaseLife(LastChanceLayerNew::GOLD, 1);
        stage().tick();
        EXPECT_EQ(topName(), GameLayer::kSceneName);
        EXPECT_EQ(scene()->_lives, 1);
        EXPECT_EQ(scene()->_lastChanceCount, index - 1);
        EXPECT_TRUE(hero()->isPlayerRevival());
    }
    EXPECT_EQ(reports().size(), 5u) << "each revival through the offer reports the attempt";
    for (const auto& report : reports()) EXPECT_EQ(number(report, "level_up_value"), 0);
    EXPECT_EQ(number(reports().back(), "level_up_action"), LastChanceLayerNew::GOLD);
    // A streak of two wins is put in place so that its reset to 0 by the lost run can be seen.
    settings().setIntegerForKey("index_pass", 2);
    // The chances are used up now, so the same death leads straight to the lose screen and adds a
    // sixth report.
    killUntilLivesGone();
    EXPECT_EQ(topName(), LoseLayer::kSceneName);
    EXPECT_EQ(reports().size(), 6u);
    EXPECT_EQ(settings().getIntegerForKey("index_pass", -1), 0);
}

TEST_F(GameLayerRunEndTest, ARefusedLastChanceIsReportedOnceAndShowsTheLoseScreen) {
    loadAndSettle(floorMap());
    settings().setIntegerForKey("index_pass", 3);
    scene()->_lives = 1;
    killUntilLivesGone();
    ASSERT_EQ(topName(), LastChanceLayerNew::kSceneName);
    // Closing the offer counts as refusing it: the run is reported as lost with REFUSED as its
    // action, and the lose screen follows.
    top<LastChanceLayerNew>()->closePopup();
    stage().tick();
    EXPECT_EQ(topName(), LoseLayer::kSceneName);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(number(reports()[0], "level_up_value"), 0);
    EXPECT_EQ(number(reports()[0], "level_up_action"), LastChanceLayerNew::REFUSED);
    EXPECT_EQ(settings().getIntegerForKey("index_pass", -1), 0);
    // A late outcome, or a victory under the lose screen, changes nothing.
    post("last_chance", Value(ValueMap{{"type", Value(LastChanceLayerNew::GOLD)}, {"lives", Value(1)}}));
    post("victory");
    stage().tick();
    EXPECT_EQ(topName(), LoseLayer::kSceneName);
    EXPECT_EQ(reports().size(), 1u);
    // The late purchase carried one life; had it been accepted, this would read 1.
    EXPECT_EQ(scene()->_lives, 0);
}

TEST_F(GameLayerRunEndTest, PayingWithGemsOrAVideoRaisesTheBossDropChancesForTheStage) {
    struct Case {
        int type;
        int gemChance, itemChance;
    };
    // The chances start at 20 for gems and 5 for items, as the gold case shows. A video doubles
    // the first to 40, gems double the second to 10, and neither touches the other.
    for (const Case& c : {Case{LastChanceLayerNew::VIDEO, 40, 5}, Case{LastChanceLayerNew::GEMS, 20, 10},
                          Case{LastChanceLayerNew::GOLD, 20, 5}}) {
        SCOPED_TRACE(c.type);
        // The raised chances last for the stage, so each case needs a new one to start from the
        // base values.
        freshStage();
        loadAndSettle(floorMap());
        scene()->_lives = 1;
        killUntilLivesGone();
        top<LastChanceLayerNew>()->purchaseLife(c.type, 1);
        stage().tick();
        EXPECT_EQ(hero()->bossGemChance, c.gemChance);
        EXPECT_EQ(hero()->bossItemChance, c.itemChance);
    }
}

TEST_F(GameLayerRunEndTest, TheWinIsOneReportOneScreenAndOneMoreWinInARow) {
    loadAndSettle(floorMap());
    // One earlier win makes the expected value 2; had the second victory counted as well, it would
    // be 3.
    settings().setIntegerForKey("index_pass", 1);
    // Any value other than -1 would do here, so that the clearing by the win is visible.
    settings().setIntegerForKey("map_kill_boss", 12);
    post("victory");
    post("victory");
    stage().tick();
    EXPECT_EQ(screenNames(), (std::vector<std::string>{GameLayer::kSceneName, WinLayer::kSceneName}));
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(number(reports()[0], "level_up_value"), 1);
    EXPECT_EQ(settings().getIntegerForKey("index_pass", 0), 2);
    EXPECT_EQ(settings().getIntegerForKey("map_kill_boss", 0), -1);
    EXPECT_FALSE(scene()->_btnMove->isVisible());
    // The five boss rewards arriving afterwards win nothing more.
    for (const char* event : {"recei_gold", "recei_gem", "recei_weapon", "recei_immortal", "recei_check_point"}) post(event);
    stack->popLayer();
    // With the win screen gone, this frame would let a second win open its screen if the late
    // rewards had started one.
    stage().tick();
    EXPECT_EQ(reports().size(), 1u);
    EXPECT_EQ(topName(), GameLayer::kSceneName);
}

TEST_F(GameLayerRunEndTest, TheLuckyChestComesFromTheThirdWinInARowWhenAVideoIsReady) {
    struct Case {
        int winsBefore;
        int coin;
        bool videoReady;
        bool chest;
        int winsAfter;
    };
    // Two wins before make this the third, where the coin decides: 1 brings the chest, 0 does not.
    // From three wins before, the coin no longer matters. A chest sets the streak back to 0;
    // without one it grows by one, also when no video is ready, as in 3 to 4.
    const Case cases[] = {{0, 1, true, false, 1}, {2, 1, true, true, 0}, {2, 0, true, false, 3},
                          {3, 0, true, true, 0},  {5, 0, true, true, 0}, {3, 1, false, false, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.winsBefore << " wins, coin " << c.coin << ", video " << c.videoReady);
        freshStage();  // ads not started
        if (c.videoReady) startAds();
        loadAndSettle(floorMap());
        settings().setIntegerForKey("index_pass", c.winsBefore);
        // The log keeps the reports of earlier cases, so the check is for one more than before and
        // not for a fixed number.
        const std::size_t reported = reports().size();
        // The coin, then the chest's gems (left over when no chest comes).
        engine::RandomEngine::getInstance().clearQueued();
        // The order matters: the first value goes to the coin and the second to the chest's gems.
        // Leftovers were cleared above because an unused 17 would otherwise be taken for the next
        // coin.
        queueDraw(c.coin);
        queueDraw(17);
        post("victory");
        stage().tick();
        EXPECT_EQ(topName(), c.chest ? LuckyChestLayer::kSceneName : WinLayer::kSceneName);
        EXPECT_EQ(settings().getIntegerForKey("index_pass", -1), c.winsAfter);
        if (c.chest) {
            EXPECT_EQ(top<LuckyChestLayer>()->getGems(), 17);
            EXPECT_FALSE(scene()->_btnPause->isEnabled());
            EXPECT_FALSE(scene()->_btnBoosterQuickly->isVisible());
            EXPECT_FALSE(scene()->_textBoosterQuickly->isVisible());
        }
        EXPECT_EQ(reports().size(), reported + 1);
    }
}

TEST_F(GameLayerRunEndTest, TheChestOpenedOrClosedHandsOverToTheWinScreenWithItsGems) {
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "opened" : "closed");
        freshStage();
        startAds();
        loadAndSettle(floorMap());
        // The wallet's 5 gems and the stage's 2 are set apart so that the checks can tell them
        // from each other: opening adds 12 to both, giving 17 and 14, and closing leaves 5 and 2.
        setWallet(0, 5);
        scene()->_gems = 2;
        settings().setIntegerForKey("index_pass", 3);
        // With three wins before, the chest comes whatever the coin, but the coin is still drawn
        // first, so a value for it has to precede the gems.
        queueDraw(0);
        queueDraw(12);
        post("victory");
        stage().tick();
        auto* chest = top<LuckyChestLayer>();
        ASSERT_NE(chest, nullptr);
        // The cast gives both branches of the conditional one common pointer type, as the two
        // buttons are of different widget classes.
        press(open ? static_cast<engine::ui::Widget*>(chest->getOkButton()) : chest->getCloseButton());
        ASSERT_TRUE(stage().tickUntil([this] { return topName() == WinLayer::kSceneName; }, 10.0f));
        const int gems = open ? 12 : 0;
        EXPECT_EQ(Commons::getCurrentGem(), 5 + gems);
        EXPECT_EQ(scene()->_gems, 2 + gems);
        EXPECT_EQ(WidgetText::getString(scene()->_textDiamond), std::to_string(5 + gems));
        EXPECT_EQ(screenNames(), (std::vector<std::string>{GameLayer::kSceneName, WinLayer::kSceneName}));
        auto* win = top<WinLayer>();
        // The win screen's line shows the gems of this run, including the chest's, and not the
        // wallet's total.
        EXPECT_EQ(WidgetText::getString(win->_iconLines[1]->getChildByName("textValue")), std::to_string(2 + gems));
    }
}

TEST_F(GameLayerRunEndTest, TheFiveBossRewardsWinTheStageWithItsFirstKillRecordedFirst) {
    loadAndSettle(floorMap());
    // The setting holds the name of another key. The win reads that name and sets the flag it
    // points to, which is what the first expectation checks.
    settings().setStringForKey("name_boss_killed", "boss2_first_killed");
    for (const char* event : {"recei_gold", "recei_gem", "recei_weapon", "recei_immortal", "recei_check_point"}) post(event);
    stage().tick();
    EXPECT_TRUE(settings().getBoolForKey("boss2_first_killed", false));
    EXPECT_EQ(topName(), WinLayer::kSceneName);
    EXPECT_EQ(reports().size(), 1u);
}

TEST_F(GameLayerRunEndTest, TheSamuraiKilledOnTheFirstBossStageWinsItWhenItsLastRewardIsTaken) {
    // Indexes start at zero, so stage 7 belongs to the map 1_8.
    playStage(0, 7);
    ASSERT_TRUE(stage().loadMap("maps/1_8.tmx"));
    engine::Node* bossNode = stage().object(5);
    ASSERT_NE(bossNode, nullptr);
    auto* boss = bossNode->getComponent<EnemyAI>(PhysicsComponent::kName);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(boss->isBoss());
    // The duration is far longer than the fight, so the boss cannot kill the hero and end the run
    // before the rewards are taken.
    hero()->takeBuff({PlayerBuff::Immortal, 1e9f}, false);
    // Brought to the boss, the hero strikes until it dies and has paid out.
    placeHero(bossNode->getPosition() - engine::Vec2(120.0f, 0.0f));
    ASSERT_TRUE(stage().tickUntil(
        [&] {
            if (boss->_deathStarted) return true;
            HitInfo hit;
            hit.damage = 50;
            hit.hitType = HitType::Sword;
            // A strike every sixth frame goes straight to the boss without the hero's own attack,
            // and they stop as soon as its death has begun.
            if (stage().frame() % 6 == 0) boss->hit(hit, engine::Vec2::ZERO);
            return false;
        },
        30.0f));
    ASSERT_TRUE(stage().tickUntil([&] { return stage().saw("enemy_die"); }, 5.0f));
    // Gives the rewards time to come out before they are collected; the stage must still be on top
    // afterwards, since killing the boss alone does not win it.
    stage().advance(1.0f);
    EXPECT_EQ(settings().getStringForKey("name_boss_killed", ""), "boss1_first_killed");
    EXPECT_FALSE(settings().getBoolForKey("boss1_first_killed", false)) << "recorded by the win";
    EXPECT_EQ(topName(), GameLayer::kSceneName) << "the rewards lie on the stage";

    // The hero takes each reward left on the stage; the one that completes the five wins.
    std::vector<engine::RefPtr<engine::Node>> rewards;
    for (engine::Node* child : stage().mapNode()->getChildren()) {
        auto* config = child->getComponent<ConfigComponent>(ConfigComponent::kName);
        // Children without a config get -1, which matches none of the reward types.
        const int type = config ? config->getType() : -1;
        if (type == 17 || type == 20 || type == 11 || type == 21 || (type >= 1001 && type <= 1004)) {
            rewards.emplace_back(child);
        }
    }
    ASSERT_FALSE(rewards.empty());
    for (const auto& reward : rewards) {
        // The win may come before the list is finished; from then on the remaining rewards are
        // left where they lie.
        if (topName() != GameLayer::kSceneName) break;
        EXPECT_TRUE(reports().empty()) << "no win before the last reward";
        placeHero(reward->getPosition());
        stage().advance(0.5f);
    }
    ASSERT_TRUE(stage().tickUntil([this] { return topName() == WinLayer::kSceneName; }, 3.0f))
        << testing::PrintToString(screenNames());
    EXPECT_TRUE(settings().getBoolForKey("boss1_first_killed", false));
    EXPECT_EQ(settings().getIntegerForKey("map_kill_boss", 0), -1);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(number(reports()[0], "level_up_value"), 1);
    EXPECT_EQ(screenNames(), (std::vector<std::string>{GameLayer::kSceneName, WinLayer::kSceneName}));
}

TEST_F(GameLayerRunEndTest, TheReportCarriesTheRunInItsTwentyTwoParameters) {
    loadAndSettle(floorMap());
    Analytics::Property::setCurrentLevel(101);
    scene()->_lives = 5;
    // Gives the report one death and a finishing tile of 2, from 48 / 32 rounded up.
    dieAndReviveAt(48.0f);
    for (int i = 0; i < 3; ++i) post("recive_token");
    post("enemy_die");
    // Gold is reported in whole units of 500 with the rest dropped: 1499 gives 2, and the wallet's
    // 2600 gives 5. The play time is cut in the same way, from 12.9 to 12.
    scene()->_gold = 1499;
    scene()->_goldMirror = 1000;
    scene()->_dashUses = 4;
    scene()->_invisibleUses = 2;
    scene()->_playTime = 12.9f;
    setWallet(2600, 0);
    EXPECT_EQ(settings().getIntegerForKey("amount_token", 0), 3);
    EXPECT_EQ(WidgetText::getString(scene()->_textToken), "3");
    post("victory");
    // Kept in a variable because report refers into it; a reference into the temporary list would
    // dangle after this statement.
    const auto all = reports();
    ASSERT_EQ(all.size(), 1u);
    const auto& report = all[0];
    std::vector<std::string> names;
    for (const auto& [name, value] : report.parameters) names.push_back(name);
    // The lists are compared in order, so a parameter that is renamed, moved, added or dropped
    // fails here even when its value is right.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "level", "level_up_new_save", "level_up_new_save_hardcore", "level_up_highest_level",
                         "level_up_value", "level_up_play_time", "level_up_character_name", "level_up_shuriken_name",
                         "level_up_action", "level_up_kills", "level_up_scrolls", "level_up_slashes",
                         "level_up_invisible", "level_up_golds_before_level", "level_up_golds", "level_up_all_golds",
                         "level_up_dies", "level_up_finished_location", "level_up_invisible_skill_level",
                         "level_up_slash_skill_level", "level_up_shuriken_skill_level",
                         "level_up_character_skill_level"}));
    EXPECT_EQ(number(report, "level"), 101);
    EXPECT_EQ(number(report, "level_up_play_time"), 12);
    EXPECT_EQ(report.parameter("level_up_character_name").stringValue(), SkinManager::getInstance()->getCurrentSkinCharacter());
    EXPECT_EQ(number(report, "level_up_kills"), 1);
    EXPECT_EQ(number(report, "level_up_scrolls"), 3);
    EXPECT_EQ(number(report, "level_up_slashes"), 4);
    EXPECT_EQ(number(report, "level_up_invisible"), 2);
    EXPECT_EQ(number(report, "level_up_golds_before_level"), 2);
    EXPECT_EQ(number(report, "level_up_golds"), 2);
    EXPECT_EQ(number(report, "level_up_all_golds"), 5);
    EXPECT_EQ(number(report, "level_up_dies"), 1);
    EXPECT_EQ(number(report, "level_up_finished_location"), 2);
}

TEST_F(GameLayerRunEndTest, GoldUnderFiveHundredReportsNone) {
    loadAndSettle(floorMap());
    // The highest amount that is still below one unit of 500.
    scene()->_gold = 499;
    post("victory");
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(number(reports()[0], "level_up_golds"), 0);
    // No one died in this run, so the tile keeps its starting value of -1.
    EXPECT_EQ(number(reports()[0], "level_up_finished_location"), -1);
}

TEST_F(GameLayerRunEndTest, AStageWonBeforeCountsOneReplayPerScene) {
    StageData won;
    won.isUnlocked = won.isFinished = true;
    won.countRePlay = 4;
    // Stored before loading, so the scene finds a stage that was already won, with 4 replays
    // behind it.
    StageManager::getInstance()->setStageData(0, 0, won, false);
    loadAndSettle(floorMap());
    scene()->_lives = 1;
    killUntilLivesGone();
    // The revival sends the scene's first report and the win its second. Both carry 5, because the
    // replay is counted once for the scene and not once per report.
    top<LastChanceLayerNew>()->purchaseLife(LastChanceLayerNew::VIDEO, 1);
    stage().tick();
    post("victory");
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(number(reports()[0], "level_up_new_save"), 5);
    EXPECT_EQ(number(reports()[1], "level_up_new_save"), 5);
    EXPECT_EQ(StageManager::getInstance()->getStageData(0, 0).countRePlay, 5);

    // The first win of a stage leaves its count alone.
    freshStage();
    // A stage not won before, so this win is its first and is reported with a count of 0.
    playStage(0, 4);
    loadAndSettle(floorMap());
    post("victory");
    EXPECT_EQ(number(reports().back(), "level_up_new_save"), 0);
}

TEST_F(GameLayerRunEndTest, ADownloadedTestMapIsReportedWithItsVersionLast) {
    loadAndSettle(floorMap());
    StageManager::getInstance()->_isTestMap = true;
    TestMapManager::getInstance()->_version = 7;
    post("victory");
    // Both managers outlive the test, so they are put back right after the post and before the
    // assertions, where a failing one would leave the test early.
    StageManager::getInstance()->_isTestMap = false;
    TestMapManager::getInstance()->_version = 0;
    EXPECT_TRUE(reports().empty());
    const auto tested = logged("level_up_test");
    ASSERT_EQ(tested.size(), 1u);
    // The 22 usual parameters plus the map's version.
    ASSERT_EQ(tested[0].parameters.size(), 23u);
    EXPECT_EQ(tested[0].parameters.back().first, "level_up_test_map_version");
    EXPECT_EQ(number(tested[0], "level_up_test_map_version"), 7);
}

TEST_F(GameLayerRunEndTest, TheBackKeyPausesTheStageUnlessTheBossFightHidThePause) {
    loadAndSettle(floorMap());
    // Hides the pause button as the boss fight does; the back key follows that button and so does
    // nothing here.
    post("diable_btn_pause");
    engine.pressBack();
    stage().tick();
    EXPECT_EQ(topName(), GameLayer::kSceneName);
    // The same key on a new stage with the button in place, which shows that the hidden button was
    // what stopped it.
    freshStage();
    loadAndSettle(floorMap());
    engine.pressBack();
    stage().tick();
    EXPECT_EQ(topName(), PauseLayer::kSceneName);
}

}  // namespace
}  // namespace run_end_tests
