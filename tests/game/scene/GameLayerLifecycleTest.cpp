#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "src/core/JSONParser.h"
#include "src/objects/ObjectComponent.h"
#include "src/objects/PlayerPhysics.h"
#include "src/scene/FollowNodeLayer.h"
#include "src/ui/UIManager.h"
#include "src/world/GamePhysicsWorld.h"
#include "src/world/PhysicsCategory.h"
#include "tests/game/scene/SceneFixture.h"

namespace scene_tests {
namespace {

using engine::Value;

class GameLayerLifecycleTest : public SceneTest {};

// A map object that, when the hero touches it, asks its stage for a change of the world, as the
// stage's handlers of contact events do.
class TouchProbe : public ObjectComponent {
public:
    ENGINE_CREATE_FUNC(TouchProbe)
    void onBeginContact(b2Fixture*, b2Contact*) override {
        auto* scene = dynamic_cast<GameLayer*>(LayerManager::getInstance()->getTopLayer());
        if (!scene || asked) return;
        asked = true;
        scene->runWhenUnlocked([this, scene] {
            ran = true;
            lockedWhenRun = scene->getPhysicsWorld()->isLocked();
        });
        ranInside = ran;
    }
    bool asked = false;
    bool ran = false;
    bool ranInside = false;
    bool lockedWhenRun = true;
};

constexpr ObjectType kTouchProbeType = 92;

// Every broadcast the stage listens to, with the payloads of a broken poster.
const char* const kStageEvents[] = {
    "check_point", "player_die", "enemy_die", "player_end_anim_die", "show_control", "end_point", "victory",
    "drop_gold", "drop_gem", "drop_gold_shop", "drop_gem_shop", "drop_immortal", "drop_checkpoint",
    "recive_token", "last_chance", "update_btn_invisible", "update_btn_use_time_stop", "show_boss_hp",
    "update_boss_hp", "reset_game", "remove_dash_cd", "remove_invisible_cd", "show_popup_immortal",
    "show_icon_life", "show_anim_life", "show_popup_geisha", "disable_button_checkpoint",
    "disable_button_timestop", "skill_vibrate", "recei_gold", "recei_gem", "recei_weapon", "recei_immortal",
    "recei_check_point", "diable_btn_pause", "ads_immortal"};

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

TEST_F(GameLayerLifecycleTest, AChangeAskedFromInsideTheStepWaitsForItsEnd) {
    ObjectManager::addNewObjectHandler(kTouchProbeType, createMapObject<TouchProbe>);
    GameLayer* scene = showMap(MapBuilder(40, 25).ground(1, 0, 0, 1280, 64).spawn(300, 64).object(
        kTouchProbeType, 2, 280, 64, 64, 64));
    ASSERT_NE(scene, nullptr);
    auto* probe = scene->_mapNode->getChildByTag(2)->getComponent<TouchProbe>(PhysicsComponent::kName);
    ASSERT_NE(probe, nullptr);
    for (int frame = 0; frame < 30 && !probe->asked; ++frame) frames(1);
    ASSERT_TRUE(probe->asked);
    EXPECT_FALSE(probe->ranInside);
    EXPECT_TRUE(probe->ran);
    EXPECT_FALSE(probe->lockedWhenRun);
    // Outside a step it runs at once.
    bool now = false;
    scene->runWhenUnlocked([&now] { now = true; });
    EXPECT_TRUE(now);
}

TEST_F(GameLayerLifecycleTest, ABareDescriptionAndMissingArtBuildAStageThatRunsAndHearsEverything) {
    // No widgets at all, no sheet frames (no avatar, snowflake or icons), a lightning skeleton
    // that cannot be read, and no dust for the last boss's stage.
    engine.writeResource("configs/scenes.json", R"([{"name": "Game", "elements": []}, {"name": "Pause", "elements": []}])");
    engine.writeResource("anims/lightning.json", "not a skeleton");
    JSONParser::clearFileCache();
    UIManager::getInstance()->unload();
    UIManager::getInstance()->load();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    settings().setBoolForKey("enable_hard_mode", true);
    settings().setBoolForKey("show_snow", true);
    setStage(5, 0);
    GameLayer* scene = showMap(MapBuilder(40, 25).ground(1, 0, 0, 1280, 64).spawn(300, 64));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->_btnMove, nullptr);
    EXPECT_EQ(scene->_avatar, nullptr);
    EXPECT_EQ(scene->_followLayer->getChildByName("anim_lightning1"), nullptr);
    frames(30);
    for (const char* name : kStageEvents) {
        SCOPED_TRACE(name);
        for (const Value& payload : {Value(), Value(0), Value(1), Value(2), Value(true), Value(false), Value(-3.5f),
                                     Value("text"), Value(engine::ValueMap{})}) {
            post(name, payload);
        }
    }
    // The posted victory won the stage, and the offers the events opened (the life and the immortal
    // items') are given up: once the screens over it are closed the stage runs on.
    ASSERT_NE(LayerManager::getInstance()->getLayerByName("Win"), nullptr);
    while (LayerManager::getInstance()->getTopLayer() != scene && LayerManager::getInstance()->getLayerCount() > 1) {
        LayerManager::getInstance()->popLayer();
    }
    EXPECT_FALSE(scene->showCooldown(3.0f, nullptr));
    scene->removeCooldown(nullptr);
    scene->showControlButtons(false);
    engine.pressBack();  // no pause button: nothing to pause with
    EXPECT_EQ(LayerManager::getInstance()->getTopLayer(), scene);
    frames(120);
    EXPECT_NEAR(scene->_playTime, 2.5f, 0.05f);
}

}  // namespace
}  // namespace scene_tests
