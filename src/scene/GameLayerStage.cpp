// The build of a stage: the order of init, the physics world, the tile map with its walls, the map
// objects, the hero and the stage's effects.

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/ParallaxNode.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/RandomEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/SpriteFrameCache.h"
#include "spine/SkeletonAnimation.h"
#include "src/core/SpineManager.h"
#include "src/core/Utils.h"
#include "src/objects/PlayerAnimation.h"
#include "src/objects/PlayerConfig.h"
#include "src/objects/PlayerControl.h"
#include "src/objects/PlayerPhysics.h"
#include "src/objects/PlayerSound.h"
#include "src/objects/PlayerState.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/progression/SkillManager.h"
#include "src/progression/StageManager.h"
#include "src/progression/ValueFields.h"
#include "src/scene/FollowNodeLayer.h"
#include "src/scene/GameLayer.h"
#include "src/scene/TutorialManager.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/services/FireUtils.h"
#include "src/ui/BaseButton.h"
#include "src/ui/WidgetText.h"
#include "src/world/BaseComponent.h"
#include "src/world/ConfigComponent.h"
#include "src/world/EnemyManager.h"
#include "src/world/GamePhysicsWorld.h"
#include "src/world/ObjectManager.h"
#include "src/world/PhysicsDebugLayer.h"
#include "src/world/TiledLayer.h"
#include "src/world/TiledMap.h"
#include "src/world/TiledMapInfo.h"

using engine::Value;
using engine::ValueMap;

namespace {

// Stages where the enemies are off: the boss stages 1_8, 2_8, 4_1 and 6_1.
bool isBossStage(int code) { return code == 7 || code == 107 || code == 300 || code == 500; }

// The code of 6_1. isBossStage knows it too, but initMap also tests it alone, because only this
// boss stage gets the dust.
constexpr int kLastBossStage = 500;
constexpr float kWeaponOfferDelay = 0.1f;
constexpr int kAdNativeSlots[] = {7, 8, 10, 11};

// One lightning of hard mode: where it strikes across the window, its animation and its waits.
struct Lightning {
    const char* name;
    const char* animation;
    // A negative share is the mark for that fixed start; strike tests it with < 0 and does not
    // multiply it by the width.
    float fromShare;  // of the window width; the second starts at a fixed 100 px
    float toShare;
    // Both waits are in seconds and repeat in each cycle. The first runs before the strike and the
    // second after it, so the time between two strikes is their sum.
    float firstWait;
    float secondWait;
    bool mirrored;
};

// On a window 1000 px wide the first strikes between 600 and 800, the second between 100 and 200,
// the third between 800 and 1000. Their cycles last 11, 11 and 7 seconds, so the third drifts
// against the other two. The strike callbacks keep pointers to these entries, so the table must
// outlive the scene.
constexpr Lightning kLightnings[] = {
    {"anim_lightning1", "lightning_01", 0.6f, 0.8f, 5.0f, 6.0f, false},
    {"anim_lightning2", "lightning_02", -1.0f, 0.2f, 3.0f, 8.0f, false},
    {"anim_lightning3", "lightning_02", 0.8f, 1.0f, 1.0f, 6.0f, true},
};
constexpr float kSecondLightningLeft = 100.0f;
// The time of one fade. A flash is a fade in and a fade out, so it lasts 0.1 s.
constexpr float kFlashSeconds = 0.05f;
constexpr std::uint8_t kFlashOpacity = 100;

// Both the pause between two snow steps and the length of one fall movement. Changing it alters
// the number of flakes per second and their speed together.
constexpr float kSnowInterval = 0.1f;
constexpr int kSnowFlakesPerStep = 5;

}  // namespace

// ---- init

