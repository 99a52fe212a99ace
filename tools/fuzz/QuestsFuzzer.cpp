// "configs/quests.json" into the quest book, then what the quests screen and the game do with it:
// every quest reported done with its own target and title, claimed, and the online chain counted
// down. Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "ProgressionReset.h"
#include "src/progression/QuestManager.h"

namespace {

void reportEvery(QuestManager& quests, const std::vector<QuestInfo>& list) {
    for (const QuestInfo& quest : list) {
        const engine::ValueMap report{{"quantity", engine::Value(quest.quantity)},
                                      {"target", quest.target},
                                      {"title", engine::Value(quest.title)}};
        quests.addQuestProgress(QuestTargetType(quest.type), report);
        quests.addTargetedQuestProgress(QuestTargetType(quest.type), report);
        QuestManager::getQuestTargetDefine(quest, quest.target.asInt());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    fuzzing::resetProgression();
    environment.writeResource(QuestManager::kConfigFile, fuzzing::text(data, size));

    QuestManager* quests = QuestManager::getInstance();
    quests->init();
    // Copies: a report may redraw the lists it walks.
    reportEvery(*quests, std::vector<QuestInfo>(quests->chapterQuests));
    reportEvery(*quests, std::vector<QuestInfo>(quests->dailyQuests));
    reportEvery(*quests, std::vector<QuestInfo>(quests->onlineQuests));
    quests->checkClaimChapterQuests();
    quests->checkClaimDailyQuest();
    for (const QuestInfo& quest : std::vector<QuestInfo>(quests->onlineQuests)) {
        quests->onlineCountDown(float(quest.time));
        quests->checkClaimOnlineQuests();
    }
    for (QuestType type : {QuestType::CHAPTER, QuestType::DAILY, QuestType::ONLINE}) {
        for (int index = -1; index <= 8; ++index) quests->claimQuest(type, index);
    }
    quests->setDataKillInStage(1, 1, 10);
    quests->resetDailyQuest();
    quests->resetOnlineQuest();

    // The next launch reads back what this one saved.
    QuestManager::destroyInstance();
    QuestManager::getInstance()->init();
    environment.releaseFrameObjects();
    return 0;
}
