/*
 * Checks the quest book: reading quests from JSON, advancing them by reports, claiming them,
 * drawing the daily ones and counting down the online ones. Most tests write a config through
 * load, act on the manager, and then relaunch it to see what was really saved. Random numbers and
 * the clock are shared engine state that init already uses, so seeds, queued values and times are
 * set before the load or relaunch that depends on them. Quests come back in config order, which
 * lets the tests compare progress by position.
 */
#include "engine/platform/RandomEngine.h"
#include "tests/game/progression/ProgressionFixture.h"

#include <set>
#include <tuple>

using namespace progression_tests;
using engine::Value;
using engine::ValueMap;

namespace {

// load keeps a living manager and only runs init on it again, whereas relaunch destroys it first.
// After relaunch, use the returned pointer and not one taken earlier.
class QuestManagerTest : public ProgressionTest {
protected:
    QuestManager* load(const std::string& questsJson) {
        writeConfig("quests.json", questsJson);
        // Tests rewrite the same file name, so a cached parse of the earlier content must not be
        // used.
        JSONParser::clearFileCache();
        QuestManager* quests = QuestManager::getInstance();
        quests->init();
        return quests;
    }
    // A fresh quest book over the same save store and settings, as at the next launch.
    QuestManager* relaunch() {
        // The stage model goes too, so that finished stages are read from the store again and not
        // from memory. The config cache can stay, since the file has not changed.
        QuestManager::destroyInstance();
        StageManager::destroyInstance();
        QuestManager* quests = QuestManager::getInstance();
        quests->init();
        return quests;
    }
    static std::vector<int> progressOf(const std::vector<QuestInfo>& quests) {
        std::vector<int> progress;
        for (const QuestInfo& quest : quests) progress.push_back(quest.progress);
        return progress;
    }
};

}  // namespace

// Covers quests with and without a target, because each type has its own fallback text, and one
// entry with no type at all, which still keeps its place in the list with type -1.
TEST_F(QuestManagerTest, ReadsQuestsWithTheirTargetTextsAndChests) {
    QuestManager* quests = load(R"({"chapter_quest": [
        {"type": 1, "target": 10, "quantity": 1, "gold": 50, "check_point": 2,
         "chest": [{"rate": 20.5, "gold": 100}, {"gem": 3}, {"rate": 30, "immortal": 1}]},
        {"type": 1, "quantity": 2},
        {"type": 3, "target": 105, "quantity": 4},
        {"type": 3, "quantity": 4},
        {"type": 6, "target": 2, "quantity": 3},
        {"type": 14, "quantity": 1},
        {"type": 17, "target": "geisha_gold", "quantity": 1},
        {"title": "untyped"}
    ]})");
    ASSERT_EQ(quests->chapterQuests.size(), 8u);
    const QuestInfo& first = quests->chapterQuests[0];
    EXPECT_EQ(first.gold, 50);
    EXPECT_EQ(first.checkPoint, 2);
    ASSERT_EQ(first.chests.size(), 3u);
    EXPECT_FLOAT_EQ(first.chests[0].rate, 20.5f);
    EXPECT_EQ(first.chests[0].gold, 100);
    EXPECT_FLOAT_EQ(first.chests[1].rate, 0.0f) << "an entry without a rate adds nothing";
    EXPECT_EQ(first.chests[1].gem, 3);
    // The third chest stores 20.5 + 30 = 50.5. The second has no rate of its own and holds 0, not
    // the total so far, yet the running total carries on past it.
    EXPECT_FLOAT_EQ(first.chests[2].rate, 50.5f) << "rates are running totals";

    // Stage target 10 becomes "2-3": with eight stages to a zone, 10 / 8 + 1 = 2 and 10 % 8 + 1 =
    // 3. With no target, a stage quest has an empty text, a kill quest the default enemy and an ad
    // quest "0". A target that is already text is passed through.
    const std::vector<std::string> texts{"2-3",     "",  "enemy_105",   "enemy_default",
                                         "skill_2", "0", "geisha_gold", ""};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(quests->chapterQuests[i].targetDefine, texts[i]) << i;
        EXPECT_EQ(quests->chapterQuests[i].index, int(i));
    }
    EXPECT_EQ(quests->chapterQuests[7].type, -1);
}