bool GameLayer::init() {
    // 1. The widgets of "Game".
    if (!BaseLayer::init(200.0f)) return false;
    _winSize = engine::Director::getInstance()->getWinSize();
    // 2. From here on new components wait until the whole stage exists (onEnter).
    BaseComponent::startMapInit();
    _mapInitPending = true;
    // 3. The camera, and the map node inside it.
    _followLayer = FollowNodeLayer::create();
    if (!_followLayer) return false;
    _followLayer->setPosition(engine::Vec2::ZERO);
    addChild(_followLayer);
    _mapNode = engine::Node::create();
    _mapNode->setPosition(engine::Vec2::ZERO);
    // Order 1 keeps the map in front of what else goes into the camera: the debug drawing,
    // lightning and dust at 0 and the background at -1.
    _followLayer->addChild(_mapNode, 1);
    // 4.
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // Read before initMap, which picks the map, the weapon offer, the background and the lightning
    // by it.
    _hardMode = settings.getBoolForKey("enable_hard_mode", false);
    _adButtons = FireUtils::RemoteConfig::getBool("enable_in_game_ad_buttons", false);
    // 5.
    initPhysicsWorld();
    // Comes before initMap, which hides and moves item buttons on boss stages and silently passes
    // over those that are still null.
    initUI();
    initTouchListener();
    initMap();
    // Needs initMap first: the spawn object found there creates the hero's node and sets the
    // revival point where the hero is placed.
    initPlayer();
    // 6. The lives of a run come with the character's skill.
    _lives = SkillManager::getInstance()->getCurrentSkillCharacterInfo().life;
    WidgetText::setString(_textLife, "x" + std::to_string(_lives));
    // 7.
    QuestManager::getInstance()->addQuestProgress(QuestTargetType::START_STAGE, {{"quantity", Value(1)}});
    // 8.
    const int level = Commons::convertToAnalyticLevel(StageManager::getInstance()->getCurStageLevel());
    // A hard stage is reported as the same level plus 10000, so level 12 becomes 10012 and the two
    // modes stay apart in the reports.
    Analytics::Property::setCurrentLevel(level + (_hardMode ? 10000 : 0));
    // 9.
    corvane::admob::loadBanner();
    // Slot 0 is the one the run's end asks for: the interstitial after the last life, and the
    // rewarded video without which no lucky chest is offered.
    corvane::admob::loadInterstitial(0);
    corvane::admob::loadRewarded(0);
    for (int slot : kAdNativeSlots) corvane::admob::loadNative(slot);
    // 10. The weapon offer, shortly after the stage appears.
    if (!corvane::admob::isWeakDevice() &&
        (settings.getBoolForKey("show_weapon_popup", false) || settings.getBoolForKey("show_weapon_popup_retry", false))) {
        // The show_weapon_popup flag tested above was written by initMap during this same init, so
        // this step cannot move ahead of the map.
        scheduleOnce([this](float) { adsShuriken(); }, kWeaponOfferDelay, kWeaponOfferKey);
    }
    // 11. Not hit in this stage yet.
    if (settings.getBoolForKey("is_first_weapon", true)) settings.deleteValueForKey("attack_by_enemy");
    // 12. Each watch-ad item may be used once in this stage again.
    for (const char* key : {"watch_ads_immortal", "watch_ads_checkpoint", "watch_ads_timestop", "watch_ads_booster",
                            "watch_ads_bomb"}) {
        settings.setIntegerForKey(key, 0);
    }
    // 13.
    scheduleUpdate();
    return true;
}

// Runs before the map and the hero are built, so the world is there for both. _physicsWorld owns
// the world, and the debug layer only gets what getWorld() returns, so it must not draw after the
// world is gone.
void GameLayer::initPhysicsWorld() {
    _physicsWorld = std::make_unique<GamePhysicsWorld>();
    if (engine::UserDefault::getInstance().getBoolForKey("physics_debug", false) && _followLayer) {
        if (PhysicsDebugLayer* debug = PhysicsDebugLayer::create(_physicsWorld->getWorld())) {
            _followLayer->addChild(debug, 0);
        }
    }
}

// ---- the map

