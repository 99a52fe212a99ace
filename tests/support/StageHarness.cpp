#include "tests/support/StageHarness.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/SpriteFrameCache.h"
#include "src/core/BroadcastEvent.h"
#include "src/core/JSONParser.h"
#include "src/core/SpineManager.h"
#include "src/objects/PlayerAnimation.h"
#include "src/objects/PlayerConfig.h"
#include "src/objects/PlayerControl.h"
#include "src/objects/PlayerPhysics.h"
#include "src/objects/PlayerSound.h"
#include "src/objects/PlayerState.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/progression/SkillManager.h"
#include "src/progression/SkinManager.h"
#include "src/progression/StageManager.h"
#include "src/scene/TutorialManager.h"
#include "src/services/Admob.h"
#include "src/world/BaseComponent.h"
#include "src/world/ConfigComponent.h"
#include "src/world/EnemyManager.h"
#include "src/world/GamePhysicsWorld.h"
#include "src/world/ObjectManager.h"
#include "src/world/TiledLayer.h"
#include "src/world/TiledMap.h"
#include "src/world/TiledMapInfo.h"
#include "tests/support/TestEngine.h"
#include "tools/content-pack/Manifest.h"
#include "tools/content-pack/SpriteSheet.h"

using engine::Value;
using engine::ValueMap;

namespace testing_support {

namespace {

constexpr int kSpawnType = 10000;
constexpr int kTutorialType = 20000;
constexpr int kLastObjectType = 99;
constexpr int kFirstEnemyType = 100;
constexpr int kLastEnemyType = 299;
constexpr int kEnemyZOrder = 1000;
constexpr int kHeroZOrder = 10001;
constexpr float kWallTile = 32.0f;

// Every name of the string-keyed bus the game posts.
const char* const kEventNames[] = {
    "check_point", "player_die", "player_end_anim_die", "victory", "recive_token", "show_icon_life",
    "ads_immortal", "recei_gold", "recei_gem", "recei_weapon", "recei_immortal", "recei_check_point",
    "remove_dash_cd", "remove_invisible_cd", "enemy_die", "diable_btn_pause", "reset_game", "lost_game",
    "drop_gold", "drop_gem", "drop_immortal", "drop_checkpoint", "drop_gold_shop", "drop_gem_shop",
    "update_btn_invisible", "update_btn_use_time_stop", "show_control", "show_boss_hp",
    "disable_button_checkpoint", "disable_button_timestop", "skill_vibrate", "end_point", "update_boss_hp",
    "last_chance", "show_popup_immortal", "show_anim_life", "show_popup_geisha", "hookedPlayer",
    "boss_wait_end", "reset_skill_fire_ball", "refreshSetting", "end_remove_ads", "eventCreateNativeAd"};

std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string propertiesXml(const MapBuilder::Properties& properties) {
    if (properties.empty()) return {};
    std::string out = "   <properties>\n";
    for (const auto& [name, value] : properties) {
        out += "    <property name=\"" + escape(name) + "\" value=\"" + escape(value) + "\"/>\n";
    }
    return out + "   </properties>\n";
}

}  // namespace

// ---- MapBuilder

MapBuilder::MapBuilder(int widthInTiles, int heightInTiles) : _width(widthInTiles), _height(heightInTiles) {}

MapBuilder& MapBuilder::object(int type, int id, float x, float y, float width, float height,
                               const Properties& properties) {
    const float top = static_cast<float>(_height) * 32.0f - y - height;  // Tiled's y grows downwards
    _objects += "  <object id=\"" + std::to_string(id) + "\" type=\"" + std::to_string(type) + "\" x=\"" + number(x) +
                "\" y=\"" + number(top) + "\" width=\"" + number(width) + "\" height=\"" + number(height) + "\"";
    const std::string inner = propertiesXml(properties);
    _objects += inner.empty() ? "/>\n" : ">\n" + inner + "  </object>\n";
    return *this;
}

MapBuilder& MapBuilder::polygon(int type, int id, float x, float y, const std::vector<engine::Vec2>& points,
                                const Properties& properties) {
    const float top = static_cast<float>(_height) * 32.0f - y;
    std::string list;
    for (const engine::Vec2& point : points) {
        if (!list.empty()) list += " ";
        list += number(point.x) + "," + number(-point.y);
    }
    _objects += "  <object id=\"" + std::to_string(id) + "\" type=\"" + std::to_string(type) + "\" x=\"" + number(x) +
                "\" y=\"" + number(top) + "\">\n" + propertiesXml(properties) + "   <polygon points=\"" + list +
                "\"/>\n  </object>\n";
    return *this;
}

MapBuilder& MapBuilder::ground(int id, float x, float y, float width, float height, const Properties& properties) {
    return object(0, id, x, y, width, height, properties);
}

MapBuilder& MapBuilder::spawn(float x, float y) { return object(kSpawnType, _nextId++, x, y, 0.0f, 0.0f); }

std::string MapBuilder::xml() const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
           std::to_string(_width) + "\" height=\"" + std::to_string(_height) +
           "\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n"
           " <objectgroup id=\"1\" name=\"objects\">\n" +
           _objects + " </objectgroup>\n</map>\n";
}

