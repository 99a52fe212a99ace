/*
 * Checks how property list sheets become named sprite frames in the shared cache, and when those
 * frames leave it. Tests write a sheet and usually its image, load the sheet by path, then look
 * frames up by name. A sheet is accepted or refused as a whole, while a bad entry inside a good
 * sheet is dropped alone. The cache also remembers which sheets are loaded, and removing frames
 * has to keep that record in step.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "tests/engine/nodes/SheetFixtures.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using namespace testing_support;

namespace {

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    // Starts from an empty cache, since the singleton would otherwise carry frames and loaded
    // sheet names over from the test before.
    SpriteFrameCacheTest() { SpriteFrameCache::destroyInstance(); }
    ~SpriteFrameCacheTest() override { SpriteFrameCache::destroyInstance(); }
    // Asks for the instance on every call, so no reference is held across a destroyInstance.
    SpriteFrameCache& cache() { return SpriteFrameCache::getInstance(); }
    TestEngine engine;
};

TEST_F(SpriteFrameCacheTest, ReadsEveryFrameOfAFormatTwoSheetWithItsImageBesideIt) {
    writeUiSheet(engine);
    cache().addSpriteFramesWithFile("sheets/ui.plist");

    EXPECT_EQ(cache().getSpriteFrameCount(), 4u);
    EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded("sheets/ui.plist"));
    SpriteFrame* gold = cache().getSpriteFrameByName("ic_gold");
    ASSERT_NE(gold, nullptr);
    // The rectangle keeps the displayed 30 x 40 even though the frame is stored turned; isRotated
    // is what tells a reader to swap the sides.
    EXPECT_EQ(gold->getRect(), Rect(100, 0, 30, 40));
    EXPECT_TRUE(gold->isRotated());
    EXPECT_EQ(gold->getOffset(), Vec2(2, -3));
    EXPECT_EQ(gold->getOriginalSize(), Size(40, 50));
    ASSERT_NE(gold->getTexture(), nullptr);
    // The sheet names its image just "ui.png", and the name is resolved against the sheet's own
    // folder first.
    EXPECT_EQ(gold->getTexture()->getPath(), engine.resourceRoot() + "sheets/ui.png");
    // Frames of one sheet share a single texture object, which the pointer comparison shows.
    EXPECT_EQ(cache().getSpriteFrameByName("btn_play")->getTexture(), gold->getTexture());
    // Exact names only.
    EXPECT_EQ(cache().getSpriteFrameByName("ic_gold.png"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("IC_GOLD"), nullptr);
}

TEST_F(SpriteFrameCacheTest, ReadsFormatsZeroAndThreeWithAliases) {
    engine.writePng("old.png", 64, 64);
    // Format 0 gives each number under its own key, with no brace strings.
    engine.writeResource(
        "old.plist",
        plist(key("frames") + "<dict>" + key("tile") + "<dict>" + key("x") + "<integer>8</integer>" +
              key("y") + "<integer>4</integer>" + key("width") + "<integer>16</integer>" + key("height") +
              "<integer>12</integer>" + key("offsetX") + "<real>1.5</real>" + key("offsetY") +
              "<real>-1</real>" + key("originalWidth") + "<integer>-20</integer>" + key("originalHeight") +
              "<integer>14</integer>" + "</dict></dict>" + metadata(0, "old.png")));
    engine.writePng("new.png", 64, 64);
    // Format 3 uses other key names than format 2 and may list further names for a frame under
    // aliases.
    engine.writeResource(
        "new.plist", plist(key("frames") + "<dict>" + key("hero") + "<dict>" + key("textureRect") +
                           str("{{10,20},{30,40}}") + key("textureRotated") + "<true/>" +
                           key("spriteOffset") + str("{-1,2}") + key("spriteSourceSize") + str("{32,44}") +
                           key("spriteSize") + str("{30,40}") + key("aliases") + "<array>" +
                           str("hero_alias") + "</array></dict></dict>" + metadata(3, "new.png")));

    cache().addSpriteFramesWithFile("old.plist");
    cache().addSpriteFramesWithFile("new.plist");

    SpriteFrame* tile = cache().getSpriteFrameByName("tile");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getRect(), Rect(8, 4, 16, 12));
    EXPECT_EQ(tile->getOffset(), Vec2(1.5f, -1));
    EXPECT_EQ(tile->getOriginalSize(), Size(20, 14));  // negative sizes of old tools read as their magnitude
    SpriteFrame* hero = cache().getSpriteFrameByName("hero");
    ASSERT_NE(hero, nullptr);
    // Comes from textureRect, while the original size below comes from spriteSourceSize. Mixing up
    // the size keys would show, since 30 x 40 and 32 x 44 differ.
    EXPECT_EQ(hero->getRect(), Rect(10, 20, 30, 40));
    EXPECT_TRUE(hero->isRotated());
    EXPECT_EQ(hero->getOffset(), Vec2(-1, 2));
    EXPECT_EQ(hero->getOriginalSize(), Size(32, 44));
    // An alias leads to the very same frame object, not to an equal copy.
    EXPECT_EQ(cache().getSpriteFrameByName("hero_alias"), hero);
}

TEST_F(SpriteFrameCacheTest, ImageFallsBackToTheSearchPathsThenToTheSheetName) {
    // Named by the sheet but stored in a search path.
    engine.writePng("images/atlas.png", 32, 32);
    // There is no atlas.png in the sheets folder, so the lookup beside the sheet fails and goes on
    // to this path.
    FileUtils::getInstance().addSearchPath("images");
    engine.writeResource("sheets/a.plist", plist(key("frames") + "<dict>" +
                                                 frame2("a", "{{0,0},{8,8}}", false, "{0,0}", "{8,8}") +
                                                 "</dict>" + metadata(2, "atlas.png")));
    // No metadata at all (so format 0): the sheet's own name with .png.
    engine.writePng("b.png", 16, 16);
    // The offset and original size keys are left out as well, and the frame must still load.
    engine.writeResource(
        "b.plist", plist(key("frames") + "<dict>" + key("b") + "<dict>" + key("x") + "<integer>0</integer>" +
                         key("y") + "<integer>0</integer>" + key("width") + "<integer>8</integer>" +
                         key("height") + "<integer>8</integer>" + "</dict></dict>"));

    cache().addSpriteFramesWithFile("sheets/a.plist");
    cache().addSpriteFramesWithFile("b.plist");

    ASSERT_NE(cache().getSpriteFrameByName("a"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("a")->getTextureFileName(),
              engine.resourceRoot() + "images/atlas.png");
    ASSERT_NE(cache().getSpriteFrameByName("b"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("b")->getTextureFileName(), engine.resourceRoot() + "b.png");
}

TEST_F(SpriteFrameCacheTest, ExplicitImageOverridesTheSheetsOwn) {
    writeUiSheet(engine);
    engine.writePng("other.png", 512, 512);
    // The sheet's own image exists too, so the given one wins by priority and not because the
    // other was missing. The widths, 512 against 256, tell them apart.
    cache().addSpriteFramesWithFile("sheets/ui.plist", "other.png");
    ASSERT_NE(cache().getSpriteFrameByName("bar_hp"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("bar_hp")->getTexture()->getPixelsWide(), 512);
}

TEST_F(SpriteFrameCacheTest, MissingOrBadSheetsAddNothing) {
    const std::string oneFrame = frame2("f", "{{0,0},{8,8}}", false, "{0,0}", "{8,8}");
    // Each sheet breaks at a different stage: parsing, finding the frames, their type, or the
    // format number. The truncated one is cut at 120 characters, inside the entry of frame f, so
    // its dictionaries are never closed. The last one has a perfectly readable frame, yet the
    // unknown format refuses the whole sheet.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"not xml", "this is not a property list"},
        {"truncated", plist(key("frames") + "<dict>" + oneFrame).substr(0, 120)},
        {"no frames", plist(metadata(2, "x.png"))},
        {"frames not a dictionary", plist(key("frames") + "<array>" + str("f") + "</array>")},
        {"unknown format", plist(key("frames") + "<dict>" + oneFrame + "</dict>" + metadata(7, "x.png"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses one path. This works because a failed load is not recorded as loaded,
        // so the next content is read afresh.
        engine.writeResource("bad.plist", c.content);
        cache().addSpriteFramesWithFile("bad.plist");
        EXPECT_EQ(cache().getSpriteFrameCount(), 0u);
        // A refused sheet stays unloaded, so it can be loaded later once its content is good.
        EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded("bad.plist"));
    }
    cache().addSpriteFramesWithFile("missing.plist");
    cache().addSpriteFramesWithFile("");
    EXPECT_EQ(cache().getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, UnreadableFrameEntriesAreSkippedAndTheRestKept) {
    engine.writePng("s.png", 64, 64);
    // Only the first entry is whole. The others have three numbers instead of four, letters for
    // numbers, a negative width, an offset split by a semicolon, and a string where a dictionary
    // belongs. A bad offset drops the frame even though its rectangle is fine.
    engine.writeResource(
        "s.plist", plist(key("frames") + "<dict>" + frame2("good", "{{0,0},{8,8}}", false, "{0,0}", "{8,8}") +
                         frame2("short", "{{0,0},{8}}", false, "{0,0}", "{8,8}") +
                         frame2("words", "{{a,b},{c,d}}", false, "{0,0}", "{8,8}") +
                         frame2("negative", "{{0,0},{-8,8}}", false, "{0,0}", "{8,8}") +
                         frame2("bad offset", "{{0,0},{8,8}}", false, "{1;2}", "{8,8}") + key("not a dict") +
                         str("x") + "</dict>" + metadata(2, "s.png")));
    cache().addSpriteFramesWithFile("s.plist");
    EXPECT_EQ(cache().getSpriteFrameNames(), std::vector<std::string>{"good"});
}

// The size comes from the sheet's text, so layout still works without the image; only the texture
// is null.
TEST_F(SpriteFrameCacheTest, SheetWithoutItsImageStillDescribesItsFrames) {
    engine.writeResource("lost.plist", plist(key("frames") + "<dict>" +
                                             frame2("ghost", "{{4,4},{20,10}}", false, "{0,0}", "{20,10}") +
                                             "</dict>" + metadata(2, "lost.png")));
    cache().addSpriteFramesWithFile("lost.plist");
    Sprite* sprite = Sprite::createWithSpriteFrameName("ghost");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
}

TEST_F(SpriteFrameCacheTest, RemovalByFileAllOrUnusedKeepsLiveSpritesWorking) {
    writeUiSheet(engine);
    engine.writePng("solo.png", 8, 8);
    engine.writeResource("solo.plist", plist(key("frames") + "<dict>" +
                                             frame2("solo", "{{0,0},{8,8}}", false, "{0,0}", "{8,8}") +
                                             "</dict>" + metadata(2, "solo.png")));
    cache().addSpriteFramesWithFile("sheets/ui.plist");
    cache().addSpriteFramesWithFile("solo.plist");
    // Takes out the four frames this sheet brought and forgets the sheet, while solo, from another
    // file, stays.
    cache().removeSpriteFramesFromFile("sheets/ui.plist");
    EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded("sheets/ui.plist"));
    EXPECT_EQ(cache().getSpriteFrameNames(), std::vector<std::string>{"solo"});

    cache().addSpriteFramesWithFile("sheets/ui.plist");  // loads again once forgotten
    // Four frames from the sheet plus solo.
    EXPECT_EQ(cache().getSpriteFrameCount(), 5u);
    Sprite* sprite = Sprite::createWithSpriteFrameName("bar_hp");
    ASSERT_NE(sprite, nullptr);
    // The scene takes a reference, so the sprite, and through it the bar_hp frame, survives the
    // tick that follows.
    engine.scene()->addChild(sprite);
    engine.tick();  // the frames' creation references go with the frame
    // Drops the frames that nothing but the cache still holds. Without the tick before it, the
    // pending creation references would make every frame look used.
    cache().removeUnusedSpriteFrames();
    EXPECT_EQ(cache().getSpriteFrameNames(), std::vector<std::string>{"bar_hp"});  // the sprite holds it
    // Its only frame is gone, so the sheet must count as not loaded, or a later load would be
    // skipped and solo could not come back.
    EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded("solo.plist"));

    cache().removeSpriteFrames();
    engine.tick();
    EXPECT_EQ(cache().getSpriteFrameCount(), 0u);
    // Emptying the cache gives up only the cache's own references. The sprite goes on holding its
    // frame, and the texture behind it is still the 256 wide sheet image.
    ASSERT_NE(sprite->getSpriteFrame(), nullptr);
    EXPECT_EQ(sprite->getSpriteFrame()->getRect(), Rect(0, 50, 200, 20));
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 256);
}

}  // namespace
