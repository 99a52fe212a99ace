/*
 * Checks the rule that decides whether a new day has begun, first as a plain function of four
 * numbers and then against the stored settings and the clock. The year is compared before the day,
 * and a stored date ahead of today's does not count as a new day.
 */
#include "src/ui/DayRollover.h"

#include <gtest/gtest.h>

#include "engine/platform/UserDefault.h"
#include "src/core/Utils.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(DayRolloverTest, ANewDayIsAStoredYearAndDayEarlierThanToday) {
    struct Case {
        const char* what;
        int storedDay, storedYear, today, year;
        bool newDay;
    };
    // The day number alone is not enough: going from day 364 of one year to day 0 of the next is a
    // new day, although 0 is less than 364.
    const Case cases[] = {
        {"first launch, on 1 January too", 0, 0, 0, 126, true},
        {"the next day", 50, 126, 51, 126, true},
        {"new year's day", 364, 125, 0, 126, true},
        {"the same day of a later year", 100, 125, 100, 126, true},
        {"the same day", 51, 126, 51, 126, false},
        {"the clock set back within the year", 100, 126, 50, 126, false},
        {"a stored year ahead of today's", 10, 127, 300, 126, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayRollover::isNewDay(c.storedDay, c.storedYear, c.today, c.year), c.newDay) << c.what;
    }
}

TEST(DayRolloverTest, ReadsTheStoredDayAgainstTheClock) {
    testing_support::TestEngine engine;
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    EXPECT_TRUE(DayRollover::isNewDay()) << "nothing stored yet";
    DayRollover::storeNewDay(Utils::getDayPlay(), Utils::getYearPlay());
    EXPECT_FALSE(DayRollover::isNewDay());
    // Only the year is moved back while the day stays equal, so the answer has to come from the
    // year.
    settings.setIntegerForKey(DayRollover::kYearSetting, Utils::getYearPlay() - 1);
    EXPECT_TRUE(DayRollover::isNewDay());
}

}  // namespace
