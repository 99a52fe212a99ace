/*
 * Checks how StageManager picks and caches the map of a stage, counts the enemies of a zone and
 * builds the parallax background from JSON. Each test first writes maps, images or config into the
 * test engine, then sets the zone and stage on the StageManager singleton and asks it for the
 * result. What the manager has already read outlives a change of the file, so a test that rewrites
 * a resource has to purge the map cache or destroy the instance before the new content counts.
 * Backgrounds are judged by the x positions of the sprites in a layer, which show where each
 * repeat started and where the repeating ended.
 */
#include "engine/nodes/ParallaxNode.h"
#include "engine/nodes/Sprite.h"
#include "src/world/TiledMapInfo.h"
#include "tests/game/progression/ProgressionFixture.h"

#include <limits>

using namespace progression_tests;

namespace {

class StageMapsTest : public ProgressionTest {
protected:
    static StageManager* stages() { return StageManager::getInstance(); }
    // Both numbers count from zero while map names count from one, so atStage(2, 4) selects "3_5".
    void atStage(int zone, int stage) {
        stages()->_zone = zone;
        stages()->_stage = stage;
    }
    // One background layer per test: zone 0 of the normal list.
    engine::ParallaxNode* backgroundOf(const std::string& layerJson, float width) {
        writeConfig("background.json", "[[" + layerJson + "]]");
        // The next stages() call builds a new manager, which reads the list just written and
        // starts without the zone set by an earlier atStage. A StageManager pointer kept across
        // this call would dangle.
        StageManager::destroyInstance();
        return stages()->getGameBackground(width, false);
    }
    // The positions come in child order, so a test sees the order of the passes as well as their
    // places. A layer that does not exist makes at() throw instead of reading past the end.
    static std::vector<float> spriteXs(engine::ParallaxNode* parallax, std::size_t layer = 0) {
        std::vector<float> xs;
        for (engine::Node* sprite : parallax->getLayers().at(layer).child->getChildren()) {
            xs.push_back(sprite->getPosition().x);
        }
        return xs;
    }
};

}  // namespace

TEST_F(StageMapsTest, TheCurrentMapIsATestMapThenTheHardModeMapThenTheNormalMap) {
    writeMap("maps/3_5.tmx", {}, 10);
    atStage(2, 4);
    EXPECT_EQ(stages()->getCurrentMapName(), "3_5");

    TiledMapInfo* normal = stages()->getCurrentMap(true);
    ASSERT_NE(normal, nullptr) << "no hard-mode map: the normal one";
    EXPECT_EQ(normal->getMapSize().width, 10);

    writeMap("maps/3_5_hardmode.tmx", {}, 11);
    EXPECT_EQ(stages()->getCurrentMap(true)->getMapSize().width, 11);
    EXPECT_EQ(stages()->getCurrentMap(false)->getMapSize().width, 10);
    // The good hard-mode map is cached by now, so the broken text only takes effect through the
    // purge on the next line.
    engine.writeResource("maps/3_5_hardmode.tmx", "<map");
    stages()->purgeTileMapCache();
    EXPECT_EQ(stages()->getCurrentMap(true)->getMapSize().width, 10) << "a hard-mode map that does not parse";

    TestMapManager* testMaps = TestMapManager::getInstance();
    testMaps->_lostLimit = 0;
    // The entry names a file that is not in the writable path yet. Until it is there and parses,
    // the lookup must go on to the bundled maps and leave _isTestMap false.
    testMaps->_testMaps["3_5"] = {"candidate", 0};
    EXPECT_EQ(stages()->getCurrentMap(false)->getMapSize().width, 10) << "not downloaded yet";
    EXPECT_FALSE(stages()->_isTestMap);

    engine::FileUtils::getInstance().writeStringToFile("<map", engine.writablePath() + "candidate.tmx");
    EXPECT_EQ(stages()->getCurrentMap(true)->getMapSize().width, 10) << "a broken download falls back";
    EXPECT_FALSE(stages()->_isTestMap);

    engine::FileUtils::getInstance().writeStringToFile(
        R"(<map version="1.4" orientation="orthogonal" width="12" height="2" tilewidth="32" tileheight="32"/>)",
        engine.writablePath() + "candidate2.tmx");
    testMaps->_testMaps["3_5"] = {"candidate2", 0};
    EXPECT_EQ(stages()->getCurrentMap(true)->getMapSize().width, 12) << "a test map replaces both modes";
    EXPECT_TRUE(stages()->_isTestMap);
    // Asking for the normal mode must not clear the flag either, because the test map stands in
    // for both modes.
    stages()->getCurrentMap(false);
    EXPECT_TRUE(stages()->_isTestMap);

    testMaps->_testMaps.clear();
    stages()->getCurrentMap(false);
    EXPECT_FALSE(stages()->_isTestMap) << "each stage asks anew";
}