TEST_F(QuestManagerTest, ReportsAdvanceQuestsByTypeTargetAndTitle) {
    QuestManager* quests = load(R"({"chapter_quest": [
        {"type": 1, "target": 10, "quantity": 3},
        {"type": 1, "quantity": 5},
        {"type": 16, "title": "CheckPoint", "quantity": 3},
        {"type": 16, "title": "Immortal", "quantity": 3},
        {"type": 14, "target": 3, "quantity": 5},
        {"type": 6, "target": 1, "quantity": 5},
        {"type": 3, "target": 105, "quantity": 2}
    ]})");
    // The stage quest without a target takes all three stage reports and reaches 3, while the one
    // for stage 10 takes only the first. The ad quest ends at 2, because its own target 3 and the
    // reported 99 play no part. The skill quest goes to 3 and then back to 2, and the report for
    // skill 0 leaves it alone. DIE matches no quest here.
    const std::vector<std::pair<QuestTargetType, ValueMap>> reports{
        {QuestTargetType::FINISH_STAGE, report(1, 10)},
        {QuestTargetType::FINISH_STAGE, report(1, 11)},
        {QuestTargetType::FINISH_STAGE, {{"quantity", Value(1)}, {"target", Value("10")}}},
        {QuestTargetType::GHOST_SUPPORTER_AD, {{"quantity", Value(1)}, {"title", Value("CheckPoint")}}},
        {QuestTargetType::WATCH_AD, report(1)},
        {QuestTargetType::WATCH_AD, report(1, 99)},
        {QuestTargetType::SKILL_LEVEL, report(3, 1)},
        {QuestTargetType::SKILL_LEVEL, report(2, 1)},
        {QuestTargetType::SKILL_LEVEL, report(4, 0)},
        {QuestTargetType::KILL, report(1, 104)},
        {QuestTargetType::KILL, report(1)},
        {QuestTargetType::DIE, report(1)},
    };
    for (const auto& [type, values] : reports) quests->addQuestProgress(type, values);

    // The text "10" is not the number 10; a skill level is set, not added; a kill of another
    // enemy, or one naming no enemy, does not count for a targeted quest.
    EXPECT_EQ(progressOf(quests->chapterQuests), (std::vector<int>{1, 3, 1, 0, 2, 2, 0}));
    // Nothing asks for a save between the reports and the relaunch, so each change must have
    // reached the store by itself.
    EXPECT_EQ(progressOf(relaunch()->chapterQuests), (std::vector<int>{1, 3, 1, 0, 2, 2, 0}))
        << "saved at once";
}

TEST_F(QuestManagerTest, CompletionIsCountedOnceAndReportsCanSkipTheDailyQuests) {
    QuestManager* quests = load(R"({"chapter_quest": [{"type": 5, "quantity": 2}],
                                    "daily_quest": [{"type": 5, "quantity": 1}]})");
    ASSERT_EQ(quests->dailyQuests.size(), 1u);
    // Kept to show that a report with is_save_daily off leaves the stored daily quests alone as
    // well as those in memory.
    const std::string dailyText = store()->getString(SaveKey::DAILY_QUESTS);

    quests->addQuestProgress(QuestTargetType::DIE, {{"quantity", Value(1)}, {"is_save_daily", Value(false)}});
    EXPECT_EQ(quests->chapterQuests[0].progress, 1);
    EXPECT_EQ(quests->dailyQuests[0].progress, 0);
    EXPECT_EQ(store()->getString(SaveKey::DAILY_QUESTS), dailyText);

    // The first pass takes the chapter quest from 1 to 2 and the daily one from 0 to 1, completing
    // both. The other two passes must change neither the progress nor the completion counts, which
    // stay at 1.
    for (int i = 0; i < 3; ++i) quests->addQuestProgress(QuestTargetType::DIE, report(1));
    EXPECT_EQ(quests->chapterQuests[0].progress, 2) << "a complete quest takes no more";
    EXPECT_EQ(settings().getIntegerForKey(QuestManager::kChapterCountSetting), 1);
    EXPECT_EQ(settings().getIntegerForKey(QuestManager::kDailyCountSetting), 1);
    EXPECT_TRUE(quests->checkClaimChapterQuests());
    EXPECT_TRUE(quests->checkClaimDailyQuest());

    quests->claimQuest(QuestType::CHAPTER, 0);
    quests->claimQuest(QuestType::DAILY, 7);  // past the list: nothing
    quests->claimQuest(QuestType::DAILY, -1);
    EXPECT_FALSE(quests->checkClaimChapterQuests());
    // The daily quest is complete and unclaimed, so it would show here if a position outside the
    // list had been turned into a valid one.
    EXPECT_TRUE(quests->checkClaimDailyQuest());
    EXPECT_TRUE(relaunch()->chapterQuests[0].isClaimed);

    settings().setIntegerForKey(QuestManager::kChapterCountSetting, -1);
    store()->setString(SaveKey::CHAPTER_QUESTS, "");
    quests = load(R"({"chapter_quest": [{"type": 0, "quantity": 1}]})");
    // One report completes this quest of quantity 1. Counting it would turn -1 into 0, so an
    // unchanged -1 shows that the completion was left out.
    quests->addQuestProgress(QuestTargetType::START_STAGE, report(1));
    EXPECT_EQ(settings().getIntegerForKey(QuestManager::kChapterCountSetting), -1)
        << "a negative count stays";
}

