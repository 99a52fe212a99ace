/*
 * Runs a game stage inside the test engine and records what happens in it. Construction resets the
 * game's shared services and subscribes to the event bus; then loadMap or loadMapXml parses a map,
 * which MapBuilder can write as Tiled XML, and build caches it as the current stage's map before
 * initialising the scene. From there tick and advance drive frames and send issues commands, while
 * the recorded events and audio playbacks answer the queries. The services are singletons that
 * outlive a harness, which is why the reset comes first and the destructor unhooks its listeners.
 */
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
#include "sdk/java/JavaSimulation.h"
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
#include "src/core/LanguageManager.h"
#include "src/core/Utils.h"
#include "src/scene/FollowNodeLayer.h"
#include "src/scene/GameLayer.h"
#include "src/scene/LastChanceLayerNew.h"
#include "src/scene/LoseLayer.h"
#include "src/scene/TutorialManager.h"
#include "src/services/Admob.h"
#include "src/ui/DayRollover.h"
#include "src/ui/LayerManager.h"
#include "src/ui/UIManager.h"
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

// One pass over the input keeps the ampersands it writes from being escaped again.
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

// Default stream formatting gives six significant digits without trailing zeros: 64.0f becomes 64
// and 12345.67f becomes 12345.7.
std::string number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string propertiesXml(const MapBuilder::Properties& properties) {
    // An empty result tells object() to write a self-closing element.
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

// Takes y as the bottom edge, measured upwards from the bottom of the map. On a map 20 tiles high,
// y 64 and height 32 give a top of 640 - 64 - 32 = 544.
MapBuilder& MapBuilder::object(int type, int id, float x, float y, float width, float height,
                               const Properties& properties) {
    const float top = static_cast<float>(_height) * 32.0f - y - height;  // Tiled's y grows downwards
    _objects += "  <object id=\"" + std::to_string(id) + "\" type=\"" + std::to_string(type) + "\" x=\"" + number(x) +
                "\" y=\"" + number(top) + "\" width=\"" + number(width) + "\" height=\"" + number(height) + "\"";
    const std::string inner = propertiesXml(properties);
    _objects += inner.empty() ? "/>\n" : ">\n" + inner + "  </object>\n";
    return *this;
}

// Points are relative to (x, y) with y upwards, so each y is negated for the file: (32, 16) is
// written as 32,-16. The position has no height to subtract, unlike that of a rectangle.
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

// object() does not advance _nextId, so ids picked by the caller have to stay clear of those
// handed out here.
MapBuilder& MapBuilder::spawn(float x, float y) { return object(GameLayer::kSpawnType, _nextId++, x, y, 0.0f, 0.0f); }

std::string MapBuilder::xml() const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
           std::to_string(_width) + "\" height=\"" + std::to_string(_height) +
           "\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n"
           " <objectgroup id=\"1\" name=\"objects\">\n" +
           _objects + " </objectgroup>\n</map>\n";
}

// ---- the scene

class StageHarness::StageScene : public GameLayer {
public:
    // Leaves out init(), which build() calls later, once the map is in the stage manager's cache.
    static StageScene* make(StageHarness* harness) {
        auto* scene = new (std::nothrow) StageScene();
        if (!scene) return nullptr;
        scene->_harness = harness;
        scene->autorelease();
        return scene;
    }
    // Called as the harness goes away, because another holder of a reference may keep the scene
    // alive longer.
    void detach() { _harness = nullptr; }

private:
    StageHarness* _harness = nullptr;
};

// ---- StageHarness

StageHarness::StageHarness(TestEngine& engine)
    : _scene(StageScene::make(this)),
      lives(_scene->_lives),
      deaths(_scene->_deaths),
      spawnPoint(_scene->_spawnPoint),
      revivePoint(_scene->_revivePoint),
      _engine(engine) {
    // The reset runs before listen(), so anything it posts on the bus stays out of the record.
    prepareStage(engine);
    listen();
    // The backend's list may already hold playbacks from before this harness; sounds() starts
    // after them.
    if (auto* recording = engine::AudioEngine::getRecordingBackend()) _firstPlayback = recording->getPlaybacks().size();
}

StageHarness::~StageHarness() {
    // The listeners capture this, so they must be gone before the harness is.
    BroadcastEvent::getInstance()->removeListener(this);
    _scene->detach();
    // Whether map init is open is static state, which would otherwise carry over into the next
    // harness.
    if (BaseComponent::isMapInitOpen()) BaseComponent::endMapInit();
    LayerManager::getInstance()->resetForTesting();
    // The scene lets go of the world, the hero and the stage manager's layers as it goes.
    _scene->removeFromParent();
    _scene = nullptr;
}

void StageHarness::prepareStage(TestEngine& engine) {
    // The search paths and placeholder files have to be in place first, since resetting the
    // services loads configs and sheets.
    useContentPack(engine);
    resetServices(engine);
}

