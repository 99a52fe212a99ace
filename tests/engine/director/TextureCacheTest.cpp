/*
 * Checks how the texture cache loads, shares and forgets images. Asynchronous requests answer
 * through a callback on a later frame, with null for a missing file, while direct requests return
 * the texture at once. The cache identifies a texture by the file that the lookup finds for a
 * name, so the same name can give another texture when files or search paths change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/TestEngine.h"

using namespace engine;

TEST(TextureCache, AsyncAddsCompleteLaterOnTheEngineThreadNullForMissingFiles) {
    testing_support::TestEngine engine;
    engine.writePng("images/hero.png", 64, 32);
    TextureCache* cache = Director::getInstance()->getTextureCache();
    std::vector<std::string> results;
    // Builds a callback that notes the name with the texture's width, or with null. It refers to
    // the shared list, which must outlive the pending requests.
    auto record = [&](const char* name) {
        return [&results, name](Texture2D* texture) {
            results.push_back(std::string(name) +
                              (texture ? " " + std::to_string(texture->getPixelsWide()) : " null"));
        };
    };
    cache->addImageAsync("images/hero.png", record("hero"));
    cache->addImageAsync("images/missing.png", record("missing"));
    EXPECT_TRUE(results.empty());
    engine.runBackgroundTasks();
    EXPECT_EQ(results, (std::vector<std::string>{"hero 64", "missing null"}));

    // Already cached: still later, never inside the call.
    results.clear();
    cache->addImageAsync("images/hero.png", record("cached"));
    EXPECT_TRUE(results.empty());
    // A tick is enough this time: a cached image needs no background work, only a later frame for
    // its callback.
    engine.tick();
    EXPECT_EQ(results, (std::vector<std::string>{"cached 64"}));
}

TEST(TextureCache, EmptyingTheCacheKeepsTexturesInUse) {
    testing_support::TestEngine engine;
    engine.writePng("images/tiles.png", 128, 256);
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // This reference keeps the texture alive once the cache lets go of its own; a raw pointer
    // would not survive the emptying below.
    RefPtr<Texture2D> inUse = cache->addImage("images/tiles.png");
    ASSERT_TRUE(inUse);
    EXPECT_EQ(cache->addImage("images/tiles.png"), inUse.get());
    cache->removeAllTextures();
    engine.tick();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(inUse->getContentSize(), Size(128, 256));
    EXPECT_EQ(cache->addImage("images/missing.png"), nullptr);
    EXPECT_EQ(cache->addImage(""), nullptr);
}

// Sprites and streaks name their images; the texture a name gives follows the file lookup: a file
// that appears, a search path put in front, a file that goes.
TEST(TextureCache, ANameGivesTheTextureOfTheFileTheLookupFindsNow) {
    testing_support::TestEngine engine;
    FileUtils& files = FileUtils::getInstance();
    TextureCache* cache = Director::getInstance()->getTextureCache();
    files.addSearchPath("images");
    EXPECT_EQ(cache->addImage("hero.png"), nullptr);
    // Asked twice, so that a remembered miss would have its chance to get in the way when the file
    // appears later.
    EXPECT_EQ(cache->addImage("hero.png"), nullptr);

    engine.writePng("scratch.png", 64, 32);
    const std::string png = files.getStringFromFile("scratch.png");
    ASSERT_TRUE(files.writeStringToFile(png, engine.resourceRoot() + "images/hero.png"));
    Texture2D* normal = cache->addImage("hero.png");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->getPath(), engine.resourceRoot() + "images/hero.png");
    EXPECT_EQ(cache->addImage("hero.png"), normal);

    engine.writePng("hd/hero.png", 128, 64);
    // The flag puts this path ahead of "images", so hero.png now resolves to the larger file
    // although the earlier texture is still cached.
    files.addSearchPath("hd", true);
    Texture2D* sharper = cache->addImage("hero.png");
    ASSERT_NE(sharper, nullptr);
    EXPECT_EQ(sharper->getPath(), engine.resourceRoot() + "hd/hero.png");
    EXPECT_EQ(sharper->getPixelsWide(), 128);
    EXPECT_EQ(cache->getTextureForKey("hero.png"), sharper);

    files.removeFile(engine.resourceRoot() + "hd/hero.png");
    // With the front file gone, the lookup falls back to the first one. Its texture never left the
    // cache, so the very same object comes back.
    EXPECT_EQ(cache->addImage("hero.png"), normal);
}
