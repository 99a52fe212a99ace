/*
 * Runs a built scene for a few frames at a time and checks what the per-frame update does: calling
 * the geisha supporter, counting play time, and handling the frame in which the last boss reward
 * has arrived. The tests build a short run with a floor and an end gate, then write the scene's
 * own fields and move the hero's node before the next frame reads them. These writes come after
 * the scene is shown, because the build sets the run's values itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "src/objects/PlayerPhysics.h"
#include "src/scene/PauseLayer.h"
#include "src/world/ConfigComponent.h"
#include "tests/game/scene/SceneFixture.h"

namespace scene_tests {
namespace {

using engine::Value;

// Three quarters of the way to this gate is x 1500, the threshold the geisha cases are built
// around.
constexpr float kEndX = 2000.0f;

// Gives the tests a run whose hero stays where they put him, and a lookup for the supporter.
class GameLayerFrameTest : public SceneTest {
public:
    GameLayerFrameTest() {
        // The geisha supporter, as far as the scene sees it: a node of type 111.
        EnemyManager::addNewEnemyHandler(GameLayer::kGeishaType, [](engine::Node*) {});
    }
    // A floor with the hero on it and the end gate at x 2000.
    GameLayer* showRun() {
        MapBuilder map(90, 25);
        map.ground(1, 0, 0, 2880, 64).spawn(300, 64).object(GameLayer::kEndGateType, 2, kEndX, 64, 64, 128);
        GameLayer* scene = showMap(map);
        // Passes a failed build on as null, so that the calling test reports it instead of
        // crashing here.
        if (!scene) return nullptr;
        // The hero holds still wherever a case puts its node.
        scene->getHeroPhysics()->setEnabled(false);
        return scene;
    }
    // Gives null as long as no supporter has come.
    static engine::Node* geisha(GameLayer* scene) {
        return scene->_mapNode->getChildByName(GameLayer::kGeishaInspiritName);
    }
};

TEST_F(GameLayerFrameTest, TheGeishaComesOnceWhenTwoLivesAndThreeTokensPassThreeQuartersOfTheWay) {
    struct Case {
        const char* what;
        float heroX;
        int lives, tokens;
        std::function<void(GameLayer*)> before;
        bool comes;
    };
    // The limit is inclusive: x 1500 brings the geisha, x 1499 does not. Each failing row breaks
    // one condition and keeps the others fulfilled.
    const Case cases[] = {
        {"past three quarters", 1700, 2, 3, {}, true},
        {"exactly three quarters", 0.75f * kEndX, 2, 3, {}, true},
        {"short of it", 0.75f * kEndX - 1, 2, 3, {}, false},
        {"with three lives", 1700, 3, 3, {}, false},
        {"with two tokens", 1700, 2, 2, {}, false},
        {"once a geisha came by a revival", 1700, 2, 3, [](GameLayer* s) { s->_geishaCount = -99; }, false},
        {"on a map without an end gate", 1700, 2, 3, [](GameLayer* s) { s->_hasEndPoint = false; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameLayer* scene = showRun();
        ASSERT_NE(scene, nullptr);
        // Has to follow showRun(), since the build starts a run with its own number of lives and
        // tokens.
        scene->_lives = c.lives;
        scene->_tokens = c.tokens;
        if (c.before) c.before(scene);
        scene->getHero()->setPositionX(c.heroX);
        // One frame is enough for her to come; the other two would show a second supporter if the
        // check fired again.
        frames(3);
        engine::Node* supporter = geisha(scene);
        ASSERT_EQ(supporter != nullptr, c.comes);
        if (!supporter) continue;
        // The same value that the "by a revival" row sets beforehand: it marks her as having come
        // and blocks another call.
        EXPECT_EQ(scene->_geishaCount, -99);
        EXPECT_EQ(supporter->getLocalZOrder(), GameLayer::kEnemyZOrder);
        auto* config = supporter->getComponent<ConfigComponent>(ConfigComponent::kName);
        ASSERT_NE(config, nullptr);
        // She stands 225 px before the gate, at 2000 - 225 = 1775, and at the gate's height of 64.
        // The defaults of 0 would give away a missing entry.
        EXPECT_EQ(config->getFloat("x", 0), kEndX - 225);
        EXPECT_EQ(config->getFloat("y", 0), 64);
        EXPECT_TRUE(config->getBool("inspirit", false));
        // Once only.
        std::size_t supporters = 0;
        for (engine::Node* child : scene->_mapNode->getChildren()) supporters += child->getName() == supporter->getName();
        EXPECT_EQ(supporters, 1u);
    }
}

TEST_F(GameLayerFrameTest, TheGeishaSendsAwayTheGhostsImmortalOffer) {
    GameLayer* scene = showRun();
    ASSERT_NE(scene, nullptr);
    engine::Node* holder = engine::Node::create();
    engine::Node* ghost = engine::Node::create();
    ghost->setName(GameLayer::kGhostImmortalName);
    // The ghost hangs one level below the map node's children, so finding it takes a search that
    // goes deeper than those.
    holder->addChild(ghost);
    scene->_mapNode->addChild(holder);
    // Keeps the ghost alive once it is removed, so that its parent can still be read.
    engine::RefPtr<engine::Node> watched(ghost);
    scene->_lives = 2;
    scene->_tokens = 3;
    scene->getHero()->setPositionX(1900);
    frames(1);
    EXPECT_NE(geisha(scene), nullptr);
    EXPECT_EQ(watched->getParent(), nullptr);
}

TEST_F(GameLayerFrameTest, PlayTimeStandsStillUnderThePausePopup) {
    GameLayer* scene = showRun();
    ASSERT_NE(scene, nullptr);
    frames(60);
    EXPECT_NEAR(scene->_playTime, 1.0f, 1e-3f);
    // The first press reaches the stage and opens the pause popup. The next one goes to the popup,
    // now the top layer.
    engine.pressBack();
    ASSERT_EQ(LayerManager::getInstance()->getTopLayer()->getName(), PauseLayer::kSceneName);
    frames(120);
    EXPECT_NEAR(scene->_playTime, 1.0f, 1e-3f);
    engine.pressBack();  // the popup's back key closes it as its close button does
    EXPECT_EQ(LayerManager::getInstance()->getTopLayer(), scene);
    frames(30);
    EXPECT_NEAR(scene->_playTime, 1.5f, 1e-3f);
}

TEST_F(GameLayerFrameTest, TheFrameWithTheLastBossRewardRecordsTheFirstKillAndDoesNothingElse) {
    struct Case {
        const char* killed;
        bool recorded;
    };
    for (const Case& c : {Case{"boss2_first_killed", true}, Case{"", false}}) {
        SCOPED_TRACE(c.killed);
        // The setting holds the name of another setting: the frame with the last reward sets the
        // key named here to true. That key is put back to false for each row, or the first row's
        // result would stay.
        settings().setStringForKey("name_boss_killed", c.killed);
        settings().setBoolForKey("boss2_first_killed", false);
        GameLayer* scene = showRun();
        ASSERT_NE(scene, nullptr);
        frames(1);
        const float played = scene->_playTime;
        // All five flags are needed, and they are set between two frames so that the very next one
        // sees them together.
        scene->_bossGoldReceived = scene->_bossGemReceived = scene->_bossWeaponReceived = scene->_bossImmortalReceived =
            scene->_bossCheckPointReceived = true;
        frames(1);
        EXPECT_EQ(settings().getBoolForKey("boss2_first_killed", false), c.recorded);
        // Compared exactly: this frame must end before it adds its time.
        EXPECT_EQ(scene->_playTime, played);
        // The win clears the five flags: under its screen, once closed, the next frame runs as usual.
        ASSERT_EQ(LayerManager::getInstance()->getTopLayer()->getName(), "Win");
        LayerManager::getInstance()->popLayer();
        frames(1);
        EXPECT_GT(scene->_playTime, played);
    }
}

}  // namespace
}  // namespace scene_tests
