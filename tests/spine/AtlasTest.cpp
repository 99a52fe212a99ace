/*
 * Checks how atlas text turns into pages and regions, what stands in for missing or damaged parts,
 * and how the result feeds a skeleton node. The parsing tests pass text straight in, with a
 * recording loader or none, so that no image is needed; the others write files under a test
 * engine's resource root and load through the engine's texture cache. Where a test uses a
 * TestEngine, it is the first local, so it is destroyed after the atlases and images that were
 * made with it.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/textures/TextureCache.h"
#include "spine/Atlas.h"
#include "spine/AtlasAttachmentLoader.h"
#include "spine/SkeletonAnimation.h"
#include "tests/spine/TestSkeleton.h"
#include "tests/support/TestEngine.h"

using spine::Atlas;

namespace {

// Notes each path asked for and hands back no texture, so parsing can be checked with no image on
// disk. With a null texture, a page's size can come only from its size line.
class CountingLoader : public spine::TextureLoader {
public:
    engine::Texture2D* loadPage(const std::string& imagePath) override {
        paths.push_back(imagePath);
        return nullptr;
    }
    std::vector<std::string> paths;
};

TEST(AtlasTest, ReadsRegionsInBothLayouts) {
    testing_support::TestEngine engine;
    const char* const layouts[] = {
        // Older: xy / size / orig / offset, rotate as a flag, a leading blank line.
        "\nhero.png\nsize: 64,32\nformat: RGBA8888\n"
        "arm\n  rotate: true\n  xy: 4, 6\n  size: 10, 20\n  orig: 12, 24\n  offset: 1, 2\n  index: -1\n"
        "\nfx.png\nsize: 16,16\nspark\n  xy: 0, 0\n  size: 16, 16\n",
        // Newer: bounds / offsets, rotate in degrees, unindented settings.
        "hero.png\nsize:64,32\nfilter:Linear,Linear\n"
        "arm\nbounds:4,6,10,20\noffsets:1,2,12,24\nrotate:90\n"
        "\nfx.png\nsize:16,16\nspark\nbounds:0,0,16,16\n",
    };
    // Both layouts describe the same atlas, so a single set of expectations has to hold for each.
    for (const char* text : layouts) {
        CountingLoader loader;
        auto atlas = Atlas::createFromText(text, "anims/", &loader);
        ASSERT_NE(atlas, nullptr);
        // The directory argument is put in front of each page's name. Comparing the whole list
        // also catches a page loaded twice or out of order.
        EXPECT_EQ(loader.paths, (std::vector<std::string>{"anims/hero.png", "anims/fx.png"}));
        ASSERT_EQ(atlas->getPages().size(), 2u);
        EXPECT_EQ(atlas->getPages()[0].size, engine::Size(64, 32));
        const spine::AtlasRegion* arm = atlas->findRegion("arm");
        ASSERT_NE(arm, nullptr);
        EXPECT_EQ(arm->pageIndex, 0);
        // The older text builds this from two lines, xy 4, 6 and size 10, 20; the newer one gives
        // the same four numbers in a single bounds line.
        EXPECT_EQ(arm->packedRect, engine::Rect(4, 6, 10, 20));
        EXPECT_TRUE(arm->rotated);
        EXPECT_EQ(arm->offset, engine::Vec2(1, 2));
        // In the newer layout offsets:1,2,12,24 holds both values: the first pair is the offset,
        // the second the original size.
        EXPECT_EQ(arm->originalSize, engine::Size(12, 24));
        const spine::AtlasRegion* spark = atlas->findRegion("spark");
        ASSERT_NE(spark, nullptr);
        EXPECT_EQ(spark->pageIndex, 1);
        EXPECT_FALSE(spark->rotated);
        EXPECT_EQ(spark->originalSize, engine::Size(16, 16));  // unpacked: the packed size
        EXPECT_EQ(atlas->findRegion("leg"), nullptr);
    }
}

TEST(AtlasTest, PagesComeFromTheEngineTextureCache) {
    testing_support::TestEngine engine;
    engine.writePng("anims/hero.png", 128, 64);
    engine.writeResource("anims/hero.atlas", "hero.png\nbody\n  xy: 0, 0\n  size: 8, 8\n");
    spine::EngineTextureLoader loader;
    auto atlas = Atlas::createFromFile("anims/hero.atlas", &loader);
    ASSERT_NE(atlas, nullptr);
    const spine::AtlasPage& page = atlas->getPages()[0];
    ASSERT_NE(page.texture, nullptr);
    // The page name is looked up beside the atlas file, and the key is the full path. Comparing
    // pointers shows that the page shares the cached texture instead of owning a second one.
    EXPECT_EQ(page.texture.get(), engine::Director::getInstance()->getTextureCache()->getTextureForKey(
                                      engine.resourceRoot() + "anims/hero.png"));
    EXPECT_EQ(page.size, engine::Size(128, 64));  // no size line: the image's own

    // Regions resolved through the loader hold the texture even after the cache lets it go.
    spine::AtlasAttachmentLoader attachments(atlas.get());
    spine::RegionImage missing;
    // A failed lookup still writes the region's name into the image, so the caller can tell what
    // was wanted.
    EXPECT_FALSE(attachments.resolve("tail", missing));
    EXPECT_FALSE(missing.resolved);
    EXPECT_EQ(missing.regionName, "tail");
    spine::RegionImage image;
    ASSERT_TRUE(attachments.resolve("body", image));
    // The cache is emptied and the atlas destroyed before the texture is read, so `image` must
    // hold a reference of its own for the next lines to work.
    engine::Director::getInstance()->getTextureCache()->removeAllTextures();
    atlas.reset();
    ASSERT_NE(image.texture, nullptr);
    EXPECT_EQ(image.texture->getPixelsWide(), 128);
}

TEST(AtlasTest, MissingFilesAndImages) {
    testing_support::TestEngine engine;
    spine::EngineTextureLoader loader;
    EXPECT_EQ(Atlas::createFromFile("anims/none.atlas", &loader), nullptr);
    // Text without a single page gives null, not an empty atlas, so callers have just one failure
    // to test for.
    EXPECT_EQ(Atlas::createFromText("", "", &loader), nullptr);
    EXPECT_EQ(Atlas::createFromText("\n\n", "", &loader), nullptr);
    // An atlas whose image is missing still knows its regions (drawn as placeholders).
    engine.writeResource("anims/lost.atlas", "lost.png\nsize: 32,32\nbody\n  xy: 0, 0\n  size: 8, 8\n");
    auto atlas = Atlas::createFromFile("anims/lost.atlas", &loader);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getPages()[0].texture, nullptr);
    EXPECT_NE(atlas->findRegion("body"), nullptr);
    // Damaged numbers read as 0 rather than stopping the load.
    auto damaged = Atlas::createFromText("a.png\nr\n  xy: x, 3\n  size: -4, 5\n", "", nullptr);
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->findRegion("r")->packedRect, engine::Rect(0, 3, 0, 5));
}

TEST(AtlasTest, NumbersBeyondWhatARegionHoldsReadAsNone) {
    struct Case {
        const char* settings;
        engine::Rect rect;
        int index;
    };
    // Rectangle numbers that are not finite become 0: 1e39 is past the largest float, about
    // 3.4e38, yet the 8 next to it is kept. An index too large or too small for an int becomes -1,
    // nan becomes 0, and 12.7 loses its fraction.
    const Case cases[] = {
        {"  xy: inf, nan\n  size: 1e39, 8\n  index: 3\n", engine::Rect(0, 0, 0, 8), 3},
        {"  bounds: -inf, 2, 4, infinity\n  index: 6666666661\n", engine::Rect(0, 2, 4, 0), -1},
        {"  index: -1e30\n", engine::Rect(), -1},
        {"  index: nan\n", engine::Rect(), 0},
        {"  index: 12.7\n", engine::Rect(), 12},
    };
    for (const Case& c : cases) {
        auto atlas = Atlas::createFromText(std::string("a.png\nr\n") + c.settings, "", nullptr);
        ASSERT_NE(atlas, nullptr) << c.settings;
        EXPECT_EQ(atlas->findRegion("r")->packedRect, c.rect) << c.settings;
        EXPECT_EQ(atlas->findRegion("r")->index, c.index) << c.settings;
    }
    // The skeleton input (atlas, NUL, skeleton) that once took an index beyond an int.
    const std::string kept = testing_support::TestEngine::readSourceFile(
        "tests/spine/fixtures/fuzz/skeleton/atlas-index-beyond-int");
    // Only the part before the first NUL is atlas text; the skeleton after it is not needed here.
    auto atlas = Atlas::createFromText(kept.substr(0, kept.find('\0')), "", nullptr);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->findRegion("s")->index, -1);
}

TEST(AtlasTest, NodeFromSkeletonAndAtlasFiles) {
    testing_support::TestEngine engine;
    engine.writeResource("anims/hero.json", spine_test::kTestSkeletonJson);
    engine.writeResource("anims/hero.atlas", spine_test::kTestAtlas);
    spine::SkeletonAnimation* node =
        spine::SkeletonAnimation::createWithJsonFile("anims/hero.json", "anims/hero.atlas", 2.0f);
    ASSERT_NE(node, nullptr);
    // The 2.0f passed to the factory scales lengths, so the arm's x of 40 becomes 80.
    EXPECT_FLOAT_EQ(node->findBone("arm")->getWorldX(), 80.0f);
    const auto* body = static_cast<const spine::RegionAttachment*>(node->findSlot("body")->getAttachment());
    EXPECT_TRUE(body->image.resolved);
    EXPECT_EQ(spine::SkeletonAnimation::createWithJsonFile("anims/none.json", "anims/hero.atlas"), nullptr);
    EXPECT_EQ(spine::SkeletonAnimation::createWithData(nullptr), nullptr);
}

}  // namespace
