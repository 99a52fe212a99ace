/*
 * Checks that the key-value store keeps its contents when its singleton is destroyed and built
 * again from its file. Each test writes through one instance, drops it, then reads through the
 * next, so a value held only in memory would not pass. The tests cover the value types, unusual
 * key texts and a file that cannot be parsed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {
// The game quits and starts again: the store is read back from its file.
UserDefault& restarted() {
    // References taken from getInstance() before this call must not be used after it.
    UserDefault::destroyInstance();
    return UserDefault::getInstance();
}
}  // namespace

TEST(UserDefault, EveryTypeSurvivesARestart) {
    testing_support::TestEngine engine;
    UserDefault& store = UserDefault::getInstance();
    store.setBoolForKey("enable_hard_mode", true);
    store.setIntegerForKey("show_rate_popup", -42);
    store.setIntegerForKey("max", std::numeric_limits<int>::max());
    store.setFloatForKey("sound_vol", 0.25f);
    store.setFloatForKey("music_vol", 1.0f);
    store.setDoubleForKey("precise", 0.1);
    store.setStringForKey("game_language_2", "vi");
    store.setStringForKey("empty", "");
    store.setDoubleForKey("infinite", std::numeric_limits<double>::infinity());
    store.setIntegerForKey("deleted", 5);
    store.deleteValueForKey("deleted");

    UserDefault& again = restarted();
    // The fallback passed to each read of a stored key differs from the stored value, so a lost
    // key fails instead of passing by default.
    EXPECT_TRUE(again.getBoolForKey("enable_hard_mode", false));
    EXPECT_EQ(again.getIntegerForKey("show_rate_popup", 0), -42);
    EXPECT_EQ(again.getIntegerForKey("max", 0), std::numeric_limits<int>::max());
    EXPECT_FLOAT_EQ(again.getFloatForKey("sound_vol", 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(again.getFloatForKey("music_vol", 0.0f), 1.0f);
    // The tolerance is a few units in the last place: 0.1 cut to float precision, about
    // 0.1000000015, would fail.
    EXPECT_DOUBLE_EQ(again.getDoubleForKey("precise", 0.0), 0.1);
    EXPECT_EQ(again.getStringForKey("game_language_2", "en"), "vi");
    EXPECT_TRUE(again.hasKey("empty"));
    EXPECT_EQ(again.getStringForKey("empty", "default"), "");
    EXPECT_TRUE(std::isinf(again.getDoubleForKey("infinite", 0.0)));
    EXPECT_FALSE(again.hasKey("deleted"));
    EXPECT_EQ(again.getIntegerForKey("deleted", -1), -1);
    EXPECT_EQ(again.getIntegerForKey("never written", 17), 17);
}

TEST(UserDefault, AnyKeyTextIsItsOwnKey) {
    testing_support::TestEngine engine;
    const std::string keys[] = {
        "",
        "Tutorial3",
        "with \"quotes\" and \\backslashes\\",
        "line\nbreak\ttab",
        std::string("nul\0inside", 10),
        "ünïcödé ключ 鍵",
        "{\"looks\": \"like json\"}",
        "../../etc/passwd",
        "'; DROP TABLE settings; --",
    };
    int value = 0;
    // The keys get 1 to 9 in array order, so if two shared an entry, the later number would
    // replace the earlier one and the read-back would fail.
    for (const std::string& key : keys) UserDefault::getInstance().setIntegerForKey(key, ++value);

    UserDefault& again = restarted();
    value = 0;
    for (const std::string& key : keys) EXPECT_EQ(again.getIntegerForKey(key, -1), ++value) << key;
    // The key with an embedded NUL was built with an explicit length of 10; cut at the NUL it
    // would have been stored as this one.
    EXPECT_FALSE(again.hasKey("nul"));
}

TEST(UserDefault, AnUnreadableFileIsSetAsideNotOverwritten) {
    testing_support::TestEngine engine;
    const std::string path = UserDefault::getInstance().getFilePath();
    UserDefault::destroyInstance();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // store opens the file.
    std::ofstream(path) << "{ not json";

    UserDefault& store = UserDefault::getInstance();
    EXPECT_EQ(store.getIntegerForKey("gold", 3), 3);
    store.setIntegerForKey("gold", 10);
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt"));
    EXPECT_EQ(restarted().getIntegerForKey("gold", 0), 10);
}
