/*
 * Tests the wrapper around the cloud library: remote configuration, storage and event logging. A
 * configuration read answers directly, taking the remote value first, then the registered default,
 * then the caller's. Storage requests answer through completions that wait until settle() lets the
 * engine thread run them. Both depend on FireUtils::init() and on the services being available, so
 * the first and third tests take these away and check what remains.
 */
#include "engine/platform/FileUtils.h"
#include "src/services/PlatformSettings.h"
#include "tests/game/services/ServicesFixture.h"

namespace {

class FireUtilsTest : public ServicesTest {
protected:
    std::string bucketFolder() const { return cloud::storage::Storage::localFolderForUrl(PlatformSettings::storageBucket()); }
    // For "maps/1_1.tmx" the part before the last slash is the maps folder inside the bucket,
    // which is created before the file is written. The path is appended without a separator, so
    // the bucket folder has to end in a slash.
    void putInBucket(const std::string& path, const std::string& content) {
        const std::string file = bucketFolder() + path;
        engine::FileUtils::getInstance().createDirectory(file.substr(0, file.rfind('/')));
        ASSERT_TRUE(engine::FileUtils::getInstance().writeStringToFile(content, file));
    }
};

}  // namespace

TEST_F(FireUtilsTest, BeforeInitReadsGiveTheCallersDefaultAndStorageDoesNothing) {
    EXPECT_FALSE(FireUtils::RemoteConfig::getBool("enable_win_x_gold", false));
    EXPECT_TRUE(FireUtils::RemoteConfig::getBool("enable_win_x_gold", true));
    EXPECT_EQ(FireUtils::RemoteConfig::getString("test_map_config", ""), "");
    int completions = 0;
    // The file does exist, so the missing completions below are due to the missing init and not to
    // a missing object.
    putInBucket("test_maps.json", "{}");
    FireUtils::Storage::getMetadata("test_maps.json", [&](const cloud::storage::Metadata*) { ++completions; });
    FireUtils::Storage::getFile("test_maps.json", engine.writablePath() + "t.json", [&](bool) { ++completions; });
    settle();
    EXPECT_EQ(completions, 0);
}

TEST_F(FireUtilsTest, ReadsBySource) {
    // The text "on" has to count as true. The second value is JSON inside a JSON string: its
    // quotes are escaped in the file and come back unescaped from getString().
    writeRemoteConfig(R"({"fetched": "on", "test_map_config": "{\"1_1\":\"t\"}"})");
    FireUtils::init();
    FireUtils::RemoteConfig::setDefaults({{"registered_on", std::int64_t(1)}, {"registered_off", std::int64_t(0)},
                                          {"fetched", std::int64_t(0)}});
    struct Case {
        const char* key;
        bool callerDefault;
        bool expected;
    };
    const Case cases[] = {
        {"never_seen", true, true},     {"never_seen", false, false},   // static: the caller's default
        {"registered_on", false, true}, {"registered_off", true, false}, // default: whatever the caller says
        {"fetched", false, true},                                        // remote beats the default
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FireUtils::RemoteConfig::getBool(c.key, c.callerDefault), c.expected) << c.key;
    }
    EXPECT_EQ(FireUtils::RemoteConfig::getString("test_map_config", ""), R"({"1_1":"t"})");
    EXPECT_EQ(FireUtils::RemoteConfig::getString("never_seen", "fallback"), "fallback");
}

TEST_F(FireUtilsTest, WithoutRemoteConfigOrStorageTheServicesStaySilent) {
    // Leaves the app itself available but not remote configuration or storage.
    cloud::App::setServiceAvailability({true, false, false});
    putInBucket("test_maps.json", "{}");
    FireUtils::init();
    FireUtils::RemoteConfig::setDefaults({{"registered_on", std::int64_t(1)}});
    // The default of 1 has no effect without the service, so the caller's false comes back.
    EXPECT_FALSE(FireUtils::RemoteConfig::getBool("registered_on", false));
    int completions = 0;
    FireUtils::Storage::getMetadata("test_maps.json", [&](const cloud::storage::Metadata*) { ++completions; });
    settle();
    // With storage absent the completion is not run at all, not even with a failure, so a caller
    // cannot count on an answer in that state.
    EXPECT_EQ(completions, 0);
    FireUtils::Analytics::logEvent("level_up");
    EXPECT_EQ(cloud::analytics::loggedEvents().size(), 1u) << "analytics needs only the app";
}

TEST_F(FireUtilsTest, StorageCompletionsRunOnceOnTheEngineThread) {
    FireUtils::init();
    putInBucket("maps/1_1.tmx", "abc");
    struct Outcome {
        int calls = 0;
        bool onEngineThread = false;
        std::string md5;
        bool ok = false;
    };
    // The lambdas below write into these four locals by reference, so the locals have to live
    // until settle() has run the completions.
    Outcome found;
    Outcome missing;
    Outcome download;
    Outcome failedDownload;
    FireUtils::Storage::getMetadata("maps/1_1.tmx", [&](const cloud::storage::Metadata* metadata) {
        ++found.calls;
        found.onEngineThread = isEngineThread();
        // The pointer is null when the object does not exist. The hash is copied out here, so
        // nothing needs the metadata once the callback returns.
        if (metadata) found.md5 = metadata->md5Hash();
    });
    FireUtils::Storage::getMetadata("maps/missing.tmx", [&](const cloud::storage::Metadata* metadata) {
        ++missing.calls;
        missing.onEngineThread = isEngineThread();
        missing.ok = metadata != nullptr;
    });
    FireUtils::Storage::getFile("maps/1_1.tmx", engine.writablePath() + "1_1.tmx", [&](bool ok) {
        ++download.calls;
        download.onEngineThread = isEngineThread();
        download.ok = ok;
    });
    FireUtils::Storage::getFile("maps/missing.tmx", engine.writablePath() + "missing.tmx", [&](bool ok) {
        ++failedDownload.calls;
        failedDownload.onEngineThread = isEngineThread();
        failedDownload.ok = ok;
    });
    // Finishes the cloud library's work without running the engine thread's queue. This separates
    // the two steps: the results are there, but the completions must still wait for settle().
    cloud::flushForTesting();
    EXPECT_EQ(found.calls + missing.calls + download.calls, 0) << "not before the engine thread runs them";
    settle();
    // Failures are held to the same rule as successes: one call each, on the engine thread.
    for (const Outcome* outcome : {&found, &missing, &download, &failedDownload}) {
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_TRUE(outcome->onEngineThread);
    }
    // The MD5 of the three bytes "abc", written in Base64 and not in hexadecimal. It has to change
    // together with the content put in the bucket above.
    EXPECT_EQ(found.md5, "kAFQmDzST7DWlj99KOF/cg==");
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(download.ok);
    EXPECT_EQ(engine::FileUtils::getInstance().getStringFromFile(engine.writablePath() + "1_1.tmx"), "abc");
    EXPECT_FALSE(failedDownload.ok);
}
