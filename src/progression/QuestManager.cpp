/*
 * Builds the quest lists from the configuration file, lays the saved progress over them, and turns
 * reports from the game into progress that is written back as JSON text. init has to run before
 * the lists hold anything; reports that reach it midway are queued and replayed at its end. A
 * report then goes through advance once per list, and a list is saved only when one of its quests
 * matched. Saved records carry no quest name and are paired with quests by position, so the order
 * of the file and of the day's draw is part of the save format.
 */
#include "src/progression/QuestManager.h"

#include "engine/platform/Clock.h"
#include "engine/platform/RandomEngine.h"
#include "engine/platform/UserDefault.h"
#include "src/core/JSONParser.h"
#include "src/core/SaveManager.h"
#include "src/progression/ManagerInstance.h"
#include "src/progression/StageManager.h"
#include "src/progression/ValueFields.h"

#include <algorithm>
#include <charconv>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Enough that a free quest is drawn before the bound all but never fails (with one free quest in the
// pool, a miss has odds of about e^-64).
constexpr std::size_t kDrawAttemptsPerPoolQuest = 64;

// Two daily quests that agree in these ask the same of the player, so one draw never holds both.
bool isSameDailyQuest(const QuestInfo& a, const QuestInfo& b) {
    // Gems, chests and title are left out of the comparison, so two pool entries that differ only
    // in those count as one quest for the draw.
    return a.gold == b.gold && a.type == b.type && a.target == b.target && a.quantity == b.quantity;
}

std::int64_t parseSeconds(const std::string& text) {
    // Text that does not begin with a number, or whose number overflows, leaves this 0. As a reset
    // time that lies in the past, so a damaged setting leads to a new draw.
    std::int64_t seconds = 0;
    std::from_chars(text.data(), text.data() + text.size(), seconds);
    return seconds;
}

}  // namespace

QuestManager* QuestManager::getInstance() {
    return ManagerInstance<QuestManager>::get();
}

// Pointers obtained earlier from getInstance dangle after this call.
void QuestManager::destroyInstance() {
    ManagerInstance<QuestManager>::destroy();
}

const ValueMap& QuestManager::config() {
    return JSONParser::getValueFromFile(kConfigFile, Value::Type::MAP).asValueMap();
}

// ---- loading

void QuestManager::init() {
    // Must be set before the first readQuestList, because that call can reach StageManager and
    // come back into report while the lists are still partial.
    _loading = true;
    // Zero makes checkResetDaily read the stored reset time again instead of trusting one left
    // from an earlier load.
    nextResetTime = 0;
    dailyQuests.clear();
    killRecords.clear();
    SaveManager* store = SaveManager::getInstance();

    chapterQuests = readQuestList(ValueFields(config()).vector("chapter_quest"));
    applySavedProgress(chapterQuests, store->getString(SaveKey::CHAPTER_QUESTS));

    // The pool has to be filled before checkResetDaily, which draws from it. When that call
    // returns true it has already filled and saved dailyQuests, so the restore below is skipped;
    // otherwise the saved draw would be appended to the new one.
    dailyPool = readQuestList(ValueFields(config()).vector("daily_quest"));
    const std::string savedDaily = store->getString(SaveKey::DAILY_QUESTS);
    if (!checkResetDaily() && !savedDaily.empty()) {
        const Value draw = JSONParser::valueFromString(store->getString(SaveKey::DAILY_QUEST_SELECTION));
        for (const Value& position : draw.asValueVector()) {
            const int at = position.asInt();
            // The saved draw holds positions in the pool. One that the present pool no longer has
            // is dropped: with 3 entries, a saved 5 is skipped.
            if (at >= 0 && std::size_t(at) < dailyPool.size())
                dailyQuests.push_back(dailyPool[std::size_t(at)]);
        }
        applySavedProgress(dailyQuests, savedDaily);
        // The copies still carry their pool positions; claimQuest expects the position within the
        // day's list.
        for (std::size_t i = 0; i < dailyQuests.size(); ++i) dailyQuests[i].index = int(i);
    }

    // Reading the chain again is harmless after a daily reset, because resetOnlineQuest has by
    // then overwritten the saved record with fresh values.
    onlineQuests = readQuestList(ValueFields(config()).vector("online_quest"));
    applySavedProgress(onlineQuests, store->getString(SaveKey::ONLINE_TIME_QUEST));

    const Value records = JSONParser::valueFromString(store->getString(SaveKey::KILLS_PER_STAGE));
    for (const Value& record : records.asValueVector()) {
        const ValueFields fields(record);
        killRecords.push_back({fields.getInt("zone"), fields.getInt("kill"), fields.getInt("stage")});
    }

    // Cleared before the replay, or report would put every waiting entry straight back into the
    // queue.
    _loading = false;
    std::vector<Report> waiting = std::move(_waitingReports);
    _waitingReports.clear();
    for (const Report& waitingReport : waiting)
        report(waitingReport.type, waitingReport.values, waitingReport.targetedOnly);
}

