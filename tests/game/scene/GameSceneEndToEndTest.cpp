#include <gtest/gtest.h>

#include "src/objects/PlayerBulletPhysics.h"
#include "src/objects/PlayerPhysics.h"
#include "src/scene/PauseLayer.h"
#include "src/scene/TutorialManager.h"
#include "src/screens/LoadingLayer.h"
#include "src/world/StateComponent.h"
#include "tests/game/scene/SceneFixture.h"

namespace scene_tests {
namespace {

using engine::Vec2;

// Where the "Game" and "Pause" descriptions put the controls, in design points from the
// bottom-left corner of the 1280 x 720 window.
const Vec2 kMovePad(220, 720 - 620);
const Vec2 kJump(1175, 720 - 610);
const Vec2 kAttack(1030, 720 - 640);
const Vec2 kPauseClose(995, 720 - 160);

// The first stage, 1_1, as a player who has closed every tutorial once plays it (a tutorial
// pauses the stage until touched).
class GameSceneEndToEndTest : public SceneTest {
public:
    GameSceneEndToEndTest() {
        for (int lesson : {1, 2, 12, 13, 14, 15, 16, 17, 18}) TutorialManager::getInstance()->setTutorial(lesson, false);
    }
    // The stage reached as a start reaches it: the loading screen of a stage, whose completion
    // makes a new stage scene the only screen.
    GameLayer* loadStage() {
        LayerManager* stack = LayerManager::getInstance();
        stack->setLayer(LoadingLayer::create(LoadingType::STAGE, [stack] { stack->setLayer(GameLayer::create()); }));
        for (int frame = 0; frame < 600 && topName() != GameLayer::kSceneName; ++frame) engine.runBackgroundTasks();
        return dynamic_cast<GameLayer*>(stack->getTopLayer());
    }
    static std::string topName() {
        BaseLayer* top = LayerManager::getInstance()->getTopLayer();
        return top ? top->getName() : "";
    }
    static int thrownWeapons(GameLayer* scene) {
        int count = 0;
        for (engine::Node* child : scene->_mapNode->getChildren()) {
            count += child->getComponent<PlayerBulletPhysics>(PhysicsComponent::kName) != nullptr;
        }
        return count;
    }
};

TEST_F(GameSceneEndToEndTest, TheFirstStagePlaysByTouchAndPausesOnTheBackKey) {
    GameLayer* scene = loadStage();
    ASSERT_NE(scene, nullptr) << "the stage did not load";
    ASSERT_NE(scene->getHero(), nullptr);
    EXPECT_FALSE(scene->_tileLayers.empty());
    engine.advance(0.5f);  // the hero lands
    PlayerPhysics* hero = scene->getHeroPhysics();
    const float start = scene->getHero()->getPositionX();

    // Holding the move pad right of its middle runs the hero right.
    engine.touchDown(kMovePad + Vec2(80, 0));
    engine.advance(1.0f);
    EXPECT_GT(scene->getHero()->getPositionX(), start + 100.0f);
    EXPECT_TRUE(hero->getFaceDirection());
    engine.touchUp(kMovePad + Vec2(80, 0));
    engine.advance(0.3f);
    EXPECT_NEAR(hero->getVelocity().x, 0.0f, 1.0f) << "the release stops it";

    // Jump, then attack: with no enemy in reach the hero throws its weapon.
    engine.tap(kJump);
    engine.advance(0.1f);
    EXPECT_EQ(hero->jumpCount, 1);
    EXPECT_GT(hero->getVelocity().y, 0.0f);
    engine.advance(1.0f);
    const int weapons = thrownWeapons(scene);
    engine.tap(kAttack);
    engine.advance(0.2f);
    EXPECT_GT(thrownWeapons(scene), weapons);

    // The back key pauses the stage; the popup's close lets it run on.
    engine.advance(0.3f);
    engine.pressBack();
    ASSERT_EQ(topName(), PauseLayer::kSceneName);
    const float played = scene->_playTime;
    engine.advance(1.0f);
    EXPECT_EQ(scene->_playTime, played);
    engine.tap(kPauseClose);
    EXPECT_EQ(topName(), GameLayer::kSceneName);
    engine.advance(0.5f);
    EXPECT_GT(scene->_playTime, played);
}

}  // namespace
}  // namespace scene_tests
