#include "src/app/GameApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "sdk/attribution/Attribution.h"
#include "src/core/JSONParser.h"
#include "src/core/LanguageManager.h"
#include "src/core/Loading.h"
#include "src/core/SaveManager.h"
#include "src/core/SoundUtils.h"
#include "src/core/SpineManager.h"
#include "src/core/TimeManager.h"
#include "src/core/Utils.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/progression/ShopManager.h"
#include "src/progression/SkillManager.h"
#include "src/progression/SkinManager.h"
#include "src/progression/StageManager.h"
#include "src/scene/TutorialManager.h"
#include "src/services/Analytics.h"
#include "src/ui/LayerManager.h"
#include "src/ui/UIManager.h"
#include "src/world/ObjectManager.h"
#include "src/world/TestMapManager.h"
#include "tests/game/services/ServicesFixture.h"
#include "tests/game/ui/ScreenFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StageHarness.h"

namespace {

using engine::UserDefault;

UserDefault& settings() {
    return UserDefault::getInstance();
}
SaveManager* store() {
    return SaveManager::getInstance();
}

// The launch on the sample content pack: its committed configuration, texts and skeletons are
// found through the search paths (the resource root, searched first, stays free for a test's own
// files), and every service starts as in a fresh process. `endGame` stops the game as the end of
// its process would, leaving the writable folder; `relaunch` then starts it again, as the next run
// of the app would.
class GameApplicationTest : public ServicesTest {
protected:
    GameApplicationTest() {
        forgetServices();
        engine::FileUtils::getInstance().setSearchPaths({testing_support::TestEngine::sourcePath("assets/")});
    }
    ~GameApplicationTest() override {
        app.reset();
        forgetServices();
    }

    void launch() {
        app = std::make_unique<GameApplication>();
        ASSERT_TRUE(app->run());
    }
    void endGame() {
        app.reset();
        settle();
        // The old screens go with their scene: none of them may see the state a test sets next.
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        forgetServices();
        UserDefault::destroyInstance();  // read back from its file
        store()->closeDb();
    }
    void relaunch() {
        endGame();
        launch();
    }

    // Everything the launch starts, back to how the library loads it.
    static void forgetServices() {
        QuestManager::destroyInstance();
        StageManager::destroyInstance();
        ShopManager::destroyInstance();
        SkinManager::destroyInstance();
        SkillManager::destroyInstance();
        TimeManager::destroyInstance();
        LanguageManager::destroyInstance();
        UIManager::getInstance()->unload();
        LayerManager::getInstance()->resetForTesting();
        Commons::resetForTesting();
        SoundUtils::reset();
        JSONParser::clearFileCache();
        Loading::forgetResourceListsForTesting();
        SpineManager::getInstance()->purgeCache();
        TutorialManager::getInstance()->forgetPendingForTesting();
        TestMapManager::getInstance()->_testMaps.clear();
        TestMapManager::getInstance()->_lostLimit = -1;
        cloud::resetForTesting();
        attribution::Attribution::resetForTesting();
        corvane::admob::resetForTesting();
        corvane::common::resetForTesting();
        FireUtils::resetForTesting();
        Analytics::resetForTesting();
        Analytics::setCurrentGoldReader(nullptr);
        NativeAdManager::getInstance()->resetForTesting();
    }

    static std::string topName() {
        BaseLayer* top = LayerManager::getInstance()->getTopLayer();
        return top ? top->getName() : std::string("(none)");
    }

