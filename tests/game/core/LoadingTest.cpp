/*
 * Drives the Loading preloader frame by frame and checks what it loads, in which order, and how
 * its percent moves. A load passes through the map, textures, sounds and skeletons, whose bands
 * end at 0.3, 0.6, 0.8 and 1.0, and then calls its completion once after a short delay. While a
 * stage has work on the background pool the preloader reports WAITING, so the tests run pool tasks
 * and engine ticks by hand to stop it between steps. The resource lists and several managers are
 * static or singletons, so the fixture resets them.
 */
#include "src/core/Loading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/director/TaskPool.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "src/progression/StageManager.h"
#include "tests/game/screens/ScreenFixture.h"

using engine::RefPtr;

namespace {

using screen_tests::TestScreen;

// A sheet of one frame "<name>_frame" on the texture "<name>.png".
std::string sheet(const std::string& name) {
    // The frame covers 8 by 8 pixels, the size of the PNG files the tests write as its texture.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict><key>)" +
           name + R"(_frame</key><dict>
<key>x</key><integer>0</integer><key>y</key><integer>0</integer>
<key>width</key><integer>8</integer><key>height</key><integer>8</integer>
<key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>
<key>originalWidth</key><integer>8</integer><key>originalHeight</key><integer>8</integer>
</dict></dict>
<key>metadata</key><dict><key>format</key><integer>0</integer><key>textureFileName</key><string>)" +
           name + R"(.png</string></dict>
</dict></plist>)";
}

// Must differ from the lesson ids of the game, which one test below closes by number together with
// this one.
constexpr int kTestTutorial = 9001;

class LoadingTest : public screen_tests::ContentPackTest {
protected:
    LoadingTest() {
        // The stage model is a singleton; a zone or a parsed map left from an earlier test would
        // change which sheets are listed and whether the map is parsed again.
        StageManager::destroyInstance();
        engine.writeResource("maps/1_1.tmx", R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="4" height="3" tilewidth="32" tileheight="32"></map>)");
    }
    ~LoadingTest() override {
        // The tutorial manager outlives the test, so the handler must be taken out again or later
        // tests would find one more tutorial pending.
        TutorialManager::getInstance()->unregisterForTesting(kTestTutorial);
        StageManager::destroyInstance();
    }

    // Two layers remember the file: the parser's cache and the lists Loading built from it. Both
    // are dropped after writing, since leaving either would give the next preloader the old
    // content.
    void writeResources(const std::string& json) {
        engine.writeResource("configs/resources.json", json);
        JSONParser::clearFileCache();
        Loading::forgetResourceListsForTesting();
    }
    // A preloader running under the scene, with a completion that counts.
    Loading* start(LoadingType type) {
        // The callback captures the fixture, so the fixture has to outlive the preloader.
        Loading* loading = Loading::create(type, [this] { ++completions; });
        engine.scene()->addChild(loading);
        return loading;
    }
    // Frames, with the background worker's tasks run in between, until the preloader is done.
    void runToEnd(Loading* loading, int maxFrames = 600) {
        // The frame limit turns a load that never finishes into a failed check instead of an
        // endless loop. The loop stops at the first completion, so completions must be 0 on entry.
        for (int i = 0; i < maxFrames && completions == 0; ++i) engine.runBackgroundTasks();
        EXPECT_EQ(completions, 1);
        EXPECT_FLOAT_EQ(loading->percent, 1.0f);
    }
    static engine::TaskPool* pool() { return engine::Director::getInstance()->getTaskPool(); }
    static engine::TextureCache* textures() { return engine::Director::getInstance()->getTextureCache(); }
    void registerTestTutorial() {
        // The handler returns null because the tests look at which sheets are loaded and never
        // show the tutorial itself.
        TutorialManager::getInstance()->addNewTutorialHandler(kTestTutorial, [] { return nullptr; });
    }

    int completions = 0;
};

