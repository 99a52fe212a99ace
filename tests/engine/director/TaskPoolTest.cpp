/*
 * Checks the two halves of a background task: the work, which runs on a worker thread or on
 * request, and the completion, which runs on the engine thread during a later frame. In manual
 * mode work waits until a test asks for it; in threaded mode a test first waits for the pool to go
 * idle and then ticks to receive the completions.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "engine/director/Director.h"
#include "engine/director/TaskPool.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Queues `count` tasks; each records which thread ran it, and each completion its order and
// whether it ran on the engine thread.
struct Recorder {
    // Guards the two work lists, which a worker thread fills. The completion lists need no lock
    // because completions run on the engine thread alone. Tasks keep a pointer to the recorder, so
    // it has to outlive them.
    std::mutex mutex;
    std::vector<int> workOrder;
    std::vector<std::thread::id> workThreads;
    std::vector<int> completionOrder;
    std::vector<std::thread::id> completionThreads;

    void enqueue(TaskPool* pool, int count) {
        for (int i = 0; i < count; ++i) {
            pool->enqueue(
                [this, i] {
                    std::lock_guard<std::mutex> lock(mutex);
                    workOrder.push_back(i);
                    workThreads.push_back(std::this_thread::get_id());
                },
                [this, i] {
                    completionOrder.push_back(i);
                    completionThreads.push_back(std::this_thread::get_id());
                });
        }
    }
};

std::vector<int> upTo(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(i);
    return values;
}

}  // namespace

TEST(TaskPool, ThreadedWorkRunsOffTheEngineThreadAndCompletesOnItInOrder) {
    testing_support::TestEngine engine;
    TaskPool* pool = Director::getInstance()->getTaskPool();
    pool->setMode(TaskPool::Mode::THREADED);
    Recorder recorder;
    recorder.enqueue(pool, 50);
    // Waits for the work only. The completions are queued for the engine thread, which is this
    // one, and stay there until the tick below.
    pool->waitUntilIdle();
    EXPECT_TRUE(recorder.completionOrder.empty());  // never before a frame

    engine.tick();
    // The work itself, not only the completions, has to keep the order of queueing.
    EXPECT_EQ(recorder.workOrder, upTo(50));
    EXPECT_EQ(recorder.completionOrder, upTo(50));
    for (std::thread::id id : recorder.workThreads) EXPECT_NE(id, std::this_thread::get_id());
    for (std::thread::id id : recorder.completionThreads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(TaskPool, ManualModeRunsOnlyWhenAskedAndStillCompletesOnALaterFrame) {
    testing_support::TestEngine engine;
    TaskPool* pool = Director::getInstance()->getTaskPool();
    Recorder recorder;
    recorder.enqueue(pool, 3);
    // No mode was set, so the test engine's pool is in manual mode: a frame by itself starts no
    // work.
    engine.tick();
    EXPECT_TRUE(recorder.workOrder.empty());
    EXPECT_EQ(pool->pendingCount(), 3u);

    // The argument is an upper limit and the result the number of tasks run, so one of the three
    // stays pending.
    EXPECT_EQ(pool->runPendingTasks(2), 2u);
    EXPECT_EQ(recorder.workOrder, upTo(2));
    EXPECT_TRUE(recorder.completionOrder.empty());
    engine.tick();
    EXPECT_EQ(recorder.completionOrder, upTo(2));

    // Runs the remaining task and delivers its completion as well, with no separate tick.
    engine.runBackgroundTasks();
    EXPECT_EQ(recorder.completionOrder, upTo(3));
    EXPECT_EQ(pool->pendingCount(), 0u);
}

TEST(TaskPool, AFailingTaskStillCompletesAndTheQueueGoesOn) {
    testing_support::TestEngine engine;
    TaskPool* pool = Director::getInstance()->getTaskPool();
    std::vector<int> completed;
    // The exception must stop inside the pool. The completion still runs and is not told of the
    // failure, so a caller has to check the result itself.
    pool->enqueue([] { throw std::runtime_error("unreadable map"); }, [&] { completed.push_back(1); });
    pool->enqueue([] {}, [&] { completed.push_back(2); });
    engine.runBackgroundTasks();
    EXPECT_EQ(completed, (std::vector<int>{1, 2}));
}

TEST(TaskPool, SwitchingToThreadedRunsWhatWasQueuedInManualMode) {
    testing_support::TestEngine engine;
    TaskPool* pool = Director::getInstance()->getTaskPool();
    Recorder recorder;
    recorder.enqueue(pool, 4);
    pool->setMode(TaskPool::Mode::THREADED);
    pool->waitUntilIdle();
    engine.tick();
    EXPECT_EQ(recorder.completionOrder, upTo(4));
}

TEST(TaskPool, AnObjectMadeOnTheWorkerLivesUntilTheEndOfItsCompletionsFrame) {
    testing_support::TestEngine engine;
    TaskPool* pool = Director::getInstance()->getTaskPool();
    pool->setMode(TaskPool::Mode::THREADED);
    bool freed = false;
    // Sets the caller's flag when destroyed, so the test can see the moment of release without
    // touching the freed object.
    struct Watched : Ref {
        bool* flag = nullptr;
        bool init(bool* f) {
            flag = f;
            return true;
        }
        ~Watched() override { *flag = true; }
    };
    Watched* made = nullptr;
    bool aliveInCompletion = false;
    // Made and autoreleased off the engine thread: the engine thread's pool takes it over.
    pool->enqueue([&] { made = createAutoreleased<Watched>(&freed); },
                  [&] { aliveInCompletion = made && !freed && made->getReferenceCount() == 1; });
    pool->waitUntilIdle();
    // The work is done, but the object stays until a frame ends. Were it freed together with the
    // task, the completion would read a dangling pointer.
    EXPECT_FALSE(freed);
    engine.tick();
    EXPECT_TRUE(aliveInCompletion);
    // The count of 1 seen in the completion was the pool's own reference. Nobody retained the
    // object, so the end of that frame frees it.
    EXPECT_TRUE(freed);
}