// ---- the stage's root: the camera layer, which steps the world each frame

class StageHarness::StageNode : public engine::Node {
public:
    static StageNode* create(StageHarness* harness) {
        auto* node = new (std::nothrow) StageNode();
        if (!node) return nullptr;
        node->_harness = harness;
        node->autorelease();
        return node;
    }
    void update(float dt) override {
        if (_harness) _harness->onFrame(dt);
    }
    void detach() { _harness = nullptr; }

private:
    StageHarness* _harness = nullptr;
};

// ---- StageHarness

StageHarness::StageHarness(TestEngine& engine) : _engine(engine) {
    useContentPack();
    resetServices();
    listen();
    if (auto* recording = engine::AudioEngine::getRecordingBackend()) _firstPlayback = recording->getPlaybacks().size();
}

StageHarness::~StageHarness() {
    BroadcastEvent::getInstance()->removeListener(this);
    if (BaseComponent::isMapInitOpen()) BaseComponent::endMapInit();
    EnemyManager::getInstance()->setTarget(nullptr);
    StageManager::getInstance()->_tileLayers.clear();
    if (_stage) {
        _stage->detach();
        _stage->unscheduleUpdate();
        _stage->removeFromParent();
    }
    _hero = nullptr;
    _mapNode = nullptr;
    _stage = nullptr;
    // Every component lets go of the world before it goes.
    _world.reset();
}

void StageHarness::useContentPack() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    std::vector<std::string> paths;
    for (const char* folder : {"", "maps/", "anims/", "images/", "background/", "fonts/", "sounds/menu/"}) {
        paths.push_back(folder);
        paths.push_back(TestEngine::sourcePath(std::string("assets/") + folder));
    }
    files.setSearchPaths(paths);
    // The pictures and sheets the build draws as placeholders: headless, a page of the right size
    // and the sheet's property list are all that is read.
    std::ifstream file(TestEngine::sourcePath("assets/images/manifest.txt"));
    std::stringstream text;
    text << file.rdbuf();
    content_pack::ImageManifest manifest;
    std::string error;
    if (!content_pack::parseImageManifest(text.str(), manifest, error)) return;
    for (const content_pack::ImageEntry& image : manifest.images) {
        if (!files.isFileExist("images/" + image.name)) _engine.writePng("images/" + image.name, image.width, image.height);
    }
    for (const content_pack::SheetEntry& sheet : manifest.sheets) {
        content_pack::SheetLayout layout;
        if (!content_pack::packSheet(sheet, layout, error)) continue;
        _engine.writeResource("images/" + sheet.plistName(), content_pack::sheetPropertyList(layout));
        _engine.writePng("images/" + sheet.pageName(), layout.width, layout.height);
    }
}

void StageHarness::loadStageSheets() {
    const Value lists = JSONParser::valueFromFile("configs/resources.json");
    if (lists.getType() != Value::Type::MAP) return;
    for (const char* group : {"common", "game"}) {
        auto found = lists.asValueMap().find(group);
        if (found == lists.asValueMap().end() || found->second.getType() != Value::Type::MAP) continue;
        auto plists = found->second.asValueMap().find("plists");
        if (plists == found->second.asValueMap().end()) continue;
        for (const Value& sheet : plists->second.asValueVector()) {
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet.asString() + ".plist");
        }
    }
}

void StageHarness::resetServices() {
    JSONParser::clearFileCache();
    SpineManager::getInstance()->purgeCache();
    ObjectManager::getInstance()->clearConfigs();
    EnemyManager::getInstance()->clearConfigs();
    EnemyManager::getInstance()->setTarget(nullptr);
    TutorialManager::getInstance()->forgetPendingForTesting();
    QuestManager::destroyInstance();
    SkinManager::destroyInstance();
    SkillManager::destroyInstance();
    SkinManager::getInstance()->init();
    SkillManager::getInstance()->init();
    // As the launch does: the equipped mask's bonuses make the current skill values.
    SkillManager::getInstance()->refreshSkillWhenEquipMask();
    Commons::setTimeDelayEnemy(0.0f);
    corvane::admob::resetForTesting();
    loadStageSheets();
}

