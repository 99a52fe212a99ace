/*
 * Pins down how the engine's variant type converts, compares and copies. Conversions give a
 * fallback instead of failing, asking for the wrong kind of container gives an empty one, and
 * equality looks at the stored kind before the content. Copies share nothing with their source,
 * however deeply the containers are nested.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/base/Value.h"

using namespace engine;

TEST(Value, ConversionsNeverFail) {
    struct Case {
        const char* name;
        Value value;
        int asInt;
        float asFloat;
        bool asBool;
        const char* asString;  // null: not checked
    };
    // Text converts by its leading number: "  -3xyz" skips the spaces, reads -3 and ignores the
    // rest. As a bool, only the exact texts "0" and "false" are false here, so "FALSE" and even
    // the empty text are true. Numbers outside the int range stop at 2147483647 instead of
    // wrapping.
    const Case cases[] = {
        {"none", Value(), 0, 0.0f, false, ""},
        {"text with a fraction", Value("12.7"), 12, 12.7f, true, "12.7"},
        {"text with a sign and spaces", Value("  -3xyz"), -3, -3.0f, true, "  -3xyz"},
        {"text zero", Value("0"), 0, 0.0f, false, "0"},
        {"text false", Value("false"), 0, 0.0f, false, "false"},
        {"text FALSE", Value("FALSE"), 0, 0.0f, true, "FALSE"},
        {"empty text", Value(""), 0, 0.0f, true, ""},
        {"text too long for an int", Value("99999999999999999999"), 2147483647, 1e20f, true,
         "99999999999999999999"},
        {"float truncates", Value(2.9f), 2, 2.9f, true, "2.9000001"},
        {"negative float truncates", Value(-2.5), -2, -2.5f, true, "-2.5000000000000000"},
        {"huge double", Value(1e300), 2147483647, std::numeric_limits<float>::infinity(), true, nullptr},
        {"int", Value(-5), -5, -5.0f, true, "-5"},
        {"zero int", Value(0), 0, 0.0f, false, "0"},
        {"byte", Value(static_cast<unsigned char>(200)), 200, 200.0f, true, "200"},
        {"true", Value(true), 1, 1.0f, true, "true"},
        {"false", Value(false), 0, 0.0f, false, "false"},
        {"vector", Value(ValueVector{Value(1)}), 0, 0.0f, false, ""},
        {"map", Value(ValueMap{{"a", Value(1)}}), 0, 0.0f, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_FLOAT_EQ(c.value.asFloat(), c.asFloat);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        if (c.asString) {
            EXPECT_EQ(c.value.asString(), c.asString);
        }
    }
}

TEST(Value, ContainersOfTheWrongKindAreEmptyAndWritesToThemAreLost) {
    Value text("not a map");
    EXPECT_TRUE(text.asValueMap().empty());
    EXPECT_TRUE(text.asValueVector().empty());
    EXPECT_TRUE(text.asIntKeyMap().empty());
    // The write lands in a map that is not part of the text value, so neither its type nor its
    // content changes.
    text.asValueMap()["gold"] = Value(5);
    EXPECT_EQ(text.getType(), Value::Type::STRING);
    EXPECT_TRUE(text.asValueMap().empty());

    Value map(ValueMap{{"hero", Value(ValueMap{{"hp", Value(3)}})}});
    // On a real map the accessors return references at both levels, so this changes the nested
    // value in place.
    map.asValueMap()["hero"].asValueMap()["hp"] = Value(4);
    EXPECT_EQ(map.asValueMap().at("hero").asValueMap().at("hp").asInt(), 4);
}

TEST(Value, EqualityByKindAndContentAndCopiesAreDeep) {
    EXPECT_EQ(Value(1), Value(1));
    EXPECT_NE(Value(1), Value(1.0f));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_NE(Value(1.0f), Value(1.0));
    EXPECT_EQ(Value(), Value::Null);
    EXPECT_EQ(Value(ValueVector{Value("a"), Value(2)}), Value(ValueVector{Value("a"), Value(2)}));
    // Both hold the value 2 at 0, one as an index and one as a key; the kind alone makes them
    // unequal.
    EXPECT_NE(Value(ValueVector{Value(2)}), Value(ValueMapIntKey{{0, Value(2)}}));

    Value original(ValueMap{{"list", Value(ValueVector{Value(1)})}});
    Value copy = original;
    copy.asValueMap().at("list").asValueVector().emplace_back(2);
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 1u);
    EXPECT_NE(copy, original);
}
