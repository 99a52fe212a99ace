/*
 * Feeds short JSON texts and files to JSONParser and compares the resulting Value trees, or the
 * text written from them, with exact expectations. Text that cannot be parsed is expected to come
 * back as a none Value, so failures show up as values and not as exceptions. The file test also
 * covers a cache held in static state, which it clears at its start and end because that state
 * outlives a test.
 */
#include "core/JSONParser.h"

#include "tests/support/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using engine::Value;
using engine::ValueMap;
using engine::ValueMapIntKey;
using engine::ValueVector;

namespace {

TEST(JSONParserTest, ReadsValuesByTheGameRules) {
    struct Case {
        const char* text;
        Value expected;
    };
    // Whole numbers must fit an int: 2147483647 does, 2147483648 reads as none instead of wrapping
    // or turning into a float. A fraction or exponent selects float, and 1e40 is beyond the float
    // range of about 3.4e38, so it reads as none too.
    const Case cases[] = {
        {"2147483647", Value(2147483647)},
        {"-2147483648", Value(std::numeric_limits<int>::min())},
        {"2147483648", Value()},
        {"10000000000", Value()},
        {"3.0", Value(3.0f)},
        {"1e30", Value(1e30f)},
        {"1e40", Value()},
        {"true", Value(true)},
        {"null", Value()},
        {"\"a\\u0000b\"", Value("a")},
        {"", Value()},
        {"{", Value()},
        {"[1,]", Value()},
        {"1 2", Value()},
        {"NaN", Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Value value = JSONParser::valueFromString(c.text);
        // Checked apart from the value, so that 3.0 read as an int is reported however equality
        // treats mixed number types.
        EXPECT_EQ(value.getType(), c.expected.getType());
        EXPECT_EQ(value, c.expected);
    }
}

TEST(JSONParserTest, ReadsArraysAndObjectsKeepingTheFirstOfTwoEqualNames) {
    const Value array = JSONParser::valueFromString("[1, 2.5, true, \"text\", null]");
    const ValueVector expected{Value(1), Value(2.5f), Value(true), Value("text"), Value()};
    EXPECT_EQ(array, Value(expected));

    const Value object = JSONParser::valueFromString("{\"gold\": 1, \"gold\": 2, \"list\": [{\"a\": {}}]}");
    // The parsed value stays in a local so that this reference remains valid to the end of the
    // test.
    const ValueMap& map = object.asValueMap();
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("gold"), Value(1));
    EXPECT_EQ(map.at("list").asValueVector().at(0).asValueMap().at("a").getType(), Value::Type::MAP);
}

TEST(JSONParserTest, DeeplyNestedTextReadsAsNoneWithoutExhaustingTheStack) {
    const std::string hostile = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_TRUE(JSONParser::valueFromString(hostile).isNull());
    const std::string unclosed(200000, '{');
    EXPECT_TRUE(JSONParser::valueFromString(unclosed).isNull());

    // Exactly kMaxDepth nested arrays must still be accepted, so the limit counts as allowed
    // depth.
    const int depth = JSONParser::kMaxDepth;
    const Value deepest = JSONParser::valueFromString(std::string(depth, '[') + std::string(depth, ']'));
    EXPECT_EQ(deepest.getType(), Value::Type::VECTOR);
}

TEST(JSONParserTest, WritesCompactJson) {
    ValueMap half;
    half.emplace("speed", Value(0.5f));
    ValueMapIntKey intKeys;
    intKeys.emplace(1, Value(2));
    struct Case {
        Value value;
        const char* expected;
    };
    // 0.1f is widened to double before writing, which gives the 17 digits of the nearest float,
    // while 2.25 is exact in binary. 4000000000 is above the int maximum and must not turn
    // negative; the unsigned char must come out as a number, not a character. A map with int keys
    // has no JSON form here and becomes null.
    const Case cases[] = {
        {Value(half), "{\"speed\":0.5}"},
        {Value(ValueVector{Value(1), Value("a \"b\"")}), "[1,\"a \\\"b\\\"\"]"},
        {Value(), "null"},
        {Value(0.1f), "0.10000000149011612"},
        {Value(2.25), "2.25"},
        {Value(false), "false"},
        {Value(4000000000u), "4000000000"},
        {Value(static_cast<unsigned char>(200)), "200"},
        {Value(intKeys), "null"},
        {Value("Tiếng Việt"), "\"Tiếng Việt\""},
    };
    for (const Case& c : cases) EXPECT_EQ(JSONParser::toString(c.value), c.expected);
}

TEST(JSONParserTest, NonFiniteNumbersAreWrittenAsNull) {
    const ValueVector numbers{Value(std::numeric_limits<double>::quiet_NaN()),
                              Value(std::numeric_limits<float>::infinity()), Value(1)};
    EXPECT_EQ(JSONParser::toString(Value(numbers)), "[null,null,1]");
}

TEST(JSONParserTest, WrittenRecordsReadBackUnchanged) {
    const std::string record =
        "{\"token\":3,\"isUnlocked\":true,\"name\":\"1_2\",\"kills\":[{\"id\":101,\"count\":4}],\"ratio\":0.25}";
    const Value value = JSONParser::valueFromString(record);
    // Compares values and not texts, so the writer may order the names differently from the
    // record.
    EXPECT_EQ(JSONParser::valueFromString(JSONParser::toString(value)), value);
}

TEST(JSONParserTest, FilesAreReadThroughTheSearchPathsAndCachedOncePerPath) {
    testing_support::TestEngine harness;
    JSONParser::clearFileCache();
    harness.writeResource("configs/skills.json", "{\"level\": 1}");

    EXPECT_EQ(JSONParser::valueFromFile("configs/skills.json").asValueMap().at("level"), Value(1));
    EXPECT_TRUE(JSONParser::valueFromFile("configs/missing.json").isNull());

    const Value& cached = JSONParser::getValueFromFile("configs/skills.json");
    // Asking for the absent file here stores the miss as well, which is why the file written two
    // lines below stays unseen by getValueFromFile.
    EXPECT_TRUE(JSONParser::getValueFromFile("configs/late.json").isNull());
    harness.writeResource("configs/skills.json", "{\"level\": 2}");
    harness.writeResource("configs/late.json", "[1]");

    // The same address shows that the cached object itself is returned again; valueFromFile,
    // further down, reads the new content past the cache.
    EXPECT_EQ(&JSONParser::getValueFromFile("configs/skills.json"), &cached);
    EXPECT_EQ(cached.asValueMap().at("level"), Value(1));
    EXPECT_TRUE(JSONParser::getValueFromFile("configs/late.json").isNull());
    EXPECT_EQ(JSONParser::valueFromFile("configs/skills.json").asValueMap().at("level"), Value(2));
    JSONParser::clearFileCache();
}

}  // namespace
