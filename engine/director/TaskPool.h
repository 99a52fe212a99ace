#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class Scheduler;

// The background IO queue: one worker thread runs tasks first in first out; each task's
// completion then runs on the engine thread during a later frame.
//
// In manual mode (tests) no thread runs: tasks wait until runPendingTasks runs them on the
// caller's thread, and their completions still go through the engine-thread queue.
class TaskPool {
public:
    enum class Mode { THREADED, MANUAL };

    explicit TaskPool(Scheduler& scheduler);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    void enqueue(std::function<void()> task, std::function<void()> completion = {});

    void setMode(Mode mode);
    Mode getMode() const { return _mode; }
    // Manual mode: runs up to `maxTasks` queued tasks; returns how many ran.
    std::size_t runPendingTasks(std::size_t maxTasks = static_cast<std::size_t>(-1));
    // Threaded mode: blocks until every queued task has run (completions may still be queued).
    void waitUntilIdle();
    std::size_t pendingCount() const;

private:
    struct Task {
        std::function<void()> work;
        std::function<void()> completion;
    };

    void startWorker();
    void stopWorker();
    void workerLoop();
    void runTask(Task& task);

    Scheduler& _scheduler;
    Mode _mode = Mode::THREADED;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Task> _tasks;
    bool _running = false;
    bool _busy = false;
    bool _stopping = false;
    std::thread _worker;
};

}  // namespace engine
