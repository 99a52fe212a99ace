/*
 * Tests the campaign's stage records: which stages are open, how a new result merges into the
 * saved one, and what reading a record does to quests. Each record is saved as text under a key
 * built from zone and stage, with separate fields for normal and hard mode. Tests either write
 * records straight into the store, to stand for an existing save, or pass results through
 * setStageData(), which merges them and opens what follows. Zones 3 and 5 are boss zones with a
 * single playable stage, and the last zone also depends on a setting for the fourth boss.
 * Recreating the model shows what was really saved.
 */
#include "tests/game/progression/ProgressionFixture.h"

#include <tuple>

using namespace progression_tests;

namespace {

class StageManagerTest : public ProgressionTest {
protected:
    static StageManager* stages() { return StageManager::getInstance(); }
    // The model as at the next launch, over the same save store and settings.
    static StageManager* relaunch() {
        // No init() call is needed afterwards: creating the instance already reads the stages and
        // brings old saves up to date.
        StageManager::destroyInstance();
        return StageManager::getInstance();
    }
    // Bypasses setStageData(), so nothing is merged and no following stage is opened; the record
    // stands exactly as given.
    void storeRecord(int zone, int stage, const StageData& data) {
        store()->setString(StageManager::getSaveIndex(zone, stage), StageManager::getSaveString(data));
    }
    // The hard-mode fields keep their defaults, and wonHard() does the reverse, so a test can see
    // whether one mode leaks into the other.
    static StageData won(int tokens = 3) {
        StageData data;
        data.token = tokens;
        data.isUnlocked = data.isFinished = true;
        return data;
    }
    static StageData wonHard(int tokens = 3) {
        StageData data;
        data.tokenHardCore = tokens;
        data.isUnlockedHardCore = data.isFinishedHardCore = true;
        return data;
    }
    // What the win screen passes: the stored record with the run's mode filled in.
    static void win(int zone, int stage, bool hardMode) {
        StageData data = stages()->getStageData(zone, stage);
        if (hardMode) {
            data.tokenHardCore = 2;
            data.isUnlockedHardCore = data.isFinishedHardCore = true;
        } else {
            data.token = 2;
            data.isUnlocked = data.isFinished = true;
        }
        stages()->setStageData(zone, stage, data, hardMode);
    }
    static bool isPlayable(int zone, int stage, bool hardMode) {
        const StageData data = stages()->getStageData(zone, stage);
        return hardMode ? data.isUnlockedHardCore : data.isUnlocked;
    }
};

}  // namespace

TEST_F(StageManagerTest, AFreshInstallOpensOnlyTheFirstStageAndWritesNothing) {
    for (int zone = 0; zone < StageManager::kZoneCount; ++zone) {
        for (int stage = 0; stage < StageManager::kStageCount; ++stage) {
            const StageData data = stages()->getStageData(zone, stage);
            EXPECT_EQ(data.isUnlocked, zone == 0 && stage == 0) << zone << "," << stage;
            EXPECT_FALSE(data.isUnlockedHardCore);
            // Reading a stage must not create a record, or merely opening the stage list would
            // fill the save.
            EXPECT_EQ(store()->getString(StageManager::getSaveIndex(zone, stage), "none"), "none");
        }
    }
}

