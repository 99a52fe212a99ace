/*
 * Drives timed and per-frame callbacks for one engine thread, and drains a queue that other
 * threads may fill. A frame starts with beginFrame, which raises the counter that holds new timers
 * back; then the queued functions, the updates and the timers run. Entries are first marked dead
 * and later erased by compact(), since a pass walks its list by index. _passDepth and
 * _needsCompaction decide when that may happen. The mutex covers the function queue alone, so the
 * other calls belong on the engine thread.
 */
#include "engine/director/Scheduler.h"

#include <algorithm>

namespace engine {

Scheduler::Scheduler() {
    // Room for a busy frame's queued functions (the sound system's reports among them) from the
    // start: both lists keep it as they swap.
    _engineThreadQueue.reserve(32);
    _runningQueue.reserve(32);
}
Scheduler::~Scheduler() = default;

void Scheduler::schedule(const SchedulerCallback& callback, const void* target, float interval,
                         unsigned int repeat, float delay, bool paused, const std::string& key) {
    // Calling an empty std::function throws, so an empty callback is dropped here, before it can
    // replace a live timer.
    if (!callback) return;
    auto timer = std::make_shared<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = callback;
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    // With no delay the first run waits one interval; with a delay it waits for the delay alone.
    timer->useDelay = timer->delay > 0.0f;
    timer->repeat = repeat;
    // A timer scheduled in frame 10 gets 11 here, and runTimers skips it while _frame is still 10.
    timer->firstFrame = _frame + 1;

    auto found = _timersByKey.find(TimerKey{target, key});
    if (found != _timersByKey.end()) {
        // The replaced timer stays in _timers, marked dead, until the next compaction; the map
        // already points to the new one.
        found->second->dead = true;
        _needsCompaction = true;
        found->second = timer;
    } else {
        _timersByKey.emplace(TimerKey{target, key}, timer);
    }
    _timers.push_back(std::move(timer));
    // The pause covers the whole target, its other timers and updates included. Passing false does
    // not resume a target that is already paused.
    if (paused) pauseTarget(target);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    auto found = _timersByKey.find(TimerKey{target, key});
    if (found == _timersByKey.end()) return;
    found->second->dead = true;
    _timersByKey.erase(found);
    _needsCompaction = true;
    // Erasing during a pass would shift the entries under its index and leave its stored count too
    // large, so the pass compacts when it ends.
    if (_passDepth == 0) compact();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    bool any = false;
    // The hash mixes target and key, so finding a target's timers takes a scan of the whole map.
    for (auto it = _timersByKey.begin(); it != _timersByKey.end();) {
        if (it->first.target == target) {
            it->second->dead = true;
            it = _timersByKey.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    if (!any) return;
    _needsCompaction = true;
    if (_passDepth == 0) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return _timersByKey.count(TimerKey{target, key}) > 0;
}

void Scheduler::scheduleUpdate(const void* target, int slot, const SchedulerCallback& callback, bool paused) {
    if (!callback) return;
    for (auto& update : _updates) {
        if (!update->dead && update->target == target && update->slot == slot) {
            // Rescheduling a live slot swaps the callback in place, so the update keeps its
            // position in the running order.
            update->callback = callback;
            if (paused) pauseTarget(target);
            return;
        }
    }
    std::shared_ptr<Update> update = newUpdate();
    update->target = target;
    update->slot = slot;
    update->callback = callback;
    _updates.push_back(std::move(update));
    if (paused) pauseTarget(target);
}

std::shared_ptr<Scheduler::Update> Scheduler::newUpdate() {
    if (_spareUpdates.empty()) {
        // The lists that take entries back have room for all of them, so that many updates going
        // at once (a stage part torn down) do not grow them in a frame.
        ++_updatesMade;
        for (auto* list : {&_spareUpdates, &_deadUpdates}) {
            // Doubling keeps regrowth rare: with 3 entries made and room for 2, the list reserves
            // 4, which lasts until the fifth.
            if (list->capacity() < _updatesMade) list->reserve(std::max(_updatesMade, 2 * list->capacity()));
        }
        return std::make_shared<Update>();
    }
    // compact() has reset this entry to its defaults, so it comes back alive and with no callback.
    std::shared_ptr<Update> update = std::move(_spareUpdates.back());
    _spareUpdates.pop_back();
    return update;
}

void Scheduler::unscheduleUpdate(const void* target, int slot) {
    for (auto& update : _updates) {
        if (!update->dead && update->target == target && update->slot == slot) {
            update->dead = true;
            _needsCompaction = true;
        }
    }
    if (_passDepth == 0) compact();
}

void Scheduler::unscheduleAllUpdatesForTarget(const void* target) {
    for (auto& update : _updates) {
        if (!update->dead && update->target == target) {
            update->dead = true;
            _needsCompaction = true;
        }
    }
    if (_passDepth == 0) compact();
}

void Scheduler::pauseTarget(const void* target) {
    // The list must stay sorted by std::less, because isPaused searches it by halving. A target is
    // stored once, so a single resume undoes repeated pauses.
    auto at = std::lower_bound(_pausedTargets.begin(), _pausedTargets.end(), target, std::less<const void*>());
    if (at == _pausedTargets.end() || *at != target) _pausedTargets.insert(at, target);
}

void Scheduler::resumeTarget(const void* target) {
    auto at = std::lower_bound(_pausedTargets.begin(), _pausedTargets.end(), target, std::less<const void*>());
    if (at != _pausedTargets.end() && *at == target) _pausedTargets.erase(at);
}

bool Scheduler::isTargetPaused(const void* target) const { return isPaused(target); }

void Scheduler::removeTarget(const void* target) {
    unscheduleAllForTarget(target);
    unscheduleAllUpdatesForTarget(target);
    // Without this, a new object at the same address would start out paused.
    resumeTarget(target);
}

void Scheduler::unscheduleAll() {
    // The entries are marked rather than cleared, so a pass that is under way can step over the
    // rest. Functions queued for the engine thread are kept.
    for (auto& timer : _timers) timer->dead = true;
    for (auto& update : _updates) update->dead = true;
    _timersByKey.clear();
    _pausedTargets.clear();
    _needsCompaction = true;
    if (_passDepth == 0) compact();
}

void Scheduler::runOnEngineThread(std::function<void()> function) {
    if (!function) return;
    std::lock_guard<std::mutex> lock(_queueMutex);
    _engineThreadQueue.push_back(std::move(function));
}

std::size_t Scheduler::pendingEngineThreadFunctions() const {
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _engineThreadQueue.size();
}

void Scheduler::runEngineThreadFunctions() {
    // Only what was queued before this frame; functions queued now run next frame. Taken out
    // while in use, in case a function runs the queue itself.
    std::vector<std::function<void()>> queued = std::move(_runningQueue);
    queued.clear();
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        // The lock covers just the swap. A running function can therefore call runOnEngineThread,
        // which takes the same non-recursive mutex.
        queued.swap(_engineThreadQueue);
    }
    for (auto& function : queued) function();
    queued.clear();
    _runningQueue = std::move(queued);
}

void Scheduler::runUpdates(float dt) {
    dt *= _timeScale;
    // A counter rather than a flag, so a pass started from inside a callback does not compact
    // under the outer one.
    ++_passDepth;
    // Taken before the loop: updates that callbacks append lie beyond it and wait for the next
    // pass.
    const std::size_t count = _updates.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Update> update = _updates[i];  // keeps the callable alive while it runs
        // Checked right before the call, so one callback can stop or pause a later one within the
        // same pass.
        if (update->dead || isPaused(update->target)) continue;
        update->callback(dt);
    }
    --_passDepth;
    if (_passDepth == 0 && _needsCompaction) compact();
}

// Adds the frame time and runs the callback at most once, handing it the time that really passed,
// carried overshoot included.
bool Scheduler::stepTimer(Timer& timer, float dt) {
    timer.elapsed += dt;
    if (timer.useDelay) {
        if (timer.elapsed + kTimeTolerance < timer.delay) return true;
        const float fired = static_cast<float>(timer.elapsed);
        // Time past the delay counts toward the first interval: delay 1, elapsed 1.25 leaves 0.25.
        // The max catches a run that the tolerance let through slightly early, which would leave a
        // negative rest.
        timer.elapsed = std::max(0.0, timer.elapsed - timer.delay);
        timer.useDelay = false;
        ++timer.timesExecuted;
        timer.callback(fired);
    } else {
        if (timer.elapsed + kTimeTolerance < timer.interval) return true;
        const float fired = static_cast<float>(timer.elapsed);
        // Carry the overshoot so a periodic timer keeps its average rate, but never queue more
        // than one extra run.
        const double interval = timer.interval;
        // With interval 0.5, elapsed 0.7 leaves 0.2, while a long frame with elapsed 1.8 leaves
        // 0.5 instead of 1.3, so just the next frame runs it again.
        timer.elapsed = interval > 0.0 ? std::clamp(timer.elapsed - interval, 0.0, interval) : 0.0;
        ++timer.timesExecuted;
        timer.callback(fired);
    }
    // With repeat 2 the third run makes 3 <= 2 false and ends the timer; repeat 0 gives a single
    // run.
    return timer.repeat == REPEAT_FOREVER || timer.timesExecuted <= timer.repeat;
}

void Scheduler::runTimers(float dt) {
    dt *= _timeScale;
    ++_passDepth;
    const std::size_t count = _timers.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Timer> timer = _timers[i];  // keeps the callable alive while it runs
        // The count alone would not hold back timers added earlier in this frame by queued
        // functions or updates; firstFrame does.
        if (timer->dead || timer->firstFrame > _frame || isPaused(timer->target)) continue;
        const bool keep = stepTimer(*timer, dt);
        if (!keep && !timer->dead) {
            timer->dead = true;
            _needsCompaction = true;
            auto found = _timersByKey.find(TimerKey{timer->target, timer->key});
            // The map entry goes only if it still refers to this timer, so a replacement under the
            // same key survives.
            if (found != _timersByKey.end() && found->second == timer) _timersByKey.erase(found);
        }
    }
    --_passDepth;
    if (_passDepth == 0 && _needsCompaction) compact();
}

