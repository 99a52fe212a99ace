/*
 * Runs queued functions one at a time on a thread started at the first post. Posting stores each
 * function under its due time and a sequence number and wakes the loop, which takes the front
 * entry once it is due and calls it with the mutex released. One mutex guards the queue and the
 * flags; one condition signals new work or a changed mode, the other tells waiting callers that
 * the thread went idle.
 */
#include "sdk/base/WorkerThread.h"

#include <algorithm>

namespace sdk {

WorkerThread::WorkerThread(std::string name) : _name(std::move(name)) {}

WorkerThread::~WorkerThread() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        _queue.clear();
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void WorkerThread::ensureStarted() {
    if (!_thread.joinable()) _thread = std::thread([this] { run(); });
}

void WorkerThread::post(std::function<void()> work, double delaySeconds) {
    if (!work) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopping) return;
        ensureStarted();
        TimePoint due = std::chrono::steady_clock::now();
        // A delay past what the clock counts (or past any run of the program) waits the longest
        // delay instead; one that is no number waits none.
        if (delaySeconds > 0.0 && !_flushing) {
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(std::min(delaySeconds, kLongestDelaySeconds)));
        }
        _queue.emplace(std::make_pair(due, _sequence++), std::move(work));
    }
    _wake.notify_all();
}

void WorkerThread::flush() {
    std::unique_lock<std::mutex> lock(_mutex);
    if (!_thread.joinable()) return;
    // While this is set, the loop ignores due times and new posts get no delay, so even delayed
    // follow-up work finishes before the wait ends.
    _flushing = true;
    _wake.notify_all();
    _idle.wait(lock, [this] { return _queue.empty() && !_running; });
    _flushing = false;
}

void WorkerThread::cancelAll() {
    std::unique_lock<std::mutex> lock(_mutex);
    _queue.clear();
    _idle.wait(lock, [this] { return !_running; });
}

bool WorkerThread::isCurrentThread() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _thread.joinable() && _thread.get_id() == std::this_thread::get_id();
}

std::size_t WorkerThread::pending() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _queue.size() + (_running ? 1 : 0);
}

void WorkerThread::run() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_stopping) {
        if (_queue.empty()) {
            _idle.notify_all();
            _wake.wait(lock);
            continue;
        }
        auto first = _queue.begin();
        if (!_flushing && first->first.first > std::chrono::steady_clock::now()) {
            _wake.wait_until(lock, first->first.first);
            continue;
        }
        // The entry leaves the queue before the lock is released, so other threads may post or
        // clear the queue while it runs.
        std::function<void()> work = std::move(first->second);
        _queue.erase(first);
        _running = true;
        lock.unlock();
        work();
        // Destroys the captures unlocked and while still counted as running, so waiters return
        // only after they are gone.
        work = nullptr;
        lock.lock();
        _running = false;
        if (_queue.empty()) _idle.notify_all();
    }
    _idle.notify_all();
}

}  // namespace sdk
