/*
 * Loads, caches and saves the progress record of each campaign stage, and supplies the maps and
 * the background for the stage being played. A read goes from the cache to the save store and,
 * when nothing is stored, to a record derived from the stage before it, so the first read of the
 * records has to run in campaign order. A write is merged with the stored record, goes to cache
 * and store together, and may then unlock the following stage. The current zone and stage choose
 * the map file and the background sheet, and parsed maps stay in a cache until they are purged.
 */
#include "src/progression/StageManager.h"

#include "engine/director/Director.h"
#include "engine/nodes/ParallaxNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/SpriteFrameCache.h"
#include "src/core/JSONParser.h"
#include "src/core/SaveManager.h"
#include "src/progression/QuestManager.h"
#include "src/progression/ValueFields.h"
#include "src/world/ConfigComponent.h"
#include "src/world/TestMapManager.h"
#include "src/world/TiledLayer.h"
#include "src/world/TiledMapInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Returns a reference to the pointer itself, so getInstance can fill it and destroyInstance can
// clear it through the same function.
StageManager*& instance() {
    static StageManager* stages = nullptr;
    return stages;
}

// The zones of the third and fourth boss (one stage each), the zone that waits for the fourth boss,
// and the enemy types of those two bosses.
constexpr int kThirdBossZone = 3;
constexpr int kFourthBossZone = 5;
constexpr int kLastZone = 6;
constexpr int kThirdBossEnemy = 202;
constexpr int kFourthBossEnemy = 203;

engine::UserDefault& settings() {
    return engine::UserDefault::getInstance();
}

// In these zones only stage 0 is played: setStageData finishes the other seven along with it, and
// setNextStage steps over them.
bool isSingleBossZone(int zone) {
    return zone == kThirdBossZone || zone == kFourthBossZone;
}

// Takes numbers counted from 1, so callers holding model indices add 1 first: zone 0, stage 7 is
// "1_8".
std::string mapName(int zoneFromOne, int stageFromOne) {
    return std::to_string(zoneFromOne) + "_" + std::to_string(stageFromOne);
}

