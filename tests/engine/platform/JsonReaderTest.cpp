/*
 * Checks that json::parse accepts one strict JSON value, and that on a refusal it leaves a null
 * document and an error text giving the reason. Nesting is tested at the depth limit, one past it
 * and far beyond.
 */
#include "engine/platform/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// nested(3, '[', ']') gives "[[[]]]".
std::string nested(int depth, char open, char close) {
    return std::string(static_cast<std::size_t>(depth), open) +
           std::string(static_cast<std::size_t>(depth), close);
}

TEST(JsonReaderTest, ReadsStrictJsonIntoTheDocument) {
    rapidjson::Document document;
    ASSERT_TRUE(engine::json::parse(R"({"name": "Start", "elements": [{"type": 1}, 2.5, null]})", document));
    ASSERT_TRUE(document.IsObject());
    EXPECT_STREQ(document["name"].GetString(), "Start");
    ASSERT_EQ(document["elements"].Size(), 3u);
    EXPECT_EQ(document["elements"][0]["type"].GetInt(), 1);
}

// The inputs cover empty and unfinished text, a trailing comma, a second value after the first,
// and extensions some parsers allow: comments, NaN and single quotes.
TEST(JsonReaderTest, RefusesWhatIsNotOneStrictValueWithTheReason) {
    const char* const broken[] = {"", "{", "[1,]", "{\"a\": 1} {}", "// note\n{}", "[NaN]", "{'a': 1}"};
    for (const char* text : broken) {
        rapidjson::Document document;
        std::string error;
        EXPECT_FALSE(engine::json::parse(text, document, &error)) << text;
        EXPECT_NE(error.find("not valid JSON"), std::string::npos) << text << ": " << error;
        EXPECT_TRUE(document.IsNull()) << text;
    }
}

TEST(JsonReaderTest, NestingPastTheLimitIsRefusedWithoutExhaustingTheStack) {
    rapidjson::Document document;
    // Exactly kMaxDepth levels must still pass, which fixes the limit as inclusive.
    EXPECT_TRUE(engine::json::parse(nested(engine::json::kMaxDepth, '[', ']'), document));
    EXPECT_TRUE(document.IsArray());

    // Far deeper than any stack takes by recursion, closed and unclosed, arrays and objects.
    std::string members;
    // Objects need a key at each level, so this text is built by hand; it is never closed.
    for (int i = 0; i < 100000; ++i) members += "{\"a\":";
    for (const std::string& hostile : {nested(engine::json::kMaxDepth + 1, '[', ']'),
                                       nested(100000, '[', ']'), std::string(100000, '['), members}) {
        std::string error;
        // The same document is used throughout and held an array at first, so the null check shows
        // that a refused parse clears old content. The unclosed texts must also report the depth,
        // not the missing end.
        EXPECT_FALSE(engine::json::parse(hostile, document, &error));
        EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
        EXPECT_TRUE(document.IsNull());
    }
}

}  // namespace