void StageHarness::setCurrentStageMap(engine::RefPtr<TiledMapInfo> map) {
    StageManager* stages = StageManager::getInstance();
    // The key is built from the current map name at this moment. If the name changes later, the
    // entry stays under the old key.
    stages->_tileMapCache["maps/" + stages->getCurrentMapName() + ".tmx"] = std::move(map);
}

void StageHarness::useContentPack(TestEngine& engine) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    std::vector<std::string> paths;
    for (const char* folder : {"", "maps/", "anims/", "images/", "background/", "fonts/", "sounds/menu/"}) {
        // In each pair the relative folder stands ahead of the source tree's, and that order
        // decides which of two files with the same name is found.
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
    // A manifest that cannot be parsed ends the function quietly; the search paths above stay set.
    if (!content_pack::parseImageManifest(text.str(), manifest, error)) return;
    for (const content_pack::ImageEntry& image : manifest.images) {
        // Pictures that can already be found are kept, so only the missing ones get a blank page
        // of the listed size.
        if (!files.isFileExist("images/" + image.name)) engine.writePng("images/" + image.name, image.width, image.height);
    }
    for (const content_pack::SheetEntry& sheet : manifest.sheets) {
        content_pack::SheetLayout layout;
        // A sheet that cannot be packed is skipped and the rest still get written. The property
        // list and the page come from the same layout, so the frame rectangles fit the page size.
        if (!content_pack::packSheet(sheet, layout, error)) continue;
        engine.writeResource("images/" + sheet.plistName(), content_pack::sheetPropertyList(layout));
        engine.writePng("images/" + sheet.pageName(), layout.width, layout.height);
    }
}

void StageHarness::loadStageSheets() {
    const Value lists = JSONParser::valueFromFile("configs/resources.json");
    if (lists.getType() != Value::Type::MAP) return;
    for (const char* group : {"common", "game"}) {
        auto found = lists.asValueMap().find(group);
        // A missing group or a missing "plists" entry is passed over, so an incomplete config
        // loads fewer sheets without an error.
        if (found == lists.asValueMap().end() || found->second.getType() != Value::Type::MAP) continue;
        auto plists = found->second.asValueMap().find("plists");
        if (plists == found->second.asValueMap().end()) continue;
        for (const Value& sheet : plists->second.asValueVector()) {
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet.asString() + ".plist");
        }
    }
    // As the loading does while a tutorial is still pending.
    if (TutorialManager::getInstance()->hasTutorial()) {
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("tutorial.plist");
    }
}

void StageHarness::resetServices(TestEngine& engine) {
    // Parsed files and cached configs go first, so that the managers initialised below do not work
    // from what an earlier test left behind.
    JSONParser::clearFileCache();
    SpineManager::getInstance()->purgeCache();
    ObjectManager::getInstance()->clearConfigs();
    EnemyManager::getInstance()->clearConfigs();
    EnemyManager::getInstance()->setTarget(nullptr);
    TutorialManager::getInstance()->forgetPendingForTesting();
    // The old instances are destroyed together before the first new one is made, so no new manager
    // can pick up an old one while it initialises.
    QuestManager::destroyInstance();
    SkinManager::destroyInstance();
    SkillManager::destroyInstance();
    StageManager::destroyInstance();
    SkinManager::getInstance()->init();
    SkillManager::getInstance()->init();
    QuestManager::getInstance()->init();
    // As the launch does: the equipped mask's bonuses make the current skill values.
    SkillManager::getInstance()->refreshSkillWhenEquipMask();
    // A fresh wallet (as the fresh save store holds), no click lock, no time stop.
    Commons::resetForTesting();
    // The app's Java side as on the desktop: a device of 4 GB, ads not started.
    sdk::java::JavaSimulation::getInstance().reset();
    corvane::admob::resetForTesting();
    LanguageManager::destroyInstance();
    LanguageManager::getInstance()->init();
    UIManager::getInstance()->unload();
    UIManager::getInstance()->load();
    LayerManager::getInstance()->resetForTesting();
    // Comes after the reset of the layer manager, which would otherwise follow the assignment and
    // could undo it.
    LayerManager::getInstance()->setScene(engine.scene());
    // The launch has met today already, so the stage sees no new day.
    DayRollover::storeNewDay(Utils::getDayPlay(), Utils::getYearPlay());
    // Runs last because it reads a config and asks the tutorial manager, both of which were reset
    // above.
    loadStageSheets();
}

void StageHarness::listen() {
    BroadcastEvent* bus = BroadcastEvent::getInstance();
    // Only the names in this table are recorded. For any other event events() is empty and count()
    // is 0 even if the game posts it.
    for (const char* name : kEventNames) {
        bus->addListener(
            name,
            [this](const std::string& event, const Value& payload) {
                // tick() raises _frame after the engine's frame, so an event posted during the
                // first tick carries 0 and one during the third carries 2.
                _events.push_back({event, payload, _frame});
                if (event == "victory") won = true;
            },
            this);
    }
}

// ---- building

