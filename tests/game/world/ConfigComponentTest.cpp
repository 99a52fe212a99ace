/*
 * Tests how a configuration component answers typed questions from loosely typed map data. A
 * lookup goes from the map properties to the defaults and then to the caller's fallback, and text
 * is converted or parsed as JSON where the getter needs it. Further tests cover points, sizes,
 * tile rounding, polygons and the damage calculation. Most tests build their component through the
 * config() helper; the damage test also queues results in the shared RandomEngine to make the
 * rolls predictable.
 */
#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"
#include "engine/platform/RandomEngine.h"
#include "tests/support/TestEngine.h"
#include "world/ConfigComponent.h"

using engine::RefPtr;
using engine::Value;
using engine::ValueMap;
using engine::Vec2;

namespace {

class ConfigComponentTest : public ::testing::Test {
protected:
    // Builds a new component for each call, with the defaults in place before the map data is
    // read. Leaving out the second argument gives an empty map of defaults.
    RefPtr<ConfigComponent> config(const ValueMap& properties, const ValueMap& defaults = {}) {
        RefPtr<ConfigComponent> component(ConfigComponent::create());
        component->setDefault(Value(defaults));
        component->initWithTileMapData(properties);
        return component;
    }
    testing_support::TestEngine engine;
};

TEST_F(ConfigComponentTest, MapPropertiesWinOverDefaultsWhichWinOverTheFallback) {
    // Both sources hold the keys, one as text and one as numbers. "12" from the map wins over 30
    // and is converted to an int.
    RefPtr<ConfigComponent> both = config({{"hp", Value("12")}, {"type", Value("7")}}, {{"hp", Value(30)}, {"type", Value(3)}});
    EXPECT_EQ(both->getInt("hp", 5), 12);
    EXPECT_EQ(both->getType(), 7);
    // The text "false" must be read as the boolean false; treating any non-empty text as true
    // would fail here.
    RefPtr<ConfigComponent> defaultsOnly = config({}, {{"hp", Value(30)}, {"type", Value(3)}, {"fly", Value("false")}});
    EXPECT_EQ(defaultsOnly->getInt("hp", 5), 30);
    EXPECT_EQ(defaultsOnly->getType(), 3);
    EXPECT_FALSE(defaultsOnly->getBool("fly", true));
    RefPtr<ConfigComponent> neither = config({});
    EXPECT_EQ(neither->getInt("hp", 5), 5);
    EXPECT_EQ(neither->getType(), -1);
    EXPECT_EQ(neither->getId(), -1);
    EXPECT_EQ(neither->getPosition(), Vec2::ZERO);
    EXPECT_TRUE(config({{"x", Value(1.0f)}})->keyExist("x"));
    // keyExist() looks at the map properties alone, so a key known only from the defaults does not
    // count.
    EXPECT_FALSE(defaultsOnly->keyExist("hp"));
}

TEST_F(ConfigComponentTest, TextPropertiesAreReadAsJsonOnceAndKeptWhateverTheyHeld) {
    RefPtr<ConfigComponent> component = config({
        {"path", Value("[[0,0],[100,0],[5]]")},
        {"word", Value("forest")},
        {"drops", Value("[1,2.9,\"3\"]")},
        {"size", Value("{\"width\":4,\"height\":6}")},
    });
    // The address is kept to compare it later: a second parse that stored a new value elsewhere
    // would show as a different pointer.
    const Value* first = &component->getValue("path");
    // The third element, [5], has only one coordinate and is dropped, which leaves two points out
    // of three.
    EXPECT_EQ(component->getVectorPoint("path"), (std::vector<Vec2>{{0, 0}, {100, 0}}));
    EXPECT_EQ(&component->getValue("path"), first);  // parsed once, kept
    // Text that is not JSON gives a null value, yet getString() below still returns the original
    // word, so parsing must not overwrite the text.
    EXPECT_TRUE(component->getValue("word").isNull());
    EXPECT_EQ(component->getPoint("word"), Vec2::ZERO);
    EXPECT_EQ(component->getString("word", ""), "forest");
    // 2.9 is cut to 2, not rounded, and the text "3" is converted.
    EXPECT_EQ(component->getVectorInt("drops"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(component->getSize("size"), engine::Size(4, 6));
}

TEST_F(ConfigComponentTest, PointsFromValues) {
    struct Case {
        Value value;
        Vec2 point;
    };
    ValueMap xy{{"x", Value(1)}, {"y", Value(2)}};
    // A point needs both coordinates, as a list of two or as x and y. With one missing, or with a
    // bare number, the result is zero and not a half-filled point.
    const std::vector<Case> cases = {
        {Value("[3]"), Vec2::ZERO},
        {Value("{\"x\":1,\"y\":2}"), Vec2(1, 2)},
        {Value("[10,-5]"), Vec2(10, -5)},
        {Value(ValueMap{{"x", Value(1)}}), Vec2::ZERO},
        {Value(xy), Vec2(1, 2)},
        {Value(engine::ValueVector{Value(3.5f), Value("4")}), Vec2(3.5f, 4)},
        {Value(7), Vec2::ZERO},
    };
    for (const Case& c : cases) EXPECT_EQ(ConfigComponent::pointFromValue(c.value), c.point) << c.value.getDescription();
    // Sizes are not parsed from text.
    EXPECT_EQ(ConfigComponent::sizeFromValue(Value("{\"width\":1,\"height\":2}")), engine::Size::ZERO);
}

TEST_F(ConfigComponentTest, SizesFallBackToTheDefaultsPerSideAndSnapToTiles) {
    // A width of 0 counts as not set and takes the default 32, while the height keeps its own 64.
    // Each side is decided separately.
    RefPtr<ConfigComponent> component =
        config({{"width", Value(0.0f)}, {"height", Value(64.0f)}}, {{"width", Value(32)}, {"height", Value(32)}});
    EXPECT_EQ(component->getSize(), engine::Size(32, 64));
    EXPECT_EQ(component->getDefaultSize(), engine::Size(32, 32));

    struct Case {
        ValueMap properties;
        float width;
        float snapped;
    };
    // 100 / 32 is 3.125, so 3 tiles or 96. A minimum of 4 tiles lifts that to 128. Without a tile
    // width the value passes through unchanged. 48 / 32 is 1.5, which becomes 2 tiles or 64.
    const std::vector<Case> cases = {
        {{{"tileWidth", Value(32)}}, 100, 96},
        {{{"tileWidth", Value(32)}, {"minTile", Value(4)}}, 100, 128},
        {{}, 100, 100},
        {{{"tileWidth", Value(32)}}, 48, 64},  // a half tile rounds up
    };
    for (const Case& c : cases) EXPECT_EQ(config(c.properties)->getWidthTileMap(c.width), c.snapped) << c.width;
    RefPtr<ConfigComponent> tiled = config({{"width", Value(70.0f)}, {"height", Value(50.0f)}, {"tileWidth", Value(32)}, {"tileHeight", Value(16)}});
    EXPECT_EQ(tiled->getSizeTileMap(), engine::Size(64, 16));
}

TEST_F(ConfigComponentTest, PolygonPointsGrowUpwardsAndTheCentreAddsHalfTheSize) {
    // Only the first entry is usable: 3 is not a map, and the last map has no y. Both are skipped
    // without spoiling the rest.
    engine::ValueVector points{Value(ValueMap{{"x", Value(32)}, {"y", Value(8)}}), Value(3), Value(ValueMap{{"x", Value(1)}})};
    RefPtr<ConfigComponent> component = config({{"points", Value(points)}, {"x", Value(10.0f)}, {"y", Value(20.0f)},
                                                {"width", Value(32.0f)}, {"height", Value(64.0f)}, {"id", Value("7")}});
    EXPECT_EQ(component->getPolygon(), std::vector<Vec2>{Vec2(32, -8)});
    // x is 10 + 32 / 2 = 26 and y is 20 + 64 / 2 = 52.
    EXPECT_EQ(component->getPositionCenter(), Vec2(26, 52));
    EXPECT_EQ(component->getId(), 7);
}

TEST_F(ConfigComponentTest, DamageRollsForCriticalsAndSlows) {
    RefPtr<ConfigComponent> component = config({});
    engine::RandomEngine& random = engine::RandomEngine::getInstance();
    HitInfo hit;
    hit.damage = 1;
    int hp = 3;
    // The result tells whether the hit slows, not whether it kills: it is false here with 2 hp
    // left and false again below at 0.
    EXPECT_FALSE(component->takeDamage(hp, hit));
    EXPECT_EQ(hp, 2);
    hp = 1;
    hit.slowChance = 100;
    EXPECT_FALSE(component->takeDamage(hp, hit));  // dead: no slow
    EXPECT_EQ(hp, 0);

    // Starts from a fresh hit so that the slow chance of 100 does not carry over.
    hit = HitInfo();
    hit.damage = 3;
    hit.criticalChance = 50;
    // A critical hit does 3 * 1.5 = 4.5, of which 4 is taken: 10 hp become 6.
    hit.criticalMultiplier = 1.5f;
    hit.slowChance = 30;
    hp = 10;
    // The order of the queued numbers matters: takeDamage() rolls for the critical first and for
    // the slow second. A roll succeeds when the chance is greater than the number.
    random.queueInt(49);  // critical: 50 > 49
    random.queueInt(30);  // no slow: 30 > 30 is false
    EXPECT_FALSE(component->takeDamage(hp, hit));
    EXPECT_EQ(hp, 6);
    // 50 > 50 is false, so the plain damage of 3 applies and 6 hp become 3. For the slow, 30 > 29
    // is true.
    random.queueInt(50);  // no critical
    random.queueInt(29);  // slow
    EXPECT_TRUE(component->takeDamage(hp, hit));
    EXPECT_EQ(hp, 3);
}

}  // namespace
