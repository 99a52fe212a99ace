/*
 * Checks how a nine-part sprite divides its picture and lays the pieces out at a given size. Most
 * tests read getSlices, which pairs each texture rectangle (y down from the image's top) with the
 * node rectangle it fills (y up). The last test visits the node to see the quads that really reach
 * the renderer.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/nodes/RecordingRenderer.h"
#include "tests/engine/nodes/SheetFixtures.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using namespace testing_support;

namespace {

using Slice = Scale9Sprite::Slice;

// Both halves must match exactly, since a piece can sit in the right place and still show the
// wrong part of the picture.
bool sameSlice(const Slice& a, const Slice& b) {
    return a.textureRect == b.textureRect && a.quad == b.quad;
}

class Scale9SpriteTest : public ::testing::Test {
protected:
    // The frame cache is a singleton that outlives a test, so it is dropped before and after each
    // one. The destructor body runs while the engine member still exists.
    Scale9SpriteTest() {
        SpriteFrameCache::destroyInstance();
        engine.writePng("panel.png", 30, 30);
    }
    ~Scale9SpriteTest() override { SpriteFrameCache::destroyInstance(); }
    TestEngine engine;
};

TEST_F(Scale9SpriteTest, CornersKeepTheirSizeEdgesAndCentreStretch) {
    // An empty region stands for the whole image, as the original size of 30 x 30 shows. The
    // insets are given as the centre rectangle, which leaves a border of 10 on each side.
    Scale9Sprite* panel = Scale9Sprite::create("panel.png", Rect::ZERO, Rect(10, 10, 10, 10));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getOriginalSize(), Size(30, 30));
    // The borders keep their 10, so the centre becomes 100 - 20 = 80 wide and 50 - 20 = 30 high,
    // and the top row starts at y = 40.
    panel->setPreferredSize(Size(100, 50));

    const std::vector<Slice> slices = panel->getSlices();
    ASSERT_EQ(slices.size(), 9u);
    // Rows run from the image's top (node space's top) down.
    EXPECT_TRUE(sameSlice(slices[0], {Rect(0, 0, 10, 10), Rect(0, 40, 10, 10)}));     // top left
    EXPECT_TRUE(sameSlice(slices[1], {Rect(10, 0, 10, 10), Rect(10, 40, 80, 10)}));   // top edge
    EXPECT_TRUE(sameSlice(slices[4], {Rect(10, 10, 10, 10), Rect(10, 10, 80, 30)}));  // centre
    EXPECT_TRUE(sameSlice(slices[8], {Rect(20, 20, 10, 10), Rect(90, 0, 10, 10)}));   // bottom right
}

TEST_F(Scale9SpriteTest, CapsShrinkInProportionWhenTheSizeCannotHoldThem) {
    Scale9Sprite* panel = Scale9Sprite::create(Rect(10, 10, 10, 10), "panel.png");
    ASSERT_NE(panel, nullptr);
    // The two side caps need 20 but only 10 is there, so both are halved to 5. The height of 50
    // still holds its caps, so they stay 10 high.
    panel->setContentSize(Size(10, 50));
    const std::vector<Slice> slices = panel->getSlices();
    ASSERT_EQ(slices.size(), 6u);  // no middle column left
    EXPECT_EQ(slices[0].quad, Rect(0, 40, 5, 10));
    // With the middle column gone, index 1 is the top right corner and no longer the top edge.
    EXPECT_EQ(slices[1].quad, Rect(5, 40, 5, 10));
}

TEST_F(Scale9SpriteTest, InsetsDefaultToThirdsAndCanBeSetOneByOne) {
    Scale9Sprite* panel = Scale9Sprite::create("panel.png");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getInsetLeft(), 10.0f);
    EXPECT_EQ(panel->getInsetBottom(), 10.0f);
    panel->setInsetLeft(4);
    panel->setInsetBottom(6);
    // Changing one inset leaves the other three alone: width 30 - 4 - 10 = 16 and height 30 - 10 -
    // 6 = 14.
    EXPECT_EQ(panel->getCapInsets(), Rect(4, 10, 16, 14));
    EXPECT_EQ(panel->getInsetRight(), 10.0f);
}

TEST_F(Scale9SpriteTest, PiecesOfARotatedFrameComeFromTheTurnedRegion) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage("panel.png");
    // Displayed 30 x 60, stored turned clockwise as 60 x 30 at the image's origin.
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(texture, Rect(0, 0, 30, 60), true, Vec2::ZERO, Size(30, 60));
    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrame(frame, Rect(10, 20, 10, 20));
    ASSERT_NE(panel, nullptr);
    const std::vector<Slice> slices = panel->getSlices();
    ASSERT_EQ(slices.size(), 9u);
    // The picture's top-left corner lies at the stored region's top-right.
    EXPECT_EQ(slices[0].textureRect, Rect(40, 0, 10, 20));
    // The rectangle's size is given as displayed, while its origin lies in the stored region. This
    // piece starts 20 across and 40 down and is 20 high, so its stored x is 60 - (40 + 20) = 0 and
    // its stored y is 20.
    EXPECT_EQ(slices[8].textureRect, Rect(0, 20, 10, 20));
}

TEST_F(Scale9SpriteTest, GreyStateAndPlainStretchingReachTheDrawnQuads) {
    writeUiSheet(engine);
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheets/ui.plist");
    Scale9Sprite* bar = Scale9Sprite::createWithSpriteFrameName("bg_black_missing");
    EXPECT_EQ(bar, nullptr);
    EXPECT_EQ(Scale9Sprite::create("missing.png"), nullptr);

    bar = Scale9Sprite::createWithSpriteFrameName("btn_play");  // at (0, 0) of the sheet, 100 x 50
    ASSERT_NE(bar, nullptr);
    // The default caps take about a third of 100 on each side, so a width of 70 still leaves a
    // thin middle column and all nine pieces are drawn.
    bar->setContentSize(Size(70, 495));
    bar->setState(Scale9Sprite::State::GRAY);

    RecordingRenderer renderer;
    bar->visit(&renderer, AffineTransform::IDENTITY);
    ASSERT_EQ(renderer.quads.size(), 9u);
    for (const TexturedQuad& quad : renderer.quads) EXPECT_TRUE(quad.grayscale);

    // Without slicing the whole frame is stretched over the content size as a single quad.
    bar->setScale9Enabled(false);
    bar->setState(Scale9Sprite::State::NORMAL);
    RecordingRenderer plain;
    bar->visit(&plain, AffineTransform::IDENTITY);
    ASSERT_EQ(plain.quads.size(), 1u);
    EXPECT_EQ(plain.quads[0].quad, Rect(0, 0, 70, 495));
    EXPECT_EQ(plain.quads[0].textureRect, Rect(0, 0, 100, 50));
    EXPECT_FALSE(plain.quads[0].grayscale);
}

}  // namespace