TEST_F(StageMapsTest, MapsAreParsedOnceUntilTheCacheIsPurged) {
    writeMap("maps/1_1.tmx", {}, 5);
    TiledMapInfo* first = stages()->getTileMap(0, 0);
    ASSERT_NE(first, nullptr);
    writeMap("maps/1_1.tmx", {}, 6);
    // Zone and stage numbers lead to the same cache entry as the path, so the same pointer comes
    // back although the file now says 6.
    EXPECT_EQ(stages()->getTileMap("maps/1_1.tmx"), first) << "cached";

    stages()->purgeTileMapCache();
    EXPECT_EQ(first->getMapSize().width, 5) << "still valid until the end of the frame";
    // The tick ends the frame in which the purged map was still usable; first must not be read
    // after it.
    engine.tick();
    TiledMapInfo* again = stages()->getTileMap(0, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getMapSize().width, 6) << "parsed again";

    EXPECT_EQ(stages()->getTileMap("maps/9_9.tmx"), nullptr);
    EXPECT_EQ(stages()->_tileMapCache.count("maps/9_9.tmx"), 0u) << "a failure is not cached";
}

TEST_F(StageMapsTest, EnemiesOfAZoneAreCountedOverItsEightMaps) {
    // The argument of getEnemyInZone is the first number of the file name, counted from one,
    // unlike the zone of atStage. Maps 1 and 8 are written to cover both ends of the range, and
    // the six between them are left out.
    writeMap("maps/2_1.tmx", {"101", "111", "112", "117", "200", "", "5", "300"});
    writeMap("maps/2_8.tmx", {"299", "abc"});
    EXPECT_EQ(stages()->getEnemyInZone(2), 4) << "supporters, objects and other types are not enemies";
    EXPECT_EQ(stages()->getEnemyInZone(3), 0);
    EXPECT_EQ(stages()->getEnemyInZone(4), 1);
    EXPECT_EQ(stages()->getEnemyInZone(6), 1);
    // A zone out of range gives -1, which keeps it apart from a zone that has no enemies and gives
    // 0.
    EXPECT_EQ(stages()->getEnemyInZone(8), -1);
    EXPECT_EQ(stages()->getEnemyInZone(-1), -1);
}

TEST_F(StageMapsTest, BackgroundLayersRepeatUntilTheyCoverTheirShareOfTheMap) {
    engine.writePng("bg_far.png", 600, 300);
    engine.writePng("bg_near.png", 200, 100);

    engine::ParallaxNode* half =
        backgroundOf(R"({"obj": [{"name": "bg_far.png"}], "ratio": [0.5, 0]})", 4000);
    ASSERT_NE(half, nullptr);
    // The layer has to cover 4000 * 0.5 = 2000. The pass at 1800 still starts inside that and is
    // placed; the next would start at 2400 and is not.
    EXPECT_EQ(spriteXs(half), (std::vector<float>{0, 600, 1200, 1800}));

    engine::ParallaxNode* still =
        backgroundOf(R"({"obj": [{"name": "bg_far.png"}, {"name": "bg_near.png", "offset": [700, 20]}],
                        "ratio": [0, 0], "offset": [5, 6]})",
                     4000);
    // The second sprite stands at 700, not 600 + 700: an offset counts from the start of the pass,
    // not from the end of the sprite before it.
    EXPECT_EQ(spriteXs(still), (std::vector<float>{0, 700})) << "a still layer is drawn once";
    EXPECT_EQ(still->getLayers()[0].offset, engine::Vec2(5, 6));

    engine::ParallaxNode* stepped = backgroundOf(
        R"({"obj": [{"name": "bg_near.png"}, {"name": "bg_near.png", "offset": [400, 0]}],
            "ratio": [1, 1], "layer_width": 1000})",
        2500);
    // With layer_width the passes start 1000 apart whatever the sprites measure. Starts 0, 1000
    // and 2000 lie below 2500, and each adds a second sprite 400 further on.
    EXPECT_EQ(spriteXs(stepped), (std::vector<float>{0, 400, 1000, 1400, 2000, 2400}));

    engine::ParallaxNode* scaled = backgroundOf(
        R"({"obj": [{"name": "bg_near.png", "size": {"width": 400, "height": 50}},
                    {"name": "missing.png"}, {"name": "bg_near.png", "scale": 2, "offset": [10, 0]}],
            "ratio": [1, 0]})",
        1000);
    // Each pass: a 400-wide sprite at 0, a missing one, a 400-wide one at 10; the next pass starts 410 on.
    EXPECT_EQ(spriteXs(scaled), (std::vector<float>{0, 10, 410, 420, 820, 830}));
    auto* stretched = static_cast<engine::Sprite*>(scaled->getLayers()[0].child->getChildren()[0]);
    // The size is reached by scaling the 200 x 100 image: 400 / 200 = 2 and 50 / 100 = 0.5.
    EXPECT_FLOAT_EQ(stretched->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(stretched->getScaleY(), 0.5f);
}

