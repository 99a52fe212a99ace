/*
 * Feeds damaged, missing and well-formed content files to the game's loaders and counts the errors
 * they log. The fixture empties the long-lived loaders around each test, and readTwice() puts one
 * content through a table row's loader two times, so a loader has to read the file again without
 * reporting it again. The first two tests walk the whole table of JSON files. The later ones write
 * their own files for pairs of configs, languages, sprite sheets and stage maps, and check both
 * what still works and the total number of errors.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/Creation.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/SpriteFrameCache.h"
#include "src/core/LanguageManager.h"
#include "src/core/Loading.h"
#include "src/core/SpineManager.h"
#include "src/objects/PlayerConfig.h"
#include "src/shop/PopupShowAds.h"
#include "src/ui/UIManager.h"
#include "src/world/EnemyManager.h"
#include "src/world/ObjectManager.h"
#include "src/world/TiledMapInfo.h"
#include "tests/game/progression/ProgressionFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using progression_tests::ProgressionTest;

// Every reader of a file that ships with the game, from the file's first read at launch or at a
// loading screen. Each is run twice: the second read must not report the file again.
class DamagedContentTest : public ProgressionTest {
protected:
    // Cleared at both ends because these singletons outlive a test: data loaded by an earlier test
    // would hide the file written here, and damaged data must not reach the next one.
    DamagedContentTest() { forgetReaders(); }
    ~DamagedContentTest() override { forgetReaders(); }

    // A loader that keeps its result must be emptied here or in resetModel(). Otherwise the second
    // read in readTwice() would be answered from memory and the "named once" check would pass
    // without testing anything.
    static void forgetReaders() {
        UIManager::getInstance()->unload();
        LanguageManager::destroyInstance();
        Loading::forgetResourceListsForTesting();
        SpineManager::getInstance()->purgeCache();
        ObjectManager::getInstance()->clearConfigs();
        EnemyManager::getInstance()->clearConfigs();
    }

    // `topLevelIsObject` tells which JSON kind the file's root has. The tests derive from it both
    // the wrong-kind content and the smallest valid one, so a wrong flag swaps the two.
    struct Reader {
        const char* file;
        bool topLevelIsObject;
        std::function<void()> read;
    };

    // Some rows share a call, such as the two shop files under one init(), so running a row can
    // touch more than its own file. The ids 0 and 101 only trigger the load; no entry has to exist
    // for them.
    static std::vector<Reader> jsonReaders() {
        return {
            {"configs/quests.json", true, [] { QuestManager::getInstance()->init(); }},
            {"configs/shop.json", false, [] { ShopManager::getInstance()->init(); }},
            {"configs/shopitemingame.json", false, [] { ShopManager::getInstance()->init(); }},
            {"configs/shurikens.json", true, [] { SkinManager::getInstance()->init(); }},
            {"configs/masks.json", true, [] { SkinManager::getInstance()->init(); }},
            {"configs/skills.json", true, [] { SkillManager::getInstance()->init(); }},
            {"configs/background.json", false, [] { StageManager::getInstance(); }},
            {"configs/backgroundhardmode.json", false, [] { StageManager::getInstance(); }},
            {"configs/resources.json", true, [] { Loading::create(LoadingType::MENU, nullptr); }},
            {"configs/scenes.json", false, [] { UIManager::getInstance()->load(); }},
            {"configs/objects.json", true, [] { ObjectManager::getInstance()->getObjectConfig(0); }},
            {"configs/enemies.json", true, [] { EnemyManager::getInstance()->getEnemyConfig(101); }},
            {"hero.json", true, [] { SpineManager::getInstance()->loadSkelData("hero", 1.0f); }},
            {"configs/character.json", true, [] { engine::createAutoreleased<PlayerConfig>(); }},
            {"configs/watchads.json", false, [] { PopupShowAds::create(); }},
        };
    }

    // Runs the reader twice over a fresh state; the errors logged that name the file.
    std::vector<std::string> readTwice(const Reader& reader, const std::string& content) {
        resetModel();
        forgetReaders();
        engine.writeResource(reader.file, content);
        // Opened after the reset and the write, so that only the two reads are recorded.
        testing_support::LogCapture log;
        reader.read();
        // Drops the loaded data but must leave the memory of what was already reported, which is
        // what the expected count of one relies on.
        resetModel();
        forgetReaders();
        reader.read();
        return log.errorsNaming(reader.file);
    }
};

TEST_F(DamagedContentTest, EveryConfigurationFileThatCannotBeReadIsNamedOnceAsAnError) {
    std::string deep;
    // 100,000 repeats of six characters open 200,000 nested levels and close none. A parser that
    // recursed once per level could run out of stack here instead of returning an error.
    for (int i = 0; i < 100000; ++i) deep += "{\"a\":[";
    for (const Reader& reader : jsonReaders()) {
        const std::string wrongTopLevel = reader.topLevelIsObject ? "[{\"type\": 1}]" : "{\"type\": 1}";
        // Cut short, empty, wrong root kind, a bare number and too deep. The same file is replaced
        // five times, and each new damage must be reported afresh although a repeated read of it
        // is not.
        for (const std::string& content :
             {std::string("{\"chapter_quest\": ["), std::string(""), wrongTopLevel, std::string("7"), deep}) {
            const std::vector<std::string> errors = readTwice(reader, content);
            EXPECT_EQ(errors.size(), 1u) << reader.file << " holding " << content.substr(0, 20);
        }
    }
}

TEST_F(DamagedContentTest, FilesThatAreMissingOrReadWellAreNotReported) {
    for (const Reader& reader : jsonReaders()) {
        {
            // Checked before readTwice() writes the file, and without a name filter: an absent
            // file must cause no error at all.
            testing_support::LogCapture log;
            reader.read();
            EXPECT_TRUE(log.errors().empty()) << reader.file << " missing";
        }
        EXPECT_TRUE(readTwice(reader, reader.topLevelIsObject ? "{}" : "[]").empty()) << reader.file;
    }
}

TEST_F(DamagedContentTest, ADamagedFileLeavesTheOtherFilesOfItsReaderRead) {
    writeConfig("shop.json", R"([[{"name": "gold_pack", "gold": 100}]])");
    // Each manager gets one good and one damaged file, with the damaged one second for the shop
    // and first for the skins.
    writeConfig("shopitemingame.json", "[[");
    writeConfig("shurikens.json", "{");
    writeConfig("masks.json", R"({"mask_fox": {"life": 2}})");
    testing_support::LogCapture log;

    ShopManager::getInstance()->init();
    EXPECT_EQ(ShopManager::getInstance()->getPackInfoByName("gold_pack").name, "gold_pack");
    EXPECT_TRUE(ShopManager::getInstance()->itemsByTab.empty());
    SkinManager::getInstance()->init();
    EXPECT_EQ(SkinManager::getInstance()->getSkinMaskByName("mask_fox").life, 2);

    // The total of two, with one error for each damaged file below, rules out a report about
    // anything else.
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(log.errorsNaming("configs/shopitemingame.json").size(), 1u);
    EXPECT_EQ(log.errorsNaming("configs/shurikens.json").size(), 1u);
}

TEST_F(DamagedContentTest, LanguageFilesThatAreNotResourceDocumentsAreNamedAndEnglishStillAnswers) {
    // The root element is never closed, so this one is not well-formed XML.
    engine.writeResource("languages/id_multi_languague.xml",
                         "<resources><string name=\"en\">English</string>");
    engine.writeResource("languages/values-en/strings.xml",
                         "<resources><string name=\"tap_to_start\">Tap to start</string></resources>");
    // Well-formed, but its root is `strings` and not `resources`, so the French text must not be
    // taken from it.
    engine.writeResource("languages/values-fr/strings.xml",
                         "<strings><string name=\"tap_to_start\">Touchez</string></strings>");
    // French is both the stored choice and set by hand below, yet its file may be named only once.
    engine::UserDefault::getInstance().setStringForKey("game_language_2", "fr");
    testing_support::LogCapture log;

    LanguageManager* texts = LanguageManager::getInstance();
    texts->init();
    texts->setCurrent("en");
    texts->setCurrent("fr");

    EXPECT_EQ(texts->getString("tap_to_start"), "Tap to start");
    EXPECT_EQ(log.errorsNaming("languages/id_multi_languague.xml").size(), 1u);
    EXPECT_EQ(log.errorsNaming("languages/values-fr/strings.xml").size(), 1u);
    EXPECT_EQ(log.errors().size(), 2u);
}

TEST_F(DamagedContentTest, SpriteSheetsAndAtlasesThatCannotBeReadAreNamedOnce) {
    // A real picture, so that list.plist can fail only for its own content: a root array where a
    // dictionary belongs.
    engine.writePng("sheets/ui.png", 64, 64);
    engine.writeResource("sheets/broken.plist", "<plist><dict><key>frames</key>");
    engine.writeResource("sheets/list.plist", "<plist><array/></plist>");
    engine.writeResource("hero.atlas", "\n\n");
    testing_support::LogCapture log;

    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    for (int i = 0; i < 2; ++i) {
        frames.addSpriteFramesWithFile("sheets/broken.plist");
        frames.addSpriteFramesWithFile("sheets/list.plist", "sheets/ui.png");
        // Without the purge the second pass could reuse the cached skeleton and never reach the
        // atlas again.
        SpineManager::getInstance()->purgeCache();
        SpineManager::getInstance()->loadSkelData("hero", 1.0f);
    }

    EXPECT_EQ(log.errorsNaming("sheets/broken.plist").size(), 1u);
    EXPECT_EQ(log.errorsNaming("sheets/list.plist").size(), 1u);
    EXPECT_EQ(log.errorsNaming("hero.atlas").size(), 1u);
    // hero.json is not written here, and a missing file is no error, so the total stays at three.
    EXPECT_EQ(log.errors().size(), 3u);
}

TEST_F(DamagedContentTest, StageMapsAndTilesetsThatAreNotWellFormedAreNamedOnceAndTheStagePlaysOnWithout) {
    engine::FileUtils::getInstance().addSearchPath("maps");
    // File names count from one and the code from zero: 1_1 is zone 0, stage 0, and 1_2 is the map
    // fetched as (0, 1) below.
    engine.writeResource("maps/1_1.tmx", "<map width=\"4\" height=\"2\"><layer name=\"ground\"></map>");
    engine.writeResource("maps/1_2.tmx", R"(<map width="1" height="1" tilewidth="32" tileheight="32">
          <tileset firstgid="1" source="ground.tsx"/>
          <layer name="ground" width="1" height="1"><data encoding="csv">1</data></layer>
        </map>)");
    engine.writeResource("maps/ground.tsx", "<tileset name=\"ground\"><image source=\"ground.png\"</tileset>");
    testing_support::LogCapture log;

    for (int i = 0; i < 2; ++i) {
        resetModel();
        // The damaged map gives the stage no map: it plays its frames with nothing in it.
        EXPECT_EQ(StageManager::getInstance()->getCurrentMap(false), nullptr);
        // The map whose tileset is damaged is still read, without that tileset.
        TiledMapInfo* map = StageManager::getInstance()->getTileMap(0, 1);
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->getTilesets().empty());
        ASSERT_EQ(map->getLayers().size(), 1u);
        // The cell keeps its tile number 1 even though no tileset is left to draw it.
        EXPECT_EQ(map->getLayers()[0]->cells, std::vector<std::uint32_t>{1});
    }

    EXPECT_EQ(log.errorsNaming("maps/1_1.tmx").size(), 1u);
    EXPECT_EQ(log.errorsNaming("ground.tsx").size(), 1u);
    EXPECT_EQ(log.errors().size(), 2u);
}

}  // namespace