void GameLayer::initMap() {
    // 1.
    TiledMapInfo* map = StageManager::getInstance()->getCurrentMap(_hardMode);
    // The code counts worlds and stages from zero, with 100 per world: 1_8 is 7 and 6_1 is 500.
    // The offer list counts both from one, hence the 101 added below: 7 is looked up as 108 and
    // 500 as 601.
    const int code = getStageCode();
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // 2. The weapon offer of this stage.
    const bool weaponStage =
        std::find(_weaponOfferStages.begin(), _weaponOfferStages.end(), code + 101) != _weaponOfferStages.end();
    // Written for every stage, true or false, so that an offer from the stage before does not
    // carry over. init reads it back after the map is built.
    settings.setBoolForKey("show_weapon_popup", !_hardMode && weaponStage);
    // 3. A boss fight has no enemies of its own and no checkpoint, immortal or time-stop items.
    _enemiesDisabled = isBossStage(code);
    // Also written on ordinary stages, which clears the value a boss stage has left in the
    // settings.
    settings.setBoolForKey("disable_enemy", _enemiesDisabled);
    if (_enemiesDisabled) hideItemButtonsOnBossStage();
    // 4. A stage without a map runs its frames with nothing in it.
    _winSize = engine::Director::getInstance()->getWinSize();
    // Without a map there is no spawn object, so the hero's node stays null and initPlayer returns
    // at once.
    if (!map) return;
    // 5. - 8.
    buildTileLayers(map);
    buildWalls(map);
    buildObjects(map);
    StageManager::getInstance()->_tileLayers = _tileLayers;
    // 9.
    setCameraContent(map);
    // 10. - 13.
    addBackground();
    if (settings.getBoolForKey("show_snow", false)) startSnow();
    if (_hardMode) addLightning();
    if (code == kLastBossStage) addBossDust();
}

void GameLayer::hideItemButtonsOnBossStage() {
    for (engine::Node* node : std::initializer_list<engine::Node*>{_textCP, _btnCheckPoint, _textIMT, _btnImmortal,
                                                                   _textTimeStop, _btnTimeStop}) {
        if (node) node->setVisible(false);
    }
    // The booster moves into the row the hidden immortal item leaves free. Only the height
    // changes, and a hidden node still has its position to copy.
    if (_btnBoosterQuickly && _btnImmortal) _btnBoosterQuickly->setPositionY(_btnImmortal->getPositionY());
    if (_textBoosterQuickly && _textIMT) _textBoosterQuickly->setPositionY(_textIMT->getPositionY());
}

void GameLayer::buildTileLayers(TiledMapInfo* map) {
    _tileLayers.clear();
    for (const auto& info : map->getLayers()) {
        TiledLayer* layer = TiledMap::parseLayer(info.get(), map, true);
        if (!layer) continue;
        layer->setPositionX(0.0f);
        // Object groups use the same doubling, so a layer with ordinal 2 goes to 4 and a group
        // with ordinal 3 to 6. The odd numbers between them stay free.
        _mapNode->addChild(layer, 2 * info->ordinal);
        _tileLayers.push_back(layer);
    }
}

// Adds two ground objects that are not in the map data: one a tile wide just left of x = 0, over
// the full height, and one lying on the top edge, over the full width. The right side and the
// bottom get none. Both are measured with kWallTile, while the camera uses the map's own tile
// size, so the two agree only when those are equal.
void GameLayer::buildWalls(TiledMapInfo* map) {
    ObjectManager* objects = ObjectManager::getInstance();
    if (!objects->hasHandler(kGroundType)) return;
    const float width = map->getMapSize().width * kWallTile;
    const float height = map->getMapSize().height * kWallTile;
    const ValueMap left{{"x", Value(-kWallTile)}, {"y", Value(0)}, {"width", Value(kWallTile)},
                        {"height", Value(height)}, {"slippery_side", Value(-1)}};
    const ValueMap top{{"x", Value(0)}, {"y", Value(height)}, {"width", Value(width)}, {"height", Value(kWallTile)}};
    for (const ValueMap* wall : {&left, &top}) {
        if (engine::Node* node = objects->newObject(*wall, kGroundType)) _mapNode->addChild(node);
    }
}

