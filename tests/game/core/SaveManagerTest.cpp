/*
 * Checks SaveManager, a key-value store in an encrypted SQLite file, through its typed getters and
 * setters and by looking at the raw file. Most tests let a store go out of scope or call closeDb
 * and then open the same path again, so that they see what reached the disk. The first access
 * opens the file when init was not called or the store was closed. Further tests cover unreadable
 * files, a missing folder and a process killed while writing. Each test works in the writable
 * folder of its own harness.
 */
#include "core/SaveManager.h"

#include "engine/platform/FileUtils.h"
#include "tests/support/TestEngine.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Returns what could be read: fewer bytes for a short file and an empty string for a missing one.
// Callers pass 1 << 20 to get a whole file, which holds for files up to 1 MiB.
std::string readFileStart(const std::string& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::size_t countOccurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search goes on one character after each hit, so overlapping matches would be counted
    // too.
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
    // Refers to the read just before it. This is how a caller tells a stored value from a default
    // that happens to be equal, so it must be asked before the next read.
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
    // Integers are cut towards zero, so 2.99 gives 2 and -2.99 gives -2, and 1e12 is held at the
    // int maximum instead of overflowing.
    const Case cases[] = {
        {2147483647.0, 2147483647, 2147483647.0},
        {-5.0, -5, -5.0},
        {2.99, 2, 2.99},
        {-2.99, -2, -2.99},
        {1.239, 1, 1.24},
        {0.004, 0, 0.0},
        {1e12, std::numeric_limits<int>::max(), 1e12},
        // Two decimals as the text "%.2f" gives them, not as x * 100 rounds: an exact tie goes to
        // the even digit, and 2.675 and 1.005 lie just below the half in binary.
        {0.125, 0, 0.12},
        {2.675, 2, 2.67},
        {-0.125, 0, -0.12},
        {1.005, 1, 1.0},
    };
    SaveManager store;
    int key = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case gets a key of its own, so a write that did nothing could not pass by reading
        // the row of an earlier case.
        ASSERT_TRUE(store.writeReal("DATA", key, c.stored));
        EXPECT_EQ(store.getInt(key, -1), c.asInt);
        // An exact comparison on purpose: 1.239 must come back as the very double that the literal
        // 1.24 names.
        EXPECT_EQ(store.getDouble(key, -1.0), c.asDouble);
        ++key;
    }
    store.setInt(SaveKey::GEM, 2147483647);
    EXPECT_EQ(store.getInt(SaveKey::GEM, 0), 2147483647);
    store.setInt(SaveKey::GEM, -5);
    EXPECT_EQ(store.getInt(SaveKey::GEM, 0), -5);
}

TEST_F(SaveManagerTest, NotANumberIsStoredAsNoValueAndReadsAsTheDefault) {
    SaveManager store;
    // SQLite keeps a NaN as NULL, so the write succeeds and yet the read finds no number and falls
    // back to its default.
    EXPECT_TRUE(store.writeReal("DATA", 40, std::nan("")));
    EXPECT_EQ(store.getInt(40, 12), 12);
    EXPECT_TRUE(store.isMissing());
}

TEST_F(SaveManagerTest, TextsAreStoredUnchangedUnderSaveKeysAndRawKeys) {
    SaveManager store;
    // The quotes and the semicolon would end the statement if the text were pasted into the SQL,
    // so it has to be passed as data.
    const std::string text = "it's \"quoted\"; DROP TABLE DATA; -- Tiếng Việt";
    store.setString(SaveKey::OWNED_PACKS, text);
    // This gives 305, passed as a plain int where the other calls use a SaveKey.
    const int stageKey = 100 + 100 * 2 + 5;
    store.setString(stageKey, "{\"token\":3}");
    EXPECT_EQ(store.getString(SaveKey::OWNED_PACKS), text);
    EXPECT_EQ(store.getString(stageKey), "{\"token\":3}");
    // An empty text is a stored value: the default must not replace it, and the read does not
    // count as missing.
    store.setString(SaveKey::OWNED_PACKS, "");
    EXPECT_EQ(store.getString(SaveKey::OWNED_PACKS, "default"), "");
    EXPECT_FALSE(store.isMissing());
}

