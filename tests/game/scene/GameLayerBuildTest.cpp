/*
 * Shows game scenes built from small generated maps and checks what stands in them: the order of
 * the build steps, where map objects land, the walls and camera bounds, the settings a stage
 * writes, snow and lightning. Probe types are registered before a scene is shown, because map
 * objects are made during its build. Settings and the stage are also set first, and what the build
 * made of them is read back afterwards. The managers and settings are shared, so a test that shows
 * several scenes in a row sets the inputs it varies again for each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "spine/SkeletonAnimation.h"
#include "src/objects/ObjectComponent.h"
#include "src/objects/PhysicsGround.h"
#include "src/objects/PlayerPhysics.h"
#include "src/progression/QuestManager.h"
#include "src/progression/SkillManager.h"
#include "src/scene/FollowNodeLayer.h"
#include "src/scene/TutorialManager.h"
#include "src/services/Analytics.h"
#include "src/ui/WidgetText.h"
#include "src/world/GamePhysicsWorld.h"
#include "src/world/TiledLayer.h"
#include "tests/game/scene/SceneFixture.h"

namespace scene_tests {
namespace {

using engine::Value;
using engine::ValueMap;
using engine::Vec2;

// Type ids no game class uses, for objects and enemies that only say they were made.
constexpr ObjectType kProbeObjectType = 99;
constexpr ObjectType kUnbuiltObjectType = 98;  // nobody registers a creator
// 100 and 299 stand at the two ends of the enemy range: the routing test also places type 300,
// which must build nothing. 298 lies inside the range but gets no handler, so it covers the case
// of an enemy type that nobody can make.
constexpr EnemyType kFirstProbeEnemy = 100;
constexpr EnemyType kLastProbeEnemy = 299;
constexpr EnemyType kUnbuiltEnemyType = 298;
constexpr int kTutorialId = 77;

// The check point, end gate and tutorial types get the plain ObjectComponent as well, so the tests
// can look at where such an object goes without its real behaviour. The enemy handler is empty: a
// node with the right tag is proof enough that the enemy was made.
void registerProbes() {
    ObjectManager::addNewObjectHandler(kProbeObjectType, createMapObject<ObjectComponent>);
    ObjectManager::addNewObjectHandler(GameLayer::kCheckPointType, createMapObject<ObjectComponent>);
    ObjectManager::addNewObjectHandler(GameLayer::kEndGateType, createMapObject<ObjectComponent>);
    ObjectManager::addNewObjectHandler(GameLayer::kTutorialType, createMapObject<ObjectComponent>);
    for (EnemyType type : {kFirstProbeEnemy, kLastProbeEnemy}) EnemyManager::addNewEnemyHandler(type, [](engine::Node*) {});
}

// A scene that notes the steps of its build.
class RecordingScene : public GameLayer {
public:
    // The overrides note their step before they call the base, so steps that run inside another
    // one follow it in the list. The entries for the map's objects therefore come after "map".
    void initPhysicsWorld() override {
        steps.push_back("physics");
        GameLayer::initPhysicsWorld();
    }
    void initUI() override {
        // A world that is still null turns the entry into another string, so the one list
        // comparison in the test also proves that the physics world exists when the HUD is built.
        steps.push_back(_physicsWorld ? "ui" : "ui before the world");
        GameLayer::initUI();
    }
    void initTouchListener() override {
        steps.push_back("touch");
        GameLayer::initTouchListener();
    }
    void initMap() override {
        // The HUD must exist before the map is read. The check point button stands for the whole
        // HUD here.
        steps.push_back(_btnCheckPoint ? "map" : "map before the HUD");
        GameLayer::initMap();
        // Noted after the base call, when the map's objects have been handled: the hero's node
        // must be there by now, but its physics must not be set yet. The build test finds the
        // physics initialised once the scene has entered.
        steps.push_back(_heroNode && !_heroPhysics ? "hero waits" : "hero?");
    }
    void newTileMapObject(const ValueMap& properties, int zOrder, const Vec2& offset) override {
        steps.push_back("object " + properties.at("type").asString());
        GameLayer::newTileMapObject(properties, zOrder, offset);
    }
    std::vector<std::string> steps;
};

// Registers the probes for each test in its constructor, before the test body can show a scene.
class GameLayerBuildTest : public SceneTest {
public:
    GameLayerBuildTest() { registerProbes(); }
    // Collects the walls and floors among the map node's direct children. Other map objects keep
    // their component under the same name, so it is the requested PhysicsGround type that tells
    // them apart.
    static std::vector<engine::Node*> grounds(GameLayer* scene) {
        std::vector<engine::Node*> found;
        for (engine::Node* child : scene->_mapNode->getChildren()) {
            if (child->getComponent<PhysicsGround>(PhysicsComponent::kName)) found.push_back(child);
        }
        return found;
    }
};

// The settings start with values the build must change, such as 3 tokens that become 0. If they
// started at the expected values, a build that never touched them would pass too.
TEST_F(GameLayerBuildTest, BuildsInOrderAndStartsTheRun) {
    settings().setBoolForKey("attack_by_enemy", true);
    settings().setIntegerForKey("watch_ads_bomb", 1);
    settings().setIntegerForKey("amount_token", 3);
    setMap(MapBuilder(60, 25).ground(1, 0, 0, 1920, 64).spawn(300, 64).xml());
    auto* scene = show<RecordingScene>();
    ASSERT_NE(scene, nullptr);
    // The ground arrives as type 0 and the spawn point as type 10000, in the order in which the
    // map lists them.
    EXPECT_EQ(scene->steps, (std::vector<std::string>{"physics", "ui", "touch", "map", "object 0", "object 10000",
                                                      "hero waits"}));

    // The camera holds the map node, and follows the hero with its look-ahead.
    ASSERT_NE(scene->_followLayer, nullptr);
    EXPECT_EQ(scene->_followLayer->getParent(), scene);
    EXPECT_EQ(scene->_mapNode->getParent(), scene->_followLayer);
    EXPECT_EQ(scene->_mapNode->getLocalZOrder(), 1);
    EXPECT_EQ(scene->_followLayer->getTarget(), scene->getHero());
    // The look-ahead is 15 % of the window's width: 0.15 × 1280 = 192.
    EXPECT_EQ(scene->_followLayer->getOffset(), Vec2(192, 0));
    EXPECT_EQ(EnemyManager::getInstance()->_target, scene->getHero());
    EXPECT_EQ(scene->getHero()->getPosition(), Vec2(300, 64));
    EXPECT_EQ(scene->getHero()->getLocalZOrder(), GameLayer::kHeroZOrder);
    // The one-time initialisations ran when the scene entered, all together.
    EXPECT_TRUE(scene->_heroPhysics->isInitialized());
    EXPECT_FALSE(BaseComponent::isMapInitOpen());

    // The run starts from the character's lives and with fresh stage settings.
    const int lives = SkillManager::getInstance()->getCurrentSkillCharacterInfo().life;
    EXPECT_EQ(lives, 3);
    EXPECT_EQ(scene->_lives, 3);
    EXPECT_EQ(WidgetText::getString(scene->_textLife), "x3");
    EXPECT_EQ(scene->_lastChanceCount, 5);
    EXPECT_EQ(scene->_deathTile, -1);
    // The default of -1 differs from the expected 0, so the key must really hold 0; a missing key
    // would fail. "disable_enemy" below is read with the default true for the same reason, while
    // "attack_by_enemy" has to be gone altogether.
    EXPECT_EQ(settings().getIntegerForKey("amount_token", -1), 0);
    EXPECT_EQ(settings().getIntegerForKey("watch_ads_bomb", -1), 0);
    EXPECT_FALSE(settings().hasKey("attack_by_enemy"));
    EXPECT_FALSE(settings().getBoolForKey("disable_enemy", true));
    // The level is stage + 100 × zone + 101, which gives 101 for the first stage of the first
    // zone.
    EXPECT_EQ(Analytics::Property::getCurrentLevel(), 101);
    ASSERT_FALSE(QuestManager::getInstance()->chapterQuests.empty());
    EXPECT_EQ(QuestManager::getInstance()->chapterQuests.front().progress, 1);  // "start a stage"
}

// The first test sees "attack_by_enemy" removed by the build. Here "is_first_weapon" is false, and
// the same key has to survive with its value.
TEST_F(GameLayerBuildTest, HardModeCountsTheLevelApartAndKeepsAHitOnceTheFirstWeaponWasOffered) {
    settings().setBoolForKey("enable_hard_mode", true);
    settings().setBoolForKey("is_first_weapon", false);
    settings().setBoolForKey("attack_by_enemy", true);
    setStage(1, 2);
    GameLayer* scene = showMap(MapBuilder(40, 25).spawn(100, 64));
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->_hardMode);
    EXPECT_EQ(Analytics::Property::getCurrentLevel(), 10000 + 203);  // stage 2 + 100 × zone 1 + 101
    EXPECT_TRUE(settings().getBoolForKey("attack_by_enemy", false));
}

// The second argument of each object is its id, which becomes the tag of the node made from it.
// The test finds a node, or its absence, by that tag.
TEST_F(GameLayerBuildTest, EachMapObjectGoesWhereItsTypeSays) {
    // True marks a tutorial as pending. Object 7 asks for tutorial 77 and is built; object 8 asks
    // for 78, which is done, and object 9 names no tutorial, so neither of them leaves a node.
    TutorialManager::getInstance()->setTutorial(kTutorialId, true);
    TutorialManager::getInstance()->setTutorial(kTutorialId + 1, false);
    MapBuilder map(60, 25);
    map.object(kProbeObjectType, 1, 100, 64, 32, 32)
        .object(kFirstProbeEnemy, 2, 200, 64, 32, 32)
        .object(kLastProbeEnemy, 3, 300, 64, 32, 32)
        .object(300, 4, 400, 64, 32, 32)
        .object(kUnbuiltObjectType, 5, 500, 64, 32, 32)
        .object(kUnbuiltEnemyType, 6, 600, 64, 32, 32)
        .object(GameLayer::kTutorialType, 7, 700, 64, 32, 32, {{"tutorial", std::to_string(kTutorialId)}})
        .object(GameLayer::kTutorialType, 8, 800, 64, 32, 32, {{"tutorial", std::to_string(kTutorialId + 1)}})
        .object(GameLayer::kTutorialType, 9, 900, 64, 32, 32)
        .object(GameLayer::kSpawnType, 10, 150, 64, 0, 0)
        .object(GameLayer::kSpawnType, 11, 1500, 64, 0, 0);
    GameLayer* scene = showMap(map);
    ASSERT_NE(scene, nullptr);
    engine::Node* mapNode = scene->_mapNode;
    // Map objects in the group's layer (its order is 0), enemies above them, the hero on top.
    ASSERT_NE(mapNode->getChildByTag(1), nullptr);
    EXPECT_EQ(mapNode->getChildByTag(1)->getLocalZOrder(), 0);
    EXPECT_EQ(mapNode->getChildByTag(1)->getPosition(), Vec2(100, 64));
    for (int enemy : {2, 3}) {
        ASSERT_NE(mapNode->getChildByTag(enemy), nullptr) << enemy;
        EXPECT_EQ(mapNode->getChildByTag(enemy)->getLocalZOrder(), GameLayer::kEnemyZOrder);
    }
    // A type outside every range, a type nobody builds and a factory that makes nothing add
    // nothing; a tutorial trigger only while its tutorial is pending.
    for (int none : {4, 5, 6, 8, 9}) EXPECT_EQ(mapNode->getChildByTag(none), nullptr) << none;
    ASSERT_NE(mapNode->getChildByTag(7), nullptr);
    // The first spawn point is the hero's; walls, 3 objects and the hero make the rest.
    EXPECT_EQ(scene->_spawnPoint, Vec2(150, 64));
    EXPECT_EQ(scene->_revivePoint, Vec2(150, 64));
    EXPECT_EQ(scene->getHero()->getPosition(), Vec2(150, 64));
    // The sum is 2 walls, the 4 nodes tagged 1, 2, 3 and 7, and the hero, 7 in all. The second
    // spawn point at x 1500 adds no node and does not move the hero.
    EXPECT_EQ(mapNode->getChildrenCount(), 2u + 4u + 1u);
}

// The map is written by hand so that its object can lack the id attribute. It has no spawn point
// either, which leaves the walls and the probe as children of the map node.
TEST_F(GameLayerBuildTest, AnObjectWithoutAnIdStaysUntagged) {
    setMap(R"(<map orientation="orthogonal" width="40" height="25" tilewidth="32" tileheight="32">
 <objectgroup id="1" name="objects">
  <object type="99" x="100" y="700" width="32" height="32"/>
 </objectgroup>
</map>)");
    GameLayer* scene = show();
    ASSERT_NE(scene, nullptr);
    // Grounds are excluded by their own type, so the count stands for the probe alone.
    auto probes = std::count_if(scene->_mapNode->getChildren().begin(), scene->_mapNode->getChildren().end(),
                                [](engine::Node* child) {
                                    return child->getComponent<ObjectComponent>(PhysicsComponent::kName) &&
                                           !child->getComponent<PhysicsGround>(PhysicsComponent::kName);
                                });
    // Without this count the loop below could pass on the walls alone, with the object never
    // built.
    EXPECT_EQ(probes, 1);
    for (engine::Node* child : scene->_mapNode->getChildren()) EXPECT_EQ(child->getTag(), engine::Node::INVALID_TAG);
}

// The two check points swap places in the list between the rounds and have different heights. The
// expected point is (500, 64) when the one at 500 comes first and (500, 96) when it comes second,
// so both coordinates must come from the same object.
TEST_F(GameLayerBuildTest, TheLastCheckPointIsTheOneFurthestRightWhateverTheirOrder) {
    for (bool furthestFirst : {true, false}) {
        SCOPED_TRACE(furthestFirst ? "500 first" : "300 first");
        MapBuilder map(60, 25);
        map.object(GameLayer::kCheckPointType, 1, furthestFirst ? 500 : 300, 64, 32, 64)
            .object(GameLayer::kCheckPointType, 2, furthestFirst ? 300 : 500, 96, 32, 64)
            .object(GameLayer::kEndGateType, 3, 1600, 128, 64, 96);
        GameLayer* scene = showMap(map);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->_lastCheckPointPoint, Vec2(500, furthestFirst ? 64 : 96));
        EXPECT_TRUE(scene->_hasEndPoint);
        EXPECT_EQ(scene->_endPoint, Vec2(1600, 128));
    }
}

// The map has 40 x 30 tiles of 16 px. Its walls are still laid out at 32 px a tile, so they reach
// 1280 x 960, while the camera's content follows the real 640 x 480.
TEST_F(GameLayerBuildTest, WallsCount32PxATileOnAMapOfSmallerTilesWhoseLayersStackByTheirOrder) {
    setMap(layeredMapXml());
    GameLayer* scene = show();
    ASSERT_NE(scene, nullptr);
    const std::vector<engine::Node*> walls = grounds(scene);
    ASSERT_EQ(walls.size(), 2u);
    // Left wall {-32, 0, 32 x 30 * 32}, top wall {0, 30 * 32, 40 * 32 x 32}, whatever the 16 px tiles.
    std::vector<engine::Rect> boxes;
    // Turns each wall's centre back into its lower left corner. The left wall, 32 wide and 960
    // high with its centre at (-16, 480), gives the corner (-32, 0).
    for (engine::Node* wall : walls) {
        const auto* ground = wall->getComponent<PhysicsGround>(PhysicsComponent::kName);
        const engine::Size& size = ground->getSize();
        // A ground's node stands at the middle of its box.
        boxes.push_back(engine::Rect(wall->getPositionX() - size.width / 2, wall->getPositionY() - size.height / 2,
                                     size.width, size.height));
    }
    // The boxes are searched for, not compared by index, so the order in which the walls are made
    // is free.
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), engine::Rect(-32, 0, 32, 960)), boxes.end());
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), engine::Rect(0, 960, 1280, 32)), boxes.end());
    // Adding the two values keeps this check independent of the walls' order as well.
    EXPECT_EQ(walls.front()->getComponent<PhysicsGround>(PhysicsComponent::kName)->getSlipperySide() +
                  walls.back()->getComponent<PhysicsGround>(PhysicsComponent::kName)->getSlipperySide(),
              -1);

    ASSERT_EQ(scene->_tileLayers.size(), 2u);
    // The tile layers take the orders 0 and 4 and the object group between them takes 2, so its
    // objects are drawn over the first layer and under the second.
    EXPECT_EQ(scene->_tileLayers[0]->getLocalZOrder(), 0);
    EXPECT_EQ(scene->_tileLayers[1]->getLocalZOrder(), 4);
    EXPECT_EQ(scene->_mapNode->getChildByTag(1)->getLocalZOrder(), 2);
    EXPECT_EQ(StageManager::getInstance()->_tileLayers, scene->_tileLayers);
    // The map is 640 px wide and 480 px high: lower than the window, so the window's height.
    EXPECT_EQ(scene->_followLayer->getContentSize(), engine::Size(640, 720));
}

// 12 rows of 32 px make 384 px, so the content height is raised to 720 and the camera has no room
// to move vertically.
TEST_F(GameLayerBuildTest, AMapLowerThanTheWindowSitsAtItsBottom) {
    GameLayer* scene = showMap(MapBuilder(80, 12).ground(1, 0, 0, 2560, 64).spawn(1200, 64));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->_followLayer->getContentSize(), engine::Size(2560, 720));
    frames(120);
    EXPECT_EQ(scene->_followLayer->getPositionY(), 0.0f);
    // The follow point is 640 - 192 = 448. For a hero at x 1200 the camera goes to -752, well
    // inside the range from 1280 - 2560 = -1280 to 0, so no clamping takes part. The camera stops
    // with less than a pixel left, hence the tolerance.
    EXPECT_NEAR(scene->_followLayer->getPositionX(), 448.0f - scene->getHero()->getPositionX(), 1.0f);
}

// The offer comes on stages 0/5, 1/4 and 4/6. The other rows are a neighbouring stage and two of
// the same stages in hard mode.
TEST_F(GameLayerBuildTest, TheWeaponOfferComesOnItsStagesInNormalModeOnly) {
    struct Case {
        int zone, stage;
        bool hardMode;
        bool offered;
    };
    const Case cases[] = {
        {0, 5, false, true},  {0, 6, false, false}, {0, 5, true, false},
        {1, 4, false, true},  {4, 6, false, true},  {1, 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zone) + "/" + std::to_string(c.stage) + (c.hardMode ? " hard" : ""));
        // Written for each row, false included, or a hard mode row would carry over into the next
        // one.
        settings().setBoolForKey("enable_hard_mode", c.hardMode);
        setStage(c.zone, c.stage);
        ASSERT_NE(showMap(MapBuilder(40, 25)), nullptr);
        // The default is the opposite of the expected value, so the build has to store the key in
        // both cases; leaving it unset fails either way.
        EXPECT_EQ(settings().getBoolForKey("show_weapon_popup", !c.offered), c.offered);
    }
}

TEST_F(GameLayerBuildTest, BossStagesPutTheBoosterInTheImmortalsPlaceAndHideTheOtherItems) {
    // A code is 100 × zone + stage: 107 is zone 1, stage 7, and 7 is zone 0, stage 7. The last two
    // codes are ordinary stages, shown after the boss stages so that a "disable_enemy" left at
    // true would be noticed.
    for (int code : {7, 107, 300, 500, 100, 0}) {
        SCOPED_TRACE(code);
        setStage(code / 100, code % 100);
        GameLayer* scene = showMap(MapBuilder(40, 25));
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->_btnBoosterQuickly, nullptr);
        const bool boss = code != 100 && code != 0;
        EXPECT_EQ(scene->_enemiesDisabled, boss);
        EXPECT_EQ(settings().getBoolForKey("disable_enemy", !boss), boss);
        for (engine::Node* item : {static_cast<engine::Node*>(scene->_btnCheckPoint),
                                   static_cast<engine::Node*>(scene->_btnImmortal),
                                   static_cast<engine::Node*>(scene->_btnTimeStop)}) {
            EXPECT_EQ(item->isVisible(), !boss) << item->getName();
        }
        EXPECT_TRUE(scene->_btnBoosterQuickly->isVisible());
        // On an ordinary stage the two heights must differ, and on a boss stage they must be
        // equal. The same holds for the two count texts.
        EXPECT_EQ(scene->_btnBoosterQuickly->getPositionY() == scene->_btnImmortal->getPositionY(), boss);
        EXPECT_EQ(scene->_textBoosterQuickly->getPositionY() == scene->_textIMT->getPositionY(), boss);
    }
}

TEST_F(GameLayerBuildTest, SnowFallsInFivesAndFlakesThatLeaveTheMapGo) {
    settings().setBoolForKey("show_snow", true);
    GameLayer* scene = showMap(MapBuilder(80, 25).spawn(300, 64));
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->_snowFlakes.empty());
    frames(6);  // 0.1 s
    ASSERT_EQ(scene->_snowFlakes.size(), 5u);
    engine::Sprite* first = scene->_snowFlakes.front();
    EXPECT_EQ(first->getParent(), scene->_mapNode);
    EXPECT_EQ(first->getLocalZOrder(), -10);
    EXPECT_GE(first->getScale(), 0.1f);
    EXPECT_LT(first->getScale(), 0.2f);
    // Flakes start in the window's upper part and above it.
    const Vec2 onScreen = scene->_mapNode->convertToWorldSpace(first->getPosition());
    // The window's upper part starts at 0.7 × 720 = 504. The 20 px allowed below it match the most
    // a flake may fall within six frames, as checked a few lines further down.
    EXPECT_GE(onScreen.y, 0.7f * 720.0f - 20.0f);
    const float startY = first->getPositionY();
    frames(6);
    // Six frames are 0.1 s, so a fall of 10 to 20 px means a speed of 100 to 200 px a second.
    EXPECT_LE(first->getPositionY(), startY - 10.0f);
    EXPECT_GE(first->getPositionY(), startY - 20.0f);
    ASSERT_EQ(scene->_snowFlakes.size(), 10u);

    // Just below the map's bottom edge, so the flake has to go within the next frames. Ten flakes
    // less this one plus five new ones make 14.
    first->setPositionY(-1.0f);
    // Holds the flake after the scene has let it go. Its parent can then still be read, and no new
    // flake can be given the same address, which would confuse the search below.
    engine::RefPtr<engine::Sprite> watched(first);
    frames(6);
    EXPECT_EQ(scene->_snowFlakes.size(), 14u);
    EXPECT_EQ(std::find(scene->_snowFlakes.begin(), scene->_snowFlakes.end(), first), scene->_snowFlakes.end());
    EXPECT_EQ(watched->getParent(), nullptr);
}

TEST_F(GameLayerBuildTest, HardModeLightningStrikesOnItsOwnTimings) {
    settings().setBoolForKey("enable_hard_mode", true);
    // A floor: a hero falling out three times would end the run and stop the stage.
    GameLayer* scene = showMap(MapBuilder(80, 25).ground(1, 0, 0, 2560, 64).spawn(300, 64));
    ASSERT_NE(scene, nullptr);
    auto* first = scene->_followLayer->getChildByName<spine::SkeletonAnimation>("anim_lightning1");
    auto* second = scene->_followLayer->getChildByName<spine::SkeletonAnimation>("anim_lightning2");
    auto* third = scene->_followLayer->getChildByName<spine::SkeletonAnimation>("anim_lightning3");
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(third->getScaleX(), -1.0f);
    // A bolt counts as striking while its track 0 holds an animation.
    auto struck = [](spine::SkeletonAnimation* bolt) { return bolt->getCurrent(0) != nullptr; };
    // Steps frame by frame from wherever the stage is now, so each call continues where the last
    // one stopped. That is why the expected values below are differences: strikes at 1, 3 and 5 s
    // are found after 1, 2 and 2 s.
    auto strikesAt = [&](spine::SkeletonAnimation* bolt) {
        // The second on which a strike first shows, from now on, to 20 s.
        for (int frame = 1; frame <= 20 * 60; ++frame) {
            frames(1);
            if (struck(bolt)) return frame / 60.0f;
        }
        // No strike within 20 s gives -1, which is far from any expected time.
        return -1.0f;
    };
    // The tolerance of 0.02 s is a little more than one frame of 1/60 s.
    EXPECT_NEAR(strikesAt(third), 1.0f, 0.02f);
    // The bolt hangs on the camera layer, which moves with the hero, so its place is checked in
    // window coordinates: in the right fifth, from x 1024 to 1280, at the top edge.
    const float onScreenX = scene->_followLayer->convertToWorldSpace(third->getPosition()).x;
    EXPECT_GE(onScreenX, 0.8f * 1280.0f);
    EXPECT_LE(onScreenX, 1280.0f);
    EXPECT_NEAR(scene->_followLayer->convertToWorldSpace(third->getPosition()).y, 720.0f, 0.01f);
    EXPECT_EQ(third->getCurrent(0)->getAnimation()->getName(), "lightning_02");
    EXPECT_NEAR(strikesAt(second), 3.0f - 1.0f, 0.02f);
    EXPECT_NEAR(strikesAt(first), 5.0f - 3.0f, 0.02f);
    EXPECT_EQ(first->getCurrent(0)->getAnimation()->getName(), "lightning_01");
    // The third strikes again after 6 s and 1 s more: at 8 s.
    third->clearTracks();
    EXPECT_NEAR(strikesAt(third), 8.0f - 5.0f, 0.02f);
}

TEST_F(GameLayerBuildTest, AStageWithoutMapOrSpawnPointRunsItsFrames) {
    setStage(6, 7);  // no such map anywhere
    GameLayer* empty = show();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getHero(), nullptr);
    // Without a map not even the walls are made, yet the map node itself exists.
    EXPECT_EQ(empty->_mapNode->getChildrenCount(), 0u);
    EXPECT_EQ(empty->_lives, 3);
    frames(60);
    // 60 frames of 1/60 s add up to one second, so the clock runs without a hero.
    EXPECT_NEAR(empty->_playTime, 1.0f, 1e-3f);

    setStage(0, 0);
    GameLayer* spawnless = showMap(MapBuilder(40, 25).ground(1, 0, 0, 1280, 64));
    ASSERT_NE(spawnless, nullptr);
    EXPECT_EQ(spawnless->getHero(), nullptr);
    // The enemy manager is shared between scenes, so a stage without a hero must leave it with no
    // target.
    EXPECT_EQ(EnemyManager::getInstance()->_target, nullptr);
    // Skills cool down without a hero to ask.
    EXPECT_TRUE(spawnless->showCooldown(4.0f, spawnless->_btnDash));
    frames(60);
    EXPECT_NEAR(spawnless->_playTime, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace scene_tests
