#pragma once

// The calendar-day rollover of the game's daily state, shared by the launch and by every screen's
// per-frame update: both compare the stored (year, day of year) of the last reset with today's.
class DayRollover {
public:
    static constexpr const char* kDaySetting = "day_play";
    static constexpr const char* kYearSetting = "year_play";
    static constexpr const char* kImmortalTakenSetting = "immortal_receive_day";
    // Seconds of today's online-time quest still to play; 0 when none runs or it is done.
    static constexpr const char* kOnlineTimeSetting = "time_hold_app";

    DayRollover() = delete;

    // A new day is when the stored (year, day of year) is earlier than today's: the same day of a
    // later year is a new day, a clock set back within the year is not. Years count from 1900, days
    // from 0 (1 January), as the date helpers give them.
    static bool isNewDay(int storedDay, int storedYear, int today, int year);
    // The stored day against the engine's clock.
    static bool isNewDay();
    // Records today as the day of the last reset and clears the day's state that lives in the
    // settings and the save store: supporter immortals taken, watch-ads rewards, online play time
    // and the online-time quest progress.
    static void storeNewDay(int today, int year);
};
