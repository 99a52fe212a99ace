#pragma once

#include "engine/base/Value.h"

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>

// One named countdown. The remaining time is a double so that long countdowns (a seven-day ad-free
// period) still move by a frame's worth of seconds.
struct TimerCallback {
    double time = 0.0;  // seconds left
    std::function<void(engine::Value& value)> callback;  // may be empty
    engine::Value value;  // handed to the callback
    std::string name;     // unique among the listed countdowns

    TimerCallback() = default;
    TimerCallback(std::string name_, double time_, std::function<void(engine::Value&)> callback_,
                  engine::Value value_ = engine::Value())
        : time(time_), callback(std::move(callback_)), value(std::move(value_)), name(std::move(name_)) {}
};

// Named countdowns in seconds that keep running across screens and across the time the app spends in
// the background. When a countdown runs out, its callback receives its value and it is removed.
// Engine thread only.
class TimeManager {
public:
    static constexpr const char* kUpdateKey = "update";

    // The first call creates the manager and registers its per-frame update with the engine's
    // scheduler; a later call registers it again with a director that was built anew (tests).
    static TimeManager* getInstance();
    // Forgets the manager and every countdown (tests).
    static void destroyInstance();

    TimeManager() = default;
    ~TimeManager();
    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;

    // Registers update with the engine's scheduler: every frame, key "update".
    void init();
    // Ignored when a countdown of the same name is listed.
    void addTimerCallback(const TimerCallback& timer);
    void removeTimerCallback(const std::string& name);
    // Advances every countdown by dt; those below zero fire, in list order, and are removed.
    void update(double dt);
    // Records the wall-clock second at which the app went to the background.
    void onGamePause();
    // Applies the whole time spent away in one update, before the next frame. Nothing when no
    // background was recorded or the clock went backwards meanwhile.
    void onGameResume();

    // Null when no countdown of that name is listed.
    const TimerCallback* findTimer(const std::string& name) const;
    std::size_t timerCount() const;

private:
    struct Entry {
        TimerCallback timer;
        bool removed = false;
    };

    Entry* find(const std::string& name);
    const Entry* find(const std::string& name) const;

    // A list keeps every entry in place while callbacks add or remove countdowns during a walk.
    std::list<Entry> _timers;
    std::optional<std::int64_t> _pauseTime;
    int _updateDepth = 0;
};
