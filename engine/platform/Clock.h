#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

namespace engine {

// Wall-clock time and the local calendar. Tests fix the time and the time zone.
class Clock {
public:
    struct LocalTime {
        int year = 1970;
        int month = 1;     // 1..12
        int day = 1;       // 1..31
        int hour = 0;
        int minute = 0;
        int second = 0;
        int weekday = 4;   // 0 Sunday .. 6 Saturday
        int yearDay = 0;   // 0..365
    };

    static Clock& getInstance();

    // Seconds since the epoch.
    std::int64_t now() const;
    // Seconds since the epoch with the fraction.
    double nowPrecise() const;
    std::int64_t nowMilliseconds() const { return static_cast<std::int64_t>(nowPrecise() * 1000.0); }

    LocalTime localTime(std::int64_t secondsSinceEpoch) const;
    LocalTime localNow() const { return localTime(now()); }
    // The epoch second of a local calendar time (fields out of range are normalised).
    std::int64_t fromLocalTime(const LocalTime& local) const;

    // ---- test control
    void setFixedTime(double secondsSinceEpoch);
    void advance(double seconds);
    void useSystemTime();
    bool isFixed() const;
    // A fixed offset from UTC in seconds instead of the system's time zone.
    void setUtcOffset(int seconds);
    void useSystemTimeZone();

private:
    Clock() = default;

    mutable std::mutex _mutex;
    std::optional<double> _fixedTime;
    std::optional<int> _utcOffset;
};

}  // namespace engine
