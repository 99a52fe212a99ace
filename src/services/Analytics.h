#pragma once

#include <functional>
#include <string>
#include <unordered_map>

// The game's analytics: one sender per game event, each gated by its remote switch; the level
// numbers most events carry; two persistent counters; and the attribution SDK's start, pause,
// resume and ad-revenue reports. Static only; engine thread only.
class Analytics {
public:
    Analytics() = delete;

    static void init();
    static void pause();
    static void resume();
    static void setHighestLevel(int level);

    class Property {
    public:
        static void setCurrentLevel(int level);
        static int getCurrentLevel();
        static int getHighestLevel();
    };

    class Event {
    public:
        static void earnVirtualCurrency(const char* currencyName, long amount);
        static void spendVirtualCurrency(const char* currencyName, long amount);
        static void beginTutorial();
        static void completeTutorial();
        // The button may be null.
        static void watchVideo(int currentAmount, int gainedAmount, const char* button);
        static void paidAd(const char* adUnitId, long valueMicros, const char* currency, int precision,
                           const char* network);
        static void showRate(int where, int action);
        static void upgradeSkill(const char* skillName);
        static void playerDied(int location);
        static void restartLevel(int lives);
        static void exitPause(const char* buttonName);
        static void showAdNative(int slot);
        static void clickAdNative(int slot);
        static void saveMe(const std::string& buttonName);
        static void buyPackVirtual(const std::string& packName, int action);
        static void timeOpenGame();
        static void setOpenGameInDayN();
    };

    // Where the save-me report reads the wallet's gold; the wallet installs itself at start-up.
    static void setCurrentGoldReader(std::function<int()> reader);

    // The switches by name, filled at library load with their defaults.
    static std::unordered_map<std::string, bool> _remoteConfigs;
    static int _currentLevel;
    static int _highestLevel;
    static int _watchVideoFromOpen;
    static int _watchVideoFromStart;
    static int _skillUpgradeCount;

    // Back to the state at library load. Tests only.
    static void resetForTesting();
};