TEST_F(LoadingTest, MenuLoadSkipsTheMapAndRunsEveryStage) {
    writeResources(R"({"common": {"images": ["a"], "plists": ["sheet"], "sounds": ["click.mp3"]},
                       "menu": {"images": ["b"], "spines": ["gem"]}})");
    for (const char* image : {"images/a.png", "images/b.png", "images/sheet.png"})
        engine.writePng(image, 8, 8);
    engine.writeResource("images/sheet.plist", sheet("sheet"));
    engine.writeResource("sounds/menu/click.mp3", "sound");
    // This texture is in the cache beforehand so that the later count of 0 proves the old textures
    // were dropped, even one the menu is about to load again.
    textures()->addImage("images/b.png");
    // A zone is set although the menu has no use for it; its sheet would appear in the plist list
    // if the menu load looked at it.
    StageManager::getInstance()->_zone = 3;

    Loading* loading = start(LoadingType::MENU);
    engine.tick();
    EXPECT_EQ(loading->getStage(), Loading::TEXTURES);
    EXPECT_FLOAT_EQ(loading->percent, 0.3f) << "no map in the menu";
    EXPECT_TRUE(StageManager::getInstance()->_tileMapCache.empty());

    engine.tick();
    // The menu's own b.png stands before the common a.png, and sheet.png was added because a
    // listed sheet needs its texture.
    EXPECT_EQ(loading->getImageList(), (std::vector<std::string>{"b.png", "a.png", "sheet.png"}));
    EXPECT_EQ(loading->getPlistList(), (std::vector<std::string>{"sheet.plist", "sheet.plist"}))
        << "the common sheets stand twice; no zone or tutorial sheet in the menu";
    EXPECT_EQ(textures()->getTextureCount(), 0u) << "the previous textures are dropped";

    runToEnd(loading);
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("sheet_frame"));
    EXPECT_NE(textures()->getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(SoundUtils::getLoadedSounds().size(), 1u);
    // The skeleton "gem" comes from the menu's list; the common list names none.
    EXPECT_EQ(SpineManager::getInstance()->getSkeletonDataCount(), 1u);
}

TEST_F(LoadingTest, StageMapCreepsTowardsItsBandUntilTheMapIsParsed) {
    writeResources("{}");
    Loading* loading = start(LoadingType::STAGE);
    engine.tick();
    EXPECT_EQ(loading->getStage(), Loading::WAITING);
    // The one task is the parsing of the map, which runs on the pool while the timer moves the
    // bar.
    EXPECT_EQ(pool()->pendingCount(), 1u);

    // The map takes 4 s: the timer adds 0.05 every 0.5 s while the sum stays below 0.3. Read
    // half-way between its ticks.
    engine.advance(0.25f);
    EXPECT_FLOAT_EQ(loading->percent, 0.0f);
    // Five ticks of 0.05 reach 0.25. A sixth would give 0.3, which is no longer below the limit,
    // so the last three readings stay at 0.25.
    const float expected[] = {0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.25f, 0.25f, 0.25f};
    for (float percent : expected) {
        engine.advance(0.5f);
        EXPECT_NEAR(loading->percent, percent, 1e-5f);
    }
    // The completion reaches the map's end, and the frame goes straight on into the textures.
    engine.runBackgroundTasks();
    // Not an exact value, because the texture stage runs in the same frame and may already have
    // moved the bar further.
    EXPECT_GE(loading->percent, 0.3f);
    EXPECT_FALSE(loading->isScheduled(Loading::kPercentTimerKey));
    EXPECT_EQ(StageManager::getInstance()->_tileMapCache.count("maps/1_1.tmx"), 1u)
        << "parsed through the stage model's map cache";
    runToEnd(loading);
}

