#include "src/app/GameApplication.h"

#include "engine/director/Director.h"
#include "engine/nodes/Creation.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "src/core/LanguageManager.h"
#include "src/core/SaveManager.h"
#include "src/core/SoundUtils.h"
#include "src/core/TimeManager.h"
#include "src/core/Utils.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/progression/ShopManager.h"
#include "src/progression/SkillManager.h"
#include "src/progression/SkinManager.h"
#include "src/progression/StageManager.h"
#include "src/screens/SplashLayer.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/services/Common.h"
#include "src/services/FireUtils.h"
#include "src/services/PlatformSettings.h"
#include "src/ui/DayRollover.h"
#include "src/ui/LayerManager.h"
#include "src/ui/UIManager.h"
#include "src/world/TestMapManager.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace {

engine::UserDefault& settings() {
    return engine::UserDefault::getInstance();
}

// The boss weapons and the mask whose "received" flags the boss fights read, by pack name.
struct BossItemFlag {
    const char* packName;
    const char* setting;
};
constexpr BossItemFlag kBossItemFlags[] = {
    {"skin_shuriken_1", "basic_shuriken_received"},
    {"skin_shuriken_2", "basic_kunai_received"},
    {"skin_shuriken_3", "manji_received"},
    {"ransu_mask", "ransu_received"},
};

// The last stage of the first zone opens hard mode on its first stage.
constexpr int kFirstZone = 0;
constexpr int kFirstZoneLastStage = 7;
// The two single-stage boss zones: winning their boss skips to the first stage of the next zone.
constexpr int kFirstSingleBossLevel = 24;
constexpr int kSecondSingleBossLevel = 40;

// Reads a stored amount and clears it before it is credited, so a credit is never made twice.
int takeStoredAmount(const char* key) {
    const int amount = settings().getIntegerForKey(key, 0);
    settings().setIntegerForKey(key, 0);
    return amount;
}

// A boss item dropped and not picked up: owned (once: it may have been picked up after all), equipped,
// then forgotten.
void recoverBossItem(const char* key, SkinType slot) {
    const std::string name = settings().getStringForKey(key, "");
    if (name.empty()) return;
    ShopManager::getInstance()->addPurchasedPackByName(name);
    SkinManager::getInstance()->setCurrentSkin(slot, name);
    settings().setStringForKey(key, "");
}

}  // namespace

GameApplication::~GameApplication() {
    SoundUtils::end();
}

void GameApplication::initContextAttributes() {
    engine::ContextAttributes attributes;
    attributes.redBits = attributes.greenBits = attributes.blueBits = attributes.alphaBits = 8;
    attributes.depthBits = 24;
    attributes.stencilBits = 8;
    attributes.multisamplingCount = 0;
    engine::View::setContextAttributes(attributes);
}

bool GameApplication::applicationDidFinishLaunching() {
    // 1-3. The window, its design size and where resources are found.
    setUpView();
    addSearchPaths();
    // 4. Every service, the save store first.
    startServices();
    // 5-7. Today against the day of the last reset; the clock is read once for the whole launch.
    const std::int64_t now = Utils::getSeconds();
    startNewDayIfDue();
    // 8. The first kill of the last boss killed stays recorded even if the app ended in its fight.
    setBossKilledFlag();
    // 9-11. The player's model, the texts and screen descriptions, the highest level.
    startProgression();
    loadTextsAndScreens();
    const int highest = reportHighestLevel();
    // 12-15. What a boss fight that ended with the app left behind.
    creditBossRewards();
    equipBossItems();
    unlockFirstHardStage();
    recordBossStageWon(highest);
    // 16-18. Test maps, the one scene, the splash screen.
    startTestMaps();
    showSplashScreen();
    // 19-22. The once-a-launch bookkeeping.
    storeBossItemsOwned();
    countLaunch(now);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    TimeManager::getInstance()->onGamePause();
    Analytics::pause();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    TimeManager::getInstance()->onGameResume();
    Analytics::resume();
}

engine::ResolutionPolicy GameApplication::designPolicyFor(const engine::Size& frameSize) {
    // Exactly 16:9 keeps the width; a frame without height (no window yet) is not wide.
    const bool wide = frameSize.height > 0.0f && frameSize.width / frameSize.height > kWideAspect;
    return wide ? engine::ResolutionPolicy::FIXED_HEIGHT : engine::ResolutionPolicy::FIXED_WIDTH;
}

int GameApplication::highestLevelAfterBossStage(int highest, int bossLevel) {
    if (highest > bossLevel) return highest;
    if (bossLevel == kFirstSingleBossLevel) return 32;
    if (bossLevel == kSecondSingleBossLevel) return 48;
    return bossLevel;
}

void GameApplication::setUpView() {
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getOpenGLView();
    // The device (or the desktop host) may have made the window already; it is kept as it is.
    if (!view) {
        view = engine::View::create(kWindowName);
        director->setOpenGLView(view);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);
    if (view)
        view->setDesignResolutionSize(kDesignWidth, kDesignHeight, designPolicyFor(view->getFrameSize()));
}

void GameApplication::addSearchPaths() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    for (const char* folder : {"maps", "anims", "images", "background", "fonts", "sounds/menu"})
        files.addSearchPath(folder);
}