TEST_F(StageManagerTest, TheCampaignOpensStageByStageInBothModes) {
    for (const bool hardMode : {false, true}) {
        stages()->_zone = 0;
        stages()->_stage = 0;
        int played = 0;
        // The cursor leaves the campaign from the last stage, (6, 7), to (7, 0), which ends the
        // loop.
        while (stages()->_zone < StageManager::kZoneCount) {
            const int zone = int(stages()->_zone);
            const int stage = int(stages()->_stage);
            SCOPED_TRACE(std::string(hardMode ? "hard " : "normal ") + std::to_string(zone) + "," +
                         std::to_string(stage));
            ASSERT_TRUE(isPlayable(zone, stage, hardMode));
            // The cursor moves on before the win is recorded, so the next stage can be seen locked
            // first. After win() the ASSERT of the next round proves that this very win opened it.
            stages()->setNextStage();
            const int nextZone = int(stages()->_zone);
            const int nextStage = int(stages()->_stage);
            if (nextZone < StageManager::kZoneCount) {
                EXPECT_FALSE(isPlayable(nextZone, nextStage, hardMode));
            }
            if (!hardMode) {
                EXPECT_FALSE(isPlayable(0, 0, true)) << "hard mode waits for the end of zone 0";
            }

            // The fourth boss is killed by playing its stage; the boss sets the flag itself.
            if (zone == 5) settings().setBoolForKey(StageManager::kBoss4KilledSetting, true);
            win(zone, stage, hardMode);
            ++played;
            // Winning 0-7 in normal mode is what opens hard mode. The walk stops here so that the
            // check above, that hard mode is still closed, is not repeated once it no longer
            // holds.
            if (!hardMode && zone == 0 && stage == 7) {
                EXPECT_TRUE(isPlayable(0, 0, true));
                break;
            }
        }
        if (!hardMode) {
            // The rest of normal mode, from zone 1 on.
            stages()->_zone = 1;
            // The cursor is put back to 1-0, the stage that the win at 0-7 opened.
            stages()->_stage = 0;
            while (stages()->_zone < StageManager::kZoneCount) {
                const int zone = int(stages()->_zone);
                const int stage = int(stages()->_stage);
                SCOPED_TRACE("normal " + std::to_string(zone) + "," + std::to_string(stage));
                ASSERT_TRUE(isPlayable(zone, stage, false));
                stages()->setNextStage();
                if (stages()->_zone < StageManager::kZoneCount) {
                    EXPECT_FALSE(isPlayable(int(stages()->_zone), int(stages()->_stage), false));
                }
                if (zone == 5) settings().setBoolForKey(StageManager::kBoss4KilledSetting, true);
                win(zone, stage, false);
                ++played;
            }
        }
        // Zones 0, 1, 2, 4 and 6 have eight stages each, which makes 40, and the two boss zones
        // add one each.
        EXPECT_EQ(played, 8 * 5 + 2) << "zones 3 and 5 are one stage each";
    }
    for (int stage = 0; stage < 8; ++stage) {
        // One win at 3-0 marks all eight records of the zone as finished, and the 2 tokens passed
        // with that win are dropped.
        EXPECT_TRUE(stages()->getStageData(3, stage).isFinished);
        EXPECT_EQ(stages()->getStageData(3, stage).token, 0) << "a boss zone keeps no tokens";
    }

    // Everything was saved as it went.
    relaunch();
    for (int zone = 0; zone < StageManager::kZoneCount; ++zone) {
        for (int stage = 0; stage < StageManager::kStageCount; ++stage) {
            const StageData data = stages()->getStageData(zone, stage);
            EXPECT_TRUE(data.isFinished && data.isUnlocked) << zone << "," << stage;
            // In the boss zones the hard-mode flag is expected of stage 0, the one that is played.
            if (stage == 0 || !(zone == 3 || zone == 5)) {
                EXPECT_TRUE(data.isFinishedHardCore) << zone << "," << stage;
            }
        }
    }
}

TEST_F(StageManagerTest, MovingOnFromAStage) {
    // Each row is zone, stage, next zone, next stage. A normal zone ends after stage 7, while
    // zones 3 and 5 are left straight after stage 0.
    const std::vector<std::tuple<int, int, int, int>> moves{{0, 3, 0, 4}, {1, 7, 2, 0}, {3, 0, 4, 0},
                                                            {5, 0, 6, 0}, {2, 6, 2, 7}, {6, 7, 7, 0}};
    for (const auto& [zone, stage, nextZone, nextStage] : moves) {
        stages()->_zone = zone;
        stages()->_stage = stage;
        stages()->setNextStage();
        EXPECT_EQ(std::tie(stages()->_zone, stages()->_stage),
                  std::make_tuple(std::int64_t(nextZone), std::int64_t(nextStage)))
            << zone << "," << stage;
    }
    stages()->_zone = 2;
    stages()->_stage = 4;
    // Levels count eight per zone from zero: 2 * 8 + 4 = 20.
    EXPECT_EQ(stages()->getCurStageLevel(), 20);
}

TEST_F(StageManagerTest, MergingKeepsTheBestCountsAndTheGivenNormalFlags) {
    stages()->setStageData(0, 0, won(3), false);
    // The worse run has 1 token against the stored 3, but more replays, 4 against 0. The larger
    // number wins for each field separately, so the result mixes the two records.
    StageData worse = won(1);
    worse.countRePlay = 4;
    stages()->setStageData(0, 0, worse, false);
    EXPECT_EQ(stages()->getStageData(0, 0).token, 3);
    EXPECT_EQ(stages()->getStageData(0, 0).countRePlay, 4);

    stages()->setStageData(0, 0, wonHard(2), true);
    StageData cleared;  // every flag false
    // Counts and hard-mode flags survive this empty record, but the normal flags are taken over as
    // given. A caller must therefore start from the stored record, or it locks the stage.
    stages()->setStageData(0, 0, cleared, false);
    const StageData stored = relaunch()->getStageData(0, 0);
    EXPECT_FALSE(stored.isFinished) << "the callers always pass the current flags";
    EXPECT_TRUE(stored.isFinishedHardCore) << "hard-mode flags once set stay set";
    EXPECT_EQ(stored.tokenHardCore, 2);
    EXPECT_EQ(stored.token, 3);
}

