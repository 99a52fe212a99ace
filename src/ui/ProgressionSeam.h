#pragma once

#include <functional>

class BaseLayer;

// Where the screen side meets the wallet (`Commons`), the quest book (`QuestManager`) and the
// waiting overlay (`WaitingLayer`), which are not in the game yet. Every call below forwards to
// the operation of that name once its class exists; until then the click-enable flag is kept here,
// the quest calls and the overlay go to the replaceable handlers (empty: nothing happens).
class ProgressionSeam {
public:
    ProgressionSeam() = delete;

    // `Commons::getEnableButton` / `Commons::setEnableButton`: the game-wide click-enable flag.
    static bool getEnableButton();
    static void setEnableButton(bool enabled);

    // `QuestManager::resetOnlineQuest`, `QuestManager::resetDailyQuest` and
    // `QuestManager::onlineCountDown` on the quest book's instance.
    static void resetOnlineQuest();
    static void resetDailyQuest();
    static void onlineCountDown(float seconds);

    // `WaitingLayer::create` (seconds, no retry, no completion); null when it cannot be made.
    static BaseLayer* createWaitingLayer(float seconds);

    struct Handlers {
        std::function<void()> resetOnlineQuest;
        std::function<void()> resetDailyQuest;
        std::function<void(float)> onlineCountDown;
        std::function<BaseLayer*(float)> createWaitingLayer;
    };
    static Handlers& handlers();
    // The flag set again and every handler emptied (tests).
    static void resetForTesting();
};
