#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class ParallaxNode;
}
class TiledLayer;
class TiledMapInfo;

// One stage's progress, once for normal and once for hard mode.
struct StageData {
    int token = 0;  // best run
    bool isUnlocked = false;
    bool isFinished = false;
    int countRePlay = 0;  // plays after the first win
    int tokenHardCore = 0;
    bool isUnlockedHardCore = false;
    bool isFinishedHardCore = false;
    int countRePlayHardCore = 0;
};

// The campaign: 7 zones of 8 stages (zones 3 and 5 hold a single boss stage), each in normal and
// hard mode. Keeps one record per stage, read from and written through to the save store, derives
// the records of stages never played, applies the unlock rules when a stage is finished, and holds
// the current zone and stage. Zone 6 reads as locked until the fourth boss has been killed once.
//
// It also names and loads the current stage's tile map (a downloaded test map first), caches the
// parsed maps, counts the enemies of a zone, and builds the zone's scrolling background.
//
// Zones 0 to 6 and stages 0 to 7 inside the model; level index zone * 8 + stage; the record of a
// stage lives under the save key 100 + 100 * zone + stage. A zone or stage outside the campaign
// reads as a locked record and is never read from or written to the store.
//
// Engine thread only, except getTileMap(zone, stage), which the preloader runs in a worker task
// between a purge and the task's completion, while the engine thread leaves the cache alone.
class StageManager {
public:
    static constexpr int kZoneCount = 7;
    static constexpr int kStageCount = 8;
    static constexpr const char* kBoss4KilledSetting = "boss4_first_killed";
    static constexpr const char* kBackgroundFile = "configs/background.json";
    static constexpr const char* kHardModeBackgroundFile = "configs/backgroundhardmode.json";
    // A layer repeats its sprites until it is wide enough, but never beyond this many of them.
    static constexpr int kMaxSpritesPerLayer = 1024;

    // The one stage model, initialised on creation; it holds parsed maps, so it is never destroyed
    // at exit.
    static StageManager* getInstance();
    // Forgets the instance and everything it holds; the next getInstance starts afresh (tests).
    static void destroyInstance();

    StageManager() = default;

    // Loads the two background lists and reads every record, zone by zone. A second call does
    // nothing: the launch calls it after getInstance already has.
    void init();

    // ---- stage progress
    // The record as the game shows it: zone 6 locked until the fourth boss falls; reading a
    // finished stage repeats its quest reports for the quests that name that stage or boss.
    StageData getStageData(int zone, int stage);
    // The cached or stored record with its derivations, unmasked.
    StageData getRawStageData(int zone, int stage);
    // Merges a record into the stored one (larger token and replay counts, the given normal flags,
    // hard flags once set stay set), saves it and, for a finish in the given mode, unlocks what
    // follows.
    void setStageData(int zone, int stage, const StageData& data, bool hardMode);
    void setCurrentStageData(const StageData& data, bool hardMode) {
        setStageData(int(_zone), int(_stage), data, hardMode);
    }
    StageData getCurrentStageData() { return getStageData(int(_zone), int(_stage)); }
    int getCurStageLevel() const { return int(_zone * kStageCount + _stage); }
    // After stage 7 of a zone, or the single boss stage of zones 3 and 5, stage 0 of the next zone.
    void setNextStage();

    static int getSaveIndex(int zone, int stage) { return 100 + 100 * zone + stage; }
    static std::string getSaveString(const StageData& data);
    static bool isInCampaign(int zone, int stage);

    // ---- maps and backgrounds
    // The current stage's map: a downloaded test map when one is served and parses, else in hard
    // mode the hard-mode map when it exists and parses, else the normal map; null when none
    // parses.
    TiledMapInfo* getCurrentMap(bool hardMode);
    // "%d_%d" of the current zone and stage counted from 1.
    std::string getCurrentMapName() const;
    // The cached map of a path, else parsed and cached; null (and nothing cached) when it does not
    // parse. The cache keeps the reference; callers get the pointer only.
    TiledMapInfo* getTileMap(const std::string& path);
    // The normal map "maps/%d_%d.tmx" of a stage counted from 0.
    TiledMapInfo* getTileMap(int zone, int stage);
    // Drops every cached map at the end of the frame, so a map in use this frame stays valid.
    void purgeTileMapCache();
    // The enemies of a zone counted from 1 in its eight normal maps (supporters not counted);
    // 1 for the single boss zones 4 and 6, -1 for a zone outside 0 to 7.
    int getEnemyInZone(int zone);
    // The index of the current zone's background sheet.
    int getBackgroundIdx() const;
    // A new parallax node with the current zone's layers for a map of the given width in pixels;
    // null when there is nothing to show.
    engine::ParallaxNode* getGameBackground(float width, bool hardMode);
    // The first (or the last) of the current stage's tile layers with that map-layer name; null
    // when none has it or the name is empty.
    TiledLayer* getTileLayer(const std::string& name, bool lastMatch = false) const;
    // Takes a layer out of the current stage's list (a broken wall takes its scenery with it).
    void forgetTileLayer(const TiledLayer* layer);

    // Current zone and stage, set by the stage select screen.
    std::int64_t _zone = 0;
    std::int64_t _stage = 0;
    engine::ValueVector _backgrounds;
    engine::ValueVector _backgroundsHardMode;
    std::map<std::string, engine::RefPtr<TiledMapInfo>> _tileMapCache;
    // The current stage's tile layers, handed over by the stage scene while it builds the map. The
    // list holds them, so a layer a wall took away is never reached through a dangling pointer.
    std::vector<engine::RefPtr<TiledLayer>> _tileLayers;
    std::map<int, StageData> _stageCache;
    // Whether the current stage runs on a downloaded test map.
    bool _isTestMap = false;

private:
    StageData readStoredRecord(int zone, int stage);
    StageData derivedNewRecord(int zone, int stage) const;
    void applyBossFirstKills(int key, const StageData& data);
    // Every stage of a single-boss zone finished and unlocked, with no tokens.
    void finishWholeZone(int zone);
    void saveRecord(int zone, int stage, const StageData& data);
    void reportCatchUpProgress(int zone, int stage);
    void addBackgroundLayer(engine::ParallaxNode* parallax, const engine::Value& layer, int zOrder,
                            float width);

    bool _initialized = false;
};
