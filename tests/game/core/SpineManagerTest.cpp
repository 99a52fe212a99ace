#include "core/SpineManager.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/TextureCache.h"
#include "spine/SkeletonAnimation.h"
#include "tests/support/TestEngine.h"

using testing_support::TestEngine;

namespace {

std::string readSource(const std::string& relativePath) {
    std::ifstream in(TestEngine::sourcePath(relativePath), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tool-made lumberjack (tests/spine/fixtures) installed under "anims", found through the
// search path the launch sets. Its atlas page is "enemies.png"; its one image region is "body".
class SpineManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().addSearchPath("anims");
        json = readSource("tests/spine/fixtures/enemy_lumberjack.json");
        ASSERT_FALSE(json.empty());
        engine.writeResource("anims/enemy_lumberjack.json", json);
        engine.writeResource("anims/enemy_lumberjack.atlas",
                             readSource("tests/spine/fixtures/enemy_lumberjack.atlas"));
        engine.writePng("anims/enemies.png", 512, 256);
    }

    // The body image's width as read: 90 px at scale 1 in the fixture.
    static float bodyWidth(const spine::SkeletonData& data) {
        const auto* body =
            static_cast<const spine::RegionAttachment*>(data.getDefaultSkin()->getAttachment(0, "body"));
        return body ? body->width : -1.0f;
    }
    static bool bodyImageResolved(const spine::SkeletonData& data) {
        const auto* body =
            static_cast<const spine::RegionAttachment*>(data.getDefaultSkin()->getAttachment(0, "body"));
        return body && body->image.resolved && body->image.texture;
    }
    void removeResource(const std::string& relativePath) {
        engine::FileUtils::getInstance().removeFile(engine.resourceRoot() + relativePath);
        engine::FileUtils::getInstance().purgeCachedEntries();
    }

    TestEngine engine;
    SpineManager manager;
    std::string json;
};

TEST_F(SpineManagerTest, SameNameAndScaleReadsOnceAndOtherScalesShareTheAtlas) {
    auto first = manager.loadSkelData("enemy_lumberjack", 1.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(bodyImageResolved(*first));
    // With the files gone, the cache still answers: nothing is read a second time.
    removeResource("anims/enemy_lumberjack.atlas");
    EXPECT_EQ(manager.loadSkelData("enemy_lumberjack", 1.0f), first);

    // Another scale reads the skeleton again (its lengths differ) over the atlas already read.
    auto half = manager.loadSkelData("enemy_lumberjack", 0.5f);
    ASSERT_NE(half, nullptr);
    EXPECT_NE(half, first);
    EXPECT_FLOAT_EQ(bodyWidth(*first), 90.0f);
    EXPECT_FLOAT_EQ(bodyWidth(*half), 45.0f);
    EXPECT_TRUE(bodyImageResolved(*half));
    EXPECT_EQ(manager.getSkeletonDataCount(), 2u);
    EXPECT_EQ(manager.getAtlasCount(), 1u);
}

TEST_F(SpineManagerTest, NewAnimBuildsNodesOverSharedData) {
    spine::SkeletonAnimation* one = manager.newAnim("enemy_lumberjack", 1.0f);
    spine::SkeletonAnimation* two = manager.newAnim("enemy_lumberjack", 1.0f);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(&one->getSkeletonData(), &two->getSkeletonData());
    EXPECT_NE(one->setAnimation(0, "attack", false), nullptr);
    EXPECT_EQ(two->getCurrent(0), nullptr);  // each node plays on its own
    // The page texture came through the engine's texture cache.
    EXPECT_NE(engine::Director::getInstance()->getTextureCache()->getTextureForKey(engine.resourceRoot() +
                                                                                   "anims/enemies.png"),
              nullptr);
}

TEST_F(SpineManagerTest, PurgeReadsAtlasAndSkeletonAgain) {
    ASSERT_NE(manager.newAnim("enemy_lumberjack", 1.0f), nullptr);
    // Changed files are only seen after a purge.
    std::string narrower = json;
    for (auto at = narrower.find("\"width\": 90.0"); at != std::string::npos;
         at = narrower.find("\"width\": 90.0")) {
        narrower.replace(at, 13, "\"width\": 70.0");
    }
    engine.writeResource("anims/enemy_lumberjack.json", narrower);
    removeResource("anims/enemy_lumberjack.atlas");
    EXPECT_FLOAT_EQ(bodyWidth(*manager.loadSkelData("enemy_lumberjack", 1.0f)), 90.0f);

    manager.purgeCache();
    EXPECT_EQ(manager.getSkeletonDataCount(), 0u);
    EXPECT_EQ(manager.getAtlasCount(), 0u);
    spine::SkeletonAnimation* node = manager.newAnim("enemy_lumberjack", 1.0f);
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(bodyWidth(node->getSkeletonData()), 70.0f);
    EXPECT_FALSE(bodyImageResolved(node->getSkeletonData()));  // the atlas is gone now
    EXPECT_EQ(manager.getAtlasCount(), 1u);
}

TEST_F(SpineManagerTest, MissingSkeletonGivesNullAndIsTriedAgainLater) {
    EXPECT_EQ(manager.loadSkelData("ghost", 1.0f), nullptr);
    EXPECT_EQ(manager.newAnim("ghost", 1.0f), nullptr);
    EXPECT_EQ(manager.getSkeletonDataCount(), 0u);
    // A file that is there now but unreadable is no better.
    engine.writeResource("anims/ghost.json", "{\"bones\": [");
    EXPECT_EQ(manager.loadSkelData("ghost", 1.0f), nullptr);
    EXPECT_EQ(manager.getSkeletonDataCount(), 0u);
    // Once it is readable it loads, even without an atlas (images are then placeholders).
    engine.writeResource("anims/ghost.json", json);
    auto data = manager.loadSkelData("ghost", 1.0f);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(bodyImageResolved(*data));
}

// A skeleton that could not be read is not read again at every request while the files stay
// what they were; each of these ways of bringing a readable file makes the next request load it.
TEST_F(SpineManagerTest, ASkeletonThatCouldNotBeReadLoadsOnceItsFileCanBe) {
    struct Case {
        const char* name;
        bool unreadableFirst;  // else missing
        std::function<void()> bring;
    };
    const std::string root = engine.resourceRoot();
    const Case cases[] = {
        {"written through the file utilities", false,
         [&] { engine::FileUtils::getInstance().writeStringToFile(json, root + "anims/ghost.json"); }},
        {"a search path that holds it", false,
         [&] {
             std::ofstream(root + "extra/ghost.json") << json;
             engine::FileUtils::getInstance().addSearchPath("extra");
         }},
        {"fixed by other means, then the cache purged", true,
         [&] {
             std::ofstream(root + "anims/ghost.json") << json;
             manager.purgeCache();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.purgeCache();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setSearchPaths({"anims"});
        files.removeFile(root + "anims/ghost.json");
        files.removeFile(root + "extra/ghost.json");
        engine.writeResource("extra/readme.txt", "");  // the folder, without the skeleton
        if (c.unreadableFirst) engine.writeResource("anims/ghost.json", "{\"bones\": [");
        EXPECT_EQ(manager.loadSkelData("ghost", 1.0f), nullptr);
        EXPECT_EQ(manager.newAnim("ghost", 1.0f), nullptr);
        c.bring();
        auto data = manager.loadSkelData("ghost", 1.0f);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(manager.loadSkelData("ghost", 1.0f), data);
        EXPECT_NE(manager.newAnim("ghost", 1.0f), nullptr);
    }
}

TEST_F(SpineManagerTest, BinaryFileIsTriedFirstAndTheJsonBesideItLoads) {
    engine.writeResource("anims/enemy_lumberjack.skel", std::string("\x00\x01\x02", 3));
    auto data = manager.loadSkelData("enemy_lumberjack", 1.0f);
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->findAnimation("attack"), nullptr);
    // A binary file alone gives nothing.
    engine.writeResource("anims/boss.skel", std::string("\x00\x01\x02", 3));
    EXPECT_EQ(manager.loadSkelData("boss", 1.0f), nullptr);
}

TEST_F(SpineManagerTest, NodesMadeBeforeAPurgeKeepWorking) {
    spine::SkeletonAnimation* node = manager.newAnim("enemy_lumberjack", 1.0f);
    ASSERT_NE(node, nullptr);
    engine.scene()->addChild(node);
    node->setAnimation(0, "attack", false);
    manager.purgeCache();
    int events = 0;
    node->setEventListener([&](spine::TrackEntry*, const spine::Event&) { ++events; });
    engine.advance(1.0f);
    EXPECT_EQ(events, 2);
    EXPECT_NE(node->findSlot("body")->getAttachment(), nullptr);
}

TEST_F(SpineManagerTest, BackgroundWorkerFillsTheCacheForTheEngineThread) {
    std::shared_ptr<spine::SkeletonData> loaded;
    std::thread worker([&] { loaded = manager.loadSkelData("enemy_lumberjack", 1.0f); });
    worker.join();
    engine.tick();  // anything the worker handed to the engine thread arrives
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(bodyImageResolved(*loaded));
    spine::SkeletonAnimation* node = manager.newAnim("enemy_lumberjack", 1.0f);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(&node->getSkeletonData(), loaded.get());
}

TEST(SpineManagerInstanceTest, OneSharedCache) {
    EXPECT_EQ(SpineManager::getInstance(), SpineManager::getInstance());
}

}  // namespace
