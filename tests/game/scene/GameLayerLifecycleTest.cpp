#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "src/objects/PlayerPhysics.h"
#include "src/world/GamePhysicsWorld.h"
#include "tests/game/scene/SceneFixture.h"

namespace scene_tests {
namespace {

using engine::Value;

class GameLayerLifecycleTest : public SceneTest {};

TEST_F(GameLayerLifecycleTest, AReplacedSceneHearsNothingMoreAndLeavesTheNextOneItsHeroAndLayers) {
    setMap(layeredMapXml());
    engine::RefPtr<GameLayer> first(show());
    ASSERT_TRUE(first && first->getHero() && !first->_tileLayers.empty());
    const void* firstOwner = first.get();

    // A retry: the next scene is built, then made the only screen.
    GameLayer* second = show();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(EnemyManager::getInstance()->_target, second->getHero());
    EXPECT_EQ(StageManager::getInstance()->_tileLayers, second->_tileLayers);

    // The first one is still alive this frame, but no longer on the stack: it ignores the stage.
    post("show_boss_hp", Value(true));
    EXPECT_FALSE(first->_bossHpBackground->isVisible());
    EXPECT_TRUE(second->_bossHpBackground->isVisible());
    post("diable_btn_pause");
    EXPECT_TRUE(first->_btnPause->isVisible());
    EXPECT_FALSE(second->_btnPause->isVisible());

    // Going, it lets go of the bus and leaves the new hero and layers alone.
    first = nullptr;
    frames(1);
    for (const char* name : {"show_boss_hp", "player_die", "ads_immortal"}) {
        EXPECT_FALSE(BroadcastEvent::getInstance()->getContainer(name)->hasListener(firstOwner)) << name;
    }
    EXPECT_TRUE(BroadcastEvent::getInstance()->getContainer("ads_immortal")->hasListener(second));
    EXPECT_EQ(EnemyManager::getInstance()->_target, second->getHero());
    EXPECT_EQ(StageManager::getInstance()->_tileLayers, second->_tileLayers);
    frames(30);  // the second one runs on
    EXPECT_NEAR(second->_playTime, 31.0f / 60.0f, 1e-3f);
}

TEST_F(GameLayerLifecycleTest, TheLastSceneGoingTakesItsHeroAndLayersWithIt) {
    setMap(layeredMapXml());
    engine::RefPtr<GameLayer> scene(show());
    ASSERT_TRUE(scene && scene->getHero());
    // Its components are bound to its world until it goes.
    GamePhysicsWorld* world = scene->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(GamePhysicsWorld::getOwnerOf(scene->getHeroPhysics()->getBody()->GetWorld()), world);
    frames(30);

    LayerManager::getInstance()->resetForTesting();
    scene->removeFromParent();
    scene = nullptr;
    frames(1);
    EXPECT_EQ(EnemyManager::getInstance()->_target, nullptr);
    EXPECT_TRUE(StageManager::getInstance()->_tileLayers.empty());
    EXPECT_EQ(GamePhysicsWorld::getPhysicsWorldDefault(), nullptr);
}

TEST_F(GameLayerLifecycleTest, ComingBackFromAPopupDoesNotEndAnotherBuildsWait) {
    GameLayer* scene = showMap(MapBuilder(40, 25).spawn(200, 64));
    ASSERT_NE(scene, nullptr);
    // Another build opens the wait for its own components, then this scene is entered again.
    BaseComponent::startMapInit();
    scene->onExit();
    scene->onEnter();
    EXPECT_TRUE(BaseComponent::isMapInitOpen());
    BaseComponent::endMapInit();
}

}  // namespace
}  // namespace scene_tests