// Where a background layer's next pass starts. A pass that reaches past what an int counts covers
// any screen, so it ends there; one of no width (a number times an infinity) does not move.
int nextPassStart(double next, int cursor) {
    // NaN has to be caught before the clamp, which would pass it through, and converting NaN to
    // int is undefined. Returning the old cursor makes the pass count as not moved, which ends the
    // caller's loop.
    if (std::isnan(next)) return cursor;
    return int(
        std::clamp(next, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

}  // namespace

StageManager* StageManager::getInstance() {
    if (!instance()) {
        // Known before init runs, so whatever init reaches finds this instance, not a second one.
        instance() = new StageManager();
        instance()->init();
    }
    return instance();
}

// Deleting a null pointer does nothing, so this may run before the first getInstance or twice in a
// row. The map and layer references held by the instance go with it, so borrowed pointers must not
// be kept across this call.
void StageManager::destroyInstance() {
    delete instance();
    instance() = nullptr;
}

void StageManager::init() {
    if (_initialized) return;
    _initialized = true;
    _backgrounds = JSONParser::valueFromFile(kBackgroundFile, Value::Type::VECTOR).asValueVector();
    _backgroundsHardMode =
        JSONParser::valueFromFile(kHardModeBackgroundFile, Value::Type::VECTOR).asValueVector();
    // The ascending order matters: derivedNewRecord looks for the preceding stage in the cache and
    // leaves a new stage locked if it isn't there. Going through getStageData also sends the quest
    // reports of the stages already finished.
    for (int zone = 0; zone < kZoneCount; ++zone) {
        for (int stage = 0; stage < kStageCount; ++stage) getStageData(zone, stage);
    }
}

// Besides bounding the loops' ranges, this keeps save keys apart: zone 0 with stage 100 would give
// key 200, which belongs to zone 1, stage 0.
bool StageManager::isInCampaign(int zone, int stage) {
    return zone >= 0 && zone < kZoneCount && stage >= 0 && stage < kStageCount;
}

// ---- reading records

StageData StageManager::getStageData(int zone, int stage) {
    // This is a copy, so the masking below never reaches the cache or the store.
    StageData data = getRawStageData(zone, stage);
    // Only the normal-mode token and flags are masked; replay counts and hard-mode fields are
    // returned as stored. The early return also keeps a masked stage from sending quest reports.
    if (zone == kLastZone && !settings().getBoolForKey(kBoss4KilledSetting, false)) {
        data.token = 0;
        data.isUnlocked = false;
        data.isFinished = false;
        return data;
    }
    if (data.isFinished) reportCatchUpProgress(zone, stage);
    return data;
}

StageData StageManager::getRawStageData(int zone, int stage) {
    if (!isInCampaign(zone, stage)) return StageData{};
    const int key = getSaveIndex(zone, stage);
    auto cached = _stageCache.find(key);
    if (cached != _stageCache.end()) return cached->second;

    // For stage 0 of a boss zone this read can also put the zone's other stages into the cache,
    // through applyBossFirstKills.
    const StageData data = readStoredRecord(zone, stage);
    _stageCache[key] = data;
    return data;
}

StageData StageManager::readStoredRecord(int zone, int stage) {
    const int key = getSaveIndex(zone, stage);
    const std::string text = SaveManager::getInstance()->getString(key, "");
    // A derived record is only cached by the caller, not saved. It reaches the store when
    // something is later written for that stage.
    if (text.empty()) return derivedNewRecord(zone, stage);

    const Value parsed = JSONParser::valueFromString(text);
    // ValueFields keeps a reference, so the parsed value needs a name that lives as long as the
    // fields. Keys absent from the text read as 0 or false.
    const ValueFields fields(parsed);
    StageData data;
    data.token = fields.getInt("token");
    data.isUnlocked = fields.getBool("isUnlocked");
    data.isFinished = fields.getBool("isFinished");
    data.countRePlay = fields.getInt("countRePlay");
    data.tokenHardCore = fields.getInt("tokenHardCore");
    data.isUnlockedHardCore = fields.getBool("isUnlockedHardCore");
    data.isFinishedHardCore = fields.getBool("isFinishedHardCore");
    data.countRePlayHardCore = fields.getInt("countRePlayHardCore");
    applyBossFirstKills(key, data);
    return data;
}

// A stage without a stored record is open only if the one before it is finished. For zone 1, stage
// 0 (key 200) that is zone 0, stage 7 (key 107). For zone 4, stage 0 it is zone 3, stage 7, which
// is never played itself and counts as finished because applyBossFirstKills or finishWholeZone
// marked it so.
StageData StageManager::derivedNewRecord(int zone, int stage) const {
    StageData data;
    if (zone == 0 && stage == 0) {
        data.isUnlocked = true;
    } else {
        // Records are read in campaign order, so the previous one is always cached by now.
        const int previousKey =
            stage > 0 ? getSaveIndex(zone, stage - 1) : getSaveIndex(zone - 1, kStageCount - 1);
        auto previous = _stageCache.find(previousKey);
        data.isUnlocked = previous != _stageCache.end() && previous->second.isFinished;
    }
    return data;
}

// Old saves know the bosses only from their finished stages.
void StageManager::applyBossFirstKills(int key, const StageData& data) {
    // Runs when a record is read from its stored text, and setting the same flags again changes
    // nothing. The keys compared here are 107 for zone 0, stage 7, 207 for zone 1, stage 7, and
    // 400 and 600 for stage 0 of the two boss zones.
    if (data.isFinished) {
        if (key == getSaveIndex(0, 7)) settings().setBoolForKey("boss1_first_killed", true);
        if (key == getSaveIndex(1, 7)) settings().setBoolForKey("boss2_first_killed", true);
        if (key == getSaveIndex(kThirdBossZone, 0)) {
            settings().setBoolForKey("boss3_first_killed", true);
            for (int stage = 1; stage < kStageCount; ++stage) {
                // The index operator creates the entry if the stage has not been read yet. The
                // reference points into the cache, so saveRecord assigns the entry to itself and
                // then writes its text.
                StageData& other = _stageCache[getSaveIndex(kThirdBossZone, stage)];
                other.token = 0;
                other.isUnlocked = other.isFinished = true;
                saveRecord(kThirdBossZone, stage, other);
            }
        }
        // Unlike the third boss, a finished stage is not enough here: the kill setting must
        // already be true, and it is only read, not set.
        if (key == getSaveIndex(kFourthBossZone, 0) && settings().getBoolForKey(kBoss4KilledSetting, false)) {
            for (int stage = 1; stage < kStageCount; ++stage) {
                StageData& other = _stageCache[getSaveIndex(kFourthBossZone, stage)];
                other.token = 0;
                other.isUnlocked = other.isFinished = true;
                saveRecord(kFourthBossZone, stage, other);
            }
        }
    }
    if (data.isFinishedHardCore && key == getSaveIndex(0, 7)) {
        settings().setBoolForKey("boss1_hardmode_first_killed", true);
    }
}

void StageManager::reportCatchUpProgress(int zone, int stage) {
    QuestManager* quests = QuestManager::getInstance();
    // The target is the level index, not the save key: zone 3, stage 0 is 3 * 8 + 0 = 24.
    quests->addTargetedQuestProgress(QuestTargetType::FINISH_STAGE,
                                     {{"quantity", Value(1)},
                                      {"target", Value(zone * kStageCount + stage)},
                                      {"is_save_daily", Value(false)}});
    if (zone == kThirdBossZone) {
        quests->addTargetedQuestProgress(QuestTargetType::KILL,
                                         {{"quantity", Value(1)}, {"target", Value(kThirdBossEnemy)}});
    }
    if (zone == kFourthBossZone) {
        quests->addTargetedQuestProgress(QuestTargetType::KILL,
                                         {{"quantity", Value(1)}, {"target", Value(kFourthBossEnemy)}});
    }
}

// ---- writing records

std::string StageManager::getSaveString(const StageData& data) {
    // The key names must match those in readStoredRecord exactly; a renamed key would read back as
    // 0 or false.
    ValueMap fields{
        {"token", Value(data.token)},
        {"isUnlocked", Value(data.isUnlocked)},
        {"isFinished", Value(data.isFinished)},
        {"countRePlay", Value(data.countRePlay)},
        {"tokenHardCore", Value(data.tokenHardCore)},
        {"isUnlockedHardCore", Value(data.isUnlockedHardCore)},
        {"isFinishedHardCore", Value(data.isFinishedHardCore)},
        {"countRePlayHardCore", Value(data.countRePlayHardCore)},
    };
    return JSONParser::toString(Value(std::move(fields)));
}

// Cache and store change together, so a later read from the cache agrees with the saved text. The
// zone and stage are not checked here; callers pass only stages inside the campaign.
void StageManager::saveRecord(int zone, int stage, const StageData& data) {
    const int key = getSaveIndex(zone, stage);
    _stageCache[key] = data;
    SaveManager::getInstance()->setString(key, getSaveString(data));
}

void StageManager::finishWholeZone(int zone) {
    for (int stage = 0; stage < kStageCount; ++stage) {
        // Starting from the existing record keeps its replay counts and hard-mode fields; only the
        // normal token and flags are overwritten. This includes stage 0, whose token was merged
        // just before.
        StageData data = getRawStageData(zone, stage);
        data.token = 0;
        data.isUnlocked = data.isFinished = true;
        saveRecord(zone, stage, data);
    }
}

void StageManager::setStageData(int zone, int stage, const StageData& data, bool hardMode) {
    if (!isInCampaign(zone, stage)) return;
    // Merged against the stored record, never the shown one: zone 6 is shown locked and empty
    // before the last boss, and that mask must not be written back over its progress.
    const StageData old = getRawStageData(zone, stage);
    StageData merged;
    // A weaker run cannot lower a result: an old token of 3 and a new one of 1 give 3.
    merged.token = std::max(old.token, data.token);
    merged.countRePlay = std::max(old.countRePlay, data.countRePlay);
    merged.tokenHardCore = std::max(old.tokenHardCore, data.tokenHardCore);
    merged.countRePlayHardCore = std::max(old.countRePlayHardCore, data.countRePlayHardCore);
    merged.isUnlocked = data.isUnlocked;
    merged.isFinished = data.isFinished;
    merged.isUnlockedHardCore = old.isUnlockedHardCore || data.isUnlockedHardCore;
    merged.isFinishedHardCore = old.isFinishedHardCore || data.isFinishedHardCore;
    saveRecord(zone, stage, merged);

    // The stage that follows in campaign order: 2/4 leads to 2/5, and 2/7 leads to 3/0.
    int nextZone = stage == kStageCount - 1 ? zone + 1 : zone;
    int nextStage = stage == kStageCount - 1 ? 0 : stage + 1;
    // A win in either mode completes the zone's normal records. The unlock then goes to the next
    // zone, so 3/0 leads to 4/0 rather than 3/1.
    if (stage == 0 && isSingleBossZone(zone) && (merged.isFinished || merged.isFinishedHardCore)) {
        finishWholeZone(zone);
        nextZone = zone + 1;
        nextStage = 0;
    }
    // After zone 6, stage 7 the next zone would be 7, which does not exist, so there is nothing to
    // unlock.
    if (nextZone >= kZoneCount) return;

    // Unlocks follow a finish in the mode reported: the replay count of a lost hard-mode run is
    // written in normal mode, and must not open normal-mode stages.
    if (hardMode) {
        if (!merged.isFinishedHardCore) return;
        // Read unmasked, since the result may be saved back. Saving only when the flag changes
        // avoids a needless write.
        StageData next = getRawStageData(nextZone, nextStage);
        if (!next.isUnlockedHardCore) {
            next.isUnlockedHardCore = true;
            saveRecord(nextZone, nextStage, next);
        }
        return;
    }
    if (!merged.isFinished) return;
    // Only zone 0, stage 7 leads to this pair, so the test identifies that stage.
    if (nextZone == 1 && nextStage == 0) {
        // Finishing the last stage of zone 0 opens hard mode.
        StageData first = getRawStageData(0, 0);
        if (!first.isUnlockedHardCore) {
            first.isUnlockedHardCore = true;
            saveRecord(0, 0, first);
        }
    }
    // Zone 6, stage 0 can be unlocked in its record here while getStageData still shows it locked.
    // It appears open as soon as the fourth boss's setting is true.
    StageData next = getRawStageData(nextZone, nextStage);
    if (!next.isUnlocked) {
        next.isUnlocked = true;
        saveRecord(nextZone, nextStage, next);
    }
}

void StageManager::setNextStage() {
    // The stage is already 0 in this branch, so only the zone has to move.
    if (_stage == 0 && isSingleBossZone(int(_zone))) {
        _zone += 1;
    } else if (_stage > kStageCount - 2) {
        _zone += 1;
        _stage = 0;
    } else {
        _stage += 1;
    }
}

// ---- maps

std::string StageManager::getCurrentMapName() const {
    return mapName(int(_zone) + 1, int(_stage) + 1);
}

TiledMapInfo* StageManager::getCurrentMap(bool hardMode) {
    // Cleared first, so that every path other than a successfully parsed test map leaves it false,
    // whatever the previous stage used.
    _isTestMap = false;
    const std::string name = getCurrentMapName();
    engine::FileUtils& files = engine::FileUtils::getInstance();

    // The lookup uses the stage name alone, so a test map takes precedence in normal and hard mode
    // alike.
    const std::string testMap = TestMapManager::getInstance()->getTestMap(name);
    if (!testMap.empty() && files.isFileExist(testMap)) {
        // A downloaded map that does not parse must not cost the player the stage.
        if (TiledMapInfo* map = getTileMap(testMap)) {
            _isTestMap = true;
            return map;
        }
    }
    if (hardMode) {
        const std::string hardModeMap = "maps/" + name + "_hardmode.tmx";
        if (files.isFileExist(hardModeMap)) {
            if (TiledMapInfo* map = getTileMap(hardModeMap)) return map;
        }
    }
    return getTileMap("maps/" + name + ".tmx");
}

TiledMapInfo* StageManager::getTileMap(const std::string& path) {
    auto cached = _tileMapCache.find(path);
    if (cached != _tileMapCache.end()) return cached->second.get();
    // load touches no release pool, so the preloader's worker may parse here.
    engine::RefPtr<TiledMapInfo> map = TiledMapInfo::load(path);
    // A failure is not remembered, so the next call for this path tries to load it again.
    if (!map) return nullptr;
    // The raw pointer is taken before the move, which leaves the local reference empty. It stays
    // valid only as long as the cache or another owner holds the map.
    TiledMapInfo* parsed = map.get();
    _tileMapCache.emplace(path, std::move(map));
    return parsed;
}

TiledMapInfo* StageManager::getTileMap(int zone, int stage) {
    return getTileMap("maps/" + mapName(zone + 1, stage + 1) + ".tmx");
}

TiledLayer* StageManager::getTileLayer(const std::string& name, bool lastMatch) const {
    if (name.empty()) return nullptr;
    TiledLayer* found = nullptr;
    // With lastMatch the search runs to the end and each match replaces the one before; otherwise
    // it stops at the first.
    for (const engine::RefPtr<TiledLayer>& layer : _tileLayers) {
        if (!layer || layer->getLayerName() != name) continue;
        found = layer.get();
        if (!lastMatch) break;
    }
    return found;
}

void StageManager::forgetTileLayer(const TiledLayer* layer) {
    // Compares by identity, not by name, so other layers sharing the name stay. Only the list's
    // reference is dropped.
    std::erase_if(_tileLayers, [layer](const engine::RefPtr<TiledLayer>& held) { return held.get() == layer; });
}

void StageManager::purgeTileMapCache() {
    for (auto& entry : _tileMapCache) {
        // The cache's reference moves to the frame's release pool.
        entry.second->retain();
        entry.second->autorelease();
    }
    // Drops the references the cache held. The extra retain above keeps each map alive until the
    // pool gives up its own.
    _tileMapCache.clear();
}

// The zone counts from 1 here, unlike in most methods of this class, so it goes into mapName
// unchanged: zone 2 reads maps/2_1.tmx to maps/2_8.tmx. Every map that parses stays in the cache
// afterwards.
int StageManager::getEnemyInZone(int zone) {
    if (zone < 0 || zone > kStageCount - 1) return -1;
    if (zone == kThirdBossZone + 1 || zone == kFourthBossZone + 1) return 1;
    int enemies = 0;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const TiledMapInfo* map = getTileMap("maps/" + mapName(zone, stage) + ".tmx");
        // A map that cannot be loaded adds nothing to the count, so the total covers the maps that
        // parsed.
        if (!map) continue;
        for (const auto& group : map->getObjectGroups()) {
            for (const Value& object : group->objects) {
                const Value* type = ValueFields(object).find("type");
                if (!type) continue;
                const int id = type->asInt();
                // 111 and 112 are the geisha and ghost supporters, who are not fought.
                if (id >= 101 && id <= 299 && id != 111 && id != 112) ++enemies;
            }
        }
    }
    return enemies;
}

// ---- backgrounds

int StageManager::getBackgroundIdx() const {
    // A zone without a sheet falls back to index 0. The same 0 comes back for an empty list, so it
    // does not prove that a sheet exists.
    return _zone >= 0 && std::size_t(_zone) < _backgrounds.size() ? int(_zone) : 0;
}

engine::ParallaxNode* StageManager::getGameBackground(float width, bool hardMode) {
    const ValueVector& zones = hardMode ? _backgroundsHardMode : _backgrounds;
    if (zones.empty() || width <= 0.0f) return nullptr;
    // Checked against the list chosen for the mode, since the two lists may differ in length. A
    // zone beyond the end uses the first sheet.
    const bool hasZone = _zone >= 0 && std::size_t(_zone) < zones.size();
    const ValueVector& layers = zones[hasZone ? std::size_t(_zone) : 0].asValueVector();
    if (layers.empty()) return nullptr;

    engine::ParallaxNode* parallax = engine::ParallaxNode::create();
    if (!parallax) return nullptr;
    // The position in the list becomes the z order, so later layers are drawn in front of earlier
    // ones.
    for (std::size_t i = 0; i < layers.size(); ++i) addBackgroundLayer(parallax, layers[i], int(i), width);
    return parallax;
}

void StageManager::addBackgroundLayer(engine::ParallaxNode* parallax, const Value& layer, int zOrder,
                                      float width) {
    const ValueFields fields(layer);
    if (!fields.has("obj")) return;
    const ValueVector& entries = fields.vector("obj");
    const engine::Vec2 layerOffset = ConfigComponent::pointFromValue(fields.value("offset"));
    const engine::Vec2 ratio = ConfigComponent::pointFromValue(fields.value("ratio"));
    const int layerWidth = fields.getInt("layer_width");

    engine::Node* container = engine::Node::create();
    if (!container) return;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The width to fill shrinks with the layer's ratio. On a map 4000 wide, a ratio of 0.5 asks
    // for 2000; with a layer_width of 800 the cursor goes 800, 1600, 2400 and the loop stops after
    // three passes.
    const float target = ratio.x * width;
    int cursor = 0;
    // Adds up over all passes, not per pass. Once there have been more failures than the layer has
    // entries, no further pass starts.
    int failures = 0;
    int sprites = 0;
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();

    // The test comes last, so a layer gets one pass even when its target width is 0.
    do {
        const int passStart = cursor;
        for (std::size_t k = 0; k < entries.size() && sprites < kMaxSpritesPerLayer; ++k) {
            const ValueFields entry(entries[k]);
            const std::string name = entry.value("name").asString();
            // A name known to the frame cache is taken from there; any other name is treated as an
            // image file.
            engine::Sprite* sprite = frames.hasSpriteFrame(name)
                                         ? engine::Sprite::createWithSpriteFrameName(name)
                                         : engine::Sprite::create(name);
            if (!sprite) {
                ++failures;
                // If the last entry fails, the cursor step at the end of the pass is skipped too,
                // so a scrolling layer ends after that pass.
                continue;
            }
            ++sprites;
            const engine::Vec2 offset = ConfigComponent::pointFromValue(entry.value("offset"));
            const engine::Size image = sprite->getContentSize();
            // With the anchor at the bottom left, positions are corners, and adding whole widths
            // to the cursor lines the images up edge to edge.
            sprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            engine::Vec2 position(offset.x + float(cursor), offset.y);
            // Fits the image to the window's width and puts its top at the window's top, shifted
            // by the entry's offset. A 1000 x 500 image in a 1200 x 800 window gets scale 1.2,
            // becomes 600 high and moves up by 200. The scaling keys below can still replace this
            // scale.
            if (entry.value("reset_size").asBool() && image.width > 0.0f) {
                const float scale = window.width / image.width;
                sprite->setScale(scale);
                position.y += window.height - scale * image.height;
            }
            sprite->setPosition(position);
            const engine::Size size = ConfigComponent::sizeFromValue(entry.value("size"));
            // A size of 0 x 0 means none was given. The uniform scale goes first, so that scaleX
            // or scaleY can override one axis of it.
            if (size.width == 0.0f && size.height == 0.0f) {
                if (entry.has("scale")) sprite->setScale(entry.value("scale").asFloat());
                if (entry.has("scaleY")) sprite->setScaleY(entry.value("scaleY").asFloat());
                if (entry.has("scaleX")) sprite->setScaleX(entry.value("scaleX").asFloat());
            } else if (image.width > 0.0f && image.height > 0.0f) {
                // Stretches each axis on its own: a size of 200 x 100 on a 100 x 100 image gives
                // scales 2 and 1. The test above keeps a zero image size out of the division.
                sprite->setScale(size.width / image.width, size.height / image.height);
            }
            container->addChild(sprite);

            // Only the last entry moves the cursor, so all entries of one pass are placed from the
            // same start.
            if (k + 1 == entries.size() && ratio.x != 0.0f) {
                // A given layer_width is the fixed step; without one, the next pass starts at the
                // right edge of the last entry. With the cursor at 800, an offset of 100 and a 300
                // wide image at scale 2, that is 1500. The sum is taken in floating point so it
                // cannot overflow an int before nextPassStart limits it.
                cursor = nextPassStart(
                    layerWidth >= 1 ? double(cursor) + layerWidth
                                    : double(offset.x + image.width * sprite->getScaleX() + float(cursor)),
                    cursor);
            }
        }
        // A layer that does not scroll is drawn once, each entry at its own offset.
        if (ratio.x == 0.0f) cursor = int(width);
        // A pass that did not move on would repeat for ever.
        if (cursor <= passStart) break;
    } while (target > float(cursor) && failures <= int(entries.size()) && sprites < kMaxSpritesPerLayer);

    // The sprites share one container, so the whole layer moves by a single ratio. The vertical
    // ratio matters only here, as passes repeat horizontally.
    parallax->addChild(container, zOrder, ratio, layerOffset);
}