TEST_F(SaveManagerTest, IntegerListsRoundTripAsFourBytesEach) {
    SaveManager store;
    store.setIntVec(SaveKey::SKILL_LEVELS, {3, -1, 2147483647});
    EXPECT_EQ(store.getIntVec(SaveKey::SKILL_LEVELS), (std::vector<int>{3, -1, 2147483647}));

    // An empty list and an absent one both read as empty; isMissing is what separates them.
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
        // The inner block ends the writer's life, so that the file is closed before its bytes are
        // examined.
        SaveManager writer;
        writer.init();
        writer.setInt(SaveKey::GOLD, 4321);
        writer.setString(SaveKey::MASK, "fox mask");
        writer.setIntVec(SaveKey::SKILL_LEVELS, {1, 2, 3, 4});
    }
    const std::string header = readFileStart(path(), 16);
    ASSERT_EQ(header.size(), 16u);
    // A plain SQLite file begins with these 16 bytes. The length is given because the last one is
    // a zero, which would otherwise end the text early.
    EXPECT_NE(header, std::string("SQLite format 3\0", 16));
    const std::string whole = readFileStart(path(), 1 << 20);
    // The header alone could differ while the content stayed readable, so a stored text is
    // searched for as well.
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
    // Closing does not end the use of the store: the read that follows opens the file again and
    // must find the row on disk.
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
    // Creating the tables a second time must leave the existing ones, with their rows, as they
    // are.
    second.createTables(SaveManager::getTableNames());
    EXPECT_EQ(second.getInt(SaveKey::HIGHEST_LEVEL, 0), 17);
}

TEST_F(SaveManagerTest, UnreadableFileIsKeptAsideAndTheRunGoesOnWithAFreshStore) {
    // Three ways a file can be there and unreadable: keyed by another build (here: no key at all),
    // not a database, or damaged in one of its pages.
    auto writtenUnkeyed = [this] {
        SaveManager plain(path(), false);
        plain.setInt(SaveKey::GOLD, 5);
    };
    auto notADatabase = [this] { std::ofstream(path(), std::ios::binary) << std::string(5000, 'x'); };
    auto damaged = [this] {
        {
            // The 300 texts of 200 bytes make at least 60000 bytes, so offset 20000 lies well
            // inside the file. The store is closed before the bytes are overwritten, so it cannot
            // write the page back.
            SaveManager writer;
            for (int key = 100; key < 400; ++key) writer.setString(key, std::string(200, 'a'));
        }
        std::fstream file(path(), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(20000);
        file << std::string(64, '\x55');
    };
    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"another key", writtenUnkeyed}, {"not a database", notADatabase}, {"a damaged page", damaged}};

    for (const auto& [what, makeUnreadable] : cases) {
        SCOPED_TRACE(what);
        // The folder is emptied for each case, since files kept aside in the round before would
        // shift the numbers expected below.
        std::filesystem::remove_all(harness.writablePath());
        std::filesystem::create_directories(harness.writablePath());
        makeUnreadable();
        // Taken before a store opens the file, so that the copy kept aside can be compared byte
        // for byte.
        const std::string unreadableBytes = readFileStart(path(), 1 << 20);
        // A file kept from an earlier run is never overwritten.
        std::ofstream(path() + ".unreadable-1") << "kept earlier";

        testing::internal::CaptureStderr();
        {
            SaveManager store;
            store.init();
            EXPECT_EQ(store.getInt(SaveKey::GOLD, -1), -1);
            store.setInt(SaveKey::GOLD, 999);
            store.setString(SaveKey::WEAPON, "kunai");
            EXPECT_EQ(store.getInt(SaveKey::GOLD, -1), 999);
        }
        const std::string log = testing::internal::GetCapturedStderr();
        // Several reads and writes follow the failed open, yet the problem is reported a single
        // time, with the name of the file that was kept.
        EXPECT_EQ(countOccurrences(log, "Save store:"), 1u) << log;
        EXPECT_NE(log.find("data.db.unreadable-2"), std::string::npos) << log;

        EXPECT_EQ(readFileStart(path() + ".unreadable-1", 100), "kept earlier");
        // Number 1 was taken, so the next free number is used, and the content is unchanged.
        EXPECT_EQ(readFileStart(path() + ".unreadable-2", 1 << 20), unreadableBytes);
        EXPECT_FALSE(std::filesystem::exists(path() + ".unreadable-3"));

        // The run's progress is in the fresh store, and stays there.
        SaveManager reopened;
        reopened.init();
        EXPECT_EQ(reopened.getInt(SaveKey::GOLD, -1), 999);
        EXPECT_EQ(reopened.getString(SaveKey::WEAPON), "kunai");
    }
    // What was kept is still the player's file, readable the way it was written.
    std::filesystem::remove_all(harness.writablePath());
    std::filesystem::create_directories(harness.writablePath());
    writtenUnkeyed();
    testing::internal::CaptureStderr();
    // The temporary store opens the file, sets it aside and closes at the end of the statement.
    // Nothing was kept in this folder before, so the number is 1. The captured log is dropped to
    // keep the test output quiet.
    EXPECT_EQ(SaveManager().getInt(SaveKey::GOLD, -1), -1);
    testing::internal::GetCapturedStderr();
    SaveManager kept(path() + ".unreadable-1", false);
    EXPECT_EQ(kept.getInt(SaveKey::GOLD, -1), 5);
}