TEST_F(StageManagerTest, TheLastZoneShowsLockedUntilTheFourthBossButKeepsItsProgress) {
    // These records are in place before the model is created, with the fourth boss's setting still
    // absent.
    StageData progress = won(3);
    progress.tokenHardCore = 1;
    storeRecord(6, 0, progress);
    storeRecord(6, 1, won(2));
    storeRecord(5, 0, won(0));

    const StageData shown = stages()->getStageData(6, 1);
    // The stored 2 tokens are hidden while the zone is locked; the record itself is unchanged.
    EXPECT_EQ(shown.token, 0);
    EXPECT_FALSE(shown.isUnlocked || shown.isFinished);
    EXPECT_EQ(stages()->getStageData(6, 0).tokenHardCore, 1) << "hard-mode fields read as stored";

    // Finishing the boss stage before it opens the zone, and a record written to the zone, must
    // not write the mask back.
    stages()->setStageData(5, 0, won(0), false);
    StageData replay = won(1);
    // The replay brings 1 token against a stored 2. Merged against the masked 0 it would leave 1,
    // and the check at the end would fail.
    stages()->setStageData(6, 1, replay, false);
    settings().setBoolForKey(StageManager::kBoss4KilledSetting, true);
    relaunch();
    EXPECT_EQ(stages()->getStageData(6, 0).token, 3);
    EXPECT_TRUE(stages()->getStageData(6, 0).isFinished);
    EXPECT_EQ(stages()->getStageData(6, 1).token, 2) << "merged against the stored record";
}

TEST_F(StageManagerTest, ALostHardModeRunOpensNoNormalStage) {
    // Hard mode can run ahead of normal mode: zone 1 is finished in hard mode up to stage 5, in
    // normal mode up to stage 2.
    for (int stage = 0; stage < 8; ++stage) storeRecord(0, stage, won());
    for (int stage = 0; stage <= 5; ++stage) {
        StageData data = wonHard();
        // In normal mode stages 0 to 2 are won and stage 3 is open but not won, while hard mode is
        // won on stages 0 to 5.
        data.isUnlocked = stage <= 3;
        data.isFinished = stage <= 2;
        storeRecord(1, stage, data);
    }
    // The end-of-run report of a lost hard-mode run on an already finished stage raises its replay
    // count and writes the record in normal mode.
    StageData lost = stages()->getStageData(1, 5);
    lost.countRePlayHardCore += 1;
    // Stage 5 carries a finished flag for hard mode but not for normal mode. Since the write is
    // made in normal mode, the hard-mode flag must not open stage 6.
    stages()->setStageData(1, 5, lost, false);
    EXPECT_FALSE(stages()->getStageData(1, 6).isUnlocked);
    EXPECT_EQ(stages()->getStageData(1, 5).countRePlayHardCore, 1);

    // The same report after a lost normal-mode run on a finished stage changes nothing either.
    StageData replayed = stages()->getStageData(1, 2);
    replayed.countRePlay += 1;
    stages()->setStageData(1, 2, replayed, false);
    // Stage 2 is finished, so at most its successor may open, and stage 3 was open already; stage
    // 4 has to stay closed.
    EXPECT_TRUE(stages()->getStageData(1, 3).isUnlocked);
    EXPECT_FALSE(stages()->getStageData(1, 4).isUnlocked);
}

TEST_F(StageManagerTest, OldSavesTellWhichBossesFell) {
    // The first boss is read from stage 0-7, the second from 1-7 and the third from 3-0. Stage 1-7
    // is also finished in hard mode, to show that it does not count for the first boss's hard-mode
    // flag.
    storeRecord(0, 7, won());
    StageData hard = won();
    hard.isFinishedHardCore = true;
    storeRecord(1, 7, hard);
    storeRecord(3, 0, won());
    // A locked record in the middle of zone 3 checks that the repair overwrites existing records
    // as well as adding absent ones.
    storeRecord(3, 4, StageData{});
    storeRecord(5, 0, won());
    relaunch();
    EXPECT_TRUE(settings().getBoolForKey("boss1_first_killed", false));
    EXPECT_TRUE(settings().getBoolForKey("boss2_first_killed", false));
    EXPECT_TRUE(settings().getBoolForKey("boss3_first_killed", false));
    EXPECT_FALSE(settings().getBoolForKey("boss1_hardmode_first_killed", false))
        << "only stage 0-7 in hard mode";
    EXPECT_FALSE(settings().getBoolForKey(StageManager::kBoss4KilledSetting, false)) << "never set here";
    for (int stage = 1; stage < 8; ++stage) {
        const std::string text = store()->getString(StageManager::getSaveIndex(3, stage));
        EXPECT_EQ(text, StageManager::getSaveString(won(0))) << "zone 3 is rewritten as finished";
        EXPECT_EQ(store()->getString(StageManager::getSaveIndex(5, stage), "none"), "none")
            << "zone 5 waits for the fourth boss";
    }

    // Now 0-7 itself is finished in hard mode and the fourth boss's setting is present, so the two
    // results withheld above must appear.
    storeRecord(0, 7, hard);
    settings().setBoolForKey(StageManager::kBoss4KilledSetting, true);
    relaunch();
    EXPECT_TRUE(settings().getBoolForKey("boss1_hardmode_first_killed", false));
    EXPECT_TRUE(stages()->getStageData(5, 3).isFinished);
}

