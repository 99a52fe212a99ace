/*
 * Counts named timers down once per frame and runs a timer's callback when its remaining time
 * drops below zero. getInstance also makes sure that update is registered with the current
 * scheduler, and time spent in the background goes through the same update as one large step.
 * _updateDepth tells whether a walk over the list is in progress: during one, entries are only
 * flagged as removed, and the outermost walk erases them at its end.
 */
#include "core/TimeManager.h"

#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/platform/Clock.h"

#include <memory>

namespace {
std::unique_ptr<TimeManager>& instanceSlot() {
    static std::unique_ptr<TimeManager> instance;
    return instance;
}
}  // namespace

TimeManager* TimeManager::getInstance() {
    auto& instance = instanceSlot();
    if (!instance) instance = std::make_unique<TimeManager>();
    instance->init();
    return instance.get();
}

void TimeManager::destroyInstance() { instanceSlot().reset(); }

TimeManager::~TimeManager() {
    // The scheduled lambda holds this, so it has to go before the manager does; with no director
    // alive there is nothing to unschedule.
    if (engine::Director* director = engine::Director::getInstanceIfAlive()) {
        director->getScheduler()->unschedule(kUpdateKey, this);
    }
}

void TimeManager::init() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (scheduler->isScheduled(kUpdateKey, this)) return;
    scheduler->schedule([this](float dt) { update(dt); }, this, 0.0f, false, kUpdateKey);
}

TimeManager::Entry* TimeManager::find(const std::string& name) {
    for (Entry& entry : _timers) {
        // Flagged entries do not count, so a name removed during a walk can be added again before
        // the walk ends.
        if (!entry.removed && entry.timer.name == name) return &entry;
    }
    return nullptr;
}

const TimeManager::Entry* TimeManager::find(const std::string& name) const {
    return const_cast<TimeManager*>(this)->find(name);
}

void TimeManager::addTimerCallback(const TimerCallback& timer) {
    if (find(timer.name)) return;
    _timers.push_back(Entry{timer, false});
}

void TimeManager::removeTimerCallback(const std::string& name) {
    Entry* entry = find(name);
    if (!entry) return;
    // Erasing now could destroy the entry the walk stands on, together with the callback being
    // run.
    if (_updateDepth > 0) {
        entry->removed = true;
        return;
    }
    _timers.remove_if([entry](const Entry& candidate) { return &candidate == entry; });
}

void TimeManager::update(double dt) {
    ++_updateDepth;
    // Countdowns added by a callback are appended to the list, so this walk reaches them too.
    for (Entry& entry : _timers) {
        if (entry.removed) continue;
        entry.timer.time -= dt;
        // Exactly zero does not fire yet: 1.0 less a dt of 1.0 waits for the next positive dt.
        if (entry.timer.time >= 0.0) continue;
        // Still listed while its callback runs: the same name cannot be added again from inside it.
        if (entry.timer.callback) entry.timer.callback(entry.timer.value);
        entry.removed = true;
    }
    --_updateDepth;
    if (_updateDepth == 0) _timers.remove_if([](const Entry& entry) { return entry.removed; });
}

void TimeManager::onGamePause() { _pauseTime = engine::Clock::getInstance().now(); }

void TimeManager::onGameResume() {
    if (!_pauseTime) return;
    const std::int64_t away = engine::Clock::getInstance().now() - *_pauseTime;
    // Cleared before the update, so a second resume cannot apply the same absence twice. Paused at
    // 100 and resumed at 160, the timers advance by 60.
    _pauseTime.reset();
    if (away < 0) return;
    update(static_cast<double>(away));
}

const TimerCallback* TimeManager::findTimer(const std::string& name) const {
    const Entry* entry = find(name);
    return entry ? &entry->timer : nullptr;
}

std::size_t TimeManager::timerCount() const {
    std::size_t count = 0;
    for (const Entry& entry : _timers) count += entry.removed ? 0 : 1;
    return count;
}