TEST_F(QuestManagerTest, ZoneKillQuestsSumTheBestKillsOfTheZone) {
    // The two maps hold eight objects, of which only five count as enemies; the object without a
    // type and some of the typed ones are left out. Zone 3 gets no map.
    writeMap("maps/2_1.tmx", {"101", "101", "102", "111"});
    writeMap("maps/2_2.tmx", {"117", "200", "112", ""});
    QuestManager* quests = load(R"({"chapter_quest": [{"type": 10, "target": 2, "quantity": 99},
                                                      {"type": 10, "target": 3, "quantity": 99}]})");
    ASSERT_EQ(quests->chapterQuests[0].quantity, 5) << "the zone's enemies, not the file's quantity";

    quests->setDataKillInStage(2, 1, 12);
    quests->setDataKillInStage(2, 2, 7);
    quests->setDataKillInStage(3, 1, 4);
    quests->setDataKillInStage(2, 1, 5);  // a worse run lowers nothing
    // The progress becomes the sum of the best runs, 12 + 7 = 19, and not the 5 reported here. It
    // is not capped at the quantity of 5 either.
    quests->addQuestProgress(QuestTargetType::KILL_ZONE_ENEMIES, report(5, 2));
    EXPECT_EQ(quests->chapterQuests[0].progress, 19);
    EXPECT_EQ(quests->chapterQuests[1].progress, 0) << "zone 3 has no enemies, so nothing to count";

    // A copy, because the relaunch below destroys the manager that held the records. There are
    // three and not four, since the second run of stage 2-1 shares the record of the first.
    const std::vector<KillRecord> records = relaunch()->killRecords;
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(std::tie(records[0].zone, records[0].stage, records[0].kill), std::make_tuple(2, 1, 12));
    EXPECT_EQ(relaunch()->chapterQuests[0].progress, 19);
}

// Quests are the same when type, target, quantity and gold agree. The first pool has eight entries
// but five different ones, just enough for a full draw. The second has two, so a draw that
// insisted on five would never end.
TEST_F(QuestManagerTest, DailyDrawTakesOnlyDistinctQuestsAndNeverHangs) {
    const std::string distinctEnough = R"({"daily_quest": [
        {"type": 0, "quantity": 1}, {"type": 0, "quantity": 1}, {"type": 0, "quantity": 1, "gold": 5},
        {"type": 3, "target": 101, "quantity": 2}, {"type": 3, "target": 101, "quantity": 2},
        {"type": 3, "target": 102, "quantity": 2}, {"type": 5, "quantity": 1}, {"type": 5, "quantity": 1}]})";
    const std::vector<std::pair<std::string, std::size_t>> pools{
        {distinctEnough, 5},
        {R"({"daily_quest": [{"type": 0, "quantity": 1}, {"type": 0, "quantity": 1}, {"type": 5, "quantity": 1}]})",
         2},
        {R"({"daily_quest": []})", 0},
        {R"({})", 0},
    };
    for (const auto& [pool, drawn] : pools) {
        SCOPED_TRACE(pool);
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            // Seeded before load, because init makes the draw. Twenty seeds try the rule on
            // different orders of picking.
            engine::RandomEngine::getInstance().seed(seed);
            settings().setStringForKey(QuestManager::kResetTimeSetting, "");
            QuestManager::destroyInstance();
            QuestManager* quests = load(pool);
            // Stops the test on a wrong size, since the loops below index up to drawn.
            ASSERT_EQ(quests->dailyQuests.size(), drawn);
            for (std::size_t i = 0; i < drawn; ++i) {
                EXPECT_EQ(quests->dailyQuests[i].index, int(i));
                for (std::size_t j = 0; j < i; ++j) {
                    const QuestInfo& a = quests->dailyQuests[i];
                    const QuestInfo& b = quests->dailyQuests[j];
                    EXPECT_FALSE(a.type == b.type && a.target == b.target && a.quantity == b.quantity &&
                                 a.gold == b.gold);
                }
            }
        }
    }
}