    std::unique_ptr<GameApplication> app;
};

// The names of the screens announced on top, in order; "" for an empty stack.
class ScreenLog {
public:
    ScreenLog() {
        _listener = dispatcher()->addCustomEventListener(
            LayerManager::kScreenChangedEvent, [this](engine::EventCustom* event) {
                const auto* screen = static_cast<const engine::Node*>(event->getUserData());
                names.push_back(screen ? screen->getName() : "");
            });
    }
    ~ScreenLog() { dispatcher()->removeEventListener(_listener); }
    std::vector<std::string> names;

private:
    static engine::EventDispatcher* dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    engine::EventListenerCustom* _listener = nullptr;
};

TEST_F(GameApplicationTest, SetsUpTheWindowAndRunsOneSceneWithTheSplashScreenThenTheStartScreen) {
    engine::Director* director = engine::Director::getInstance();
    engine::View* hostView = director->getOpenGLView();
    engine::Scene* hostScene = director->getRunningScene();
    director->setDisplayStats(true);
    director->setAnimationInterval(0.5);
    settings().setFloatForKey("sound_vol", 0.0f);
    ScreenLog log;

    launch();

    // The view the host made is kept, with the design size over it.
    EXPECT_EQ(director->getOpenGLView(), hostView);
    EXPECT_EQ(hostView->getResolutionPolicy(), engine::ResolutionPolicy::FIXED_WIDTH) << "exactly 16:9";
    EXPECT_EQ(director->getWinSize(), engine::Size(1280, 720));
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_FLOAT_EQ(static_cast<float>(director->getAnimationInterval()), 1.0f / 60.0f);
    const engine::ContextAttributes attributes = engine::View::getContextAttributes();
    EXPECT_EQ(attributes.depthBits, 24);
    EXPECT_EQ(attributes.stencilBits, 8);
    EXPECT_EQ(attributes.multisamplingCount, 0);

    // Its own search paths after those already set, in order.
    const std::vector<std::string> paths = engine::FileUtils::getInstance().getSearchPaths();
    ASSERT_EQ(paths.size(), 7u);
    EXPECT_EQ(
        std::vector<std::string>(paths.begin() + 1, paths.end()),
        (std::vector<std::string>{"maps/", "anims/", "images/", "background/", "fonts/", "sounds/menu/"}));

    // The services started: sound with its stored volume, attribution, texts and screen descriptions.
    EXPECT_FALSE(SoundUtils::isSoundOn());
    EXPECT_TRUE(attribution::Attribution::isStarted());
    EXPECT_EQ(LanguageManager::getInstance()->getString("tap_to_start"), "Tap to start");
    EXPECT_NE(UIManager::getInstance()->findScene("Start"), nullptr);

    // One new scene, the stack bound to it, the splash screen alone on it.
    engine::Scene* scene = director->getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene, hostScene);
    LayerManager* stack = LayerManager::getInstance();
    EXPECT_EQ(stack->getScene(), scene);
    EXPECT_EQ(stack->getLayerCount(), 1u);
    EXPECT_EQ(topName(), "Splash");
    EXPECT_EQ(stack->getTopLayer()->getParent(), scene);

    engine.advance(2.1f);
    EXPECT_EQ(topName(), "Start");
    EXPECT_EQ(log.names, (std::vector<std::string>{"Splash", "Start"}));
}

TEST_F(GameApplicationTest, MakesAViewOnlyWhenThereIsNoneAndFitsTheDesignSizeToTheFrame) {
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(nullptr);
    launch();
    engine::View* made = director->getOpenGLView();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getViewName(), "Sorvath 2");
    EXPECT_EQ(director->getWinSize(), engine::Size(1280, 720));

    struct Case {
        float width, height;
        engine::ResolutionPolicy policy;
    };
    const Case cases[] = {
        {2400, 1080, engine::ResolutionPolicy::FIXED_HEIGHT},  // a tall phone held sideways
        {1281, 720, engine::ResolutionPolicy::FIXED_HEIGHT},   // a hair wider than 16:9
        {1920, 1080, engine::ResolutionPolicy::FIXED_WIDTH},   // exactly 16:9
        {1024, 768, engine::ResolutionPolicy::FIXED_WIDTH},    // a tablet
        {0, 0, engine::ResolutionPolicy::FIXED_WIDTH},         // no frame yet: no division by zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameApplication::designPolicyFor(engine::Size(c.width, c.height)), c.policy)
            << c.width << "x" << c.height;
    }

    // On a wide frame the design height stays 720 and the width grows.
    director->getOpenGLView()->setFrameSize(2400, 1080);
    relaunch();
    EXPECT_EQ(director->getOpenGLView(), made);
    EXPECT_FLOAT_EQ(director->getWinSize().height, 720.0f);
    EXPECT_FLOAT_EQ(director->getWinSize().width, 1600.0f);
}

