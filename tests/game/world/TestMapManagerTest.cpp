/*
 * Runs the test map manager against a storage bucket that is a local folder and a remote config
 * written by the test. Each launch reads the limit and the mapping, compares the bucket's
 * checksums with the stored ones and downloads what changed into the writable path. The cases then
 * look at the served paths, the files on disk and the values in UserDefault. Files and settings
 * outlive a manager within a test, so a second launch() behaves as a restart of the game with the
 * same storage.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "src/services/PlatformSettings.h"
#include "tests/game/services/ServicesFixture.h"
#include "world/TestMapManager.h"

namespace {

class TestMapManagerTest : public ServicesTest {
protected:
    void SetUp() override { FireUtils::init(); }

    std::string bucketFolder() const { return cloud::storage::Storage::localFolderForUrl(PlatformSettings::storageBucket()); }
    // The path is joined to the bucket folder without adding a slash. A failed ASSERT returns from
    // this helper and not from the calling test, which would run on with the file absent.
    void putInBucket(const std::string& path, const std::string& content) {
        const std::string file = bucketFolder() + path;
        engine::FileUtils::getInstance().createDirectory(file.substr(0, file.rfind('/')));
        ASSERT_TRUE(engine::FileUtils::getInstance().writeStringToFile(content, file));
    }
    void removeFromBucket(const std::string& path) { engine::FileUtils::getInstance().removeFile(bucketFolder() + path); }
    std::string local(const std::string& name) const {
        return engine::FileUtils::getInstance().getStringFromFile(engine.writablePath() + name);
    }
    // A fresh launch: a new manager reads the remote key and the bucket.
    std::unique_ptr<TestMapManager> launch(const std::string& config) {
        // The value goes into the JSON text unescaped, so it must hold no quote or backslash. It
        // is written before the reset and init below, so that the new fetch finds it.
        writeRemoteConfig("{\"test_map_config\": \"" + config + "\"}");
        FireUtils::resetForTesting();
        FireUtils::init();
        settle();  // the fetched values are active before the launch reads them
        auto manager = std::make_unique<TestMapManager>();
        manager->init();
        // init() leaves the bucket's answers pending. Settling lets the checksums and then the
        // downloads arrive, so callers get a manager whose files are already in place.
        settle(6);
        return manager;
    }
    void bucketWithForest() {
        // Nine entries leave three keys. "1_2" names no file, "1_3;a;b" has a part too many,
        // "../1" is no stage key, and "../../secret" and "with space" are no plain file names. The
        // second 3_1 replaces the first, which is why cave.tmx need not exist in the bucket.
        putInBucket("test_maps.json", R"({"version": 4, "mapping": [
            "1_1;forest", "2_3;forest", "1_2", "1_3;a;b", "../1;evil", "1_4;../../secret", "1_5;with space",
            "3_1;cave", "3_1;cave_b"]})");
        putInBucket("forest.tmx", "<map/>");
        putInBucket("cave_b.tmx", "<map cave=\"b\"/>");
    }
    engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }
};

TEST_F(TestMapManagerTest, OffUnlessTheRemoteKeyAsksForIt) {
    // The bucket is filled on purpose: the empty results below then come from the config and not
    // from a lack of maps.
    bucketWithForest();
    for (const char* config : {"", "-1"}) {
        auto manager = launch(config);
        EXPECT_EQ(manager->getLostLimit(), -1) << config;
        EXPECT_EQ(manager->getTestMap("1_1"), "") << config;
        EXPECT_EQ(local("test_maps.json"), "") << "nothing is requested";
    }
}

TEST_F(TestMapManagerTest, OnlyPlainStageKeysAndFileNamesBecomePaths) {
    bucketWithForest();
    auto manager = launch("0");
    EXPECT_EQ(manager->getVersion(), 4);
    EXPECT_EQ(manager->getTestMap("1_1"), engine.writablePath() + "forest.tmx");
    EXPECT_EQ(manager->getTestMap("2_3"), engine.writablePath() + "forest.tmx");
    EXPECT_EQ(manager->getTestMap("3_1"), engine.writablePath() + "cave_b.tmx");  // the later entry
    EXPECT_EQ(manager->getTestMaps().size(), 3u);
    EXPECT_EQ(local("forest.tmx"), "<map/>");
    EXPECT_EQ(local("cave_b.tmx"), "<map cave=\"b\"/>");
    EXPECT_FALSE(engine::FileUtils::getInstance().isFileExist(engine.writablePath() + "../secret.tmx"));
    EXPECT_FALSE(manager->getTestMaps().count("../1"));
    // Not downloaded again on the next launch with the same bucket.
    engine::FileUtils::getInstance().writeStringToFile("kept", engine.writablePath() + "forest.tmx");
    // The marker text survives only if nothing is written over the file, so it would reveal a
    // needless second download.
    auto again = launch("0");
    EXPECT_EQ(local("forest.tmx"), "kept");
}

TEST_F(TestMapManagerTest, LossesWithdrawAMapUntilANewVersionArrives) {
    bucketWithForest();
    // With a limit of 3 the map is still served after 0, 1 and 2 losses, and the third loss
    // withdraws it. The loop therefore asks for the map before it reports each loss.
    auto manager = launch("3");
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(manager->getTestMap("1_1"), "") << i;
        manager->setMapLost("1_1");
    }
    EXPECT_EQ(manager->getTestMap("1_1"), "");
    // The count is stored under the map name, not the stage key, and 2_3 maps to that same name.
    EXPECT_EQ(settings().getIntegerForKey("forest", -1), 3);
    manager->setMapLost("9_9");  // not mapped: nothing stored
    EXPECT_FALSE(settings().hasKey("9_9"));
    // The count comes back from UserDefault, so a restart alone does not bring the map back.
    // Changed bytes in the bucket do: the count below goes from 3 to 0.
    auto restarted = launch("3");
    EXPECT_EQ(restarted->getTestMap("1_1"), "");
    putInBucket("forest.tmx", "<map version=\"2\"/>");
    auto updated = launch("3");
    EXPECT_EQ(settings().getIntegerForKey("forest", -1), 0);
    EXPECT_EQ(updated->getTestMap("1_1"), engine.writablePath() + "forest.tmx");
    EXPECT_EQ(local("forest.tmx"), "<map version=\"2\"/>");

    auto strict = launch("-2");  // compared and downloaded, never served
    EXPECT_EQ(strict->getTestMap("1_1"), "");
}

TEST_F(TestMapManagerTest, AFailedOrCorruptDownloadNeverReplacesAGoodFile) {
    bucketWithForest();
    auto manager = launch("0");
    ASSERT_EQ(local("forest.tmx"), "<map/>");
    const std::string goodHash = settings().getStringForKey("forest.tmx", "");

    // The bucket changes between the checksum and the download: the bytes do not match it.
    putInBucket("forest.tmx", "<map version=\"3\"/>");
    // Built by hand because launch() settles straight through checksum and download, leaving no
    // gap in which to change the bucket.
    auto second = std::make_unique<TestMapManager>();
    second->init();
    cloud::flushForTesting();  // the bucket has answered with the checksums
    putInBucket("forest.tmx", "<map tampered=\"1\"/>");
    settle(6);
    EXPECT_EQ(local("forest.tmx"), "<map/>");
    // The stored checksum has to go on describing the file that is really on disk. Were it updated
    // despite the rejected download, the old file would pass for the new one.
    EXPECT_EQ(settings().getStringForKey("forest.tmx", ""), goodHash);
    EXPECT_FALSE(engine::FileUtils::getInstance().isFileExist(engine.writablePath() + "forest.tmx.download"));

    // The file vanishes between the checksum and the download.
    putInBucket("forest.tmx", "<map version=\"4\"/>");
    auto third = std::make_unique<TestMapManager>();
    third->init();
    cloud::flushForTesting();
    removeFromBucket("forest.tmx");
    settle(6);
    EXPECT_EQ(local("forest.tmx"), "<map/>");
}

TEST_F(TestMapManagerTest, AnUnreadableMappingKeepsTheMappingAndAMalformedOneEmptiesIt) {
    bucketWithForest();
    auto manager = launch("0");
    ASSERT_EQ(manager->getTestMaps().size(), 3u);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.writeStringToFile("not json", engine.writablePath() + "test_maps.json");
    // Called directly, it parses the copy in the writable path, so the bucket plays no part here.
    // Text that is not JSON leaves the three entries alone, while valid JSON whose mapping is a
    // string instead of an array clears them.
    manager->generateTestMaps();
    EXPECT_EQ(manager->getTestMaps().size(), 3u);
    files.writeStringToFile(R"({"version": 5, "mapping": "1_1;forest"})", engine.writablePath() + "test_maps.json");
    manager->generateTestMaps();
    EXPECT_TRUE(manager->getTestMaps().empty());
    settle();
}

}  // namespace
