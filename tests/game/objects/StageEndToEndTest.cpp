#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sdk/java/JavaSimulation.h"
#include "src/objects/HideGround.h"
#include "src/objects/DropGround.h"
#include "src/objects/ActivateLever.h"
#include "src/progression/Commons.h"
#include "src/progression/StageManager.h"
#include "src/scene/TutorialManager.h"
#include "src/services/Admob.h"
#include "src/ui/BaseButton.h"
#include "src/ui/DialogLayer.h"
#include "src/ui/LayerManager.h"
#include "tests/game/objects/LevelObjectFixture.h"

namespace objects_tests {
namespace {

// The sample stages played as a player would, by touch commands, with the ads of a fresh device,
// by a player who has closed every tutorial once (a tutorial pauses the stage until touched).
class StageEndToEndTest : public LevelObjectTest {
protected:
    StageEndToEndTest() {
        for (int lesson : {1, 2, 12, 13, 14, 15, 16, 17, 18}) TutorialManager::getInstance()->setTutorial(lesson, false);
        simulation().reset();
        corvane::admob::resetForTesting();
        simulation().setConfig({});
        corvane::admob::init(false, false);
        settle();
    }
    ~StageEndToEndTest() override {
        settle();
        corvane::admob::resetForTesting();
        simulation().reset();
    }
    static sdk::java::JavaSimulation& simulation() { return sdk::java::JavaSimulation::getInstance(); }
    // The outside threads' reports handed to the engine thread.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            simulation().flush();
            engine.tick(0.0f);
        }
    }
    bool loadStage(const std::string& name) {
        return stage.loadMap(testing_support::TestEngine::sourcePath("assets/maps/" + name + ".tmx"));
    }
    float heroX() const { return hero()->getPosition().x; }
    // Runs right until the hero passes x, throwing at whatever lies ahead every half second from
    // `throwFrom` on; false when the hero does not get there in time.
    bool runTo(float x, float throwFrom = 1e9f, float maxSeconds = 8.0f) {
        stage.send(EventId::MOVE_RIGHT);
        float sinceThrow = 1.0f;
        for (float t = 0.0f; t < maxSeconds; t += 1.0f / 60.0f) {
            if (heroX() >= x) return true;
            if (heroX() >= throwFrom && sinceThrow >= 0.5f) {
                stage.send(EventId::ATTACK);
                sinceThrow = 0.0f;
            }
            stage.tick();
            sinceThrow += 1.0f / 60.0f;
        }
        return heroX() >= x;
    }
    std::vector<std::string> record() const {
        std::vector<std::string> names;
        for (const auto& event : stage.events()) names.push_back(event.name);
        return names;
    }
};

TEST_F(StageEndToEndTest, TheFirstStageFromSpawnToVictory) {
    engine::RandomEngine::getInstance().seed(11);
    ASSERT_TRUE(loadStage("1_1"));
    stage.advance(0.5f);
    // Throwing at the wood box on the way, then one jump over the pit.
    ASSERT_TRUE(runTo(880, 560)) << heroX();
    // The box gives gold (a bag, picked up on the way) or gems.
    EXPECT_EQ(stage.count("drop_gold") + stage.count("drop_gem"), 1);
    stage.send(EventId::JUMP);
    ASSERT_TRUE(runTo(1300)) << heroX();
    EXPECT_EQ(stage.count("check_point"), 1);
    EXPECT_EQ(stage.count("player_die"), 0);
    // Past the lumberjack and the second box, throwing.
    ASSERT_TRUE(runTo(2600, 1900)) << heroX();
    stage.send(EventId::MOVE_RIGHT);
    ASSERT_TRUE(stage.tickUntil([this] { return stage.saw("end_point"); }, 3.0f));
    // The end animation shows an interstitial; its closing wins the stage.
    ASSERT_TRUE(stage.tickUntil(
        [this] {
            simulation().flush();
            return stage.saw("victory");
        },
        10.0f));

    const std::vector<std::string> seen = record();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "recive_token"), 3);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "check_point"), 2);
    // The first box's content, the map's gold and the second box's gems.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "drop_gold") + std::count(seen.begin(), seen.end(), "drop_gem"), 3);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "player_die"), 0);
    const auto endPoint = std::find(seen.begin(), seen.end(), "end_point");
    EXPECT_NE(std::find(endPoint, seen.end(), "victory"), seen.end());
    EXPECT_TRUE(stage.won);
    EXPECT_FALSE(simulation().ads(sdk::java::AdKind::Interstitial).empty());
}

