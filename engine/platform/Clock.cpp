/*
 * Tells the time and converts between epoch seconds and calendar fields. A fixed time and a UTC
 * offset, both optional and guarded by one mutex, replace the system's clock and time zone
 * independently of each other. Without an offset the C library does the calendar work; with one,
 * the day arithmetic below does. The conversions copy the offset under the lock and compute after
 * releasing it.
 */
#include "engine/platform/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

namespace {
// Days from 1970-01-01 to a civil date, and back (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years start in March here, so January and February belong to the year before and a leap day
    // comes last. 1970-01-01 becomes year 1969, day 306, and the sum ends at 719468 - 719468 = 0.
    y -= m <= 2;
    // Division truncates toward zero; the shift by 399 makes negative years round down, which
    // keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The fraction yields the days before each month counted from March: 0, 31, 61, 92 and so on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, becomes
    // 145999 and so stays in year 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// Rounds down where / truncates: -1 over 86400 gives -1, so the second before the epoch falls on
// the previous day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

Clock& Clock::getInstance() {
    static Clock clock;
    return clock;
}

double Clock::nowPrecise() const {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_fixedTime) return *_fixedTime;
    }
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

// floor rather than a plain cast, so that times before the epoch round down too: -0.5 becomes -1.
std::int64_t Clock::now() const { return static_cast<std::int64_t>(std::floor(nowPrecise())); }

Clock::LocalTime Clock::localTime(std::int64_t t) const {
    std::optional<int> offset;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        offset = _utcOffset;
    }
    LocalTime local;
    if (!offset) {
        const std::time_t tt = static_cast<std::time_t>(t);
        std::tm tm{};
        localtime_r(&tt, &tm);
        local.year = tm.tm_year + 1900;
        local.month = tm.tm_mon + 1;
        local.day = tm.tm_mday;
        local.hour = tm.tm_hour;
        local.minute = tm.tm_min;
        local.second = tm.tm_sec;
        local.weekday = tm.tm_wday;
        local.yearDay = tm.tm_yday;
        return local;
    }
    // With t = 0 and an offset of -3600, days is -1 and secondOfDay 82800: 23:00 on 1969-12-31.
    const std::int64_t shifted = t + *offset;
    const std::int64_t days = floorDiv(shifted, 86400);
    const std::int64_t secondOfDay = shifted - days * 86400;
    civilFromDays(days, local.year, local.month, local.day);
    local.hour = static_cast<int>(secondOfDay / 3600);
    local.minute = static_cast<int>(secondOfDay % 3600 / 60);
    local.second = static_cast<int>(secondOfDay % 60);
    // The remainder can be as low as -6; adding 11, which is 4 for Thursday plus 7, keeps the sum
    // positive.
    local.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    local.yearDay = static_cast<int>(days - daysFromCivil(local.year, 1, 1));
    return local;
}

std::int64_t Clock::fromLocalTime(const LocalTime& local) const {
    std::optional<int> offset;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        offset = _utcOffset;
    }
    if (!offset) {
        std::tm tm{};
        tm.tm_year = local.year - 1900;
        tm.tm_mon = local.month - 1;
        tm.tm_mday = local.day;
        tm.tm_hour = local.hour;
        tm.tm_min = local.minute;
        tm.tm_sec = local.second;
        // Lets mktime work out whether daylight saving time applies.
        tm.tm_isdst = -1;
        return static_cast<std::int64_t>(std::mktime(&tm));
    }
    // Normalise the month first, then let the day count absorb day, hour and minute overflow.
    std::int64_t year = local.year;
    // Month 14 is 13 from zero, so it carries one year and leaves February; month 0 goes back to
    // December of the year before.
    std::int64_t month = local.month - 1;
    year += floorDiv(month, 12);
    month -= floorDiv(month, 12) * 12;
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month + 1), 1) + (local.day - 1);
    return days * 86400 + local.hour * 3600LL + local.minute * 60LL + local.second - *offset;
}

void Clock::setFixedTime(double secondsSinceEpoch) {
    std::lock_guard<std::mutex> lock(_mutex);
    _fixedTime = secondsSinceEpoch;
}

void Clock::advance(double seconds) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_fixedTime) {
        *_fixedTime += seconds;
    } else {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        // A running clock stops here: time stays at this moment until it is set, advanced again or
        // returned to the system.
        _fixedTime = std::chrono::duration<double>(since).count() + seconds;
    }
}

void Clock::useSystemTime() {
    std::lock_guard<std::mutex> lock(_mutex);
    _fixedTime.reset();
}

bool Clock::isFixed() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _fixedTime.has_value();
}

void Clock::setUtcOffset(int seconds) {
    std::lock_guard<std::mutex> lock(_mutex);
    _utcOffset = seconds;
}

void Clock::useSystemTimeZone() {
    std::lock_guard<std::mutex> lock(_mutex);
    _utcOffset.reset();
}

}  // namespace engine
