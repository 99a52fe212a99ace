#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

using SchedulerCallback = std::function<void(float)>;

// Runs per-frame updates and keyed timers for targets (nodes, or any other owner pointer), and
// the queue of functions handed to the engine thread.
//
// Timers and updates of a paused target are skipped. A timer scheduled under a key that its
// target already uses replaces the old one. A timer or update scheduled while the scheduler is
// running its pass waits for the next frame, so a 0 s one-shot never runs inside the call that
// scheduled it. A callback stays alive while it runs, even when it unschedules itself.
class Scheduler {
public:
    static constexpr unsigned int REPEAT_FOREVER = std::numeric_limits<unsigned int>::max() - 1;
    // Frame times are floats: sixty steps of 1/60 s add up to a hair under one second. A timer
    // this close to its time runs in that frame instead of one frame late.
    static constexpr double kTimeTolerance = 1e-5;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // repeat: number of runs after the first (REPEAT_FOREVER for no end); interval 0: every frame.
    void schedule(const SchedulerCallback& callback, const void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(const SchedulerCallback& callback, const void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(callback, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
    }
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Per-frame updates, run in the order they were scheduled. A target can hold several slots
    // (a node uses one for its own update and one for its components).
    void scheduleUpdate(const void* target, int slot, const SchedulerCallback& callback, bool paused);
    void unscheduleUpdate(const void* target, int slot);
    void unscheduleAllUpdatesForTarget(const void* target);

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;
    // Forgets every timer, update and the pause state of the target.
    void removeTarget(const void* target);
    void unscheduleAll();

    // Any thread. The function runs on the engine thread during a later frame, in FIFO order.
    void runOnEngineThread(std::function<void()> function);
    std::size_t pendingEngineThreadFunctions() const;

    // Frame phases, called by the director in this order.
    void beginFrame() { ++_frame; }
    void runEngineThreadFunctions();
    void runUpdates(float dt);
    void runTimers(float dt);

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }

    std::size_t timerCount() const;
    std::size_t updateCount() const;

private:
    struct Timer {
        const void* target = nullptr;
        std::string key;
        SchedulerCallback callback;
        float interval = 0.0f;
        float delay = 0.0f;
        unsigned int repeat = 0;
        unsigned int timesExecuted = 0;
        double elapsed = 0.0;  // double, so that long timers do not drift
        bool useDelay = false;
        bool dead = false;
        std::uint64_t firstFrame = 0;  // timers start stepping on the frame after they were scheduled
    };
    struct Update {
        const void* target = nullptr;
        int slot = 0;
        SchedulerCallback callback;
        bool dead = false;
    };
    struct TimerKey {
        const void* target;
        std::string key;
        bool operator==(const TimerKey& o) const { return target == o.target && key == o.key; }
    };
    struct TimerKeyHash {
        std::size_t operator()(const TimerKey& k) const {
            return std::hash<const void*>()(k.target) ^ (std::hash<std::string>()(k.key) << 1);
        }
    };

    bool isPaused(const void* target) const {
        return !_pausedTargets.empty() &&
               std::binary_search(_pausedTargets.begin(), _pausedTargets.end(), target, std::less<const void*>());
    }
    // An update entry for a new slot: a spare one when there is one, else a new one.
    std::shared_ptr<Update> newUpdate();
    void compact();
    // Timer step; returns false once the timer is done.
    bool stepTimer(Timer& timer, float dt);

    std::vector<std::shared_ptr<Timer>> _timers;
    std::unordered_map<TimerKey, std::shared_ptr<Timer>, TimerKeyHash> _timersByKey;
    std::vector<std::shared_ptr<Update>> _updates;
    // Nodes enter and leave all the time (each exit pauses, each enter resumes), and scheduled
    // updates come and go with them; a steady scene allocates nothing for either. The paused
    // targets are a list sorted by address, which keeps its room; the entries of updates gone
    // are kept for the next ones.
    std::vector<const void*> _pausedTargets;
    std::vector<std::shared_ptr<Update>> _spareUpdates;
    // The dead updates a compaction lets go of, kept between compactions for its room.
    std::vector<std::shared_ptr<Update>> _deadUpdates;
    std::size_t _updatesMade = 0;
    bool _needsCompaction = false;
    int _passDepth = 0;
    float _timeScale = 1.0f;
    std::uint64_t _frame = 0;

    mutable std::mutex _queueMutex;
    std::vector<std::function<void()>> _engineThreadQueue;  // a vector: empty costs no allocation
    // The functions of the frame being run; swapped with the queue, so both keep their room.
    std::vector<std::function<void()>> _runningQueue;
};

}  // namespace engine