TEST_F(QuestManagerTest, DailyDrawTakesPoolPositionsAndDrawsAgainOnAQuestAlreadyTaken) {
    // Position p of the pool is the kill quest of enemy 100 + p. Every value drawn is a position of
    // the whole pool: the second 5 names a quest already drawn and is drawn again.
    std::string pool = R"({"daily_quest": [)";
    for (int position = 0; position < 6; ++position)
        pool += (position ? "," : "") + std::string(R"({"type": 3, "quantity": 2, "target": )") +
                std::to_string(100 + position) + "}";
    pool += "]}";
    engine::RandomEngine& random = engine::RandomEngine::getInstance();
    // Values left in the queue would be drawn before these.
    random.clearQueued();
    // Six values serve five quests: 5 is taken, the second 5 is refused, and 4, 3, 2 and 1 fill
    // the rest.
    for (int value : {5, 5, 4, 3, 2, 1}) random.queueInt(value);
    QuestManager* quests = load(pool);
    random.clearQueued();

    std::vector<int> targets;
    for (const QuestInfo& quest : quests->dailyQuests) targets.push_back(quest.target.asInt());
    EXPECT_EQ(targets, (std::vector<int>{105, 104, 103, 102, 101}));
    // The saved selection holds pool positions, not enemy numbers. Both sides are parsed, so
    // spacing in the stored text does not matter.
    EXPECT_EQ(JSONParser::valueFromString(store()->getString(SaveKey::DAILY_QUEST_SELECTION)),
              JSONParser::valueFromString("[5, 4, 3, 2, 1]"));
}

TEST_F(QuestManagerTest, DailyQuestsLastUntilTheNextLocalMidnight) {
    clock().setUtcOffset(3 * 3600);  // 12:00 UTC is 15:00 here; midnight is 21:00 UTC
    const std::int64_t midnight = std::int64_t(testing_support::TestEngine::kDefaultTime) + 9 * 3600;
    // Seven different quests leave the draw a choice of five, and a quantity of 9 keeps the small
    // reports below from completing any.
    const std::string pool = R"({"daily_quest": [{"type": 0, "quantity": 9}, {"type": 1, "quantity": 9},
        {"type": 2, "quantity": 9}, {"type": 3, "quantity": 9}, {"type": 4, "quantity": 9}, {"type": 5, "quantity": 9},
        {"type": 15, "quantity": 9}]})";
    QuestManager* quests = load(pool);
    EXPECT_EQ(settings().getStringForKey(QuestManager::kResetTimeSetting), std::to_string(midnight));
    const std::string draw = store()->getString(SaveKey::DAILY_QUEST_SELECTION);

    // Which quest lands in third place depends on the draw, so its type is read and not assumed.
    const int type = quests->dailyQuests[2].type;
    quests->addQuestProgress(QuestTargetType(type), report(4));
    // The last second of the day; the reset falls exactly on midnight, as the next step shows.
    clock().setFixedTime(double(midnight - 1));
    quests = relaunch();
    EXPECT_EQ(store()->getString(SaveKey::DAILY_QUEST_SELECTION), draw) << "the same day keeps its draw";
    EXPECT_EQ(quests->dailyQuests[2].progress, 4);
    EXPECT_FALSE(quests->checkResetDaily());

    clock().setFixedTime(double(midnight));
    EXPECT_TRUE(quests->checkResetDaily());
    EXPECT_EQ(progressOf(quests->dailyQuests), std::vector<int>(5, 0));
    EXPECT_EQ(settings().getStringForKey(QuestManager::kResetTimeSetting),
              std::to_string(midnight + 24 * 3600));
    // The first check moved the reset a day ahead, so asking again at the same moment must not
    // draw twice.
    EXPECT_FALSE(quests->checkResetDaily());

    // A launch long after the stored reset draws anew at once.
    quests->addQuestProgress(QuestTargetType(quests->dailyQuests[0].type), report(1));
    clock().setFixedTime(double(midnight + 3 * 24 * 3600));
    quests = relaunch();
    EXPECT_EQ(progressOf(quests->dailyQuests), std::vector<int>(5, 0));
    // The next reset is the first midnight after now, not one day after the stored one: three days
    // late gives the fourth midnight, and the missed days are not made up one by one.
    EXPECT_EQ(settings().getStringForKey(QuestManager::kResetTimeSetting),
              std::to_string(midnight + 4 * 24 * 3600));
}