TEST_F(StageEndToEndTest, TheShowcaseStageLeverBridgeAndHiddenPassage) {
    ASSERT_TRUE(loadStage("1_2"));
    StageManager* stages = StageManager::getInstance();
    ASSERT_EQ(stages->_tileLayers.size(), 5u);
    engine::RefPtr<TiledLayer> rig = stages->_tileLayers[1], olderCover = stages->_tileLayers[3],
                               cover = stages->_tileLayers[4];
    stage.advance(0.5f);
    auto* bridge = objectOf<DropGround>(7);
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->getDecorLayer(), rig.get());

    // The lever, hit from its left, lowers the block into the pit, chains and all.
    ASSERT_TRUE(runTo(780)) << heroX();
    stage.send(EventId::STOP_MOVE);
    stage.send(EventId::ATTACK);
    stage.advance(1.5f);
    EXPECT_TRUE(objectOf<ActivateLever>(8)->isSwitched());
    EXPECT_TRUE(stage.played("sfx_lockmachine"));
    EXPECT_NEAR(bridge->getPosition().y, 80.0f, 2.5f) << "flush with the floor";
    EXPECT_NEAR(rig->getPositionY(), bridge->getPosition().y - bridge->getStartPosition().y, 0.01f);

    // Over the bridge, through the box that posts its event, the slowing ground and the trigger,
    // up to the wall, which a throw breaks together with the layer last named "passage_cover".
    ASSERT_TRUE(runTo(1700, 1e9f, 10.0f)) << heroX();
    ASSERT_TRUE(runTo(3300, 3250, 20.0f)) << heroX();
    EXPECT_EQ(stage.count("player_die"), 0);
    EXPECT_EQ(stage.count("show_control"), 1);
    ASSERT_TRUE(runTo(3500, 3250, 5.0f)) << heroX();
    EXPECT_EQ(cover->getParent(), nullptr);
    EXPECT_NE(olderCover->getParent(), nullptr);
    EXPECT_EQ(stages->_tileLayers.size(), 4u);
    EXPECT_TRUE(stage.played("sfx_impact_wooden_shuriken"));

    // On to the ad immortal, whose offer the player takes (the video is watched), and the gate.
    stage.send(EventId::MOVE_RIGHT);
    ASSERT_TRUE(stage.tickUntil([this] { return stage.saw("ads_immortal"); }, 5.0f));
    auto* offer = dynamic_cast<DialogLayer*>(LayerManager::getInstance()->getTopLayer());
    ASSERT_NE(offer, nullptr) << "the offer stops the stage";
    const int immortals = Commons::getImmortal();
    engine::RefPtr<BaseButton>(offer->btnOk)->releaseUpEvent();
    ASSERT_TRUE(stage.tickUntil(
        [this, immortals] {
            simulation().flush();
            return Commons::getImmortal() == immortals + 1;
        },
        2.0f));
    // The hero stopped when the offer covered the stage: on again.
    stage.send(EventId::MOVE_RIGHT);
    ASSERT_TRUE(stage.tickUntil([this] { return stage.saw("end_point"); }, 5.0f));
    ASSERT_TRUE(stage.tickUntil(
        [this] {
            simulation().flush();
            return stage.saw("victory");
        },
        10.0f));
    EXPECT_EQ(stage.count("ads_immortal"), 1);
    EXPECT_EQ(stage.count("check_point"), 1);
    EXPECT_TRUE(stage.won);
}

}  // namespace
}  // namespace objects_tests
