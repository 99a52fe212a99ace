/*
 * Runs queued work one task at a time, on a worker thread or on the caller's, and hands
 * completions to the Scheduler. The worker starts with the first task enqueued in threaded mode.
 * _mutex guards the queue and the busy and stopping flags; _wake rouses the worker and _idle those
 * waiting for it.
 */
#include "engine/director/TaskPool.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/director/Scheduler.h"

namespace engine {

TaskPool::TaskPool(Scheduler& scheduler) : _scheduler(scheduler) {}

TaskPool::~TaskPool() { stopWorker(); }

// Both callers hold _mutex, which the new thread needs before it can read _stopping.
void TaskPool::startWorker() {
    if (_worker.joinable()) return;
    _stopping = false;
    _worker = std::thread([this] { workerLoop(); });
}

// Must be called without _mutex, since the worker needs it to exit and join would wait forever. A
// running task finishes first; queued ones stay in _tasks.
void TaskPool::stopWorker() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

void TaskPool::setMode(Mode mode) {
    if (mode == _mode) return;
    if (mode == Mode::MANUAL) stopWorker();
    _mode = mode;
    if (mode == Mode::THREADED) {
        std::lock_guard<std::mutex> lock(_mutex);
        // Tasks left over from manual mode need a worker now, without waiting for another enqueue.
        if (!_tasks.empty()) startWorker();
    }
}

void TaskPool::enqueue(std::function<void()> task, std::function<void()> completion) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _tasks.push_back(Task{std::move(task), std::move(completion)});
        if (_mode == Mode::THREADED) startWorker();
    }
    _wake.notify_one();
}

void TaskPool::runTask(Task& task) {
    try {
        if (task.work) task.work();
    } catch (const std::exception& e) {
        log::error(std::string("TaskPool: a background task failed: ") + e.what());
    } catch (...) {
        log::error("TaskPool: a background task failed");
    }
    // Queued even when the work threw; the completion is not told of the failure.
    if (task.completion) _scheduler.runOnEngineThread(std::move(task.completion));
}

void TaskPool::workerLoop() {
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_tasks.empty(); });
            if (_stopping) return;
            task = std::move(_tasks.front());
            _tasks.pop_front();
            // Set under the same lock as the pop, so waitUntilIdle cannot see an empty queue while
            // a task is in flight.
            _busy = true;
        }
        runTask(task);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _busy = false;
        }
        _idle.notify_all();
    }
}

std::size_t TaskPool::runPendingTasks(std::size_t maxTasks) {
    std::size_t ran = 0;
    while (ran < maxTasks) {
        Task task;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_mode != Mode::MANUAL || _tasks.empty()) break;
            task = std::move(_tasks.front());
            _tasks.pop_front();
        }
        runTask(task);
        ++ran;
    }
    return ran;
}

void TaskPool::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(_mutex);
    // In manual mode no worker would drain the queue, so waiting could block forever.
    if (_mode != Mode::THREADED) return;
    _idle.wait(lock, [this] { return _tasks.empty() && !_busy; });
}

std::size_t TaskPool::pendingCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _tasks.size() + (_busy ? 1 : 0);
}

}  // namespace engine