TEST_F(QuestManagerTest, ANewDayMetOnAScreenDrawsOnceAndKeepsTheDaysProgress) {
    QuestManager* quests = load(R"({"daily_quest": [{"type": 5, "quantity": 9}]})");
    const std::int64_t midnight = std::int64_t(testing_support::TestEngine::kDefaultTime) + 12 * 3600;

    // The screens' new-day reset runs just after midnight, before any reset check.
    clock().setFixedTime(double(midnight + 5));
    // If resetDailyQuest drew new quests but left the old reset time, the later checkResetDaily
    // would find it in the past, draw again and wipe the progress of 2.
    quests->resetOnlineQuest();
    quests->resetDailyQuest();
    // The reset is tied to midnight and not to the moment of the draw, so the five seconds do not
    // carry over.
    EXPECT_EQ(quests->nextResetTime, midnight + 24 * 3600);
    EXPECT_EQ(settings().getStringForKey(QuestManager::kResetTimeSetting),
              std::to_string(midnight + 24 * 3600));

    quests->addQuestProgress(QuestTargetType::DIE, report(2));
    EXPECT_FALSE(quests->checkResetDaily()) << "the quests screen must not draw the day again";
    EXPECT_EQ(quests->dailyQuests[0].progress, 2);
    EXPECT_EQ(relaunch()->dailyQuests[0].progress, 2);
}

TEST_F(QuestManagerTest, OnlineQuestsCompleteOneAfterAnother) {
    QuestManager* quests = load(R"({"online_quest": [{"time": 60, "gold": 10}, {"time": 120, "gold": 20},
                                                     {"time": 300, "gem": 5}]})");
    EXPECT_FALSE(quests->checkClaimOnlineQuests());
    // Time runs on the first unfinished quest only. Sixty ticks finish the first; the next thirty
    // go to the second, 120 - 30 = 90, although the first is still unclaimed.
    for (int i = 0; i < 60; ++i) quests->onlineCountDown(1.0f);
    EXPECT_FLOAT_EQ(quests->onlineQuests[0].remainingTime, 0.0f);
    EXPECT_TRUE(quests->checkClaimOnlineQuests());

    for (int i = 0; i < 30; ++i) quests->onlineCountDown(1.0f);
    EXPECT_FLOAT_EQ(quests->onlineQuests[1].remainingTime, 90.0f);
    quests = relaunch();
    EXPECT_FLOAT_EQ(quests->onlineQuests[1].remainingTime, 90.0f) << "the countdown survives a restart";

    quests->claimQuest(QuestType::ONLINE, 0);
    // The 30 seconds already counted are given up: the second quest goes from 90 back to its full
    // 120.
    EXPECT_FLOAT_EQ(quests->onlineQuests[1].remainingTime, 120.0f) << "claiming restarts the next one";
    EXPECT_FALSE(quests->checkClaimOnlineQuests());
    // The 380 seconds beyond the remaining 120 are dropped, so the third quest keeps its full 300.
    quests->onlineCountDown(500.0f);
    EXPECT_FLOAT_EQ(quests->onlineQuests[1].remainingTime, 0.0f) << "never below 0";
    EXPECT_FLOAT_EQ(quests->onlineQuests[2].remainingTime, 300.0f);

    quests->resetOnlineQuest();
    // Read through a relaunch, because a reset made only in memory would bring back the finished
    // countdown.
    EXPECT_FLOAT_EQ(relaunch()->onlineQuests[1].remainingTime, 120.0f) << "a restarted chain stays restarted";
}

TEST_F(QuestManagerTest, CatchUpReportsMadeWhileLoadingWaitForTheWholeBook) {
    // Counting a zone's enemies starts the stage model, whose first read of a finished stage
    // reports it to the quest book that is still being built.
    StageData finished;
    finished.isUnlocked = finished.isFinished = true;
    store()->setString(StageManager::getSaveIndex(0, 0), StageManager::getSaveString(finished));
    // Saved entries match quests by position. There are two for three quests, so the third starts
    // without saved progress.
    store()->setString(SaveKey::CHAPTER_QUESTS,
                       R"([{"value": 0, "claim": false}, {"value": 2, "claim": true}])");
    // The zone quest comes first on purpose: its count sets off the report while the two quests
    // after it are not yet read. Only a report held back until the end can find the third quest,
    // whose target 0 is the finished stage, and raise it to 1. The second must still get its saved
    // 2 and its claim.
    QuestManager* quests = load(R"({"chapter_quest": [{"type": 10, "target": 1, "quantity": 1},
                                                      {"type": 0, "quantity": 5},
                                                      {"type": 1, "target": 0, "quantity": 1}]})");
    EXPECT_EQ(progressOf(quests->chapterQuests), (std::vector<int>{0, 2, 1}));
    EXPECT_TRUE(quests->chapterQuests[1].isClaimed);
    // A report handled too early could have saved a half-built book over the old one; the second
    // launch shows that the stored progress is whole.
    EXPECT_EQ(progressOf(relaunch()->chapterQuests), (std::vector<int>{0, 2, 1}));
}