TEST_F(SaveManagerTest, WritesGoThroughTheWriteAheadLogAndCloseIntoTheFile) {
    SaveManager store;
    store.init();
    store.setInt(SaveKey::GOLD, 12);
    // The "-wal" file beside the database shows the log mode is on. When the last connection
    // closes, SQLite moves the log into the main file and deletes it.
    EXPECT_TRUE(std::filesystem::exists(path() + "-wal"));
    store.closeDb();
    EXPECT_FALSE(std::filesystem::exists(path() + "-wal"));
    EXPECT_EQ(store.getInt(SaveKey::GOLD, 0), 12);
    // Reopened, it is in the same mode again.
    store.setInt(SaveKey::GOLD, 13);
    EXPECT_TRUE(std::filesystem::exists(path() + "-wal"));
}

// A child process writes increasing amounts and reports each write that returned; it is killed at
// a random moment. Whatever was reported must be in the file when it is opened again.
TEST_F(SaveManagerTest, AReturnedWriteSurvivesAKilledProcess) {
    // A fixed seed repeats the same report counts in each run, although the exact moment of the
    // kill still varies.
    std::mt19937 random(20240611);
    // Carried over from round to round, so the amounts keep growing and an old value left in the
    // file cannot pass for a new one.
    int lastReported = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        int reports[2];
        ASSERT_EQ(pipe(reports), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(reports[0]);
            // Lets the kernel kill the child if the test process dies first; otherwise it would go
            // on writing with nobody to stop it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            SaveManager store(path(), true);
            for (int value = lastReported + 1; value < lastReported + 1000000; ++value) {
                store.setInt(SaveKey::GOLD, value);
                store.setString(SaveKey::WEAPON, std::to_string(value));
                // The report is sent after both writes have returned, so a reported value vouches
                // for the gold and the weapon alike. Writes as small as one int go through a pipe
                // whole, so the parent never reads half a value.
                if (write(reports[1], &value, sizeof(value)) != sizeof(value)) break;
            }
            // Ends the child at once, without running the fixture's teardown or the remaining
            // tests a second time in the copied process.
            _exit(0);
        }
        // The parent must give up its own write end, or the draining loop below would never see
        // the end of the pipe and would block.
        close(reports[1]);
        // Kill it after a random number of reports, somewhere inside a later write.
        const int reportsBeforeKill = std::uniform_int_distribution<int>(1, 300)(random);
        int value = 0;
        for (int seen = 0;
             seen < reportsBeforeKill && read(reports[0], &value, sizeof(value)) == sizeof(value); ++seen) {
            lastReported = value;
        }
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child to be gone makes sure that it sends no more reports and that no
        // second process has the database open.
        waitpid(child, &status, 0);
        // Reports still in the pipe were returned writes too.
        while (read(reports[0], &value, sizeof(value)) == sizeof(value)) lastReported = value;
        close(reports[0]);
        ASSERT_GT(lastReported, 0);

        SaveManager reopened(path(), true);
        const int stored = reopened.getInt(SaveKey::GOLD, -1);
        // The stored amount may be ahead of the reports: a kill after the write of 51 but before
        // its report leaves 50 reported and 51 stored. It must not be behind.
        EXPECT_GE(stored, lastReported);
        EXPECT_GE(std::stoi(reopened.getString(SaveKey::WEAPON, "-1")), lastReported);
        // Continues from the larger number, so the next child starts above whatever the file
        // already holds.
        lastReported = std::max(lastReported, stored);
    }
}

TEST_F(SaveManagerTest, MissingFolderGivesDefaultsAndLogsOnce) {
    testing::internal::CaptureStderr();
    SaveManager store(harness.writablePath() + "no/such/folder/data.db", true);
    // The file cannot be opened, so this write is lost without an exception, and the read below
    // gives its own default of 8 and not 3.
    store.setInt(SaveKey::GOLD, 3);
    EXPECT_EQ(store.getInt(SaveKey::GOLD, 8), 8);
    EXPECT_FALSE(store.isOpen());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOccurrences(log, "Save store:"), 1u) << log;
}

TEST_F(SaveManagerTest, UnsafeTableNamesAreRefused) {
    SaveManager store;
    // A table name cannot be bound as an SQL parameter and has to become part of the statement
    // text, so names with other characters are turned away before any SQL runs.
    EXPECT_FALSE(store.writeText("DATA; DROP TABLE DATA", 1, "x"));
    EXPECT_EQ(store.readText("DATA\"--", 1, "default"), "default");
    // A normal write afterwards shows that the table still exists and that the store goes on
    // working after a refusal.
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
    // The store notices the new folder at the next access and opens a file there. That file is
    // new, so the 4 bombs of the first folder must not show.
    EXPECT_EQ(shared->getInt(SaveKey::BOMBS, 0), 0);
    EXPECT_EQ(shared->getDatabasePath(), otherFolder + "data.db");
    // The shared store outlives this test, so it is closed here and does not keep a file open in
    // the test's folder.
    shared->closeDb();
}

}  // namespace
