#pragma once

#include "engine/base/Value.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "sdk/cloud/App.h"
#include "sdk/cloud/RemoteConfig.h"
#include "src/core/JSONParser.h"
#include "src/core/SaveManager.h"
#include "src/core/TimeManager.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/progression/ShopManager.h"
#include "src/progression/SkillManager.h"
#include "src/progression/SkinManager.h"
#include "src/progression/StageManager.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/services/FireUtils.h"
#include "src/ui/LayerManager.h"
#include "src/world/TestMapManager.h"
#include "tests/support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace progression_tests {

// A fresh engine with an empty save store and settings, and every progression manager, the wallet
// and the services they call back at their state at library load. Configuration files are written
// per test under the temporary resource root.
class ProgressionTest : public ::testing::Test {
protected:
    ProgressionTest() { resetModel(); }
    ~ProgressionTest() override { resetModel(); }

    static void resetModel() {
        QuestManager::destroyInstance();
        StageManager::destroyInstance();
        ShopManager::destroyInstance();
        SkinManager::destroyInstance();
        SkillManager::destroyInstance();
        Commons::resetForTesting();
        TimeManager::destroyInstance();
        JSONParser::clearFileCache();
        corvane::admob::resetForTesting();
        cloud::resetForTesting();
        FireUtils::resetForTesting();
        Analytics::resetForTesting();
        Analytics::setCurrentGoldReader(nullptr);
        LayerManager::getInstance()->resetForTesting();
        TestMapManager::getInstance()->_testMaps.clear();
        TestMapManager::getInstance()->_lostLimit = -1;
    }

    void writeConfig(const std::string& name, const std::string& json) {
        engine.writeResource("configs/" + name, json);
    }

    // A map with one object group holding one object per type; an empty type is an object
    // without one.
    void writeMap(const std::string& path, const std::vector<std::string>& objectTypes, int width = 4) {
        std::string objects;
        int id = 1;
        for (const std::string& type : objectTypes) {
            objects += "  <object id=\"" + std::to_string(id++) + "\"";
            if (!type.empty()) objects += " type=\"" + type + "\"";
            objects += " x=\"0\" y=\"0\" width=\"32\" height=\"32\"/>\n";
        }
        engine.writeResource(path,
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<map version=\"1.4\" orientation=\"orthogonal\" width=\"" +
                                 std::to_string(width) +
                                 "\" height=\"2\" tilewidth=\"32\" tileheight=\"32\">\n"
                                 " <objectgroup name=\"objects\">\n" +
                                 objects + " </objectgroup>\n</map>\n");
    }

    // The analytics events as the launch starts them, with the given remote switches.
    void startAnalytics(const std::string& remoteConfig) {
        engine::FileUtils::getInstance().writeStringToFile(
            remoteConfig, engine.writablePath() + cloud::remote_config::RemoteConfig::kFetchFileName);
        FireUtils::init();
        Analytics::init();
    }

    static SaveManager* store() { return SaveManager::getInstance(); }
    static engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }
    static engine::Clock& clock() { return engine::Clock::getInstance(); }
    static engine::ValueMap report(int quantity) { return {{"quantity", engine::Value(quantity)}}; }
    static engine::ValueMap report(int quantity, int target) {
        return {{"quantity", engine::Value(quantity)}, {"target", engine::Value(target)}};
    }

    testing_support::TestEngine engine;
};

}  // namespace progression_tests