TEST_F(StageMapsTest, ABackgroundThatCannotGrowStops) {
    engine.writePng("bg_near.png", 200, 100);
    // The last sprite is missing or has no width: no pass moves the cursor on.
    engine::ParallaxNode* stuck =
        backgroundOf(R"({"obj": [{"name": "bg_near.png"}, {"name": "missing.png"}], "ratio": [1, 0]})", 4000);
    ASSERT_NE(stuck, nullptr);
    EXPECT_EQ(spriteXs(stuck), (std::vector<float>{0}));
    engine::ParallaxNode* flat =
        backgroundOf(R"({"obj": [{"name": "bg_near.png", "scaleX": 0}], "ratio": [1, 0]})", 4000);
    EXPECT_EQ(spriteXs(flat).size(), 1u);

    engine.writePng("sliver.png", 1, 1);
    engine::ParallaxNode* wide =
        backgroundOf(R"({"obj": [{"name": "sliver.png"}], "ratio": [100, 0]})", 100000);
    // Covering 100000 * 100 with a sprite one unit wide would take ten million passes, so the cap
    // ends the layer.
    EXPECT_EQ(spriteXs(wide).size(), std::size_t(StageManager::kMaxSpritesPerLayer));

    // The zero width is what gives null here; a missing ratio alone still builds a background, as
    // the zone test below relies on.
    EXPECT_EQ(backgroundOf(R"({"obj": [{"name": "bg_near.png"}]})", 0), nullptr);
    EXPECT_EQ(backgroundOf(R"({"ratio": [1, 0]})", 1000)->getLayers().size(), 0u)
        << "a layer without sprites";
}

TEST_F(StageMapsTest, ABackgroundReachingPastWhatAnIntCountsEndsThere) {
    engine.writePng("bg_near.png", 200, 100);
    // The float nearest to the largest int is 2147483648. In the last case the passes start at 0
    // and 2e9, and the third is held at this limit instead of 4e9.
    const float end = float(std::numeric_limits<int>::max());
    struct Case {
        const char* layer;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {R"({"obj": [{"name": "bg_near.png", "offset": [1e30, 0]}], "ratio": [1, 0]})", {1e30f}},
        {R"({"obj": [{"name": "bg_near.png", "offset": [-1e30, 0]}], "ratio": [1, 0]})", {-1e30f}},
        {R"({"obj": [{"name": "bg_near.png", "scaleX": 3e38}], "ratio": [1, 0]})", {0}},
        {R"({"obj": [{"name": "bg_near.png"}], "ratio": [1e6, 0], "layer_width": 2000000000})",
         {0, 2e9f, end}},
    };
    // Every case must end after its few sprites; the scale of 3e38 on a 200-wide image even
    // overflows a float.
    for (const Case& c : cases) {
        engine::ParallaxNode* background = backgroundOf(c.layer, 4000);
        ASSERT_NE(background, nullptr) << c.layer;
        EXPECT_EQ(spriteXs(background), c.xs) << c.layer;
    }
    // The background file that took a layer past an int, kept for the fuzzing of this reader.
    writeConfig("background.json", testing_support::TestEngine::readSourceFile(
                                       "tests/game/fixtures/fuzz/background/offset-past-an-int"));
    // The fixture is a complete background file, so it cannot go through backgroundOf, and the
    // manager is renewed by hand.
    StageManager::destroyInstance();
    engine.writePng("bg_zone_1_tree_1", 200, 100);
    EXPECT_EQ(spriteXs(stages()->getGameBackground(4000, false)), (std::vector<float>{1e30f}));
}

TEST_F(StageMapsTest, AZoneWithoutItsOwnBackgroundUsesTheFirst) {
    engine.writePng("zone1.png", 100, 100);
    engine.writePng("zone2.png", 100, 100);
    engine.writePng("hard.png", 100, 100);
    writeConfig("background.json",
                R"([[{"obj": [{"name": "zone1.png"}]}], [{"obj": [{"name": "zone2.png"}]}]])");
    writeConfig("backgroundhardmode.json", R"([[{"obj": [{"name": "hard.png"}]}]])");
    atStage(1, 0);
    EXPECT_EQ(stages()->getBackgroundIdx(), 1);
    // A sprite without a texture gives an empty string, so the name check fails with a message
    // instead of following a null pointer.
    auto textureOf = [](engine::ParallaxNode* parallax) {
        auto* sprite = static_cast<engine::Sprite*>(parallax->getLayers().at(0).child->getChildren().at(0));
        return sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
    };
    EXPECT_NE(textureOf(stages()->getGameBackground(1000, false)).find("zone2.png"), std::string::npos);
    // The hard-mode list has one entry only, so zone 1 falls back to it although the normal list
    // has an entry of its own for that zone.
    EXPECT_NE(textureOf(stages()->getGameBackground(1000, true)).find("hard.png"), std::string::npos);

    atStage(5, 0);
    EXPECT_EQ(stages()->getBackgroundIdx(), 0);
    EXPECT_NE(textureOf(stages()->getGameBackground(1000, false)).find("zone1.png"), std::string::npos);
}
