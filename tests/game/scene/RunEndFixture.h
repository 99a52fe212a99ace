#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/scene/GameLayer.h"
#include "src/screens/MainLayer.h"
#include "tests/game/scene/LaunchedStageFixture.h"

namespace run_end_tests {

using testing_support::MapBuilder;
using stage_tests::kFloorTop;

// The end of a run: a stage over the services as the launch leaves them, ads on the simulated
// device (not weak) once a test starts them, and the menu's screens installed for the ways home.
class RunEndTest : public stage_tests::LaunchedStageTest {
protected:
    RunEndTest() { MainLayer::installMenuScreens(); }
    ~RunEndTest() override {
        for (const char* key : {"index_pass", "rate_me", "show_snow", "enable_hard_mode", "disable_enemy",
                                "show_weapon_popup", "show_weapon_popup_retry", "is_first_weapon", "attack_by_enemy",
                                "immortal_receive_day", "name_boss_killed", "boss2_first_killed"}) {
            settings().deleteValueForKey(key);
        }
    }

    // A floor over the whole map with the hero on it at x, and an end gate at `gateX`.
    static MapBuilder floorMap(float heroX = 200.0f, int widthInTiles = 120, float gateX = 3000.0f) {
        MapBuilder map = LaunchedStageTest::floorMap(heroX, widthInTiles);
        map.object(GameLayer::kEndGateType, 2, gateX, kFloorTop, 160, 240);
        return map;
    }
    GameLayer* scene() const { return stage().scene(); }
    // A death and its animation to the end: revived, or the lives gone.
    void dieAndWait() {
        killHero();
        stage().advance(1.6f);
        settle();
    }

    // ---- ads
    // The ad SDK ready, with interstitials and rewarded videos that load at once. A shown video
    // pays (or is closed early) and ends by itself unless `autoClose` is false, when closeVideo
    // ends it.
    void startAds(bool videoPays = true, bool autoClose = true) {
        sdk::java::SimulationConfig config;
        config.rewarded.rewardAmount = videoPays ? 1 : 0;
        config.rewarded.autoClose = autoClose;
        corvane::admob::resetForTesting();
        simulation().reset();
        ServicesTest::startAds(config);
        corvane::admob::loadInterstitial(0);
        corvane::admob::loadRewarded(0);
        settle();
    }
    static int shown(sdk::java::AdKind kind) {
        int count = 0;
        for (const auto& ad : simulation().ads(kind)) {
            for (const std::string& call : ad.calls) count += call.rfind("show", 0) == 0 ? 1 : 0;
        }
        return count;
    }
    static int interstitialsShown() { return shown(sdk::java::AdKind::Interstitial); }
    static int videosShown() { return shown(sdk::java::AdKind::Rewarded); }

    // ---- the player's side
    // Frames on the engine whatever is on top (the stage harness's tick also keeps its record).
    void frames(float seconds) { stage().advance(seconds); }
    template <class T>
    T* top() const {
        return dynamic_cast<T*>(stack->getTopLayer());
    }
    std::vector<std::string> screenNames() const {
        std::vector<std::string> names;
        for (const auto& screen : stack->getLayers()) names.push_back(screen->getName());
        return names;
    }
    static std::int64_t number(const cloud::analytics::LoggedEvent& event, const std::string& parameter) {
        return event.parameter(parameter).int64Value();
    }
    static void post(const std::string& name, const engine::Value& value = engine::Value()) {
        BroadcastEvent::getInstance()->postEvent(name, value);
    }
};

}  // namespace run_end_tests
