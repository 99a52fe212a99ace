/*
 * Exercises sprites end to end: how they get a picture from an image file, a texture or a named
 * sheet frame, and what they then hand to the renderer. The fixture loads one sheet into the
 * SpriteFrameCache singleton before each test, and tests look frames up there by name. Drawing is
 * checked by visiting a sprite with a RecordingRenderer and comparing the quad it captured with
 * hand-computed rectangles. The cache is process-wide state, so the fixture destroys it on both
 * sides of a test.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "tests/engine/nodes/RecordingRenderer.h"
#include "tests/engine/nodes/SheetFixtures.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using namespace testing_support;

namespace {

class SpriteTest : public ::testing::Test {
protected:
    // The order matters: the old cache goes first so that getInstance() starts without another
    // test's frames, and the sheet must be written before the plist is loaded. `engine` is a
    // member, so it is already constructed when this body runs.
    SpriteTest() {
        SpriteFrameCache::destroyInstance();
        writeUiSheet(engine);
        SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheets/ui.plist");
    }
    // A destructor body runs before the members are destroyed, so the cache is dropped while
    // `engine` still exists.
    ~SpriteTest() override { SpriteFrameCache::destroyInstance(); }

    // Visits the sprite with an identity parent transform and returns its single quad. EXPECT is
    // used because ASSERT cannot return from a non-void function; a default quad then stands in
    // when nothing was drawn, since front() on an empty vector is undefined.
    TexturedQuad drawOne(Sprite* sprite) {
        RecordingRenderer renderer;
        sprite->visit(&renderer, AffineTransform::IDENTITY);
        EXPECT_EQ(renderer.quads.size(), 1u);
        return renderer.quads.empty() ? TexturedQuad() : renderer.quads.front();
    }

    TestEngine engine;
};

TEST_F(SpriteTest, FromAFileTakesItsSizeFromTheImageHeader) {
    engine.writePng("hero.png", 48, 64);
    Sprite* sprite = Sprite::create("hero.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(48, 64));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 48, 64));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->getResourceName(), "hero.png");

    // This file exists but its content is not an image, which is a different failure from the
    // missing file below. Each failed creation must give null instead of an empty sprite.
    engine.writeResource("notes.png", "not an image at all");
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(Sprite::create("notes.png"), nullptr);
    EXPECT_EQ(Sprite::create(""), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame"), nullptr);
}

TEST_F(SpriteTest, CompressedTextureSizesComeFromTheirHeaders) {
    // A zlib-wrapped PVR (".pvr.ccz") of 128 x 64: the CCZ header, then the deflated PVR v3 header.
    const std::string ccz = std::string("CCZ!\0\0\0\2\0\0\0\0\0\0\0\x34", 16) +
                            std::string(
                                "\x78\xda\x0b\x08\x0b\x62\x66\xc0\x02\x1c\x80\xb8\x01\x88\x19\xd1"
                                "\x30\x08\x00\x00\x45\x65\x01\xc0",
                                24);
    // The literals contain zero bytes, so their lengths, 16 and 24, are passed explicitly; without
    // them the string would end at the first zero.
    engine.writeResourceBytes("hp_bar.pvr.ccz", ccz);
    Sprite* sprite = Sprite::create("hp_bar.pvr.ccz");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(128, 64));
}

TEST_F(SpriteTest, FrameNameGivesTheFrameAndTrimmedFramesSitAtTheirOffset) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("ic_gold");  // 30 x 40 of 40 x 50, offset (2, -3)
    ASSERT_NE(sprite, nullptr);
    // The content size is the untrimmed 40 x 50, so layout does not depend on how much the sheet
    // trimmed away.
    EXPECT_EQ(sprite->getContentSize(), Size(40, 50));
    // The trimmed picture is centred in the full size and then moved by its offset: x = (40 - 30)
    // / 2 + 2 = 7 and y = (50 - 40) / 2 - 3 = 2.
    EXPECT_EQ(sprite->getQuadRect(), Rect(7, 2, 30, 40));
    EXPECT_EQ(sprite->getResourceName(), "ic_gold");

    const TexturedQuad quad = drawOne(sprite);
    EXPECT_EQ(quad.texturePath, engine.resourceRoot() + "sheets/ui.png");
    EXPECT_EQ(quad.textureSize, Size(256, 128));
    // The rectangle keeps the upright 30 x 40 size although the frame is rotated in the sheet; the
    // turn is reported only through the `rotated` flag.
    EXPECT_EQ(quad.textureRect, Rect(100, 0, 30, 40));
    EXPECT_TRUE(quad.rotated);
    EXPECT_EQ(quad.quad, Rect(7, 2, 30, 40));

    // Mirroring mirrors the trim offset too.
    sprite->setFlippedX(true);
    sprite->setFlippedY(true);
    // With the offset's signs reversed, x = 5 - 2 = 3 and y = 5 + 3 = 8.
    EXPECT_EQ(sprite->getQuadRect(), Rect(3, 8, 30, 40));
    const TexturedQuad flipped = drawOne(sprite);
    EXPECT_TRUE(flipped.flipX);
    EXPECT_TRUE(flipped.flipY);
}

TEST_F(SpriteTest, TextureRectCutsThePictureAndTheContentSizeFollows) {
    engine.writePng("hp_bar.png", 300, 20);
    Sprite* bar = Sprite::create("hp_bar.png");
    ASSERT_NE(bar, nullptr);
    const float fullWidth = bar->getContentSize().width;
    // A quarter of 300 is 75. The width is read beforehand because the content size changes with
    // the rectangle.
    bar->setTextureRect(Rect(0, 0, fullWidth * 0.25f, bar->getContentSize().height));
    EXPECT_EQ(bar->getContentSize(), Size(75, 20));
    EXPECT_EQ(drawOne(bar).textureRect, Rect(0, 0, 75, 20));

    // A tile cut out of a frame: the frame's region moved by the cut.
    Sprite* tile = Sprite::createWithSpriteFrameName("btn_play");
    ASSERT_NE(tile, nullptr);
    const Rect frameRect = tile->getSpriteFrame()->getRect();
    tile->setTextureRect(Rect(frameRect.origin + Vec2(32, 0), Size(32, 32)));
    EXPECT_EQ(tile->getContentSize(), Size(32, 32));
    EXPECT_EQ(tile->getTextureRect(), Rect(32, 0, 32, 32));

    // Nothing is drawn for an empty rectangle.
    bar->setTextureRect(Rect(0, 0, 0, 20));
    // drawOne() expects exactly one quad, so this case visits the sprite directly. A zero width is
    // enough to draw nothing, even with a height of 20.
    RecordingRenderer renderer;
    bar->visit(&renderer, AffineTransform::IDENTITY);
    EXPECT_TRUE(renderer.quads.empty());
}

TEST_F(SpriteTest, SettingAFrameByNameSwitchesPictureAndAMissingNameChangesNothing) {
    Sprite* icon = Sprite::createWithSpriteFrameName("btn_play");
    ASSERT_NE(icon, nullptr);
    SpriteFrame* diamond = SpriteFrameCache::getInstance().getSpriteFrameByName("ic_diamond");
    EXPECT_FALSE(icon->isFrameDisplayed(diamond));

    icon->setSpriteFrame("ic_diamond");
    EXPECT_TRUE(icon->isFrameDisplayed(diamond));
    EXPECT_EQ(icon->getContentSize(), Size(16, 16));
    EXPECT_EQ(icon->getResourceName(), "ic_diamond");

    icon->setSpriteFrame("no_such_frame");
    // The cast selects the SpriteFrame pointer overload explicitly. Like the unknown name above,
    // null must leave the diamond in place.
    icon->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    EXPECT_TRUE(icon->isFrameDisplayed(diamond));

    // An empty sprite takes its picture later.
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), Size::ZERO);
    empty->setSpriteFrame(diamond);
    EXPECT_EQ(empty->getContentSize(), Size(16, 16));
    Sprite* fromTexture = Sprite::create();
    // Setting only the texture shows the whole 256 x 128 sheet, not the 16 x 16 region of the
    // frame it was taken from.
    fromTexture->setTexture(diamond->getTexture());
    EXPECT_EQ(fromTexture->getContentSize(), Size(256, 128));
}

TEST_F(SpriteTest, ContentSizeStretchesThePictureUnlessStretchingIsOff) {
    Sprite* ground = Sprite::createWithSpriteFrameName("btn_play");  // 100 x 50
    ASSERT_NE(ground, nullptr);
    ground->setContentSize(Size(202, 66));
    EXPECT_EQ(drawOne(ground).quad, Rect(0, 0, 202, 66));
    // The anchor in points follows the stretched size: half of 202 x 66 is (101, 33).
    EXPECT_EQ(ground->getAnchorPointInPoints(), Vec2(101, 33));

    ground->setStretchEnabled(false);
    // The content size was not set back, yet the quad returns to the frame's own 100 x 50.
    EXPECT_EQ(drawOne(ground).quad, Rect(0, 0, 100, 50));
}

TEST_F(SpriteTest, QuadCarriesTintOpacityBlendAndAPlaceholderForAMissingImage) {
    // The plist refers to lost.png, which is never written, so the frame can be found by name
    // while its image cannot.
    engine.writeResource("lost.plist", plist(key("frames") + "<dict>" +
                                             frame2("ghost", "{{0,0},{10,10}}", false, "{0,0}", "{10,10}") +
                                             "</dict>" + metadata(2, "lost.png")));
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("lost.plist");
    Sprite* ghost = Sprite::createWithSpriteFrameName("ghost");
    ASSERT_NE(ghost, nullptr);
    ghost->setColor(Color3B(0, 7, 9));
    ghost->setOpacity(128);
    ghost->setBlendFunc(BlendFunc::ADDITIVE);
    ghost->setGlobalZOrder(3);

    const TexturedQuad quad = drawOne(ghost);
    // An empty path marks the missing image, and the frame name takes its place as the label.
    // Tint, opacity (as the colour's alpha), blend and global z must still arrive.
    EXPECT_TRUE(quad.texturePath.empty());
    EXPECT_EQ(quad.placeholderLabel, "ghost");
    EXPECT_EQ(quad.color, Color4B(0, 7, 9, 128));
    EXPECT_EQ(quad.blend, BlendFunc::ADDITIVE);
    EXPECT_EQ(quad.globalZ, 3.0f);
}

TEST_F(SpriteTest, SetTextureByFileShowsTheWholeImageAndIgnoresAMissingOne) {
    engine.writePng("a.png", 10, 20);
    engine.writePng("b.png", 30, 40);
    Sprite* sprite = Sprite::create("a.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setTexture("b.png");
    EXPECT_EQ(sprite->getContentSize(), Size(30, 40));
    EXPECT_EQ(sprite->getResourceName(), "b.png");
    sprite->setTexture("missing.png");
    EXPECT_EQ(sprite->getContentSize(), Size(30, 40));
    // The texture is checked as well as the size, so a failed load that kept the size but swapped
    // the texture would be noticed.
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 30);
}

}  // namespace
