#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "sdk/attribution/Attribution.h"
#include "sdk/cloud/App.h"
#include "sdk/cloud/SdkThread.h"
#include "sdk/java/JavaSimulation.h"
#include "src/core/LanguageManager.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/services/Common.h"
#include "src/services/FireUtils.h"
#include "src/services/NativeAdManager.h"
#include "src/ui/DialogLayer.h"
#include "tests/support/TestEngine.h"

// A fresh engine, a fresh simulated Java side and cloud SDK, and the services as at library load.
class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() { resetAll(); }
    ~ServicesTest() override {
        settle();
        corvane::admob::resetForTesting();
        resetAll();
        // The cases here see no presenter; the suites that run after them see the game's again.
        DialogLayer::installNoRewardNotice();
    }

    // Lets every outside thread finish what it was asked, then runs frames so the hand-offs
    // reach the engine thread; repeated while frames cause new outside work.
    void settle(int rounds = 4) {
        for (int i = 0; i < rounds; ++i) {
            simulation().flush();
            cloud::flushForTesting();
            engine.tick();
        }
    }
    static sdk::java::JavaSimulation& simulation() { return sdk::java::JavaSimulation::getInstance(); }

    void writeRemoteConfig(const std::string& json) {
        ASSERT_TRUE(engine::FileUtils::getInstance().writeStringToFile(
            json, engine.writablePath() + cloud::remote_config::RemoteConfig::kFetchFileName));
    }
    // The ads bridge through the SDK-ready report, as the launch does it.
    void startAds(const sdk::java::SimulationConfig& config = {}) {
        simulation().setConfig(config);
        corvane::admob::init(false, false);
        settle();
    }
    static bool isEngineThread() { return engine::engine_thread::isEngineThread(); }

    testing_support::TestEngine engine;

private:
    static void resetAll() {
        simulation().reset();
        cloud::resetForTesting();
        attribution::Attribution::resetForTesting();
        corvane::admob::resetForTesting();
        corvane::admob::setNoRewardNoticePresenter(nullptr);
        corvane::common::resetForTesting();
        FireUtils::resetForTesting();
        Analytics::resetForTesting();
        Analytics::setCurrentGoldReader(nullptr);
        NativeAdManager::getInstance()->resetForTesting();
        engine::Application::resetDeviceState();
        // Strings a stage or screen test loaded from its own folder: the cases here see none.
        LanguageManager::destroyInstance();
    }
};