// Goes through the objects in map order. That order matters for spawn points, where the first one
// wins, but not for checkpoints, where the one furthest right is kept.
void GameLayer::buildObjects(TiledMapInfo* map) {
    for (const auto& group : map->getObjectGroups()) {
        for (const Value& object : group->objects) {
            newTileMapObject(object.asValueMap(), 2 * group->ordinal, engine::Vec2::ZERO);
        }
    }
}

// Sets the area of the camera layer in pixels. A map of 200 by 15 tiles of 32 px gives 6400 by
// 480, and in a window 640 px high the height is raised to 640. addBackground reads the width from
// here, so it has to run later.
void GameLayer::setCameraContent(TiledMapInfo* map) {
    const float width = map->getMapSize().width * map->getTileSize().width;
    float height = std::max(0.0f, map->getMapSize().height * map->getTileSize().height);
    // A map lower than the window sits at the bottom of it.
    if (height < _winSize.height) height = _winSize.height;
    _followLayer->setContentSize(engine::Size(width, height));
}

// Builds one map object by its type number: ordinary objects and tutorials come from
// ObjectManager, enemies from EnemyManager, and a spawn point becomes the hero's bare node. The
// branches that return early add nothing more, so only a node that was really made reaches the
// end, where it is added and tagged.
void GameLayer::newTileMapObject(const ValueMap& source, int zOrder, const engine::Vec2& offset) {
    // 1.
    ValueMap properties = source;
    // A zero offset leaves the position exactly as the map has it. Otherwise x and y are read as
    // whole numbers and shifted: x 64 with an offset of 320 becomes 384.
    if (offset != engine::Vec2::ZERO) {
        const ValueFields fields(source);
        properties["x"] = Value(offset.x + static_cast<float>(fields.getInt("x")));
        properties["y"] = Value(offset.y + static_cast<float>(fields.getInt("y")));
    }
    // 2. An object without an "id" stays untagged.
    const ValueFields fields(properties);
    const int type = fields.getInt("type", -1);
    const Value* id = fields.find("id");
    engine::Node* node = nullptr;
    if (type >= 0 && type <= kLastObjectType) {
        // 3. Where the map puts its end gate and its last checkpoint.
        if (type == kEndGateType) {
            // Kept before the handler check, so the gate's place is known even if no gate is
            // built. onPlayerDie measures deaths by it: with the gate at x = 8000, a death counts
            // as late from 6000 and as near the end from 5600.
            _endPoint = engine::Vec2(fields.getFloat("x"), fields.getFloat("y"));
            _hasEndPoint = true;
        } else if (type == kCheckPointType && (!_hasCheckPoint || fields.getFloat("x") > _lastCheckPointPoint.x)) {
            // The checkpoint with the largest x wins, whatever the order: 3000, 900, 5000 keeps
            // 3000, passes over 900 and ends at 5000. onCheckPoint brings the two-lives ghost only
            // from this x on.
            _lastCheckPointPoint = engine::Vec2(fields.getFloat("x"), fields.getFloat("y"));
            _hasCheckPoint = true;
        }
        // A type nobody builds yet is left out.
        ObjectManager* objects = ObjectManager::getInstance();
        if (!objects->hasHandler(type)) return;
        node = objects->newObject(properties, type);
    } else if (type >= kFirstEnemyType && type <= kLastEnemyType) {
        // 4.
        node = EnemyManager::getInstance()->newEnemy(properties, type);
        // Enemies ignore the order of their group and share one, the same that the ghosts and the
        // geisha get during the run.
        zOrder = kEnemyZOrder;
    } else if (type == kSpawnType) {
        // 5. The first spawn point is the hero's.
        if (_heroNode) return;
        _spawnPoint = ConfigComponent::pointFromValue(Value(properties));
        // Both points are equal until a checkpoint moves the revival point. playerRevive relies on
        // this: its ghost comes only when the revival point lies to the right of the spawn point.
        _revivePoint = _spawnPoint;
        // Only an empty node for now. initPlayer attaches the components once all map objects have
        // been read.
        _heroNode = engine::Node::create();
        _mapNode->addChild(_heroNode.get(), kHeroZOrder);
        return;
    } else if (type == kTutorialType) {
        // 6. Only while its tutorial is pending.
        const Value* tutorial = fields.find("tutorial");
        if (!tutorial || !TutorialManager::getInstance()->isTutorial(tutorial->asInt())) return;
        ObjectManager* objects = ObjectManager::getInstance();
        if (!objects->hasHandler(type)) return;
        node = objects->newObject(properties, type);
    }
    // 7. Every other type, and a factory that made nothing, adds nothing.
    if (!node) return;
    _mapNode->addChild(node, zOrder);
    if (id) node->setTag(id->asInt());
}

