#include "core/SaveManager.h"

#include "engine/platform/FileUtils.h"
#include "tests/support/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string readFileStart(const std::string& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::size_t countOccurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class SaveManagerTest : public ::testing::Test {
protected:
    testing_support::TestEngine harness;
    std::string path() const { return harness.writablePath() + "data.db"; }
};

TEST_F(SaveManagerTest, FreshInstallReadsDefaultsAndCreatesTheFile) {
    SaveManager store;
    store.init();
    EXPECT_TRUE(std::ifstream(path()).good());
    EXPECT_EQ(store.getInt(SaveKey::GOLD, 150), 150);
    EXPECT_TRUE(store.isMissing());
    EXPECT_EQ(store.getString(SaveKey::WEAPON, "kunai"), "kunai");
    EXPECT_TRUE(store.getIntVec(SaveKey::SKILL_LEVELS).empty());
    EXPECT_DOUBLE_EQ(store.getDouble(SaveKey::HIGHEST_LEVEL, 1.5), 1.5);
}

TEST_F(SaveManagerTest, NumbersKeepTwoDecimalsAndReadBackTruncated) {
    struct Case {
        double stored;
        int asInt;
        double asDouble;
    };
    const Case cases[] = {
        {2147483647.0, 2147483647, 2147483647.0},
        {-5.0, -5, -5.0},
        {2.99, 2, 2.99},
        {-2.99, -2, -2.99},
        {1.239, 1, 1.24},
        {0.004, 0, 0.0},
        {1e12, std::numeric_limits<int>::max(), 1e12},
    };
    SaveManager store;
    int key = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(store.writeReal("DATA", key, c.stored));
        EXPECT_EQ(store.getInt(key, -1), c.asInt);
        EXPECT_DOUBLE_EQ(store.getDouble(key, -1.0), c.asDouble);
        ++key;
    }
    store.setInt(SaveKey::GEM, 2147483647);
    EXPECT_EQ(store.getInt(SaveKey::GEM, 0), 2147483647);
    store.setInt(SaveKey::GEM, -5);
    EXPECT_EQ(store.getInt(SaveKey::GEM, 0), -5);
}

TEST_F(SaveManagerTest, NotANumberIsStoredAsNoValueAndReadsAsTheDefault) {
    SaveManager store;
    EXPECT_TRUE(store.writeReal("DATA", 40, std::nan("")));
    EXPECT_EQ(store.getInt(40, 12), 12);
    EXPECT_TRUE(store.isMissing());
}

TEST_F(SaveManagerTest, TextsAreStoredUnchangedUnderSaveKeysAndRawKeys) {
    SaveManager store;
    const std::string text = "it's \"quoted\"; DROP TABLE DATA; -- Tiếng Việt";
    store.setString(SaveKey::OWNED_PACKS, text);
    const int stageKey = 100 + 100 * 2 + 5;
    store.setString(stageKey, "{\"token\":3}");
    EXPECT_EQ(store.getString(SaveKey::OWNED_PACKS), text);
    EXPECT_EQ(store.getString(stageKey), "{\"token\":3}");
    store.setString(SaveKey::OWNED_PACKS, "");
    EXPECT_EQ(store.getString(SaveKey::OWNED_PACKS, "default"), "");
    EXPECT_FALSE(store.isMissing());
}

TEST_F(SaveManagerTest, IntegerListsRoundTripAsFourBytesEach) {
    SaveManager store;
    store.setIntVec(SaveKey::SKILL_LEVELS, {3, -1, 2147483647});
    EXPECT_EQ(store.getIntVec(SaveKey::SKILL_LEVELS), (std::vector<int>{3, -1, 2147483647}));

    store.setIntVec(SaveKey::SKILL_LEVELS, {});
    EXPECT_TRUE(store.getIntVec(SaveKey::SKILL_LEVELS).empty());
    EXPECT_FALSE(store.isMissing());

    // 14 bytes: three whole ints, the last two bytes ignored.
    const unsigned char bytes[14] = {1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 9, 9};
    ASSERT_TRUE(store.writeBlob("DATA", 3, bytes, sizeof(bytes)));
    EXPECT_EQ(store.getIntVec(3), (std::vector<int>{1, 2, -1}));

    // Larger than the read buffer: absent, not cut off.
    const std::vector<unsigned char> oversized(SaveManager::kReadBufferSize + 1, 1);
    ASSERT_TRUE(store.writeBlob("DATA", 3, oversized.data(), oversized.size()));
    EXPECT_TRUE(store.getIntVec(3).empty());
    EXPECT_TRUE(store.isMissing());
}

