#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace sdk {

// One background thread with a timed queue: the thread an SDK reports on. Work runs in order of
// its due time (ties in the order queued). Started on first use.
class WorkerThread {
public:
    explicit WorkerThread(std::string name);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // A year: no report waits longer.
    static constexpr double kLongestDelaySeconds = 365.0 * 24.0 * 3600.0;

    // Any thread: runs the work on this thread once `delaySeconds` have passed (at most the
    // longest delay).
    void post(std::function<void()> work, double delaySeconds = 0.0);

    // Makes everything queued due at once and waits until the queue is empty and nothing is
    // running, including work queued by that work. Not to be called from this thread.
    void flush();
    // Drops everything not yet started and waits for the running work to end.
    void cancelAll();

    bool isCurrentThread() const;
    const std::string& name() const { return _name; }
    std::size_t pending() const;

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    void ensureStarted();
    void run();

    std::string _name;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::multimap<std::pair<TimePoint, std::uint64_t>, std::function<void()>> _queue;
    std::uint64_t _sequence = 0;
    bool _running = false;
    bool _stopping = false;
    bool _flushing = false;
    std::thread _thread;
};

}  // namespace sdk
