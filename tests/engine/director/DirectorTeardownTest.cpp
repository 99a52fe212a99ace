#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "engine/director/Director.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Runs a callback when the teardown takes it off the stage.
class ExitProbe : public Node {
public:
    ENGINE_CREATE_FUNC(ExitProbe)
    std::function<void()> onLeave;
    void onExit() override {
        if (onLeave) onLeave();
        Node::onExit();
    }
};

// What a report from another thread (the SDK's, the Java side's) finds and does.
struct Report {
    Director* found = nullptr;
    long holdersAfterHandOff = 0;  // of the report's payload, right after handing it off
};

Report reportFromAnotherThread(const std::shared_ptr<int>& payload, std::atomic<bool>& ran) {
    Report report;
    std::thread sdkThread([&] {
        report.found = Director::getInstanceIfAlive();
        Director::runOnEngineThread([payload, &ran] { ran = true; });
        report.holdersAfterHandOff = payload.use_count();
    });
    sdkThread.join();
    return report;
}

}  // namespace

TEST(DirectorTeardown, ReportArrivingWhileTheDirectorGoesFindsNoneAndIsDropped) {
    testing_support::TestEngine engine;
    Director* director = Director::getInstance();
    auto payload = std::make_shared<int>(1);
    std::atomic<bool> ran{false};
    Report report;
    Director* foundByTeardown = nullptr;
    ExitProbe* probe = ExitProbe::create();
    probe->onLeave = [&] {
        foundByTeardown = Director::getInstance();
        report = reportFromAnotherThread(payload, ran);
    };
    engine.scene()->addChild(probe);

    Director::reset();
    EXPECT_EQ(foundByTeardown, director);  // the scene still leaves through its own director
    EXPECT_EQ(report.found, nullptr);
    EXPECT_EQ(report.holdersAfterHandOff, 1);  // dropped at once, not queued on the dying director
    EXPECT_FALSE(ran);
    EXPECT_EQ(Director::getInstanceIfAlive(), nullptr);
}

TEST(DirectorTeardown, ReportAfterTheDirectorWentMakesNoNewOne) {
    testing_support::TestEngine engine;
    Director::reset();
    auto payload = std::make_shared<int>(1);
    std::atomic<bool> ran{false};
    const Report report = reportFromAnotherThread(payload, ran);
    EXPECT_EQ(report.found, nullptr);
    EXPECT_EQ(report.holdersAfterHandOff, 1);
    EXPECT_EQ(Director::getInstanceIfAlive(), nullptr);
    EXPECT_FALSE(ran);
}

// Reports pour in from another thread while directors come and go: each report either runs on a
// frame or is dropped, none is lost or freed twice (the sanitizer build also sees every access).
TEST(DirectorTeardown, ReportsPouringInAcrossManyTeardowns) {
    testing_support::TestEngine engine;
    struct Counted {
        explicit Counted(std::atomic<int>* counter) : destroyed(counter) {}
        ~Counted() { ++*destroyed; }
        std::atomic<int>* destroyed;
    };
    std::atomic<int> sent{0}, ranCount{0}, destroyed{0};
    std::atomic<bool> stop{false};
    std::thread sdkThread([&] {
        while (!stop) {
            auto counted = std::make_shared<Counted>(&destroyed);
            ++sent;
            Director::runOnEngineThread([counted, &ranCount] { ++ranCount; });
        }
    });
    for (int round = 0; round < 100; ++round) {
        Director* director = Director::getInstance();
        director->runWithScene(Scene::create());
        director->tick(1.0f / 60.0f);
        Director::reset();
    }
    stop = true;
    sdkThread.join();
    Director::reset();
    EXPECT_EQ(destroyed.load(), sent.load());
    EXPECT_LE(ranCount.load(), sent.load());
    EXPECT_EQ(Director::getInstanceIfAlive(), nullptr);
}
