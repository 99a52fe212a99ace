/*
 * Detects a change of date and clears the daily state. Storing today's date makes the next
 * isNewDay check false, so the reset does not repeat every frame.
 */
#include "src/ui/DayRollover.h"

#include <utility>

#include "engine/platform/UserDefault.h"
#include "src/core/SaveManager.h"
#include "src/core/Utils.h"

bool DayRollover::isNewDay(int storedDay, int storedYear, int today, int year) {
    // The year is compared first: stored (124, 364) is earlier than (125, 0) despite its larger
    // day number.
    return std::pair(storedYear, storedDay) < std::pair(year, today);
}

bool DayRollover::isNewDay() {
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // With nothing stored both values default to 0, earlier than today.
    return isNewDay(settings.getIntegerForKey(kDaySetting, 0), settings.getIntegerForKey(kYearSetting, 0),
                    Utils::getDayPlay(), Utils::getYearPlay());
}

void DayRollover::storeNewDay(int today, int year) {
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    settings.setIntegerForKey(kDaySetting, today);
    settings.setIntegerForKey(kYearSetting, year);
    settings.setIntegerForKey(kImmortalTakenSetting, 0);
    SaveManager* store = SaveManager::getInstance();
    store->setString(SaveKey::WATCH_ADS_REWARDS, "");
    settings.setFloatForKey(kOnlineTimeSetting, 0.0f);
    store->setString(SaveKey::ONLINE_TIME_QUEST, "");
}
