#include "src/services/PlatformSettings.h"

#include "tests/support/TestEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// The configure check of an id list, run by CMake as a script: the number of ids it accepted, or
// nothing when it refused the list.
std::optional<int> idsAcceptedByTheBuild(const std::string& text, const std::string& count = "") {
    const std::string script = testing_support::TestEngine::sourcePath("src/services/PlatformSettings.cmake");
    std::string command = "cmake '-DIDS=" + text + "'";
    if (!count.empty()) command += " -DCOUNT=" + count;
    command += " -P '" + script + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    if (pclose(pipe) != 0) return std::nullopt;
    const std::size_t digits = output.find_first_of("0123456789");
    if (digits == std::string::npos) return std::nullopt;
    return std::stoi(output.substr(digits));
}

std::size_t fieldCount(const std::string& text) {
    if (text.empty()) return 0;
    std::size_t commas = 0;
    for (char c : text) commas += c == ',' ? 1 : 0;
    return commas + 1;
}

}  // namespace

// An id's place in its list is its ad index or native slot. Every list the build accepts must
// therefore be read whole by the game, each field an id in its place; a list with an empty field,
// which the game would read shifted, is refused when the build is configured.
TEST(PlatformSettingsTest, TheBuildAcceptsExactlyTheListsTheGameReadsInPlace) {
    struct Case {
        const char* text;
        std::vector<std::string> ids;  // what the game reads
        bool accepted;
    };
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}, true},
        {" a , b\t", {"a", "b"}, true},
        {"single", {"single"}, true},
        {"", {}, true},
        {"a,,b", {"a", "b"}, false},
        {"a,b,", {"a", "b"}, false},
        {",a", {"a"}, false},
        {"a, ,b", {"a", "b"}, false},
        {" ", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.text + "]");
        const std::vector<std::string> read = PlatformSettings::splitList(c.text);
        EXPECT_EQ(read, c.ids);
        const std::optional<int> accepted = idsAcceptedByTheBuild(c.text);
        EXPECT_EQ(accepted.has_value(), c.accepted);
        if (accepted) {
            EXPECT_EQ(std::size_t(*accepted), read.size());
            EXPECT_EQ(read.size(), fieldCount(c.text)) << "every field is an id in its place";
        }
    }
}

TEST(PlatformSettingsTest, TheNativeSlotsNeedTwelveIdsNoneOfThemEmpty) {
    std::string twelve = "n0";
    for (int slot = 1; slot < 12; ++slot) twelve += ",n" + std::to_string(slot);
    EXPECT_EQ(idsAcceptedByTheBuild(twelve, "12"), 12);
    EXPECT_EQ(idsAcceptedByTheBuild("n0,n1,n2", "12"), std::nullopt);
    // Twelve fields, one of them empty: eleven slots for the game, every later one moved.
    std::string withAHole = "n0,n1,,n3";
    for (int slot = 4; slot < 12; ++slot) withAHole += ",n" + std::to_string(slot);
    EXPECT_EQ(idsAcceptedByTheBuild(withAHole, "12"), std::nullopt);

    EXPECT_EQ(PlatformSettings::nativeAdUnitIds().size(), 12u);
}
