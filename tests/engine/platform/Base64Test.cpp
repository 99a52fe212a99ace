/*
 * Checks base64 decoding against a table of good and bad texts, then encodes slices of all byte
 * values and decodes them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Base64.h"

using namespace engine;

namespace {
// Built from the iterator range, so zero bytes would be kept.
std::string asText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}
}  // namespace

// A rejected text must leave the output empty, even when its first groups were good: "TWFuT" gives
// nothing, not "Man".
TEST(Base64, DecodesValidTextAndRejectsBadTextWhole) {
    struct Case {
        const char* text;
        bool valid;
        const char* decoded;
    };
    const Case cases[] = {
        {"", true, ""},          {"TWFu", true, "Man"},
        {"TWE=", true, "Ma"},    {"TQ==", true, "M"},
        {"TWE", true, "Ma"},                                              // padding left off
        {"TQ", true, "M"},       {"  TW\nFu\r\n\tTQ==  ", true, "ManM"},  // map data is wrapped and indented
        {"T", false, ""},                                                 // one character cannot hold a byte
        {"TWFuT", false, ""},    {"TW*u", false, ""},
        {"TWFu\x80", false, ""}, {"TQ==TWFu", false, ""},  // data after the padding
        {"T===", false, ""},     {"TQ=", false, ""},
        {"====", false, ""},
    };
    for (const Case& c : cases) {
        // Starts with leftover bytes, so a decode that appends or that fails without clearing the
        // output is caught.
        std::vector<std::uint8_t> out{1, 2, 3};
        EXPECT_EQ(base64::decode(c.text, out), c.valid) << c.text;
        EXPECT_EQ(asText(out), c.decoded) << c.text;
    }
}

TEST(Base64, EncodeRoundTripsEveryByteValue) {
    std::vector<std::uint8_t> bytes;
    // Counts down from 255, so the short slices begin with high bytes such as 255, 254, 253.
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<std::uint8_t>(255 - i));
    for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 256u}) {
        const std::vector<std::uint8_t> slice(bytes.begin(), bytes.begin() + length);
        const std::string text = base64::encode(slice);
        // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 =
        // 8, and 0 bytes give 0.
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(base64::decode(text), slice) << length;
    }
    EXPECT_EQ(base64::encode(std::string("Ma")), "TWE=");
}