TEST_F(StageManagerTest, BrokenRecordsReadLockedAndOutsideStagesAreLeftAlone) {
    store()->setString(StageManager::getSaveIndex(0, 0), "{not json");
    store()->setString(StageManager::getSaveIndex(0, 1), R"({"token": 2, "isFinished": true})");
    store()->setInt(SaveKey::GOLD, 500);
    // With no record at all this stage would be open, as on a fresh install; an unreadable record
    // counts as a locked one instead.
    const StageData broken = stages()->getStageData(0, 0);
    EXPECT_FALSE(broken.isUnlocked || broken.isFinished);
    const StageData partial = stages()->getStageData(0, 1);
    EXPECT_EQ(partial.token, 2);
    EXPECT_FALSE(partial.isUnlocked) << "an absent member reads false";

    // Key 100 * (zone + 1) + stage of zone -1 is the gold's key.
    EXPECT_FALSE(stages()->getStageData(-1, 0).isUnlocked);
    // Zone -1 and zone 7 lie just outside the valid range on either side. A write to the first
    // would land on 100 * 0 + 0 = 0 and replace the gold with a stage record.
    stages()->setStageData(-1, 0, won(), false);
    stages()->setStageData(7, 0, won(), false);
    EXPECT_EQ(store()->getInt(SaveKey::GOLD), 500);
    EXPECT_EQ(store()->getString(StageManager::getSaveIndex(7, 0), "none"), "none");
}

TEST_F(StageManagerTest, ReadingFinishedStagesRepeatsOnlyTheirTargetedQuests) {
    // Type 1 counts finished stages, with a stage level as its optional target, and type 3 counts
    // kills of the given target. The first quest has no target, and both lists repeat the targeted
    // ones to compare chapter and daily quests.
    writeConfig("quests.json", R"({"chapter_quest": [{"type": 1, "quantity": 2},
                                                     {"type": 1, "target": 24, "quantity": 3},
                                                     {"type": 3, "target": 202, "quantity": 20}],
                                   "daily_quest": [{"type": 3, "target": 202, "quantity": 20},
                                                   {"type": 1, "target": 24, "quantity": 5}]})");
    storeRecord(3, 0, won());
    QuestManager* quests = QuestManager::getInstance();
    // The quest book must be loaded before the stage model exists, because creating the model
    // already reads the stages and reports them.
    quests->init();
    stages();  // the launch creates the stage model after the quest book

    EXPECT_EQ(quests->chapterQuests[0].progress, 0) << "opening the stage list finishes no stage";
    // Zone 3's eight stages all read as finished: each reports the third boss, and stage 0 is
    // level 24.
    EXPECT_EQ(quests->chapterQuests[1].progress, 1);
    EXPECT_EQ(quests->chapterQuests[2].progress, 8);
    ASSERT_EQ(quests->dailyQuests.size(), 2u);
    for (const QuestInfo& daily : quests->dailyQuests) {
        // The expectation goes by type and not by position, so the order in which daily quests are
        // picked does not matter.
        EXPECT_EQ(daily.progress, daily.type == 3 ? 8 : 0) << "the stage report keeps to the chapter quests";
    }

    stages()->init();  // the launch's second call
    EXPECT_EQ(quests->chapterQuests[1].progress, 1) << "initialising again reads nothing again";
    // This single read adds one finished stage and one boss kill, taking the two quests from 1 to
    // 2 and from 8 to 9. Code that reads finished stages often therefore moves these quests
    // forward.
    stages()->getStageData(3, 0);
    EXPECT_EQ(quests->chapterQuests[1].progress, 2) << "every read reports again";
    EXPECT_EQ(quests->chapterQuests[2].progress, 9);
}