std::vector<QuestInfo> QuestManager::readQuestList(const ValueVector& quests) {
    std::vector<QuestInfo> list;
    for (const Value& entry : quests) {
        const ValueFields fields(entry);
        QuestInfo quest;
        quest.type = fields.getInt("type", -1);
        quest.quantity = fields.getInt("quantity");

        float rateTotal = 0.0f;
        for (const Value& chestEntry : fields.vector("chest")) {
            const ValueFields chestFields(chestEntry);
            QuestChestItem chest;
            chest.gold = chestFields.getInt("gold");
            chest.gem = chestFields.getInt("gem");
            chest.immortal = chestFields.getInt("immortal");
            chest.checkPoint = chestFields.getInt("check_point");
            // Rates are stored as running totals: 10, 30 and 60 become 10, 40 and 100. An entry
            // without a rate keeps 0 and does not move the total.
            if (const Value* rate = chestFields.find("rate")) {
                rateTotal += rate->asFloat();
                chest.rate = rateTotal;
            }
            quest.chests.push_back(chest);
        }

        quest.gold = fields.getInt("gold");
        quest.gem = fields.getInt("gem");
        quest.immortal = fields.getInt("immortal");
        quest.checkPoint = fields.getInt("check_point");

        // The type and the raw target must be set before getQuestTargetDefine is called, since it
        // reads both from the quest. A target that is neither text nor an integer leaves the
        // description empty, and a missing one is passed as -1.
        if (const Value* target = fields.find("target")) {
            quest.target = *target;
            if (target->getType() == Value::Type::STRING) {
                quest.targetDefine = target->asString();
            } else if (target->getType() == Value::Type::INTEGER) {
                quest.targetDefine = getQuestTargetDefine(quest, target->asInt());
            }
        } else {
            quest.targetDefine = getQuestTargetDefine(quest, -1);
        }
        // The quantity in the file is overridden here: the goal is the number of enemies
        // StageManager counts for the target zone.
        if (quest.type == int(QuestTargetType::KILL_ZONE_ENEMIES)) {
            quest.quantity = StageManager::getInstance()->getEnemyInZone(quest.target.asInt());
        }

        fields.read("title", quest.title);
        quest.time = fields.getInt("time");
        // A fresh quest starts with its full time; applySavedProgress replaces it when a record
        // exists.
        quest.remainingTime = float(quest.time);
        quest.index = int(list.size());
        list.push_back(std::move(quest));
    }
    return list;
}

void QuestManager::readQuestProgress(const ValueMap& saved, int& progress, bool& claimed,
                                     float& remainingTime) {
    const ValueFields fields(saved);
    progress = fields.getInt("value");
    claimed = fields.getBool("claim");
    remainingTime = fields.getFloat("time");
}

void QuestManager::applySavedProgress(std::vector<QuestInfo>& quests, const std::string& savedText) {
    if (savedText.empty()) return;
    const Value saved = JSONParser::valueFromString(savedText);
    const ValueVector& records = saved.asValueVector();
    // Only the common length is applied. With 3 saved records and 5 quests, the last two quests
    // keep their fresh values, and surplus records are ignored.
    const std::size_t count = std::min(records.size(), quests.size());
    for (std::size_t i = 0; i < count; ++i) {
        QuestInfo& quest = quests[i];
        readQuestProgress(records[i].asValueMap(), quest.progress, quest.isClaimed, quest.remainingTime);
    }
}