void Scheduler::compact() {
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](const auto& t) { return t->dead; }),
                  _timers.end());
    // Taken out while in use: dropping a callable may free its node, whose removal comes back here.
    std::vector<std::shared_ptr<Update>> dead = std::move(_deadUpdates);
    dead.clear();
    auto kept = _updates.begin();
    for (auto it = _updates.begin(); it != _updates.end(); ++it) {
        if ((*it)->dead) {
            dead.push_back(std::move(*it));
        } else {
            // Survivors slide forward in order, so A, dead B, C becomes A, C and updates keep
            // their running order.
            if (kept != it) *kept = std::move(*it);
            ++kept;
        }
    }
    _updates.erase(kept, _updates.end());
    // Cleared before the callables are destroyed below, because their destruction may unschedule
    // more and set it again.
    _needsCompaction = false;
    for (std::shared_ptr<Update>& update : dead) {
        // An entry still held by a pass that is running it is left to that pass.
        if (update.use_count() != 1) continue;
        *update = Update();
        _spareUpdates.push_back(std::move(update));
    }
    dead.clear();
    _deadUpdates = std::move(dead);
}

// Counts the map, so replaced or finished timers still waiting in _timers are left out.
std::size_t Scheduler::timerCount() const { return _timersByKey.size(); }

std::size_t Scheduler::updateCount() const {
    return static_cast<std::size_t>(
        std::count_if(_updates.begin(), _updates.end(), [](const auto& u) { return !u->dead; }));
}

}  // namespace engine