TEST_F(GameApplicationTest, ANewDayClearsTheDailyStateBeforeTheQuestBookReadsIt) {
    // The test clock is 10 March 2026: day 68 of year 126 (counted from 1900).
    const int today = Utils::getDayPlay();
    const int year = Utils::getYearPlay();
    ASSERT_EQ(today, 68);
    struct Case {
        const char* what;
        bool stored;
        int storedDay, storedYear;
        bool newDay;
    };
    const Case cases[] = {
        {"first launch ever", false, 0, 0, true},
        {"the day after the last launch", true, 67, 126, true},
        {"a later day of last year", true, 300, 125, true},
        {"the same day", true, 68, 126, false},
        {"the clock set back within the year", true, 70, 126, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        endGame();
        if (c.stored) {
            settings().setIntegerForKey("day_play", c.storedDay);
            settings().setIntegerForKey("year_play", c.storedYear);
        } else {
            settings().deleteValueForKey("day_play");
            settings().deleteValueForKey("year_play");
        }
        // Yesterday's state: supporter immortals taken, watch-ads rewards, online play time, and a
        // claimed first online quest. The quest book's own daily reset is not due.
        settings().setIntegerForKey("immortal_receive_day", 2);
        settings().setFloatForKey("time_hold_app", 95.0f);
        settings().setStringForKey(QuestManager::kResetTimeSetting,
                                   std::to_string(Utils::getSeconds() + 3600));
        store()->setString(SaveKey::WATCH_ADS_REWARDS, R"({"progress":3})");
        store()->setString(SaveKey::ONLINE_TIME_QUEST, R"([{"time":0.0,"claim":true,"value":1}])");

        launch();

        EXPECT_EQ(settings().getIntegerForKey("day_play"), c.newDay ? today : c.storedDay);
        EXPECT_EQ(settings().getIntegerForKey("year_play"), c.newDay ? year : c.storedYear);
        EXPECT_EQ(settings().getIntegerForKey("immortal_receive_day"), c.newDay ? 0 : 2);
        EXPECT_EQ(settings().getFloatForKey("time_hold_app"), c.newDay ? 0.0f : 95.0f);
        EXPECT_EQ(store()->getString(SaveKey::WATCH_ADS_REWARDS), c.newDay ? "" : R"({"progress":3})");
        const std::vector<QuestInfo>& online = QuestManager::getInstance()->onlineQuests;
        ASSERT_FALSE(online.empty());
        EXPECT_EQ(online.front().isClaimed, !c.newDay);
    }
}

TEST_F(GameApplicationTest, TheFirstLaunchOnNewYearsDayIsANewDayToo) {
    engine::Clock::getInstance().setFixedTime(1767268800.0);  // 1 January 2026, noon
    ASSERT_EQ(Utils::getDayPlay(), 0);
    settings().setIntegerForKey("immortal_receive_day", 2);
    launch();
    EXPECT_EQ(settings().getIntegerForKey("year_play"), 126);
    EXPECT_EQ(settings().getIntegerForKey("immortal_receive_day"), 0);
}

TEST_F(GameApplicationTest, BossRewardsLeftByAFightThatEndedWithTheAppAreCreditedOnce) {
    store()->setInt(SaveKey::GOLD, 10);
    settings().setIntegerForKey("drop_gold_boss", 120);
    settings().setIntegerForKey("drop_gem_boss", 7);
    settings().setIntegerForKey("drop_immortal_boss", 2);
    settings().setIntegerForKey("drop_checkpoint_boss", 3);
    settings().setStringForKey("weapon_drop_boss", "skin_shuriken_2");
    settings().setStringForKey("mask_drop_boss", "ransu_mask");
    settings().setStringForKey("name_boss_killed", "boss2_first_killed");

    launch();

    // Added to what the wallet read from the store, and written through.
    EXPECT_EQ(Commons::getCurrentGold(), 130);
    EXPECT_EQ(Commons::getCurrentGem(), 7);
    EXPECT_EQ(Commons::getImmortal(), 2);
    EXPECT_EQ(Commons::getCheckPoint(), 3);
    EXPECT_EQ(store()->getInt(SaveKey::GOLD), 130);
    for (const char* key :
         {"drop_gold_boss", "drop_gem_boss", "drop_immortal_boss", "drop_checkpoint_boss"}) {
        EXPECT_EQ(settings().getIntegerForKey(key, -1), 0) << key;
    }
    // The weapon and the mask owned and equipped, and their "received" flags already know it.
    const std::vector<std::string>& owned = ShopManager::getInstance()->ownedPacks;
    EXPECT_NE(std::find(owned.begin(), owned.end(), "skin_shuriken_2"), owned.end());
    EXPECT_NE(std::find(owned.begin(), owned.end(), "ransu_mask"), owned.end());
    EXPECT_EQ(SkinManager::getInstance()->_currentShuriken, "skin_shuriken_2");
    EXPECT_EQ(SkinManager::getInstance()->_currentMask, "ransu_mask");
    EXPECT_EQ(store()->getString(SaveKey::WEAPON), "skin_shuriken_2");
    EXPECT_TRUE(settings().getBoolForKey("basic_kunai_received"));
    EXPECT_TRUE(settings().getBoolForKey("ransu_received"));
    EXPECT_EQ(settings().getStringForKey("weapon_drop_boss", "?"), "");
    EXPECT_EQ(settings().getStringForKey("mask_drop_boss", "?"), "");
    // The first-kill flag is set; the name stays for the next launch.
    EXPECT_TRUE(settings().getBoolForKey("boss2_first_killed"));
    EXPECT_EQ(settings().getStringForKey("name_boss_killed"), "boss2_first_killed");

    relaunch();
    EXPECT_EQ(Commons::getCurrentGold(), 130) << "credited once";
    EXPECT_EQ(Commons::getCheckPoint(), 3);
    EXPECT_EQ(SkinManager::getInstance()->_currentShuriken, "skin_shuriken_2") << "kept in the save store";
}

TEST_F(GameApplicationTest, ABossRewardLeftOnTheStageAsTheAppEndsIsCreditedOnceByTheNextLaunch) {
    launch();
    int goldAtExit = 0, gemsAtExit = 0;
    {
        // The boss fell and left its gold and gems, as it records them for the next launch; the
        // hero picks up the gold (whatever the stage credits for it), and the app ends before the
        // gems are picked up.
        testing_support::StageHarness stage(engine);
        ASSERT_TRUE(stage.loadMapXml(testing_support::MapBuilder(40, 20).ground(1, 0, 0, 1280, 64).spawn(200, 64).xml()));
        stage.advance(0.3f);
        settings().setIntegerForKey("drop_gold_boss", 120);
        settings().setIntegerForKey("drop_gem_boss", 7);
        ObjectManager* objects = ObjectManager::getInstance();
        for (const auto& [type, x, key, amount] : {std::tuple{17, 200, "gold_drop", 120}, std::tuple{20, 1000, "gem_drop", 7}}) {
            engine::Node* drop = objects->newObject(
                {{"x", engine::Value(x)}, {"y", engine::Value(64)}, {key, engine::Value(amount)}}, type);
            stage.mapNode()->addChild(drop);
        }
        stage.advance(1.0f);
        ASSERT_TRUE(stage.saw("recei_gold"));
        ASSERT_FALSE(stage.saw("drop_gem"));
        goldAtExit = store()->getInt(SaveKey::GOLD);
        gemsAtExit = store()->getInt(SaveKey::GEM);
    }
    engine::FileUtils::getInstance().setSearchPaths({testing_support::TestEngine::sourcePath("assets/")});
    relaunch();
    EXPECT_EQ(Commons::getCurrentGold(), goldAtExit) << "picked up: not credited again";
    EXPECT_EQ(Commons::getCurrentGem(), gemsAtExit + 7) << "left behind: credited by the launch";
    EXPECT_EQ(settings().getIntegerForKey("drop_gold_boss", -1), 0);
    EXPECT_EQ(settings().getIntegerForKey("drop_gem_boss", -1), 0);
    relaunch();
    EXPECT_EQ(Commons::getCurrentGold(), goldAtExit);
    EXPECT_EQ(Commons::getCurrentGem(), gemsAtExit + 7);
}

TEST_F(GameApplicationTest, ABossItemAlreadyOwnedIsEquippedButNotOwnedTwice) {
    // The fight ended with the app after the weapon was picked up, or the game was killed between
    // recording the recovered weapon and forgetting it.
    store()->setString(SaveKey::OWNED_PACKS, R"(["skin_shuriken_2", "ransu_mask"])");
    settings().setStringForKey("weapon_drop_boss", "skin_shuriken_2");
    settings().setStringForKey("mask_drop_boss", "ransu_mask");

    launch();

    EXPECT_EQ(ShopManager::getInstance()->ownedPacks,
              (std::vector<std::string>{"skin_shuriken_2", "ransu_mask"}));
    EXPECT_EQ(JSONParser::valueFromString(store()->getString(SaveKey::OWNED_PACKS)),
              JSONParser::valueFromString(R"(["skin_shuriken_2", "ransu_mask"])"));
    EXPECT_EQ(SkinManager::getInstance()->_currentShuriken, "skin_shuriken_2");
    EXPECT_EQ(SkinManager::getInstance()->_currentMask, "ransu_mask");
}

TEST_F(GameApplicationTest, ABossStageWonAsTheAppEndedIsRecordedAndLiftsTheHighestLevel) {
    struct Case {
        const char* what;
        int bossLevel;  // "map_kill_boss"
        int highestBefore;
        bool hardMode;
        int highestAfter;
        bool recorded;
    };
    const Case cases[] = {
        {"none", -1, 3, false, 3, false},
        {"level 0 records nothing", 0, 3, false, 3, false},
        {"first boss", 7, 3, false, 7, true},
        {"first boss in hard mode", 7, 3, true, 7, true},
        {"second boss, highest already past it", 15, 20, false, 20, true},
        {"the boss of the first single-stage zone", 24, 16, false, 32, true},
        {"the boss of the second single-stage zone", 40, 33, false, 48, true},
        {"a level index outside the campaign", 100, 3, false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        endGame();
        settings().setIntegerForKey("map_kill_boss", c.bossLevel);
        settings().setBoolForKey("enable_hard_mode", c.hardMode);
        // Each case on a save store of its own, holding only the highest level.
        engine::FileUtils::getInstance().removeFile(engine.writablePath() + SaveManager::kFileName);
        store()->setInt(SaveKey::HIGHEST_LEVEL, c.highestBefore);

        launch();

        EXPECT_EQ(store()->getInt(SaveKey::HIGHEST_LEVEL), c.highestAfter);
        EXPECT_EQ(Analytics::Property::getHighestLevel(), Commons::convertToAnalyticLevel(c.highestAfter));
        const int zone = c.bossLevel / 8;
        const int stage = c.bossLevel % 8;
        if (c.recorded) {
            const StageData record = StageManager::getInstance()->getStageData(zone, stage);
            EXPECT_TRUE(record.isUnlocked);
            EXPECT_TRUE(record.isFinished);
            EXPECT_EQ(record.isFinishedHardCore, c.hardMode);
            EXPECT_EQ(settings().getIntegerForKey("map_kill_boss"), -1);
        } else if (c.bossLevel >= 0 && c.bossLevel < 56) {
            EXPECT_FALSE(StageManager::getInstance()->getStageData(zone, stage).isFinished);
        }
        EXPECT_FALSE(settings().getBoolForKey("enable_hard_mode", true)) << "off after every launch";
    }
}

TEST_F(GameApplicationTest, AFinishedFirstZoneOpensHardModeOnItsFirstStage) {
    // Records saved before finishing the zone unlocked hard mode: the first zone finished, its
    // first stage without hard mode.
    const std::string finished =
        R"({"token":3,"isUnlocked":true,"isFinished":true,"countRePlay":0,"tokenHardCore":0,)"
        R"("isUnlockedHardCore":false,"isFinishedHardCore":false,"countRePlayHardCore":0})";
    for (int stage = 0; stage < 8; ++stage)
        store()->setString(StageManager::getSaveIndex(0, stage), finished);
    launch();
    StageData first = StageManager::getInstance()->getStageData(0, 0);
    EXPECT_TRUE(first.isUnlockedHardCore);
    EXPECT_FALSE(first.isFinishedHardCore);
    EXPECT_EQ(first.token, 3) << "the rest of the record kept";
    relaunch();
    EXPECT_TRUE(StageManager::getInstance()->getStageData(0, 0).isUnlockedHardCore) << "saved";

    // Without the last stage of the zone, hard mode stays closed.
    endGame();
    store()->setString(StageManager::getSaveIndex(0, 0), finished);
    store()->setString(StageManager::getSaveIndex(0, 7), "");
    launch();
    EXPECT_FALSE(StageManager::getInstance()->getStageData(0, 0).isUnlockedHardCore);
}

TEST_F(GameApplicationTest, EveryLaunchResetsTheRunCountersAndCountsItselfOnce) {
    settings().setIntegerForKey("index_pass", 5);
    settings().setBoolForKey("enable_hard_mode", true);
    settings().setIntegerForKey("show_popup_retry_main", 3);
    settings().setIntegerForKey("show_rate_popup", 4);
    settings().setBoolForKey("manji_received", true);  // no longer owned
    store()->setString(SaveKey::OWNED_PACKS, R"(["skin_shuriken_1","ransu_mask"])");

    launch();
    const int firstNow = static_cast<int>(Utils::getSeconds());
    EXPECT_EQ(settings().getIntegerForKey("index_pass", -1), 0);
    EXPECT_FALSE(settings().getBoolForKey("enable_hard_mode", true));
    EXPECT_EQ(settings().getIntegerForKey("show_popup_retry_main"), -1);
    EXPECT_EQ(settings().getIntegerForKey("show_rate_popup"), 5);
    EXPECT_EQ(settings().getIntegerForKey("time_check_retry_popup"), firstNow + 86399);
    EXPECT_TRUE(settings().getBoolForKey("basic_shuriken_received"));
    EXPECT_FALSE(settings().getBoolForKey("basic_kunai_received", true));
    EXPECT_FALSE(settings().getBoolForKey("manji_received", true));
    EXPECT_TRUE(settings().getBoolForKey("ransu_received"));

    // A day later: the retry prompt keeps the time it was given; the count goes on by one.
    endGame();
    engine::Clock::getInstance().setFixedTime(testing_support::TestEngine::kDefaultTime + 86400.0);
    settings().setIntegerForKey("index_pass", 2);
    launch();
    EXPECT_EQ(settings().getIntegerForKey("index_pass", -1), 0);
    EXPECT_EQ(settings().getIntegerForKey("show_rate_popup"), 6);
    EXPECT_EQ(settings().getIntegerForKey("time_check_retry_popup"), firstNow + 86399);
}

TEST_F(GameApplicationTest, TheRetryPromptTimeHoldsDatesPast2038AndKeepsTheOneStoredBefore) {
    const double in2040 = 2208988800.0;  // 2040-01-01, past a 32-bit count of seconds
    struct Case {
        const char* stored;  // as an earlier version left it: nothing, or an integer
        int storedValue;
        double expected;
    };
    const Case cases[] = {
        {"nothing", 0, in2040 + 86399.0},
        {"an unset -1", -1, in2040 + 86399.0},
        {"a time from before", 1700000000, 1700000000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        settings().deleteValueForKey("time_check_retry_popup");
        if (c.storedValue != 0) settings().setIntegerForKey("time_check_retry_popup", c.storedValue);
        engine::Clock::getInstance().setFixedTime(in2040);
        launch();
        EXPECT_EQ(settings().getDoubleForKey("time_check_retry_popup"), c.expected);
        // The next day, read back from the file: the same time, not started again.
        endGame();
        engine::Clock::getInstance().setFixedTime(in2040 + 86400.0);
        launch();
        EXPECT_EQ(settings().getDoubleForKey("time_check_retry_popup"), c.expected);
        endGame();
    }
}

TEST_F(GameApplicationTest, ASaveStoreThatCannotBeOpenedLeavesTheGameAtItsDefaults) {
    // A folder where the database file should be.
    ASSERT_TRUE(
        engine::FileUtils::getInstance().createDirectory(engine.writablePath() + SaveManager::kFileName));
    settings().setIntegerForKey("drop_gold_boss", 50);
    launch();
    EXPECT_EQ(topName(), "Splash");
    EXPECT_EQ(Commons::getCurrentGold(), 50) << "the wallet keeps its own count";
    EXPECT_EQ(settings().getIntegerForKey("show_rate_popup"), 1);
}

TEST_F(GameApplicationTest, ADamagedScreenDescriptionFileIsNamedAndTheGameRunsOnWithoutItsWidgets) {
    // The resource root is searched before the sample pack: this file stands in for its own.
    engine.writeResource(UIManager::kScenesFile, "[{\"name\": \"Start\", \"elements\": [{\"type\": 1,");
    testing_support::LogCapture log;

    launch();
    engine.advance(2.1f);

    EXPECT_EQ(topName(), "Start");
    EXPECT_EQ(LayerManager::getInstance()->getTopLayer()->findChildByName("startButton"), nullptr);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("configs/scenes.json"), std::string::npos) << log.errors()[0];
    EXPECT_EQ(LanguageManager::getInstance()->getString("tap_to_start"), "Tap to start")
        << "the rest was read";
}

TEST_F(GameApplicationTest, BackgroundStopsTheFramesAndTheTimeAwayReachesTheCountdowns) {
    launch();
    int fired = 0;
    TimeManager::getInstance()->addTimerCallback(
        TimerCallback("test", 100.0, [&](engine::Value&) { ++fired; }));
    engine::Director* director = engine::Director::getInstance();

    app->applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_TRUE(attribution::Attribution::isPaused());
    engine::Clock::getInstance().setFixedTime(testing_support::TestEngine::kDefaultTime + 60.0);
    engine.advance(1.0f);
    EXPECT_EQ(topName(), "Splash") << "no frames, no timers while away";

    app->applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_FALSE(attribution::Attribution::isPaused());
    engine.tick();
    const TimerCallback* timer = TimeManager::getInstance()->findTimer("test");
    ASSERT_NE(timer, nullptr);
    EXPECT_NEAR(timer->time, 40.0, 0.1);
    engine.advance(41.0f);
    EXPECT_EQ(fired, 1);
}

TEST_F(GameApplicationTest, TheStartHookMakesAnObjectItsCallerOwns) {
    std::unique_ptr<engine::Application> first(sorvath_create_application());
    ASSERT_NE(dynamic_cast<GameApplication*>(first.get()), nullptr);
    EXPECT_EQ(engine::Application::getInstance(), first.get());

    // A second start while the first lives: the newer one is the live application, and each is
    // deleted once, by its owner.
    std::unique_ptr<engine::Application> second(sorvath_create_application());
    EXPECT_EQ(engine::Application::getInstance(), second.get());
    first.reset();
    EXPECT_EQ(engine::Application::getInstance(), second.get());
    second.reset();
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

TEST_F(GameApplicationTest, EveryChangeOfTheTopScreenIsAnnounced) {
    launch();
    ScreenLog log;
    LayerManager* stack = LayerManager::getInstance();
    BaseLayer* splash = stack->getTopLayer();
    ASSERT_NE(splash, nullptr);

    stack->setLayer(splash);  // the same screen on top: no change
    stack->pushLayer(ui_tests::TestScreen::popup("Popup"), true);
    stack->popLayer();
    stack->popLayer();
    stack->popLayer();  // nothing left to pop
    EXPECT_EQ(log.names, (std::vector<std::string>{"Popup", "Splash", ""}));
}

}  // namespace
