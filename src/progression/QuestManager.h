#pragma once

#include "engine/base/Value.h"

#include <cstdint>
#include <string>
#include <vector>

// The three lists of the quest book.
enum class QuestType : int {
    CHAPTER = 0,
    DAILY = 1,
    ONLINE = 2,
};

// What a quest counts; every part of the game that counts something reports it under one of these.
// Values 7, 8, 11, 12 and 13 have no reporter.
enum class QuestTargetType : int {
    START_STAGE = 0,
    FINISH_STAGE = 1,           // "target": the level index zone * 8 + stage
    FINISH_STAGE_NO_DEATH = 2,  // "target": the level index
    KILL = 3,                   // "target": the enemy type id
    LAST_CHANCE_REVIVE = 4,
    DIE = 5,
    SKILL_LEVEL = 6,  // "target": the skill type; "quantity" is the new level
    TRY_WEAPON = 9,
    KILL_ZONE_ENEMIES = 10,  // "target": the zone counted from 1
    WATCH_AD = 14,
    OPEN_LUCKY_CHEST = 15,
    GHOST_SUPPORTER_AD = 16,  // "title": "CheckPoint" or "Immortal"
    BUY_FROM_GEISHA = 17,
    BUY_IN_SHOP = 18,
};

// One possible chest reward of a quest. `rate` is the running total of the rates of the chest list
// up to and including this entry.
struct QuestChestItem {
    float rate = 0.0f;
    int gold = 0;
    int gem = 0;
    int immortal = 0;
    int checkPoint = 0;
};

struct QuestInfo {
    int type = -1;  // a QuestTargetType
    std::vector<QuestChestItem> chests;
    int quantity = 0;
    int gold = 0;
    int gem = 0;
    int immortal = 0;
    int checkPoint = 0;
    int index = 0;  // position in its list
    engine::Value target;
    std::string targetDefine;  // the target as text, for the quest's description
    std::string title;
    int time = 0;  // online quests: seconds of play that complete the quest
    int progress = 0;
    bool isClaimed = false;
    float remainingTime = 0.0f;  // online quests: seconds still to play

    // quantity is not 0 and progress / quantity (truncated) is at least 1.
    bool isComplete() const { return quantity != 0 && progress / quantity >= 1; }
};

// The best kill count of one stage; zone and stage counted from 1.
struct KillRecord {
    int zone = 0;
    int kill = 0;
    int stage = 0;
};

// The quest book: chapter quests (for the life of the save), five daily quests drawn every day from
// a pool, and a chain of online-time quests restarted every day; all from "configs/quests.json".
// Progress, claimed flags and remaining times are written to the save store on every change.
// Claiming only marks a quest claimed: its reward is the quests screen's to grant.
//
// Engine thread only.
class QuestManager {
public:
    static constexpr const char* kConfigFile = "configs/quests.json";
    static constexpr const char* kResetTimeSetting = "reset_time";
    static constexpr const char* kDailyCountSetting = "countDailyQuest";
    static constexpr const char* kChapterCountSetting = "countChapterQuest";
    static constexpr std::size_t kDailyQuestCount = 5;

    // The one quest book, created empty on first use and kept until the process ends.
    static QuestManager* getInstance();
    // Forgets the instance; the next getInstance creates an empty one (tests).
    static void destroyInstance();

    QuestManager() = default;

    // Loads the lists, applies the saved progress, draws the day's quests when their reset is due,
    // and reads the kill records. Reports that arrive while it runs (loading a type-10 quest counts
    // the enemies of a zone, which may start the stage model and its catch-up reports) wait until
    // the whole book is built, so no half-built list is ever saved.
    void init();

    // Advances the matching unfinished quests of the chapter list and, unless "is_save_daily" is
    // false, of the daily list, and saves each list it touched. Keys of the value map: "quantity"
    // (int, the amount; for SKILL_LEVEL the level), "target", "title", "is_save_daily" (bool).
    void addQuestProgress(QuestTargetType type, const engine::ValueMap& values);
    // The same, but only quests whose target equals the report's "target" move: quests without a
    // target are left alone. Re-reporting what was done earlier (opening the stage list) must not
    // count as doing it again.
    void addTargetedQuestProgress(QuestTargetType type, const engine::ValueMap& values);

    // Marks a quest claimed and saves its list; for an online quest the next one's remaining time
    // goes back to its full time. An index outside the list does nothing.
    void claimQuest(QuestType type, int index);
    // Whether some quest of the list is complete and not claimed.
    bool checkClaimChapterQuests() const;
    bool checkClaimDailyQuest() const;
    // Whether some online quest is not claimed and has no time left to play.
    bool checkClaimOnlineQuests() const;
    // Counts the first unclaimed online quest with time left down by the elapsed seconds (not
    // below 0) and saves the online progress.
    void onlineCountDown(float elapsedSeconds);

    // Draws new daily quests and restarts the online chain when the reset time has come (or no
    // draw was ever saved); true when it did.
    bool checkResetDaily();
    // Draws the day's quests (at most five that differ in type, target, quantity and gold; fewer
    // when the pool has fewer such) and saves them, and moves the next reset to the next local
    // midnight: every path that draws anew also moves the reset, so no later check draws again
    // over the day's progress.
    void resetDailyQuest();
    // Reloads the online chain from the file; saves nothing.
    void resetOnlineQuest();

    // Keeps the best kill count of a stage (zone and stage counted from 1) and saves the records
    // when they changed.
    void setDataKillInStage(int zone, int stage, int kill);

    std::vector<QuestInfo> readQuestList(const engine::ValueVector& quests);
    // One saved record; fields absent from it read as 0 and false.
    static void readQuestProgress(const engine::ValueMap& saved, int& progress, bool& claimed,
                                  float& remainingTime);
    // The target text of a quest for the number n, by the quest's type.
    static std::string getQuestTargetDefine(const QuestInfo& quest, int n);

    void saveChapterProgress();
    void saveDailyProgress();
    void saveOnlineProgress();

    // Seconds since the epoch of the next daily reset; 0 until read or computed.
    std::int64_t nextResetTime = 0;
    std::vector<QuestInfo> chapterQuests;
    std::vector<QuestInfo> dailyPool;
    std::vector<QuestInfo> dailyQuests;
    std::vector<QuestInfo> onlineQuests;
    std::vector<KillRecord> killRecords;

private:
    struct Report {
        QuestTargetType type;
        engine::ValueMap values;
        bool targetedOnly;
    };

    void report(QuestTargetType type, const engine::ValueMap& values, bool targetedOnly);
    // True when a quest of the list matched (the list is then to be saved).
    bool advance(std::vector<QuestInfo>& quests, QuestTargetType type, const engine::ValueMap& values,
                 bool targetedOnly, const char* completedCountSetting);
    int killsInZone(const engine::Value& zoneTarget) const;
    static const engine::ValueMap& config();
    static void applySavedProgress(std::vector<QuestInfo>& quests, const std::string& savedText);
    static std::string progressText(const std::vector<QuestInfo>& quests, bool withTime);
    static std::int64_t nextLocalMidnight();

    bool _loading = false;
    std::vector<Report> _waitingReports;
};
