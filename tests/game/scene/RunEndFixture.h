#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/platform/RandomEngine.h"
#include "engine/platform/UserDefault.h"
#include "sdk/cloud/Analytics.h"
#include "sdk/java/JavaSimulation.h"
#include "src/core/BroadcastEvent.h"
#include "src/core/JSONParser.h"
#include "src/core/LanguageManager.h"
#include "src/objects/PlayerPhysics.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/progression/ShopManager.h"
#include "src/progression/StageManager.h"
#include "src/scene/GameLayer.h"
#include "src/screens/MainLayer.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/services/FireUtils.h"
#include "src/services/PlatformSettings.h"
#include "src/ui/BaseButton.h"
#include "src/ui/DialogLayer.h"
#include "src/ui/LayerManager.h"
#include "src/ui/UIManager.h"
#include "src/ui/WidgetText.h"
#include "src/world/HitInfo.h"
#include "tests/game/ui/ScreenFixture.h"
#include "tests/support/StageHarness.h"

namespace run_end_tests {

using testing_support::MapBuilder;

constexpr float kFloorTop = 64.0f;

// The end of a run on the sample content pack: a stage built by the real scene over the real
// services as the launch leaves them (wallet, quests and shop over the save store, analytics
// recording every event, the screen stack), ads on the simulated device (not weak) once a test
// starts them, and the menu's screens installed for the ways home.
class RunEndTest : public ui_tests::ScreenTest {
protected:
    RunEndTest() {
        engine::RandomEngine::getInstance().clearQueued();
        harness->cameraFollows = false;
        FireUtils::init();
        Analytics::init();
        Commons::init();
        QuestManager::getInstance()->init();
        ShopManager::destroyInstance();
        ShopManager::getInstance()->init();
        LanguageManager::getInstance()->init();
        UIManager::getInstance()->load();
        DialogLayer::installNoRewardNotice();
        MainLayer::installMenuScreens();
    }
    ~RunEndTest() override {
        playStage(0, 0);
        engine::RandomEngine::getInstance().clearQueued();
        BroadcastEvent::getInstance()->removeListener(this);
        ShopManager::destroyInstance();
        for (const char* key : {"index_pass", "rate_me", "show_snow", "enable_hard_mode", "disable_enemy",
                                "show_weapon_popup", "show_weapon_popup_retry", "is_first_weapon", "attack_by_enemy",
                                "immortal_receive_day", "name_boss_killed", "boss2_first_killed"}) {
            settings().deleteValueForKey(key);
        }
    }

    static void playStage(int zone, int stage) {
        StageManager::getInstance()->_zone = zone;
        StageManager::getInstance()->_stage = stage;
    }
    // A floor over the whole map with the hero on it at x, and an end gate at `gateX`.
    static MapBuilder floorMap(float heroX = 200.0f, int widthInTiles = 120, float gateX = 3000.0f) {
        MapBuilder map(widthInTiles, 25);
        map.ground(1, 0, 0, 32.0f * static_cast<float>(widthInTiles), kFloorTop).spawn(heroX, kFloorTop);
        map.object(GameLayer::kEndGateType, 2, gateX, kFloorTop, 160, 240);
        return map;
    }
    void loadAndSettle(const MapBuilder& map) {
        ASSERT_TRUE(stage().loadMapXml(map.xml()));
        ASSERT_NE(hero(), nullptr);
        stage().advance(0.2f);
    }
    PlayerPhysics* hero() const { return stage().heroPhysics(); }
    GameLayer* scene() const { return stage().scene(); }
    // The hero's feet at a point, standing still, one frame run.
    void placeHero(const engine::Vec2& feet) {
        hero()->setBodyTransform(feet, 0.0f);
        hero()->setVelocity(engine::Vec2::ZERO);
        stage().tick();
    }
    void killHero() {
        HitInfo hit;
        hit.damage = 1;
        hit.hitType = HitType::Trap;
        hero()->takeDamage(hit);
    }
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
    void closeVideo() {
        ASSERT_TRUE(simulation().closeAd(sdk::java::AdKind::Rewarded, PlatformSettings::rewardedAdUnitIds()[0]));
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
    // A click as the player makes it (lock, sound, the click), then the lock and any delayed
    // click run out.
    void press(engine::ui::Widget* button) {
        ASSERT_NE(button, nullptr);
        engine::RefPtr<engine::ui::Widget> held(button);
        held->releaseUpEvent();
        frames(0.3f);
        settle();
    }
    void pressOk() {
        auto* box = dynamic_cast<DialogLayer*>(stack->getTopLayer());
        ASSERT_NE(box, nullptr) << "a message box is on top";
        press(box->btnOk);
    }
    // Frames on the engine whatever is on top (the stage harness's tick also keeps its record).
    void frames(float seconds) { stage().advance(seconds); }
    std::string topName() const {
        BaseLayer* top = stack->getTopLayer();
        return top ? top->getName() : std::string();
    }
    template <class T>
    T* top() const {
        return dynamic_cast<T*>(stack->getTopLayer());
    }
    std::vector<std::string> screenNames() const {
        std::vector<std::string> names;
        for (const auto& screen : stack->getLayers()) names.push_back(screen->getName());
        return names;
    }
    static std::string localised(const std::string& id) { return LanguageManager::getInstance()->getString(id); }
    static void setWallet(int gold, int gems) {
        Commons::useGold(Commons::getCurrentGold());
        Commons::useGem(Commons::getCurrentGem());
        Commons::addGold(gold);
        Commons::addGem(gems);
    }
    static std::vector<cloud::analytics::LoggedEvent> logged(const std::string& name) {
        std::vector<cloud::analytics::LoggedEvent> found;
        for (const auto& event : cloud::analytics::loggedEvents()) {
            if (event.name == name) found.push_back(event);
        }
        return found;
    }
    static std::int64_t number(const cloud::analytics::LoggedEvent& event, const std::string& parameter) {
        return event.parameter(parameter).int64Value();
    }
    static engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }
    static void queueDraw(int value) { engine::RandomEngine::getInstance().queueInt(value); }
    // A quest book of one chapter quest of each type given, far from complete.
    void useQuests(const std::vector<int>& types) {
        std::string quests;
        for (int type : types) {
            if (!quests.empty()) quests += ",";
            quests += R"({"type": )" + std::to_string(type) + R"(, "quantity": 100, "gold": 1})";
        }
        engine.writeResource(QuestManager::kConfigFile,
                             R"({"chapter_quest": [)" + quests + R"(], "daily_quest": [], "online_quest": []})");
        JSONParser::clearFileCache();
        QuestManager::destroyInstance();
        QuestManager::getInstance()->init();
    }
    static int questProgress(QuestTargetType type) {
        int progress = 0;
        for (const QuestInfo& quest : QuestManager::getInstance()->chapterQuests) {
            if (quest.type == static_cast<int>(type)) progress += quest.progress;
        }
        return progress;
    }
    static void post(const std::string& name, const engine::Value& value = engine::Value()) {
        BroadcastEvent::getInstance()->postEvent(name, value);
    }

    // A new stage, as the next stage of a run builds it (for a table of cases each on a map).
    void freshStage() {
        harness.reset();
        harness = std::make_unique<testing_support::StageHarness>(engine);
        harness->cameraFollows = false;
    }
    testing_support::StageHarness& stage() const { return *harness; }

    std::unique_ptr<testing_support::StageHarness> harness = std::make_unique<testing_support::StageHarness>(engine);
};

}  // namespace run_end_tests