std::string QuestManager::getQuestTargetDefine(const QuestInfo& quest, int n) {
    switch (QuestTargetType(quest.type)) {
        case QuestTargetType::FINISH_STAGE:
            // A zone has 8 stages and both numbers are shown from 1: index 10 gives 10 / 8 + 1 = 2
            // and 10 % 8 + 1 = 3, so "2-3".
            return n >= 0 ? std::to_string(n / 8 + 1) + "-" + std::to_string(n % 8 + 1) : std::string();
        case QuestTargetType::KILL:
            return n >= 0 ? "enemy_" + std::to_string(n) : std::string("enemy_default");
        case QuestTargetType::SKILL_LEVEL:
            return "skill_" + std::to_string(n);
        case QuestTargetType::KILL_ZONE_ENEMIES:
            return std::to_string(n);
        case QuestTargetType::WATCH_AD:
        case QuestTargetType::BUY_IN_SHOP:
            // These two types use the quest's own target and ignore n, so a missing target is not
            // shown as -1.
            return std::to_string(quest.target.asInt());
        default:
            return std::string();
    }
}

// ---- progress

void QuestManager::addQuestProgress(QuestTargetType type, const ValueMap& values) {
    report(type, values, false);
}

void QuestManager::addTargetedQuestProgress(QuestTargetType type, const ValueMap& values) {
    report(type, values, true);
}

void QuestManager::report(QuestTargetType type, const ValueMap& values, bool targetedOnly) {
    if (_loading) {
        _waitingReports.push_back({type, values, targetedOnly});
        return;
    }
    if (advance(chapterQuests, type, values, targetedOnly, kChapterCountSetting)) saveChapterProgress();
    // The chapter list has to be handled before this return, since the flag holds back only the
    // daily list. A report without the flag counts for both.
    if (!ValueFields(values).getBool("is_save_daily", true)) return;
    if (advance(dailyQuests, type, values, targetedOnly, kDailyCountSetting)) saveDailyProgress();
}

