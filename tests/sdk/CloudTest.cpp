/*
 * Checks the cloud module (app, analytics, remote configuration and storage) and the MD5 digest
 * beneath it, against files in the engine's writable folder. Tests write a file where the module
 * looks for it, get a service through an App, and compare its answers. Remote configuration
 * fetches and storage requests finish on the SDK thread, so a test must call flushForTesting
 * before it reads what a callback stored. The module's state is shared by the process and is reset
 * around each test of the fixture.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <limits>

#include "engine/platform/FileUtils.h"
#include "sdk/base/Md5.h"
#include "sdk/cloud/Analytics.h"
#include "sdk/cloud/App.h"
#include "sdk/cloud/RemoteConfig.h"
#include "sdk/cloud/SdkThread.h"
#include "sdk/cloud/Storage.h"
#include "sdk/jni/JniBridge.h"
#include "tests/support/TestEngine.h"

using namespace cloud;

namespace {

// Writes each byte as two digits, high half first: 0xd4 gives d and 4, and a byte below 16 keeps
// its leading zero.
std::string hex(const std::array<std::uint8_t, 16>& digest) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// The engine is a member, so it exists before SetUp and is destroyed after TearDown. Work that is
// still queued therefore finishes while the engine is alive.
class CloudTest : public ::testing::Test {
protected:
    void SetUp() override { resetForTesting(); }
    void TearDown() override {
        // Queued work is finished before the state it may use is reset.
        flushForTesting();
        resetForTesting();
    }
    App* createApp() {
        return App::create(AppOptions{}, sdk::jni::JniBridge::getEnv(), sdk::jni::JniBridge::getActivity());
    }
    void writeFile(const std::string& path, const std::string& content) {
        // The path must contain a slash, as the part before the last one is created as a folder. A
        // failed assertion here leaves this helper only; the test that called it goes on.
        ASSERT_TRUE(engine::FileUtils::getInstance().createDirectory(path.substr(0, path.rfind('/'))));
        ASSERT_TRUE(engine::FileUtils::getInstance().writeStringToFile(content, path));
    }

    testing_support::TestEngine engine;
};

}  // namespace

TEST(Md5, KnownDigests) {
    // Padding adds at least one byte and an eight-byte length to the text. 56 + 1 + 8 = 65 is one
    // more than a block of 64, so the last case needs a second block although its text fits into
    // one.
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        // 80 bytes: a whole block and a tail that needs a second padding block.
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
    };
    for (const auto& [text, digest] : cases) EXPECT_EQ(hex(sdk::md5(text)), digest) << text.size();
}

TEST_F(CloudTest, AppNeedsTheEnvironmentAndTheActivity) {
    EXPECT_EQ(App::create(AppOptions{}, nullptr, sdk::jni::JniBridge::getActivity()), nullptr);
    // With the first flag off no App can be created. The empty braces further down bring back the
    // default availability.
    App::setServiceAvailability({false, true, true});
    EXPECT_EQ(createApp(), nullptr);
    App::setServiceAvailability({});
    App* app = createApp();
    ASSERT_NE(app, nullptr);
    // Creating again returns the App that already exists, not a second one.
    EXPECT_EQ(createApp(), app);
    App::setServiceAvailability({true, false, false});
    // Availability is checked when a service is asked for, so an App created earlier does not
    // help.
    EXPECT_EQ(remote_config::RemoteConfig::getInstance(app), nullptr);
    EXPECT_EQ(storage::Storage::getInstance(app), nullptr);
}

TEST_F(CloudTest, AnalyticsKeepsEventsInOrderAndAppendsThemToTheLog) {
    // An event logged before initialize is dropped, which is why two events are expected below and
    // not three.
    analytics::logEvent("before_init");
    App* app = createApp();
    analytics::initialize(*app);
    const analytics::Parameter parameters[] = {
        {"b_count", std::int64_t(3)}, {"a_name", "Gold"}, {"c_value", 1.5}};
    analytics::logEvent("earn", parameters, 3);
    analytics::setUserProperty("current_level", "101");
    analytics::logEvent("plain");

    const std::vector<analytics::LoggedEvent> events = analytics::loggedEvents();
    ASSERT_EQ(events.size(), 2u);
    ASSERT_EQ(events[0].parameters.size(), 3u);
    // Parameters keep the order in which they were passed; sorted by name, a_name would come
    // first.
    EXPECT_EQ(events[0].parameters[0].first, "b_count");
    EXPECT_EQ(events[0].parameters[1].first, "a_name");
    EXPECT_EQ(events[0].parameter("c_value"), Variant(1.5));
    EXPECT_EQ(analytics::userProperties().at("current_level"), "101");

    // The log is read without a flush, so lines must be in the file by the time the logging calls
    // return. Its second line is the user property, which goes into the log in call order but is
    // not among the events.
    std::ifstream log(engine.writablePath() + analytics::kLogFileName);
    std::string first;
    std::string second;
    std::getline(log, first);
    std::getline(log, second);
    EXPECT_EQ(first, R"({"event":"earn","params":{"b_count":3,"a_name":"Gold","c_value":1.5}})");
    EXPECT_EQ(second, R"({"user_property":"current_level","value":"101"})");
}

TEST_F(CloudTest, RemoteValuesComeFromTheFileDefaultsOrNowhere) {
    using remote_config::ValueSource;
    // The file is written before the instance is first asked for, and its values are active
    // without a fetch.
    writeFile(engine.writablePath() + remote_config::RemoteConfig::kFetchFileName,
              R"({"fetched_on": "yes", "fetched_text": "abc", "both": 0, "nested": {"a": 1}})");
    remote_config::RemoteConfig* config = remote_config::RemoteConfig::getInstance(createApp());
    ASSERT_NE(config, nullptr);
    const remote_config::ConfigKeyValueVariant defaults[] = {{"both", 1}, {"default_on", 1}, {"default_off", 0}};
    config->setDefaults(defaults, 3);

    struct Case {
        const char* key;
        bool value;
        ValueSource source;
    };
    // A fetched value beats a default: both is 0 in the file and 1 in the defaults, and reads
    // false. A key found in neither place gives false with the source Static.
    const Case cases[] = {
        {"fetched_on", true, ValueSource::Remote}, {"both", false, ValueSource::Remote},
        {"default_on", true, ValueSource::Default}, {"default_off", false, ValueSource::Default},
        {"missing", false, ValueSource::Static},
    };
    for (const Case& c : cases) {
        remote_config::ValueInfo info;
        EXPECT_EQ(config->getBoolean(c.key, &info), c.value) << c.key;
        EXPECT_EQ(info.source, c.source) << c.key;
    }
    remote_config::ValueInfo info;
    // Text that is no boolean reads as false with conversionSuccessful off, which tells it from a
    // real false.
    EXPECT_FALSE(config->getBoolean("fetched_text", &info));
    EXPECT_FALSE(info.conversionSuccessful);
    // An object is returned as JSON written anew, without the blanks of the file.
    EXPECT_EQ(config->getString("nested"), R"({"a":1})");
    EXPECT_EQ(config->getString("default_on"), "1");
    EXPECT_EQ(config->getLong("fetched_text", &info), 0);
    EXPECT_FALSE(info.conversionSuccessful);
}

TEST_F(CloudTest, NumbersNoLongHoldsAreNotLongs) {
    // The fetch file that once read a number beyond 64 bits as a long, kept from the fuzzing of
    // the remote configuration.
    writeFile(
        engine.writablePath() + remote_config::RemoteConfig::kFetchFileName,
        R"({"fraction": -2.9, "edge": -9223372036854775808, "beyond": 9223372036854775808.0, "huge": 1e300,)" +
            testing_support::TestEngine::readSourceFile(
                "tests/sdk/fixtures/fuzz/remote-config/long-beyond-64-bits")
                .substr(1));
    remote_config::RemoteConfig* config = remote_config::RemoteConfig::getInstance(createApp());
    ASSERT_NE(config, nullptr);
    struct Case {
        const char* key;
        std::int64_t value;
        bool converted;
    };
    // A fraction is cut towards zero, so -2.9 gives -2. The lowest 64-bit value still converts,
    // while 9223372036854775808 is one above the highest and gives 0 with converted off.
    const Case cases[] = {
        {"fraction", -2, true}, {"edge", std::numeric_limits<std::int64_t>::min(), true},
        {"beyond", 0, false},   {"huge", 0, false},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        remote_config::ValueInfo info;
        EXPECT_EQ(config->getLong(c.key, &info), c.value) << c.key;
        EXPECT_EQ(info.conversionSuccessful, c.converted) << c.key;
        // A value that fails to convert still counts as Remote: the source tells where it was
        // found, not whether it could be used.
        EXPECT_EQ(info.source, remote_config::ValueSource::Remote) << c.key;
    }
}

TEST_F(CloudTest, AFetchFileNestedPastTheJsonLimitIsRefusedLikeBrokenText) {
    std::string deep;
    // Each round opens an object and an array, so the text goes 200000 levels deep and is never
    // closed.
    for (int i = 0; i < 100000; ++i) deep += "{\"a\":[";
    writeFile(engine.writablePath() + remote_config::RemoteConfig::kFetchFileName,
              R"({"greeting": "hi", "nested": )" + deep);
    remote_config::RemoteConfig* config = remote_config::RemoteConfig::getInstance(createApp());
    ASSERT_NE(config, nullptr);
    remote_config::ValueInfo info;
    // The greeting stands before the deep part, yet it is not kept: a refused file gives no values
    // at all.
    EXPECT_EQ(config->getString("greeting", &info), "");
    EXPECT_EQ(info.source, remote_config::ValueSource::Static);
}

TEST_F(CloudTest, FetchAndActivateReadsTheFileAgainOnTheSdkThread) {
    remote_config::RemoteConfig* config = remote_config::RemoteConfig::getInstance(createApp());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getString("greeting"), "");
    // The callbacks write these on the SDK thread, hence the atomics. They are captured by
    // reference, so the flush has to come before they go out of scope.
    std::atomic<int> completions{0};
    std::atomic<bool> onSdkThread{false};
    config->fetchAndActivate([&](bool ok) {
        EXPECT_FALSE(ok) << "no file yet";
        onSdkThread = sdkThread().isCurrentThread();
        ++completions;
    });
    flushForTesting();
    EXPECT_TRUE(onSdkThread);
    writeFile(engine.writablePath() + remote_config::RemoteConfig::kFetchFileName, R"({"greeting": "hi"})");
    // Writing the file changes nothing by itself; the new greeting becomes active through this
    // second fetch.
    config->fetchAndActivate([&](bool ok) {
        EXPECT_TRUE(ok);
        ++completions;
    });
    flushForTesting();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(config->getString("greeting"), "hi");
    // A broken file keeps what is active.
    writeFile(engine.writablePath() + remote_config::RemoteConfig::kFetchFileName, "{broken");
    // An empty callback is accepted, so the outcome is read from the value that stays active.
    config->fetchAndActivate({});
    flushForTesting();
    EXPECT_EQ(config->getString("greeting"), "hi");
}

TEST_F(CloudTest, StorageServesABucketFolder) {
    storage::Storage* store = storage::Storage::getInstance(createApp());
    ASSERT_NE(store, nullptr);
    const std::string folder = storage::Storage::localFolderForUrl("gs://sorvath-test");
    // A bucket is a folder below cloud_storage in the writable folder, named after the host part
    // of the URL.
    EXPECT_EQ(folder, engine.writablePath() + "cloud_storage/sorvath-test/");
    writeFile(folder + "maps/test_maps.json", "abc");
    writeFile(engine.writablePath() + "outside.txt", "secret");

    const storage::StorageReference root = store->getReferenceFromUrl("gs://sorvath-test");
    ASSERT_TRUE(root.isValid());
    EXPECT_FALSE(store->getReferenceFromUrl("https://example.invalid/bucket").isValid());
    // Empty parts and single dots are removed from a path.
    EXPECT_EQ(root.child("maps//./test_maps.json").fullPath(), "maps/test_maps.json");

    // The fields start at values that no successful answer gives, so a callback that never ran
    // cannot pass for one.
    struct Outcome {
        storage::Error error = storage::Error::Unknown;
        std::string md5;
        std::int64_t size = -1;
        bool onSdkThread = false;
    };
    auto metadataOf = [&](const std::string& path) {
        // The callback shares ownership of the outcome, so the outcome outlives this function
        // should the callback run late. The copy is returned after the flush, when the answer is
        // in.
        auto outcome = std::make_shared<Outcome>();
        root.child(path).getMetadata([outcome](storage::Error error, const storage::Metadata* metadata) {
            outcome->error = error;
            outcome->onSdkThread = sdkThread().isCurrentThread();
            if (metadata) {
                outcome->md5 = metadata->md5Hash();
                outcome->size = metadata->sizeBytes();
            }
        });
        flushForTesting();
        return *outcome;
    };
    const Outcome found = metadataOf("maps/test_maps.json");
    EXPECT_EQ(found.error, storage::Error::None);
    EXPECT_EQ(found.md5, "kAFQmDzST7DWlj99KOF/cg==");  // base64 of md5("abc")
    EXPECT_EQ(found.size, 3);
    EXPECT_TRUE(found.onSdkThread);
    EXPECT_EQ(metadataOf("maps/missing.json").error, storage::Error::ObjectNotFound);
    // A folder is not an object, although it exists on disk.
    EXPECT_EQ(metadataOf("maps").error, storage::Error::ObjectNotFound);
    // Two steps up from the bucket's folder lead to the writable folder, where outside.txt does
    // exist. The answer is Unauthorized rather than ObjectNotFound, so the path is turned down for
    // leaving the bucket.
    EXPECT_EQ(metadataOf("../../outside.txt").error, storage::Error::Unauthorized);
    EXPECT_EQ(metadataOf("/etc/passwd").error, storage::Error::Unauthorized);

    storage::Error downloaded = storage::Error::Unknown;
    root.child("maps/test_maps.json").getFile(engine.writablePath() + "copy.json",
                                              [&](storage::Error error, std::size_t) { downloaded = error; });
    // This starts at None, the opposite of downloaded above, so that in both cases the expected
    // value can come only from the callback.
    storage::Error missing = storage::Error::None;
    root.child("nothing.json").getFile(engine.writablePath() + "nothing.json",
                                       [&](storage::Error error, std::size_t) { missing = error; });
    flushForTesting();
    EXPECT_EQ(downloaded, storage::Error::None);
    EXPECT_EQ(engine::FileUtils::getInstance().getStringFromFile(engine.writablePath() + "copy.json"), "abc");
    EXPECT_EQ(missing, storage::Error::ObjectNotFound);
    // A download that fails leaves no empty file behind at its target.
    EXPECT_FALSE(engine::FileUtils::getInstance().isFileExist(engine.writablePath() + "nothing.json"));
}
