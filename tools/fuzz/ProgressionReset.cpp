#include "ProgressionReset.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "src/core/JSONParser.h"
#include "src/core/SaveManager.h"
#include "src/core/TimeManager.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/progression/ShopManager.h"
#include "src/progression/SkillManager.h"
#include "src/progression/SkinManager.h"
#include "src/progression/StageManager.h"
#include "src/services/Admob.h"

namespace fuzzing {

void resetProgression() {
    QuestManager::destroyInstance();
    StageManager::destroyInstance();
    ShopManager::destroyInstance();
    SkinManager::destroyInstance();
    SkillManager::destroyInstance();
    TimeManager::destroyInstance();
    Commons::resetForTesting();
    JSONParser::clearFileCache();
    corvane::admob::resetForTesting();

    // Reopening the encrypted store per input would cost a key derivation each time: the records
    // the managers write are emptied instead, each only when it holds something (a write is far
    // dearer than a read).
    SaveManager* store = SaveManager::getInstance();
    for (SaveKey key : {SaveKey::CHARACTER_SKIN, SaveKey::WEAPON, SaveKey::OWNED_PACKS, SaveKey::AD_FREE_END_TIMES,
                        SaveKey::DAILY_QUESTS, SaveKey::CHAPTER_QUESTS, SaveKey::DAILY_QUEST_SELECTION,
                        SaveKey::KILLS_PER_STAGE, SaveKey::ONLINE_TIME_QUEST, SaveKey::MASK}) {
        if (!store->getString(key).empty()) store->setString(key, "");
    }
    if (!store->getIntVec(SaveKey::SKILL_LEVELS).empty()) store->setIntVec(SaveKey::SKILL_LEVELS, {});
    engine::UserDefault::destroyInstance();
    engine::FileUtils::getInstance().removeFile(engine::FileUtils::getInstance().getWritablePath() +
                                                engine::UserDefault::kFileName);
}

}  // namespace fuzzing
