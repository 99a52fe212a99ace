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

namespace stage_tests {

constexpr float kFloorTop = 64.0f;

// A stage on the sample content pack, built by the real scene, with the services the launch
// leaves behind: the wallet, quests and shop over the save store, analytics recording every
// event, the screen stack, and the simulated device's ads once a test starts them. The camera
// stays at the bottom-left of the map unless a test moves it, so map and window coordinates are
// the same. The supporters' and the run end's tests stand on it.
class LaunchedStageTest : public ui_tests::ScreenTest {
protected:
    LaunchedStageTest() {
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
    }
    ~LaunchedStageTest() override {
        playStage(0, 0);
        engine::RandomEngine::getInstance().clearQueued();
        BroadcastEvent::getInstance()->removeListener(this);
        ShopManager::destroyInstance();
    }

    // The stage the next map is built as (zone and stage counted from 0): the stage scene keeps
    // supporters off the boss and special stages.
    static void playStage(int zone, int stage) {
        StageManager::getInstance()->_zone = zone;
        StageManager::getInstance()->_stage = stage;
    }
    // A floor over the whole map, the hero standing on it at x.
    static testing_support::MapBuilder floorMap(float heroX = 200.0f, int widthInTiles = 80) {
        testing_support::MapBuilder map(widthInTiles, 25);
        map.ground(1, 0, 0, 32.0f * static_cast<float>(widthInTiles), kFloorTop).spawn(heroX, kFloorTop);
        return map;
    }
    void loadAndSettle(const testing_support::MapBuilder& map) {
        ASSERT_TRUE(stage().loadMapXml(map.xml()));
        ASSERT_NE(hero(), nullptr);
        stage().advance(0.2f);
    }
    PlayerPhysics* hero() const { return stage().heroPhysics(); }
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

    // ---- ads
    void closeVideo() {
        ASSERT_TRUE(simulation().closeAd(sdk::java::AdKind::Rewarded, PlatformSettings::rewardedAdUnitIds()[0]));
        settle();
    }

    // ---- the player's side
    // A click as the player makes it (lock, sound, the click), then the lock and any delayed
    // click run out, and what the click asked of the device has answered.
    void press(engine::ui::Widget* button) {
        ASSERT_NE(button, nullptr);
        engine::RefPtr<engine::ui::Widget> held(button);
        held->releaseUpEvent();
        stage().advance(0.3f);
        settle();
    }
    // Presses OK on the message box on top.
    void pressOk() {
        auto* box = dynamic_cast<DialogLayer*>(stack->getTopLayer());
        ASSERT_NE(box, nullptr) << "a message box is on top";
        press(box->btnOk);
    }
    std::string topName() const {
        BaseLayer* top = stack->getTopLayer();
        return top ? top->getName() : std::string();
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

    // A new stage, as the next stage of a run builds it (for a table of cases each on a map).
    void freshStage() {
        harness.reset();
        harness = std::make_unique<testing_support::StageHarness>(engine);
        harness->cameraFollows = false;
    }
    testing_support::StageHarness& stage() const { return *harness; }

    std::unique_ptr<testing_support::StageHarness> harness = std::make_unique<testing_support::StageHarness>(engine);
};

}  // namespace stage_tests