TEST_F(LoadingTest, StageLoadAddsTheZoneSheetAndThePendingTutorialSheet) {
    struct Case {
        int background;
        const char* zoneSheet;  // null: none
    };
    writeResources(R"({"game": {"plists": ["enemies"]}})");
    engine.writePng("images/tutorial.png", 8, 8);
    registerTestTutorial();
    // Indexes 0 and 2 give the sheet numbered one higher, index 3 shares sheet 3 with index 2, and
    // index 5 has none.
    for (const Case& c : {Case{0, "bg_zone_1.plist"}, Case{2, "bg_zone_3.plist"}, Case{3, "bg_zone_3.plist"},
                          Case{5, nullptr}}) {
        SCOPED_TRACE(c.background);
        StageManager* stages = StageManager::getInstance();
        // Six empty entries, so that each background index used here, up to 5, is within the list.
        stages->_backgrounds = engine::ValueVector(6, engine::Value(engine::ValueVector()));
        stages->_zone = c.background;
        Loading* loading = start(LoadingType::STAGE);
        // The first tick queues the map, the background run finishes it, and the next tick leaves
        // the lists complete for reading.
        engine.tick();
        engine.runBackgroundTasks();
        engine.tick();
        std::vector<std::string> plists = {"enemies.plist"};
        if (c.zoneSheet) plists.push_back(c.zoneSheet);
        plists.push_back("tutorial.plist");
        EXPECT_EQ(loading->getPlistList(), plists);
        // The empty first name belongs to the sheet "enemies", whose picture was not written. The
        // zone sheet adds a plist but no picture.
        EXPECT_EQ(loading->getImageList(), (std::vector<std::string>{"", "tutorial.png"}))
            << "the tutorial picture is completed like every image name";
        // Takes this round's preloader out of the scene, so that it does not go on loading beside
        // the next one.
        loading->removeFromParent();
    }
}

TEST_F(LoadingTest, TutorialTextureIsReallyLoadedWhileATutorialIsPending) {
    writeResources("{}");
    engine.writePng("images/tutorial.png", 8, 8);
    registerTestTutorial();
    Loading* loading = start(LoadingType::STAGE);
    runToEnd(loading);
    EXPECT_NE(textures()->getTextureForKey("tutorial.png"), nullptr);

    // Every lesson closed, the game's own and this test's.
    for (int lesson : {1, 2, 12, 13, 14, 15, 16, 17, 18, kTestTutorial}) {
        TutorialManager::getInstance()->setTutorial(lesson, false);
    }
    // Without this reset runToEnd would see the first load's completion and return before running
    // a single frame.
    completions = 0;
    Loading* next = start(LoadingType::STAGE);
    runToEnd(next);
    EXPECT_EQ(next->getImageList(), std::vector<std::string>{}) << "no tutorial pending, no tutorial sheet";
}

TEST_F(LoadingTest, TexturesFillTheirBandOneAtATime) {
    // A sound keeps the next stage waiting, so the end of the textures can be read.
    writeResources(R"({"menu": {"images": ["one", "two", "missing", "four"], "sounds": ["a.mp3"]}})");
    for (const char* image : {"images/one.png", "images/two.png", "images/four.png"})
        engine.writePng(image, 8, 8);
    Loading* loading = start(LoadingType::MENU);
    engine.tick();
    engine.tick();
    EXPECT_EQ(loading->getImageList(), (std::vector<std::string>{"one.png", "two.png", "", "four.png"}));
    // The band from 0.3 to 0.6 is shared by four names, 0.075 each: 0.375, 0.45, 0.525, 0.6. The
    // missing picture has an empty name but still takes its turn and its share, otherwise the bar
    // would stop short of 0.6.
    for (float percent : {0.375f, 0.45f, 0.525f, 0.6f}) {
        EXPECT_EQ(pool()->pendingCount(), 1u) << "one texture at a time";
        engine.runBackgroundTasks();
        EXPECT_NEAR(loading->percent, percent, 1e-5f);
    }
    EXPECT_EQ(loading->getStage(), Loading::WAITING) << "on to the sounds";
    EXPECT_EQ(pool()->pendingCount(), 1u);
}

