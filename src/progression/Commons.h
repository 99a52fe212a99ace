#pragma once

#include "src/core/SaveManager.h"

#include <functional>
#include <string>

class BaseLayer;

// The player's wallet, and a few values the whole game shares.
//
// Two currencies (gold, gems) and five consumable items (checkpoints, immortals, speed boosters,
// time stops, bombs), each a cached count written through to the save store on every change.
// Through the wallet a count stays within 0 and 2147483647: a spend beyond the count returns -1, an
// earning past the limit returns the count unchanged, and a negative amount is refused by both;
// a refused operation stores, reports and refreshes nothing. Gold and gem changes are reported to
// analytics and refresh the main menu's coin texts.
//
// Static only; engine thread only.
class Commons {
public:
    static constexpr int kMaxCount = 2147483647;
    static constexpr const char* kHardModeSetting = "enable_hard_mode";

    Commons() = delete;

    // Reads the seven counts from the save store (0 for a key without a row) and lets analytics
    // read the gold. Called once by the launch, after the save store is open.
    static void init();

    static int getCurrentGold() { return _gold; }
    static int getCurrentGem() { return _gem; }
    static int getCheckPoint() { return _checkPoint; }
    static int getImmortal() { return _immortal; }
    static int getBoosterQuickly() { return _boosterQuickly; }
    static int getTimeStop() { return _timeStop; }
    static int getBomb() { return _bomb; }

    // The new count, or -1 when the count is short or the amount negative.
    static int useGold(int amount);
    static int useGem(int amount);
    static int useCheckPoint(int amount);
    static int useImmortal(int amount);
    static int useBoosterQuickly(int amount);
    static int useTimeStop(int amount);
    static int useBomb(int amount);

    // The new count, or the unchanged count when the sum would pass kMaxCount or the amount is
    // negative.
    static int addGold(int amount);
    static int addGem(int amount);
    static int addCheckPoint(int amount);
    static int addImmortal(int amount);
    static int addBoosterQuickly(int amount);
    static int addTimeStop(int amount);
    static int addBomb(int amount);

    // Inserts "," between the groups of three digits of the whole part, in place, and returns a copy:
    // "1234567" becomes "1,234,567", "1234.5" "1,234.5" and "-1234" "-1,234"; a sign and whatever
    // follows the whole part's digits stay as they are.
    static std::string convertString(std::string& digits);
    // The level number analytics reports for a level index (zone * 8 + stage):
    // stage + 100 * zone + 101.
    static int convertToAnalyticLevel(int levelIndex);

    // The game buttons' click lock: false for a moment after a click.
    static void setEnableButton(bool enabled) { _enableButton = enabled; }
    static bool getEnableButton() { return _enableButton; }
    // Seconds the time stop still freezes the enemies; 0 when no time stop runs.
    static void setTimeDelayEnemy(float seconds) { _timeDelayEnemy = seconds; }
    static float getTimeDelayEnemy() { return _timeDelayEnemy; }

    // The remote boolean of an A/B switch, false when it is not set.
    static bool isABTesting(const char* key);

    // What every Home button after a stage runs: interstitial 0 (not forced); once it closed, or at
    // once when none showed, the loading screen back to the menu as the only screen; when loading
    // is done, hard mode off and a new main menu as the only screen.
    static void showAdBeforeHome();

    // The menu screens the wallet drives. They belong to the screen layer, which installs them
    // when it starts. Without a coin refresh nothing is refreshed; without a loading screen the
    // Home sequence goes to the main menu at once; without a main menu it ends there.
    struct MenuScreens {
        // `MainLayer::updateCoins`: refreshes the main menu's gold and gem texts when one exists.
        std::function<void()> updateCoins;
        // `LoadingLayer::create` with `LoadingType` 0 (back to the menu) and its completion.
        std::function<BaseLayer*(std::function<void()> completion)> createLoadingToMenu;
        // A new main menu (`MainLayer`), null when it cannot be made.
        std::function<BaseLayer*()> createMainLayer;
    };
    static MenuScreens& menuScreens();

    // Every count 0 and the flags as at library load; the menu screens stay as installed (tests).
    static void resetForTesting();

private:
    // One count of the wallet; currency is null for the five items.
    struct Count {
        int& cached;
        SaveKey key;
        const char* currency;
    };
    static int spend(const Count& count, int amount);
    static int earn(const Count& count, int amount);
    static void refreshMainMenuCoins();

    static int _gold;
    static int _gem;
    static int _checkPoint;
    static int _immortal;
    static int _boosterQuickly;
    static int _timeStop;
    static int _bomb;
    static bool _enableButton;
    static float _timeDelayEnemy;
};
