/*
 * Checks how image, text and bitmap-font widgets choose their size: it follows the image or label
 * they hold until that is switched off, and then a size set by code counts. Each test starts its
 * own TestEngine and takes a widget through a chain of changes, where a size or text area set in
 * one step still acts in later ones. Missing images and fonts must still give a usable widget, and
 * clones must keep the settings.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Scene.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using engine::ui::ImageView;
using engine::ui::Text;
using engine::ui::TextBMFont;
using engine::ui::TextureResType;
using testing_support::TestEngine;

TEST(ImageView, SizeFollowsTheImageUnlessFixed) {
    TestEngine engine;
    // The frame cache is shared by the whole program, so it is dropped here and again at the end
    // to keep ic_tick from leaking between tests.
    SpriteFrameCache::destroyInstance();
    engine.writePng("ic_lock.png", 40, 60);
    engine.writePng("sheet.png", 128, 128);
    SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::create("sheet.png", Rect(0, 0, 20, 24)), "ic_tick");

    ImageView* file = ImageView::create("ic_lock.png");
    EXPECT_EQ(file->getContentSize(), Size(40, 60));
    ImageView* frame = ImageView::create("ic_tick", TextureResType::PLIST);
    EXPECT_EQ(frame->getContentSize(), Size(20, 24));

    // Missing or no image: still made, empty, and a size given holds.
    for (const char* name : {"", "missing.png"}) {
        ImageView* empty = ImageView::create(name);
        ASSERT_NE(empty, nullptr) << name;
        EXPECT_FALSE(empty->isImageLoaded());
        empty->setContentSize(Size(50, 50));
        EXPECT_EQ(empty->getContentSize(), Size(50, 50));
        engine.scene()->addChild(empty);
    }

    // While the size follows the image, a given size is only stored and the getter still says 40 x
    // 60. Switching that off brings out the stored 100 x 30 without a second call.
    file->setContentSize(Size(100, 30));
    EXPECT_EQ(file->getContentSize(), Size(40, 60));
    file->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(file->getContentSize(), Size(100, 30));
    EXPECT_EQ(file->getVirtualRenderer()->getContentSize(), Size(100, 30));

    frame->setScale9Enabled(true);
    frame->setContentSize(Size(70, 70));
    EXPECT_EQ(frame->getContentSize(), Size(70, 70));
    frame->setScale9Enabled(false);  // back to the image's own size
    EXPECT_EQ(frame->getContentSize(), Size(20, 24));

    // The copy reports 100 x 30, not the image's 40 x 60, so clone has to carry over the
    // switched-off mode too.
    ImageView* copy = dynamic_cast<ImageView*>(file->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getImageFileName(), "ic_lock.png");
    EXPECT_EQ(copy->getContentSize(), Size(100, 30));
    engine.tick();
    SpriteFrameCache::destroyInstance();
}

TEST(Text, SizeFollowsTheLabelOrLaysTheTextInAFixedBox) {
    TestEngine engine;
    Text* text = Text::create("Zone", "Arial", 20);  // no such file: a system font
    EXPECT_EQ(text->getType(), Text::Type::SYSTEM);
    EXPECT_EQ(text->getContentSize(), text->getLabel()->getContentSize());
    const float narrow = text->getContentSize().width;
    text->setString("Zone 1");
    EXPECT_GT(text->getContentSize().width, narrow);
    EXPECT_EQ(text->getContentSize(), text->getAutoRenderSize());

    text->setTextAreaSize(Size(300, 0));  // 300 wide, free height
    text->setTextHorizontalAlignment(TextHAlignment::CENTER);
    EXPECT_FLOAT_EQ(text->getContentSize().width, 300);
    EXPECT_EQ(text->getLabel()->getHorizontalAlignment(), TextHAlignment::CENTER);

    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(120, 80));
    EXPECT_EQ(text->getContentSize(), Size(120, 80));
    EXPECT_EQ(text->getLabel()->getDimensions(), Size(120, 80));
    // The label is placed at half the box: 120 / 2 and 80 / 2.
    EXPECT_EQ(text->getLabel()->getPosition(), Vec2(60, 40));
    // Following the label again gives up the 120 x 80 box but not the text area set earlier, so
    // the width returns to 300.
    text->ignoreContentAdaptWithSize(true);
    EXPECT_FLOAT_EQ(text->getContentSize().width, 300);

    text->setTextColor(Color4B(255, 0, 0, 128));
    text->enableOutline(Color4B(255, 145, 69, 255), 3);
    EXPECT_EQ(text->getTextColor(), Color4B(255, 0, 0, 128));
    EXPECT_EQ(text->getLabel()->getOutlineSize(), 3);

    // Unlike Arial above, this name exists as a file, which is enough to pick the TTF type even
    // though its content is no font.
    engine.writeResource("arial-bold.ttf", "not really a font");
    Text* fromFile = Text::create("x", "arial-bold.ttf", 22);
    EXPECT_EQ(fromFile->getLabel()->getLabelType(), Label::LabelType::TTF);
    EXPECT_FLOAT_EQ(fromFile->getFontSize(), 22);

    auto* copy = dynamic_cast<Text*>(text->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "Zone 1");
    EXPECT_EQ(copy->getTextColor(), Color4B(255, 0, 0, 128));
    EXPECT_EQ(copy->getContentSize(), text->getContentSize());
}

TEST(TextBMFont, ShowsTextInItsFontAndSurvivesAMissingOne) {
    TestEngine engine;
    TextBMFont* missing = TextBMFont::create("1500", "digit.fnt");  // no such file
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getString(), "1500");
    EXPECT_EQ(missing->getFntFile(), "digit.fnt");
    // Even without its font the label takes up width, so a layout around it still works.
    EXPECT_GT(missing->getContentSize().width, 0);
    EXPECT_EQ(missing->getContentSize(), missing->getLabel()->getContentSize());
    missing->setString("");
    EXPECT_EQ(missing->getStringLength(), 0);
    EXPECT_EQ(dynamic_cast<TextBMFont*>(missing->clone())->getFntFile(), "digit.fnt");
}