TEST_F(LoadingTest, SoundsAndSkeletonsFillTheLastTwoBands) {
    writeResources(
        R"({"menu": {"sounds": ["a.mp3", "b.mp3", "missing.mp3"], "spines": ["gem", "icon_gold"]}})");
    engine.writeResource("sounds/menu/a.mp3", "a");
    engine.writeResource("sounds/menu/b.mp3", "b");
    Loading* loading = start(LoadingType::MENU);
    // With no pictures listed, three frames are enough to pass the map and texture stages and
    // queue the sounds.
    for (int i = 0; i < 3; ++i) engine.tick();
    ASSERT_EQ(loading->getStage(), Loading::WAITING);
    // Unlike textures, the sounds are queued together, and the missing file is among them, so it
    // too must report back for the stage to end.
    ASSERT_EQ(pool()->pendingCount(), 3u);

    for (float percent : {0.6647f, 0.7313f, 0.8f}) {
        // One task and one frame at a time, so that the percent can be read after each finished
        // sound.
        pool()->runPendingTasks(1);
        engine.tick();
        EXPECT_NEAR(loading->percent, percent, 1e-3f);
    }
    EXPECT_EQ(pool()->pendingCount(), 2u) << "the skeleton reads follow in the same frame";

    // Two skeletons share the band from 0.8 to 1.0, 0.1 each.
    for (float percent : {0.9f, 1.0f}) {
        pool()->runPendingTasks(1);
        engine.tick();
        EXPECT_NEAR(loading->percent, percent, 1e-5f);
    }
    // The frame of the last skeleton also handled the finish.
    EXPECT_EQ(completions, 0);
    // The completion is held back after the bar is full: not yet after 0.05 s, but done after 0.1
    // s more. The long wait at the end shows that it is not called again.
    engine.advance(0.05f);
    EXPECT_EQ(completions, 0);
    engine.advance(0.1f);
    EXPECT_EQ(completions, 1);
    engine.advance(1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(LoadingTest, NoSkeletonsJumpsToTheEndInOneFrameAndTheCommonOnesAreNeverLoaded) {
    writeResources(R"({"common": {"spines": ["gem"]}})");
    Loading* loading = start(LoadingType::MENU);
    // Stops as soon as the skeleton stage is next, before that stage has run, so that the jump can
    // be seen in the single tick below.
    for (int i = 0; i < 4 && loading->getStage() != Loading::SKELETONS; ++i) engine.runBackgroundTasks();
    ASSERT_EQ(loading->getStage(), Loading::SKELETONS);
    EXPECT_FLOAT_EQ(loading->percent, 0.8f);
    engine.tick();
    EXPECT_FLOAT_EQ(loading->percent, 1.0f);
    EXPECT_EQ(pool()->pendingCount(), 0u);
    // Common pictures, sheets and sounds are merged into the menu's lists, but common skeletons
    // are not, so "gem" must be absent.
    EXPECT_TRUE(Loading::menuResources().spines.empty());
    runToEnd(loading);
    EXPECT_EQ(SpineManager::getInstance()->getSkeletonDataCount(), 0u);
}

TEST_F(LoadingTest, ResourceListsAreReadOnceWithSheetTexturesListedOnce) {
    writeResources(R"({"common": {"images": ["shared"], "plists": ["ui"], "sounds": ["s.mp3"]},
                       "menu": {"images": ["ui", "menu_only"], "plists": ["ui"]},
                       "game": {"images": [7, "x"], "plists": ["stage"], "sounds": ["g.mp3"]}})");
    engine.writePng("images/ui.png", 8, 8);
    engine.writePng("images/stage.png", 8, 8);
    start(LoadingType::MENU);
    // Traced in order: "ui" exists, "menu_only" has no file and becomes an empty name, the menu's
    // sheet "ui" adds nothing because ui.png is already listed, then "shared" is empty and the
    // common sheet adds ui.png again.
    EXPECT_EQ(Loading::menuResources().images, (std::vector<std::string>{"ui.png", "", "", "ui.png"}))
        << "the menu's own sheet texture is there once, then the common entries follow";
    EXPECT_EQ(Loading::menuResources().plists, (std::vector<std::string>{"ui.plist", "ui.plist"}));
    // The number 7 leaves no entry at all, while "x" is a text without a file and leaves an empty
    // one. The sheet's stage.png follows, then the common pair.
    EXPECT_EQ(Loading::gameResources().images, (std::vector<std::string>{"", "stage.png", "", "ui.png"}))
        << "entries that are not texts are skipped";
    EXPECT_EQ(Loading::gameResources().sounds, (std::vector<std::string>{"g.mp3", "s.mp3"}));

    // The parser's cache is cleared, but the lists kept by Loading are not, so the new file must
    // have no effect.
    engine.writeResource("configs/resources.json", R"({"menu": {"images": ["other"]}})");
    JSONParser::clearFileCache();
    start(LoadingType::MENU);
    EXPECT_EQ(Loading::menuResources().images.size(), 4u) << "a second preloader reads nothing";
}

TEST_F(LoadingTest, UnreadableResourceFilePassesEveryStage) {
    writeResources("{\"menu\": [");
    Loading* loading = start(LoadingType::MENU);
    // The text breaks off inside an array, so there is nothing to load, and the tight limit of 20
    // frames shows that no stage waits for work that was never queued.
    runToEnd(loading, 20);
}

TEST_F(LoadingTest, LeavingMidLoadTouchesNoFreedNodeAndSkipsTheQueuedWork) {
    struct Case {
        const char* what;
        float percentWhileWaiting;  // the stage's asynchronous step is under way
    };
    writeResources(
        R"({"menu": {"images": ["one"], "sounds": ["a.mp3", "b.mp3"], "spines": ["gem", "icon_gold"]}})");
    engine.writePng("images/one.png", 8, 8);
    engine.writeResource("sounds/menu/a.mp3", "a");
    engine.writeResource("sounds/menu/b.mp3", "b");
    // Each percent is where the stage begins, reached when its work is queued and none of it has
    // come back yet.
    for (const Case& c : {Case{"textures", 0.3f}, Case{"sounds", 0.6f}, Case{"skeletons", 0.8f}}) {
        SCOPED_TRACE(c.what);
        completions = 0;
        // Skeletons are cached across rounds; starting from none makes the final count of 0
        // meaningful.
        SpineManager::getInstance()->purgeCache();
        // The start screen holds the preloader, as at launch.
        TestScreen* screen = showBaseScreen("Start");
        // The test holds its own reference so that it can query the preloader while stepping. It
        // has to be given up before the screen goes, or the preloader would outlive its screen and
        // the case would not be tested.
        RefPtr<Loading> loading = Loading::create(LoadingType::MENU, [this] { ++completions; });
        screen->addChild(loading);
        // Captures the reference pointer by reference, so it must not be called once that pointer
        // is cleared below.
        auto underWay = [&] {
            return loading->getStage() == Loading::WAITING &&
                   std::abs(loading->percent - c.percentWhileWaiting) < 1e-4f;
        };
        // Single tasks keep the load from running past the wanted stage; the limit of 50 leaves
        // the decision to the assertion after the loop.
        for (int i = 0; i < 50 && !underWay(); ++i) {
            pool()->runPendingTasks(1);
            engine.tick();
        }
        ASSERT_TRUE(underWay());
        ASSERT_GT(pool()->pendingCount(), 0u);

        // A click on the native ad replaces the start screen meanwhile.
        showBaseScreen("Main");
        loading = nullptr;
        engine.tick();  // the start screen is released with the frame
        // Run twice, so that work queued by a task's completion would run as well and show up in
        // the checks.
        engine.runBackgroundTasks();
        engine.runBackgroundTasks();
        engine.advance(0.5f);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(SpineManager::getInstance()->getSkeletonDataCount(), 0u)
            << "queued skeleton reads are skipped";
        EXPECT_EQ(pool()->pendingCount(), 0u);
    }
}

TEST_F(LoadingTest, AStageLoadUnderWayWhenTheEngineStopsEndsQuietly) {
    // The game ends (or the test's engine goes) while the stage's map is still being parsed.
    Loading* loading = start(LoadingType::STAGE);
    engine.tick();
    ASSERT_EQ(loading->getStage(), Loading::WAITING);
    ASSERT_GT(pool()->pendingCount(), 0u);
    // The map task is still pending when the director goes. Afterwards the test reads its own
    // counter and does not touch the preloader again.
    engine::Director::reset();
    EXPECT_EQ(completions, 0);
}

}  // namespace
