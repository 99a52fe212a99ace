// The stage scene's answers to the supporters and the bosses, on the real scene.

#include <gtest/gtest.h>

#include <string>

#include "src/enemies/EnemyGhost.h"
#include "src/scene/GameLayer.h"
#include "src/world/ConfigComponent.h"
#include "tests/game/enemies/SupporterFixture.h"

namespace supporter_tests {
namespace {

// Drives a running stage with broadcast events, or in the last test with a tap on a ghost, and
// checks what the scene changes in response. Results are read from the scene's own counters, its
// HUD labels, the stored settings, the quest progress and the logged reports. The map has to be
// loaded before an event is posted, and rewards that fly to the HUD need stage time before they
// can be checked. The strings below are the five kinds of settled reward that a boss win waits
// for.
const char* const kSettleEvents[] = {"recei_gold", "recei_gem", "recei_weapon", "recei_immortal", "recei_check_point"};

class GameLayerSupportersTest : public SupporterTest {
protected:
    GameLayerSupportersTest() { useQuests({16}); }
    // These settings live outside the scene, so what the boss test writes is put back here before
    // another test reads it.
    ~GameLayerSupportersTest() override {
        settings().setStringForKey("name_boss_killed", "");
        settings().setBoolForKey("boss2_first_killed", false);
        settings().setIntegerForKey("map_kill_boss", -1);
    }
    GameLayer* scene() const { return stage().scene(); }
    void post(const std::string& event, const engine::Value& value = engine::Value()) {
        BroadcastEvent::getInstance()->postEvent(event, value);
    }
    // With neither flag set the reward is lives. The single tick lets the scene act on the event,
    // but it is too short for a flying reward to land.
    void ghostReward(bool checkpoint, bool immortal, float x = 1500.0f, float y = 100.0f) {
        post("show_popup_immortal", engine::Value(engine::ValueMap{{"x", engine::Value(x)},
                                                                   {"y", engine::Value(y)},
                                                                   {"is_checkpoint", engine::Value(checkpoint)},
                                                                   {"is_immortal", engine::Value(immortal)}}));
        stage().tick();
    }
    std::vector<engine::Node*> checkpointsPlaced() const {
        std::vector<engine::Node*> found;
        for (engine::Node* child : stage().mapNode()->getChildren()) {
            auto* config = child->getComponent<ConfigComponent>(ConfigComponent::kName);
            // Type alone is not enough to count a node: the draw order of 50 is required too.
            // Children without a config component are skipped.
            if (config && config->getType() == GameLayer::kCheckPointType && child->getLocalZOrder() == 50) {
                found.push_back(child);
            }
        }
        return found;
    }
    static int lastRewardType() {
        // The newest report wins, and -1 means nothing was logged. The tests expect 0 for lives, 1
        // for an immortal and 2 for a checkpoint.
        const auto reports = logged("location_ghost_geisha_ev");
        return reports.empty() ? -1 : static_cast<int>(reports.back().parameter("location_ghost_geisha_ev_type").int64Value());
    }
};

TEST_F(GameLayerSupportersTest, TheFiveSettledRewardsOfABossWinTheStageAndRecordItsFirstKill) {
    loadAndSettle(floorMap());
    // The stored value is itself the key of the flag that the win turns on, which is why the same
    // string is read as a bool below.
    settings().setStringForKey("name_boss_killed", "boss2_first_killed");
    settings().setIntegerForKey("map_kill_boss", 15);
    for (int i = 0; i < 4; ++i) post(kSettleEvents[i]);
    post(kSettleEvents[0]);  // twice is still one kind
    // Five posts have been made but only four kinds, so this wait gives a win that counts posts
    // instead of kinds time to show.
    stage().advance(0.2f);
    EXPECT_FALSE(settings().getBoolForKey("boss2_first_killed")) << "four kinds of five";
    EXPECT_EQ(settings().getIntegerForKey("map_kill_boss"), 15);

    post(kSettleEvents[4]);
    stage().tick();
    EXPECT_TRUE(settings().getBoolForKey("boss2_first_killed"));
    EXPECT_EQ(settings().getIntegerForKey("map_kill_boss"), -1) << "nothing owed to the next launch";
}

TEST_F(GameLayerSupportersTest, EveryKillCounts) {
    loadAndSettle(floorMap());
    const int kills = scene()->_kills;
    post("enemy_die");
    post("enemy_die");
    // Read with no tick in between: the kill is counted while the event is being posted.
    EXPECT_EQ(scene()->_kills, kills + 2);
}

TEST_F(GameLayerSupportersTest, ACheckpointGhostsRewardIsACheckpointWhereItFloatedUnlessOneIsNear) {
    MapBuilder map = floorMap();
    place(map, 112, 60, 1500.0f, 70.0f, {{"check_point", "true"}, {"create_by_trigger", "true"}}, 100.0f);
    loadAndSettle(map);
    // The ghost must be there first, or its absence after the reward would prove nothing.
    ASSERT_NE(stage().mapNode()->getChildByName("ghost_ads_check_point"), nullptr);

    // Far from the map's last checkpoint, both flags: the checkpoint only.
    scene()->_lastCheckPointPoint = engine::Vec2(2000.0f, kFloorTop);
    const int immortals = Commons::getImmortal();
    ghostReward(true, true);
    ASSERT_EQ(checkpointsPlaced().size(), 1u);
    const auto* config = checkpointsPlaced().front()->getComponent<ConfigComponent>(ConfigComponent::kName);
    EXPECT_FLOAT_EQ(config->getFloat("x", 0), 1500.0f);
    EXPECT_FLOAT_EQ(config->getFloat("y", 0), 100.0f);
    EXPECT_EQ(stage().mapNode()->getChildByName("ghost_ads_check_point"), nullptr) << "the ghost goes";
    EXPECT_EQ(Commons::getImmortal(), immortals);
    EXPECT_EQ(lastRewardType(), 2);
    // A checkpoint that is really placed counts once for the quest; the refused one further down
    // leaves this at 1.
    EXPECT_EQ(questProgress(QuestTargetType::GHOST_SUPPORTER_AD), 1);

    // The hero stands by the map's last checkpoint: no second checkpoint there.
    scene()->_lastCheckPointPoint = stage().hero()->getPosition() + engine::Vec2(127.0f, -127.0f);
    // The offset is 127 on both axes, about 180 in a straight line, and the scene still treats the
    // hero as near.
    ghostReward(true, false);
    EXPECT_EQ(checkpointsPlaced().size(), 1u);
    EXPECT_EQ(questProgress(QuestTargetType::GHOST_SUPPORTER_AD), 1);
}

TEST_F(GameLayerSupportersTest, AnImmortalGhostGivesOneImmortalAndEndsTheLateDeathGhosts) {
    loadAndSettle(floorMap());
    engine::Node* revivalGhost = engine::Node::create();
    // The scene finds the ghost by name, so a bare node carrying that name is enough to show its
    // removal.
    revivalGhost->setName("ghost_2life_2");
    stage().mapNode()->addChild(revivalGhost);
    settings().setIntegerForKey("immortal_receive_day", 1);
    const int immortals = Commons::getImmortal();

    ghostReward(false, true);
    // The immortal is added within the tick of the reward, whereas its label catches up only after
    // the flight, hence the wait before the last check.
    EXPECT_EQ(Commons::getImmortal(), immortals + 1);
    EXPECT_EQ(settings().getIntegerForKey("immortal_receive_day"), 2);
    EXPECT_EQ(scene()->_ghostDeathCount, -1);
    EXPECT_EQ(stage().mapNode()->getChildByName("ghost_2life_2"), nullptr);
    EXPECT_EQ(lastRewardType(), 1);
    EXPECT_EQ(questProgress(QuestTargetType::GHOST_SUPPORTER_AD), 1);
    stage().advance(1.2f);
    EXPECT_EQ(WidgetText::getString(scene()->_textIMT), std::to_string(immortals + 1)) << "after the +1 has flown";
}

TEST_F(GameLayerSupportersTest, ALifeGhostGivesTwoLivesAfterTheirFlight) {
    loadAndSettle(floorMap());
    const int lives = scene()->_lives;
    ghostReward(false, false);
    // Lives work the other way round from immortals: the count itself changes only when the flight
    // ends.
    EXPECT_EQ(scene()->_lives, lives) << "still flying";
    EXPECT_EQ(lastRewardType(), 0);
    stage().advance(1.2f);
    EXPECT_EQ(scene()->_lives, lives + 2);
    EXPECT_EQ(WidgetText::getString(scene()->_textLife), "x" + std::to_string(lives + 2));
    EXPECT_TRUE(scene()->_twoLivesOfferTaken) << "no more life ghosts this run";
    // Unlike the checkpoint and immortal rewards, two lives add nothing to this quest.
    EXPECT_EQ(questProgress(QuestTargetType::GHOST_SUPPORTER_AD), 0);
}

TEST_F(GameLayerSupportersTest, AWalletChangedElsewhereShowsInTheHud) {
    loadAndSettle(floorMap());
    setWallet(1234, 7);
    Commons::addBomb(3);
    // The wallet and bombs were changed without telling the scene; this event makes it read them
    // again. The gold label groups thousands, so 1234 reads as 1,234.
    post("show_popup_geisha");
    stage().advance(0.6f);  // the counts run for half a second
    EXPECT_EQ(WidgetText::getString(scene()->_textGold), "1,234");
    EXPECT_EQ(WidgetText::getString(scene()->_textDiamond), "7");
    EXPECT_EQ(WidgetText::getString(scene()->_textBomb), std::to_string(Commons::getBomb()));
}

TEST_F(GameLayerSupportersTest, AGhostWatchedOnTheStageIsGrantedByTheScene) {
    MapBuilder map = floorMap();
    // The empty property list sets neither flag, so this ghost grants lives.
    place(map, 112, 60, 600.0f, 70.0f, {}, 150.0f);
    loadAndSettle(map);
    const int lives = scene()->_lives;
    startVideos(true);
    ASSERT_NE(supporter<EnemyGhost>(60), nullptr);
    // No event is posted by hand here: the tap, the video and the ghost have to lead to the
    // scene's grant by themselves, ending in the same two lives after the flight.
    tapNode(supporter<EnemyGhost>(60)->getTapButton());
    stage().advance(1.2f);
    EXPECT_EQ(scene()->_lives, lives + 2);
}

}  // namespace
}  // namespace supporter_tests
