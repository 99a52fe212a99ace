#pragma once

#include "engine/base/Geometry.h"
#include "engine/director/View.h"
#include "engine/platform/Application.h"

#include <cstdint>

// The game's one application object. The start hook below makes it; whoever called the hook (the
// Android side, the desktop host, a test) drives it: the drawing-context attributes, the launch,
// then background and foreground in pairs.
//
// The launch is the one place where the services are started, where the once-a-launch bookkeeping
// of the settings runs (the new day, boss rewards that ended with the app, the hard-mode, retry
// and rate-prompt counters) and where the game's single scene is made and handed to the screen
// stack with the splash screen on it.
//
// Ownership: the object belongs to the caller of the start hook, who deletes it. The engine's
// application base keeps track of the live object (engine::Application::getInstance), so the
// library never holds an owning pointer of its own and never deletes an object it handed out.
class GameApplication : public engine::Application {
public:
    static constexpr const char* kWindowName = "Sorvath 2";
    static constexpr float kFrameInterval = 1.0f / 60.0f;
    static constexpr float kDesignWidth = 1280.0f;
    static constexpr float kDesignHeight = 720.0f;
    // Frames wider than 16:9 keep the design height, the others the design width.
    static constexpr float kWideAspect = 1.7777778f;
    // From this second on the retry prompt may show: a day, less a second, after the first launch.
    static constexpr std::int64_t kRetryPromptDelay = 86399;

    // ---- settings the launch reads or writes (the others belong to the services it calls)
    static constexpr const char* kBossKilledFlagSetting = "name_boss_killed";
    static constexpr const char* kBossGoldSetting = "drop_gold_boss";
    static constexpr const char* kBossGemSetting = "drop_gem_boss";
    static constexpr const char* kBossImmortalSetting = "drop_immortal_boss";
    static constexpr const char* kBossCheckPointSetting = "drop_checkpoint_boss";
    static constexpr const char* kBossWeaponSetting = "weapon_drop_boss";
    static constexpr const char* kBossMaskSetting = "mask_drop_boss";
    static constexpr const char* kBossStageWonSetting = "map_kill_boss";
    static constexpr const char* kWinStreakSetting = "index_pass";
    // Seconds since the epoch, stored as a double (an integer in stores written before).
    static constexpr const char* kRetryPromptTimeSetting = "time_check_retry_popup";
    static constexpr const char* kRetryPromptMainSetting = "show_popup_retry_main";
    static constexpr const char* kLaunchCountSetting = "show_rate_popup";

    GameApplication() = default;
    // Ends the sound.
    ~GameApplication() override;

    // 8 bits per colour and alpha, 24-bit depth, 8-bit stencil, no multisampling.
    void initContextAttributes() override;
    // Runs the launch sequence; always true: a service that cannot start keeps its defaults.
    bool applicationDidFinishLaunching() override;
    // Stops the frames, then records when the countdowns stopped, then tells the attribution SDK.
    void applicationDidEnterBackground() override;
    // Starts the frames, then advances the countdowns by the time away, then tells the SDK.
    void applicationWillEnterForeground() override;

    static engine::ResolutionPolicy designPolicyFor(const engine::Size& frameSize);
    // The highest level index after a boss stage of that level index was won.
    static int highestLevelAfterBossStage(int highest, int bossLevel);

private:
    // The launch, step by step, in the order it runs.
    static void setUpView();
    static void addSearchPaths();
    static void startServices();
    static void startNewDayIfDue();
    static void setBossKilledFlag();
    static void startProgression();
    static void loadTextsAndScreens();
    static int reportHighestLevel();
    static void creditBossRewards();
    static void equipBossItems();
    static void unlockFirstHardStage();
    static void recordBossStageWon(int highest);
    static void startTestMaps();
    static void showSplashScreen();
    static void storeBossItemsOwned();
    static void countLaunch(std::int64_t now);
};

// The library's start hook: a new application object, which the caller owns and deletes.
extern "C" __attribute__((visibility("default"))) engine::Application* sorvath_create_application();