TEST_F(SaveManagerTest, FileIsEncryptedAndReadsBackWithTheSameKey) {
    {
        SaveManager writer;
        writer.init();
        writer.setInt(SaveKey::GOLD, 4321);
        writer.setString(SaveKey::MASK, "fox mask");
        writer.setIntVec(SaveKey::SKILL_LEVELS, {1, 2, 3, 4});
    }
    const std::string header = readFileStart(path(), 16);
    ASSERT_EQ(header.size(), 16u);
    EXPECT_NE(header, std::string("SQLite format 3\0", 16));
    const std::string whole = readFileStart(path(), 1 << 20);
    EXPECT_EQ(whole.find("fox mask"), std::string::npos);

    SaveManager reader;
    reader.init();
    EXPECT_EQ(reader.getInt(SaveKey::GOLD, 0), 4321);
    EXPECT_EQ(reader.getString(SaveKey::MASK), "fox mask");
    EXPECT_EQ(reader.getIntVec(SaveKey::SKILL_LEVELS), (std::vector<int>{1, 2, 3, 4}));

    // Without the key the same file gives nothing.
    SaveManager unkeyed(path(), false);
    EXPECT_EQ(unkeyed.getInt(SaveKey::GOLD, -1), -1);
}

TEST_F(SaveManagerTest, UnencryptedStoreWritesAPlainSqliteFile) {
    const std::string plainPath = harness.writablePath() + "plain.db";
    {
        SaveManager plain(plainPath, false);
        plain.setInt(SaveKey::GOLD, 10);
    }
    EXPECT_EQ(readFileStart(plainPath, 16), std::string("SQLite format 3\0", 16));
}

TEST_F(SaveManagerTest, FileLeftEmptyByAnInterruptedFirstLaunchStillTakesWrites) {
    std::ofstream(path()).close();  // the file exists, with no table in it
    SaveManager store;
    store.init();
    store.setInt(SaveKey::GOLD, 77);
    EXPECT_EQ(store.getInt(SaveKey::GOLD, 0), 77);
    store.closeDb();
    EXPECT_EQ(store.getInt(SaveKey::GOLD, 0), 77);
}

TEST_F(SaveManagerTest, ReopeningAnExistingFileKeepsItsRows) {
    {
        SaveManager first;
        first.init();
        first.setInt(SaveKey::HIGHEST_LEVEL, 17);
    }
    SaveManager second;
    second.init();
    second.createTables(SaveManager::getTableNames());
    EXPECT_EQ(second.getInt(SaveKey::HIGHEST_LEVEL, 0), 17);
}

TEST_F(SaveManagerTest, UnreadableFileGivesDefaultsIgnoresWritesAndLogsOnce) {
    const std::string plainPath = harness.writablePath() + "data.db";
    {
        SaveManager plain(plainPath, false);
        plain.setInt(SaveKey::GOLD, 5);
    }
    testing::internal::CaptureStderr();
    {
        SaveManager keyed;  // the game's key does not open a plain file
        keyed.init();
        EXPECT_EQ(keyed.getInt(SaveKey::GOLD, -1), -1);
        keyed.setInt(SaveKey::GOLD, 999);
        EXPECT_EQ(keyed.getString(SaveKey::WEAPON, "none"), "none");
        EXPECT_TRUE(keyed.getIntVec(SaveKey::SKILL_LEVELS).empty());
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOccurrences(log, "Save store:"), 1u) << log;

    SaveManager plain(plainPath, false);
    EXPECT_EQ(plain.getInt(SaveKey::GOLD, -1), 5);
}

TEST_F(SaveManagerTest, MissingFolderGivesDefaultsAndLogsOnce) {
    testing::internal::CaptureStderr();
    SaveManager store(harness.writablePath() + "no/such/folder/data.db", true);
    store.setInt(SaveKey::GOLD, 3);
    EXPECT_EQ(store.getInt(SaveKey::GOLD, 8), 8);
    EXPECT_FALSE(store.isOpen());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOccurrences(log, "Save store:"), 1u) << log;
}

TEST_F(SaveManagerTest, UnsafeTableNamesAreRefused) {
    SaveManager store;
    EXPECT_FALSE(store.writeText("DATA; DROP TABLE DATA", 1, "x"));
    EXPECT_EQ(store.readText("DATA\"--", 1, "default"), "default");
    store.setString(1, "kept");
    EXPECT_EQ(store.getString(1), "kept");
}

TEST_F(SaveManagerTest, SharedStoreFollowsTheWritableFolder) {
    SaveManager* shared = SaveManager::getInstance();
    shared->setInt(SaveKey::BOMBS, 4);
    EXPECT_EQ(shared->getDatabasePath(), path());

    const std::string otherFolder = harness.writablePath() + "other/";
    std::filesystem::create_directories(otherFolder);
    engine::FileUtils::getInstance().setWritablePath(otherFolder);
    EXPECT_EQ(shared->getInt(SaveKey::BOMBS, 0), 0);
    EXPECT_EQ(shared->getDatabasePath(), otherFolder + "data.db");
    shared->closeDb();
}

}  // namespace
