/*
 * Checks how command-line words become HostOptions: a full line with its options given, an empty
 * line that yields the defaults, and a table of mistakes. Each test goes through the local parse
 * helper, which hands back either the options or nothing plus an error text. The mistakes are
 * matched by a fragment of that text, so the wording around the fragment may change freely.
 */
#include "HostOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Taking the vector by value lets a test write its arguments as a braced list.
std::optional<HostOptions> parse(std::vector<std::string> arguments, std::string& error) {
    return HostOptions::parse(arguments, error);
}
}  // namespace

TEST(HostOptions, EveryOptionIsRead) {
    std::string error;
    const auto options = parse(
        {"--headless", "--fast", "--assets", "/pack", "--data", "/tmp/save", "--size", "800x480", "--seconds",
         "12.5", "--frames", "90", "--script", "s.txt", "--trace", "--screenshot", "shot.png", "--seed", "4294967295"},
        error);
    // Fatal on purpose: the lines below dereference the optional.
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_TRUE(options->fast);
    EXPECT_EQ(options->assetsFolder, "/pack");
    EXPECT_EQ(options->dataFolder, "/tmp/save/");  // the writable folder ends with a separator
    EXPECT_EQ(options->width, 800);
    EXPECT_EQ(options->height, 480);
    EXPECT_DOUBLE_EQ(options->seconds, 12.5);
    EXPECT_EQ(options->frames, 90);
    EXPECT_EQ(options->scriptFile, "s.txt");
    EXPECT_TRUE(options->trace);
    EXPECT_EQ(options->screenshotFile, "shot.png");
    // The largest seed that fits in 32 bits; one more is refused in MistakesAreNamed.
    EXPECT_EQ(options->seed, 4294967295u);
}

TEST(HostOptions, DefaultsAreAWindowOfTheDesignSizeOverTheSamplePack) {
    ::setenv("XDG_DATA_HOME", "/home/player/.data", 1);
    std::string error;
    // The data folder default is built from XDG_DATA_HOME while parsing, so the variable has to be
    // set by now and can be removed straight afterwards.
    const auto options = parse({}, error);
    ::unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->headless);
    EXPECT_EQ(options->width, 1280);
    EXPECT_EQ(options->height, 720);
    // Negative seconds and frames stand for "no limit", which is why the command line refuses
    // negative values for both.
    EXPECT_LT(options->seconds, 0.0);
    EXPECT_LT(options->frames, 0);
    EXPECT_FALSE(options->seed);  // left to the random engine's own seed
    EXPECT_EQ(options->dataFolder, "/home/player/.data/sorvath/");
    EXPECT_FALSE(options->assetsFolder.empty());
}

TEST(HostOptions, MistakesAreNamed) {
    struct Case {
        std::vector<std::string> arguments;
        const char* errorPart;
    };
    // The size cases cover a missing height, a side below 16 and a negative side. The seed cases
    // cover a negative number, 4294967296, which is one past the 32-bit range, and a number too
    // long even for 64 bits.
    const Case cases[] = {
        {{"--window"}, "unknown option \"--window\""},
        {{"--data"}, "--data needs a value"},
        {{"--assets", ""}, "--assets needs a value"},
        {{"--size", "1280"}, "--size"},
        {{"--size", "1280x"}, "--size"},
        {{"--size", "8x8"}, "16 to 16384"},
        {{"--size", "-1280x720"}, "--size"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "soon"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--frames", "-5"}, "--frames"},
        {{"--frames", "10.5"}, "--frames"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "4294967296"}, "0 to 4294967295"},
        {{"--seed", "99999999999999999999"}, "--seed"},
        {{"--seed"}, "--seed needs a value"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.arguments, error)) << c.arguments.front();
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.arguments.front() << " gave: " << error;
    }
}