bool StageHarness::loadMap(const std::string& path) {
    // A harness builds one stage. _built is set once a map has been parsed, so a failed parse can
    // be tried again, but a failed scene init cannot.
    if (_built) return false;
    return build(TiledMapInfo::load(engine::FileUtils::getInstance().fullPathForFilename(path)));
}

bool StageHarness::loadMapXml(const std::string& xml) {
    if (_built) return false;
    return build(TiledMapInfo::loadFromString(xml));
}

bool StageHarness::build(engine::RefPtr<TiledMapInfo> map) {
    if (!map) return false;
    _built = true;
    // Tiles times tile size: a 40 by 20 map of 32-unit tiles measures 1280 by 640.
    _mapSize = engine::Size(map->getMapSize().width * map->getTileSize().width,
                            map->getMapSize().height * map->getTileSize().height);
    // Has to precede init(), so that the scene is set up with this map in the cache.
    setCurrentStageMap(map);
    if (!_scene->init()) return false;
    // A camera switched off from the start never leaves the map's origin.
    if (!cameraFollows && _scene->_followLayer) {
        _scene->_followLayer->setFollow(nullptr, _scene->_followLayer->getOffset());
        _scene->_followLayer->setPosition(engine::Vec2::ZERO);
        // Records the switch as already applied, so the first tick does not treat it as a change.
        _cameraFollowing = false;
    }
    LayerManager::getInstance()->setLayer(_scene.get());
    return true;
}

// ---- frames

void StageHarness::applyCameraSwitch() {
    // Acts only when cameraFollows has changed since it was last applied, so a test may flip it
    // between ticks. Switching off here leaves the camera where it is, whereas build() moves it to
    // the origin.
    if (cameraFollows == _cameraFollowing) return;
    _cameraFollowing = cameraFollows;
    FollowNodeLayer* camera = _scene->_followLayer;
    if (!camera) return;
    const engine::Vec2 offset = camera->getOffset();
    if (cameraFollows) {
        camera->setFollow(hero(), offset);
    } else {
        camera->setFollow(nullptr, offset);
    }
}

void StageHarness::tick(float dt) {
    applyCameraSwitch();
    _engine.tick(dt);
    ++_frame;
    // The lives are gone once the stage offers its last chance or shows the lose screen.
    if (!lost) {
        // Looks only at the top layer, after the frame has run. Once set, lost stays true even if
        // that screen closes.
        const BaseLayer* top = LayerManager::getInstance()->getTopLayer();
        lost = top && (top->getName() == LastChanceLayerNew::kSceneName || top->getName() == LoseLayer::kSceneName);
    }
}

void StageHarness::advance(float seconds, float step) {
    // The half step absorbs rounding in the running sum and rounds to the nearest whole number of
    // ticks: with a step of 0.1, 0.27 s gives three ticks and 0.23 s gives two. The step must be
    // positive, or the loop never ends.
    for (float elapsed = 0.0f; elapsed + step / 2.0f < seconds; elapsed += step) tick(step);
}

// Commands travel through EventManager, not the bus that listen() hooks, so the command itself
// does not appear in events().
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

// Searches from the newest event back. An event that was never recorded gives a default Value, so
// use count() to tell that from an empty payload.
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
    // Starts at the first playback after construction or the last clearRecord().
    for (std::size_t i = _firstPlayback; i < playbacks.size(); ++i) {
        std::string name = playbacks[i].fullPath;
        const std::size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
        const std::size_t dot = name.find('.');
        // Cuts at the first dot after the folders are gone: "sounds/menu/click.mp3" becomes
        // "click", and "a.b.mp3" becomes "a".
        names.push_back(dot == std::string::npos ? name : name.substr(0, dot));
    }
    return names;
}

// Expects the bare name as sounds() returns it, without folder or extension.
bool StageHarness::played(const std::string& soundName) const {
    const std::vector<std::string> all = sounds();
    return std::find(all.begin(), all.end(), soundName) != all.end();
}

// Empties the events and moves the audio start forward. The won and lost flags and the frame
// counter keep their values.
void StageHarness::clearRecord() {
    _events.clear();
    if (auto* recording = engine::AudioEngine::getRecordingBackend()) _firstPlayback = recording->getPlaybacks().size();
}

// ---- reaching in

GameLayer* StageHarness::scene() const { return _scene.get(); }

engine::Node* StageHarness::hero() const { return _scene->getHero(); }

PlayerPhysics* StageHarness::heroPhysics() const { return heroComponent<PlayerPhysics>(PhysicsComponent::kName); }

engine::Node* StageHarness::mapNode() const { return _scene->_mapNode; }

// Looks up the id as a tag among the direct children of the map node, and gives null while there
// is no map node.
engine::Node* StageHarness::object(int id) const { return mapNode() ? mapNode()->getChildByTag(id) : nullptr; }

GamePhysicsWorld* StageHarness::world() const { return _scene->getPhysicsWorld(); }

}  // namespace testing_support