void GameLayer::initPlayer() {
    engine::Node* hero = _heroNode.get();
    if (!hero) return;
    _heroConfig = attachComponent<PlayerConfig>(hero, ConfigComponent::kName);
    // Initialised by hand, before the other components are attached, so the hero's configuration
    // is ready ahead of them.
    if (_heroConfig) _heroConfig->initComponent();
    _heroPhysics = attachComponent<PlayerPhysics>(hero, PhysicsComponent::kName);
    attachComponent<PlayerControl>(hero, PlayerControl::kName);
    attachComponent<PlayerState>(hero, StateComponent::kName);
    attachComponent<PlayerAnimation>(hero, SpineComponent::kName);
    attachComponent<PlayerSound>(hero, SoundComponent::kName);
    hero->setPosition(_revivePoint);
    // The look-ahead is a percentage of the window width: a value of 20 in a window 1000 px wide
    // would be 200 px.
    _followLayer->setFollow(hero, engine::Vec2(_winSize.width / 100.0f * kHeroLookAhead, 0.0f));
    // Set after initMap, so the enemies of the map are already built when the hero becomes their
    // target.
    EnemyManager::getInstance()->setTarget(hero);
}

// ---- the stage's effects

void GameLayer::addBackground() {
    const float width = _followLayer->getContentSize().width;
    if (engine::Node* background = StageManager::getInstance()->getGameBackground(width, _hardMode)) {
        _followLayer->addChild(background, -1);
    }
}

void GameLayer::startSnow() {
    // Without the frame in the cache no timer starts, so the sheet that holds it must be loaded
    // before the map is built.
    if (!engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kSnowFrame)) return;
    schedule([this](float) { updateSnow(); }, kSnowInterval, kSnowKey);
}

void GameLayer::updateSnow() {
    // Flakes that have fallen out of the map go first.
    auto fallen = std::remove_if(_snowFlakes.begin(), _snowFlakes.end(), [](engine::Sprite* flake) {
        // Positions are in the map node, so a flake goes when it passes the map's left or bottom
        // edge, not the window's. remove_if asks once per flake, so the node is removed once, and
        // the erase below drops its pointer before anything can use it again.
        if (flake->getPositionX() >= 0.0f && flake->getPositionY() >= 0.0f) return false;
        flake->removeFromParent();
        return true;
    });
    _snowFlakes.erase(fallen, _snowFlakes.end());
    engine::RandomEngine& random = engine::RandomEngine::getInstance();
    const engine::Size size = getContentSize();
    for (int i = 0; i < kSnowFlakesPerStep; ++i) {
        engine::Sprite* flake = engine::Sprite::createWithSpriteFrameName(kSnowFrame);
        if (!flake) return;
        const float r1 = random.randomReal(0.0f, 1.0f);
        const float r2 = random.randomReal(0.0f, 1.0f);
        const float r3 = random.randomReal(0.0f, 1.0f);
        // From 70 to 115 percent of the height: in a layer 640 high that is 448 to 736, so about a
        // third of the flakes start above the upper edge and drift in.
        const engine::Vec2 screen(size.width * r1, size.height * (0.7f + 0.45f * r2));
        // Picked in window coordinates and turned into map coordinates, so flakes appear wherever
        // the camera is and then belong to the map while it scrolls.
        flake->setPosition(_mapNode->convertToNodeSpace(screen));
        flake->setScale(0.1f + 0.1f * r3);
        const float fall = static_cast<float>(random.randomInt(10, 20));
        // Each repeat moves the flake by its own 10 to 20 units in 0.1 s, which is 100 to 200
        // units a second. It falls until updateSnow removes it.
        flake->runAction(engine::RepeatForever::create(engine::MoveBy::create(kSnowInterval, engine::Vec2(0.0f, -fall))));
        _mapNode->addChild(flake, -10);
        _snowFlakes.push_back(flake);
    }
}