void GameApplication::startServices() {
    SaveManager::getInstance()->init();
    FireUtils::init();
    Analytics::init();
    corvane::common::init(PlatformSettings::otherGameStoreId());
    corvane::admob::init(false, false);
    SoundUtils::init();
    Commons::init();
}

void GameApplication::startNewDayIfDue() {
    const int storedDay = settings().getIntegerForKey(DayRollover::kDaySetting, 0);
    const int today = Utils::getDayPlay();
    const int year = Utils::getYearPlay();
    const int storedYear = settings().getIntegerForKey(DayRollover::kYearSetting, 0);
    // The same test as every screen's, so the launch and the screens never disagree on a day.
    if (DayRollover::isNewDay(storedDay, storedYear, today, year)) DayRollover::storeNewDay(today, year);
}

void GameApplication::setBossKilledFlag() {
    const std::string flag = settings().getStringForKey(kBossKilledFlagSetting, "");
    if (!flag.empty()) settings().setBoolForKey(flag, true);
}

void GameApplication::startProgression() {
    QuestManager::getInstance()->init();
    StageManager::getInstance()->init();
    SkinManager::getInstance()->init();
    ShopManager::getInstance()->init();
    SkillManager* skills = SkillManager::getInstance();
    skills->init();
    skills->refreshSkillWhenEquipMask();
}

void GameApplication::loadTextsAndScreens() {
    LanguageManager::getInstance()->init();
    UIManager::getInstance()->load();
}

int GameApplication::reportHighestLevel() {
    const int highest = SaveManager::getInstance()->getInt(SaveKey::HIGHEST_LEVEL, 0);
    Analytics::setHighestLevel(Commons::convertToAnalyticLevel(highest));
    return highest;
}

void GameApplication::creditBossRewards() {
    Commons::addGold(takeStoredAmount(kBossGoldSetting));
    Commons::addGem(takeStoredAmount(kBossGemSetting));
    Commons::addImmortal(takeStoredAmount(kBossImmortalSetting));
    Commons::addCheckPoint(takeStoredAmount(kBossCheckPointSetting));
}

void GameApplication::equipBossItems() {
    recoverBossItem(kBossWeaponSetting, SkinType::WEAPON);
    recoverBossItem(kBossMaskSetting, SkinType::MASK);
}

void GameApplication::unlockFirstHardStage() {
    StageManager* stages = StageManager::getInstance();
    if (!stages->getStageData(kFirstZone, kFirstZoneLastStage).isFinished) return;
    StageData first = stages->getStageData(kFirstZone, 0);
    if (first.isUnlockedHardCore) return;
    first.isUnlockedHardCore = true;
    stages->setStageData(kFirstZone, 0, first, false);
}

void GameApplication::recordBossStageWon(int highest) {
    const int level = settings().getIntegerForKey(kBossStageWonSetting, -1);
    if (level < 1) return;
    const int zone = level / StageManager::kStageCount;
    const int stage = level % StageManager::kStageCount;
    // A level index outside the campaign (a damaged settings file) is dropped: it names no stage
    // and must not lift the highest level past the last one.
    if (StageManager::isInCampaign(zone, stage)) {
        StageData won;
        won.isUnlocked = true;
        won.isFinished = true;
        if (level == kFirstZoneLastStage && settings().getBoolForKey(Commons::kHardModeSetting, false)) {
            won.isUnlockedHardCore = true;
            won.isFinishedHardCore = true;
        }
        StageManager::getInstance()->setStageData(zone, stage, won, false);
        const int newHighest = highestLevelAfterBossStage(highest, level);
        SaveManager::getInstance()->setInt(SaveKey::HIGHEST_LEVEL, newHighest);
        Analytics::setHighestLevel(Commons::convertToAnalyticLevel(newHighest));
    }
    settings().setIntegerForKey(kBossStageWonSetting, -1);
}

void GameApplication::startTestMaps() {
    TestMapManager::getInstance()->init();
}

void GameApplication::showSplashScreen() {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    LayerManager* stack = LayerManager::getInstance();
    stack->setScene(scene);
    // A splash screen that cannot be made is dropped by its creation; the stack ignores the null.
    stack->setLayer(engine::createAutoreleased<SplashLayer>());
}

void GameApplication::storeBossItemsOwned() {
    const std::vector<std::string> owned = ShopManager::getInstance()->ownedPacks;
    for (const BossItemFlag& item : kBossItemFlags) {
        const bool held = std::find(owned.begin(), owned.end(), item.packName) != owned.end();
        settings().setBoolForKey(item.setting, held);
    }
}

void GameApplication::countLaunch(std::int64_t now) {
    settings().setIntegerForKey(kWinStreakSetting, 0);
    settings().setBoolForKey(Commons::kHardModeSetting, false);
    // Kept as a double: whole seconds stay exact far past 2038, where a 32-bit count ends, and
    // reading it so also honours the integer that earlier versions stored.
    if (settings().getDoubleForKey(kRetryPromptTimeSetting, -1.0) < 0.0) {
        settings().setDoubleForKey(kRetryPromptTimeSetting, static_cast<double>(now + kRetryPromptDelay));
    }
    settings().setIntegerForKey(kRetryPromptMainSetting, -1);
    settings().setIntegerForKey(kLaunchCountSetting, settings().getIntegerForKey(kLaunchCountSetting, 0) + 1);
}

engine::Application* sorvath_create_application() {
    return new (std::nothrow) GameApplication();
}