void StageHarness::listen() {
    BroadcastEvent* bus = BroadcastEvent::getInstance();
    for (const char* name : kEventNames) {
        bus->addListener(
            name,
            [this](const std::string& event, const Value& payload) {
                _events.push_back({event, payload, _frame});
                PlayerPhysics* physics = heroPhysics();
                if (event == "end_point") {
                    if (physics) physics->hitEndGame(payload.asFloat());
                } else if (event == "player_die") {
                    ++deaths;
                    --lives;
                    if (physics) physics->setEnabled(false);
                } else if (event == "show_control") {
                    if (physics) physics->setEnabled(true);
                } else if (event == "player_end_anim_die") {
                    auto* state = heroComponent<PlayerState>(StateComponent::kName);
                    if (lives > 0 && state && physics) {
                        state->playerRevive(revivePoint);
                        physics->revived = true;
                    } else {
                        lost = true;
                    }
                } else if (event == "check_point") {
                    revivePoint = ConfigComponent::pointFromValue(payload);
                } else if (event == "victory") {
                    won = true;
                }
            },
            this);
    }
}

// ---- building

bool StageHarness::loadMap(const std::string& path) {
    if (_built) return false;
    _map = TiledMapInfo::load(engine::FileUtils::getInstance().fullPathForFilename(path));
    return _map && build(_map.get());
}

bool StageHarness::loadMapXml(const std::string& xml) {
    if (_built) return false;
    _map = TiledMapInfo::loadFromString(xml);
    return _map && build(_map.get());
}

bool StageHarness::build(TiledMapInfo* map) {
    _built = true;
    engine::UserDefault::getInstance().deleteValueForKey("attack_by_enemy");
    BaseComponent::startMapInit();
    _world = std::make_unique<GamePhysicsWorld>();
    _stage = StageNode::create(this);
    _mapNode = engine::Node::create();
    _stage->addChild(_mapNode.get(), 1);
    _engine.scene()->addChild(_stage.get());

    _mapSize = engine::Size(map->getMapSize().width * map->getTileSize().width,
                            map->getMapSize().height * map->getTileSize().height);
    buildTileLayers(map);
    buildWalls(map);
    const auto& groups = map->getObjectGroups();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        for (const Value& object : groups[i]->objects) newTileMapObject(object.asValueMap(), 2 * static_cast<int>(i));
    }
    initPlayer();
    lives = SkillManager::getInstance()->getCurrentSkillCharacterInfo().life;

    BaseComponent::endMapInit();
    _stage->scheduleUpdate();
    followHero();
    return true;
}

void StageHarness::buildTileLayers(TiledMapInfo* map) {
    std::vector<TiledLayer*>& layers = StageManager::getInstance()->_tileLayers;
    layers.clear();
    const auto& infos = map->getLayers();
    for (std::size_t i = 0; i < infos.size(); ++i) {
        TiledLayer* layer = TiledMap::parseLayer(infos[i].get(), map, true);
        if (!layer) continue;
        layer->setPositionX(0.0f);
        _mapNode->addChild(layer, 2 * static_cast<int>(i));
        layers.push_back(layer);
    }
}

void StageHarness::buildWalls(TiledMapInfo* map) {
    const float width = map->getMapSize().width * kWallTile;
    const float height = map->getMapSize().height * kWallTile;
    ObjectManager* objects = ObjectManager::getInstance();
    const ValueMap left{{"x", Value(-32)}, {"y", Value(0)}, {"width", Value(32)},
                        {"height", Value(height)}, {"slippery_side", Value(-1)}};
    const ValueMap top{{"x", Value(0)}, {"y", Value(height)}, {"width", Value(width)}, {"height", Value(32)}};
    for (const ValueMap* wall : {&left, &top}) {
        if (engine::Node* node = objects->newObject(*wall, 0)) _mapNode->addChild(node);
    }
}

void StageHarness::newTileMapObject(const ValueMap& properties, int zOrder) {
    auto read = [&properties](const char* key) {
        auto it = properties.find(key);
        return it == properties.end() ? 0 : it->second.asInt();
    };
    const int type = read("type");
    const int id = read("id");
    engine::Node* node = nullptr;
    if (type <= kLastObjectType) {
        node = ObjectManager::getInstance()->newObject(properties, type);
    } else if (type >= kFirstEnemyType && type <= kLastEnemyType) {
        node = EnemyManager::getInstance()->newEnemy(properties, type);
        zOrder = kEnemyZOrder;
    } else if (type == kSpawnType) {
        spawnPoint = ConfigComponent::pointFromValue(Value(properties));
        revivePoint = spawnPoint;
        _hero = engine::Node::create();
        _mapNode->addChild(_hero, kHeroZOrder);
        return;
    } else if (type == kTutorialType) {
        auto tutorial = properties.find("tutorial");
        if (tutorial != properties.end() && TutorialManager::getInstance()->isTutorial(tutorial->second.asInt())) {
            node = ObjectManager::getInstance()->newObject(properties, type);
        }
    }
    if (!node) return;
    _mapNode->addChild(node, zOrder);
    node->setTag(id);
}