bool QuestManager::advance(std::vector<QuestInfo>& quests, QuestTargetType type, const ValueMap& values,
                           bool targetedOnly, const char* completedCountSetting) {
    const ValueFields reported(values);
    const int amount = reported.getInt("quantity");
    const Value* target = reported.find("target");
    const Value* title = reported.find("title");
    bool changed = false;
    for (QuestInfo& quest : quests) {
        // A quest that reached its quantity no longer moves, which also keeps the completion
        // counter below from rising again for it. A quest with quantity 0 is skipped from the
        // start.
        if (quest.type != int(type) || quest.progress >= quest.quantity) continue;

        bool matches = false;
        // A quest with neither target nor title takes any report of its type, except a targeted
        // one. For the rest, a target in the report decides alone; the title is compared only when
        // the report has no target.
        if (quest.target.isNull() && quest.title.empty()) {
            matches = !targetedOnly;
        } else if (target) {
            matches = *target == quest.target;
        } else if (title) {
            matches = title->asString() == quest.title;
        }
        // Every ad watched counts for every ad quest, whatever it names.
        const bool countsAnyway = type == QuestTargetType::WATCH_AD && !targetedOnly;
        if (!matches && !countsAnyway) continue;

        if (type == QuestTargetType::KILL_ZONE_ENEMIES) {
            // Recounted from the kill records rather than added up, so the reported quantity is
            // ignored and repeating a report changes nothing. The records must already hold the
            // new kills when the report is made.
            quest.progress = killsInZone(quest.target);
        } else if (type == QuestTargetType::SKILL_LEVEL) {
            // The quantity is the level reached, not a gain: reports of 3 and then 4 leave 4, not
            // 7.
            quest.progress = amount;
        } else {
            // Summed in 64 bits and clamped, because a large report could overflow an int.
            const std::int64_t sum = std::int64_t(quest.progress) + amount;
            quest.progress = int(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
        }

        if (quest.isComplete()) {
            engine::UserDefault& settings = engine::UserDefault::getInstance();
            const int completed = settings.getIntegerForKey(completedCountSetting, 0);
            // The counter is kept in the user settings, apart from the save store. A negative
            // stored value is left as it is and stops the counting.
            if (completed >= 0) settings.setIntegerForKey(completedCountSetting, completed + 1);
        }
        changed = true;
    }
    return changed;
}

int QuestManager::killsInZone(const Value& zoneTarget) const {
    const int zone = zoneTarget.asInt();
    if (zone < 0 || zone > 7) return -1;
    int kills = 0;
    for (const KillRecord& record : killRecords) {
        // Adds the best count of each recorded stage: bests of 12 and 7 give 19. A stage without a
        // record adds nothing.
        if (record.zone == zone) kills += record.kill;
    }
    return kills;
}

// Updates the records only. Quests that count a zone's kills move at the next KILL_ZONE_ENEMIES
// report, so that report belongs after this call.
void QuestManager::setDataKillInStage(int zone, int stage, int kill) {
    auto found = std::find_if(killRecords.begin(), killRecords.end(), [&](const KillRecord& record) {
        return record.zone == zone && record.stage == stage;
    });
    if (found == killRecords.end()) {
        killRecords.push_back({zone, kill, stage});
    } else if (kill > found->kill) {
        found->kill = kill;
    } else {
        // An equal or lower count changes nothing, so the save is skipped too.
        return;
    }

    ValueVector records;
    for (const KillRecord& record : killRecords) {
        records.emplace_back(ValueMap{
            {"zone", Value(record.zone)}, {"stage", Value(record.stage)}, {"kill", Value(record.kill)}});
    }
    SaveManager::getInstance()->setString(SaveKey::KILLS_PER_STAGE,
                                          JSONParser::toString(Value(std::move(records))));
}

// ---- claims

void QuestManager::claimQuest(QuestType type, int index) {
    std::vector<QuestInfo>& quests = type == QuestType::DAILY     ? dailyQuests
                                     : type == QuestType::CHAPTER ? chapterQuests
                                                                  : onlineQuests;
    if (index < 0 || std::size_t(index) >= quests.size()) return;
    // Whether the quest is complete is not checked here; the caller has to know that, for instance
    // from the checkClaim methods.
    quests[std::size_t(index)].isClaimed = true;
    switch (type) {
        case QuestType::DAILY:
            saveDailyProgress();
            break;
        case QuestType::CHAPTER:
            saveChapterProgress();
            break;
        default:
            // onlineCountDown moves on to the next quest as soon as one runs out, even while that
            // one waits to be claimed. The claim gives back what the next lost: 240 seconds left
            // of 300 become 300 again.
            if (std::size_t(index) + 1 < onlineQuests.size()) {
                QuestInfo& next = onlineQuests[std::size_t(index) + 1];
                next.remainingTime = float(next.time);
            }
            saveOnlineProgress();
            break;
    }
}

bool QuestManager::checkClaimChapterQuests() const {
    return std::any_of(chapterQuests.begin(), chapterQuests.end(),
                       [](const QuestInfo& quest) { return !quest.isClaimed && quest.isComplete(); });
}

bool QuestManager::checkClaimDailyQuest() const {
    return std::any_of(dailyQuests.begin(), dailyQuests.end(),
                       [](const QuestInfo& quest) { return !quest.isClaimed && quest.isComplete(); });
}

bool QuestManager::checkClaimOnlineQuests() const {
    return std::any_of(onlineQuests.begin(), onlineQuests.end(), [](const QuestInfo& quest) {
        // Online quests are finished by time played, so progress and quantity play no part here.
        return !quest.isClaimed && quest.remainingTime <= 0.0f;
    });
}

// ---- the online chain

void QuestManager::onlineCountDown(float elapsedSeconds) {
    // A negative step would lengthen the remaining time.
    if (elapsedSeconds < 0.0f) return;
    for (QuestInfo& quest : onlineQuests) {
        if (quest.isClaimed || quest.remainingTime <= 0.0f) continue;
        // Time beyond the end is not passed on: 2 seconds left and a step of 5 give 0, and the
        // next quest starts losing time only at the next call.
        quest.remainingTime = std::max(quest.remainingTime - elapsedSeconds, 0.0f);
        saveOnlineProgress();
        return;
    }
}

void QuestManager::resetOnlineQuest() {
    onlineQuests = readQuestList(ValueFields(config()).vector("online_quest"));
    // The fresh chain is what an empty record reads as; saving it keeps yesterday's progress from
    // coming back at the next launch.
    saveOnlineProgress();
}

// ---- the daily draw

bool QuestManager::checkResetDaily() {
    const std::int64_t now = engine::Clock::getInstance().now();
    bool due = false;
    if (nextResetTime != 0) {
        // In memory, 0 means not yet read, and a negative time never falls due.
        due = nextResetTime > 0 && now >= nextResetTime;
    } else {
        const std::string stored = engine::UserDefault::getInstance().getStringForKey(kResetTimeSetting, "");
        if (stored.empty()) {
            due = true;
        } else {
            nextResetTime = parseSeconds(stored);
            due = now >= nextResetTime;
        }
    }
    // An empty selection row forces a draw even before the reset time, as there would be nothing
    // to restore the day's quests from.
    if (!due && !SaveManager::getInstance()->getString(SaveKey::DAILY_QUEST_SELECTION).empty()) return false;
    resetDailyQuest();
    resetOnlineQuest();
    return true;
}

void QuestManager::resetDailyQuest() {
    dailyQuests.clear();
    for (QuestInfo& quest : dailyPool) {
        quest.progress = 0;
        quest.isClaimed = false;
    }

    engine::RandomEngine& random = engine::RandomEngine::getInstance();
    ValueVector draw;
    auto alreadyDrawn = [&](std::size_t position) {
        return std::any_of(dailyQuests.begin(), dailyQuests.end(), [&](const QuestInfo& drawn) {
            return isSameDailyQuest(drawn, dailyPool[position]);
        });
    };
    while (dailyQuests.size() < kDailyQuestCount) {
        // A pool with fewer distinct quests than a full draw gives what it has.
        std::size_t firstFree = 0;
        while (firstFree < dailyPool.size() && alreadyDrawn(firstFree)) ++firstFree;
        // True when every pool entry equals one already drawn, and for an empty pool, which also
        // keeps randomInt from being called with an upper bound of -1.
        if (firstFree == dailyPool.size()) break;
        // A position of the whole pool, drawn again while it names a quest already drawn. The
        // attempts are bounded so that no generator can hold the launch; past them the first free
        // quest is taken.
        std::size_t picked = firstFree;
        for (std::size_t attempt = 0; attempt < kDrawAttemptsPerPoolQuest * dailyPool.size(); ++attempt) {
            const int position = random.randomInt(0, int(dailyPool.size()) - 1);
            // The generator's result is range-checked before it is used as an index.
            const bool free = position >= 0 && std::size_t(position) < dailyPool.size() &&
                              !alreadyDrawn(std::size_t(position));
            if (free) {
                picked = std::size_t(position);
                break;
            }
        }
        // The pool position is recorded in the same order as the quest is added, because init
        // rebuilds the list from these positions and then pairs it with the progress records.
        draw.emplace_back(int(picked));
        dailyQuests.push_back(dailyPool[picked]);
        dailyQuests.back().index = int(dailyQuests.size()) - 1;
    }

    SaveManager::getInstance()->setString(SaveKey::DAILY_QUEST_SELECTION,
                                          JSONParser::toString(Value(std::move(draw))));
    // Overwrites the previous day's progress, which would otherwise be applied to the new quests
    // by position at the next load.
    saveDailyProgress();
    nextResetTime = nextLocalMidnight();
    engine::UserDefault::getInstance().setStringForKey(kResetTimeSetting, std::to_string(nextResetTime));
}

std::int64_t QuestManager::nextLocalMidnight() {
    const engine::Clock& clock = engine::Clock::getInstance();
    engine::Clock::LocalTime midnight = clock.localNow();
    midnight.hour = 0;
    midnight.minute = 0;
    midnight.second = 0;
    // Stepping the calendar day, not adding 86400 seconds, keeps the result at midnight when the
    // clocks change. On the 31st this passes day 32, so fromLocalTime has to carry into the next
    // month.
    midnight.day += 1;
    return clock.fromLocalTime(midnight);
}

// ---- saving

std::string QuestManager::progressText(const std::vector<QuestInfo>& quests, bool withTime) {
    ValueVector records;
    for (const QuestInfo& quest : quests) {
        ValueMap record{{"value", Value(quest.progress)}, {"claim", Value(quest.isClaimed)}};
        // Left out for chapter and daily quests, whose remaining time therefore reads back as 0
        // after a load.
        if (withTime) record.emplace("time", Value(quest.remainingTime));
        records.emplace_back(std::move(record));
    }
    return JSONParser::toString(Value(std::move(records)));
}

void QuestManager::saveChapterProgress() {
    SaveManager::getInstance()->setString(SaveKey::CHAPTER_QUESTS, progressText(chapterQuests, false));
}

void QuestManager::saveDailyProgress() {
    SaveManager::getInstance()->setString(SaveKey::DAILY_QUESTS, progressText(dailyQuests, false));
}

void QuestManager::saveOnlineProgress() {
    SaveManager::getInstance()->setString(SaveKey::ONLINE_TIME_QUEST, progressText(onlineQuests, true));
}