void GameLayer::addLightning() {
    engine::LayerColor* flash =
        engine::LayerColor::create(engine::Color4B(Utils::stringToColor3B("14183c"), 0), _winSize.width, _winSize.height);
    if (!flash) return;
    // Invisible between strikes; only the fades in strike bring it up.
    flash->setOpacity(0);
    _followLayer->addChild(flash, 0);
    for (const Lightning& lightning : kLightnings) {
        spine::SkeletonAnimation* skeleton = SpineManager::getInstance()->newAnim(kLightningSkeleton, 1.0f);
        if (!skeleton) continue;
        skeleton->setName(lightning.name);
        if (lightning.mirrored) skeleton->setScaleX(-1.0f);
        _followLayer->addChild(skeleton, 0);
        // Points into the constant table and not at anything local, because the callback runs long
        // after this loop has ended.
        const Lightning* shape = &lightning;
        auto strike = engine::CallFunc::create([this, skeleton, flash, shape] {
            const float from = shape->fromShare < 0.0f ? kSecondLightningLeft : _winSize.width * shape->fromShare;
            const int x = engine::RandomEngine::getInstance().randomInt(static_cast<int>(from),
                                                                        static_cast<int>(_winSize.width * shape->toShare));
            // The camera layer moves with the hero, so the top of the window is converted anew at
            // every strike. The flash below is put back over the window in the same way.
            skeleton->setPosition(_followLayer->convertToNodeSpace(engine::Vec2(static_cast<float>(x), _winSize.height)));
            if (skeleton->findAnimation(shape->animation)) skeleton->setAnimation(0, shape->animation, false);
            flash->setPosition(_followLayer->convertToNodeSpace(engine::Vec2::ZERO));
            // The three share one flash and can meet: the second strikes at 3, 14, 25 and 36 s,
            // the third at 1, 8, 15, 22, 29 and 36 s. Stopping the running fade keeps two of them
            // from pulling at the opacity together, and the new one goes on from the value
            // reached.
            flash->stopAllActions();
            flash->runAction(engine::Sequence::create(engine::FadeTo::create(kFlashSeconds, kFlashOpacity),
                                                      engine::FadeTo::create(kFlashSeconds, 0)));
        });
        // The first wait is inside the repeated sequence, so it returns in every cycle: the first
        // lightning strikes after 5 s, then at 16 s and 27 s.
        skeleton->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(lightning.firstWait), strike, engine::DelayTime::create(lightning.secondWait))));
    }
}

void GameLayer::addBossDust() {
    engine::ParticleSystemQuad* dust = engine::ParticleSystemQuad::create(kBossDustFile);
    if (!dust) return;
    dust->setPosition(engine::Vec2(_winSize.width / 2.0f, 0.0f));
    _followLayer->addChild(dust, 0);
    // Scheduled without an interval, so it runs every frame and holds the dust at the bottom
    // middle of the window while the camera layer moves under it.
    schedule(
        [this, dust](float) {
            dust->setPosition(_followLayer->convertToNodeSpace(engine::Vec2(_winSize.width / 2.0f, 0.0f)));
        },
        kBossDustKey);
}