void StageHarness::initPlayer() {
    if (!_hero) return;
    engine::Node* hero = _hero;
    if (auto* config = attachComponent<PlayerConfig>(hero, ConfigComponent::kName)) config->initComponent();
    attachComponent<PlayerPhysics>(hero, PhysicsComponent::kName);
    attachComponent<PlayerControl>(hero, PlayerControl::kName);
    attachComponent<PlayerState>(hero, StateComponent::kName);
    attachComponent<PlayerAnimation>(hero, SpineComponent::kName);
    attachComponent<PlayerSound>(hero, SoundComponent::kName);
    hero->setPosition(revivePoint);
    EnemyManager::getInstance()->setTarget(hero);
}

// ---- frames

void StageHarness::onFrame(float dt) {
    if (_world) _world->update(dt);
    followHero();
}

void StageHarness::followHero() {
    engine::Node* hero = this->hero();
    if (!cameraFollows || !hero || !_stage) return;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The hero stands 15 % of the window behind the centre, looking ahead.
    const float lookAhead = window.width / 100.0f * 15.0f * (hero->getScaleX() < 0.0f ? -1.0f : 1.0f);
    const engine::Vec2 follow(window.width / 2.0f - lookAhead, window.height / 2.0f);
    const engine::Vec2 heroInWorld = _mapNode->convertToWorldSpace(hero->getPosition());
    engine::Vec2 destination = follow - heroInWorld + _stage->getPosition();
    destination.x = std::max(std::min(destination.x, 0.0f), window.width - _mapSize.width);
    destination.y = std::max(std::min(destination.y, 0.0f), window.height - _mapSize.height);
    _stage->setPosition(destination);
}

void StageHarness::tick(float dt) {
    _engine.tick(dt);
    ++_frame;
}

void StageHarness::advance(float seconds, float step) {
    for (float elapsed = 0.0f; elapsed + step / 2.0f < seconds; elapsed += step) tick(step);
}

void StageHarness::send(EventId command) { EventManager::getInstance()->sendEvent(command, nullptr); }

// ---- records

std::vector<StageHarness::Event> StageHarness::events(const std::string& name) const {
    std::vector<Event> out;
    std::copy_if(_events.begin(), _events.end(), std::back_inserter(out),
                 [&name](const Event& event) { return event.name == name; });
    return out;
}

int StageHarness::count(const std::string& name) const {
    return static_cast<int>(
        std::count_if(_events.begin(), _events.end(), [&name](const Event& event) { return event.name == name; }));
}

Value StageHarness::last(const std::string& name) const {
    for (auto it = _events.rbegin(); it != _events.rend(); ++it) {
        if (it->name == name) return it->payload;
    }
    return Value();
}

std::vector<std::string> StageHarness::sounds() const {
    std::vector<std::string> names;
    auto* recording = engine::AudioEngine::getRecordingBackend();
    if (!recording) return names;
    const auto playbacks = recording->getPlaybacks();
    for (std::size_t i = _firstPlayback; i < playbacks.size(); ++i) {
        std::string name = playbacks[i].fullPath;
        const std::size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
        const std::size_t dot = name.find('.');
        names.push_back(dot == std::string::npos ? name : name.substr(0, dot));
    }
    return names;
}

bool StageHarness::played(const std::string& soundName) const {
    const std::vector<std::string> all = sounds();
    return std::find(all.begin(), all.end(), soundName) != all.end();
}

void StageHarness::clearRecord() {
    _events.clear();
    if (auto* recording = engine::AudioEngine::getRecordingBackend()) _firstPlayback = recording->getPlaybacks().size();
}

// ---- reaching in

engine::Node* StageHarness::hero() const {
    if (!_hero || !_mapNode) return nullptr;
    const auto& children = _mapNode->getChildren();
    return std::find(children.begin(), children.end(), _hero) != children.end() ? _hero : nullptr;
}

PlayerPhysics* StageHarness::heroPhysics() const { return heroComponent<PlayerPhysics>(PhysicsComponent::kName); }

engine::Node* StageHarness::object(int id) const { return _mapNode ? _mapNode->getChildByTag(id) : nullptr; }

}  // namespace testing_support
