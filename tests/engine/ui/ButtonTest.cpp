/*
 * Builds buttons in a small test engine and checks what they load, show, copy and report. The
 * fixture writes the images and registers the sheet's frames before each test, so the tests can
 * rely on fixed names and sizes. Most tests put a button in the scene at (400, 300), change it by
 * setters or touches, and then read its three image renderers and its title. The frame cache is a
 * singleton that outlives a single test, so it is destroyed on both sides of each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using engine::ui::Button;
using engine::ui::TextureResType;
using engine::ui::Widget;
using testing_support::TestEngine;

namespace {

// Images as files (btn.png 120x50, btn_active.png, btn_off.png) and as frames of a sheet
// ("btn_frame" 80x30 and "btn_frame_active").
class ButtonTest : public ::testing::Test {
protected:
    // The sheet is written before the frames that are cut from it. Frames are 80 x 30 and files
    // 120 x 50, so a button's content size tells which of the two sources it was loaded from.
    void SetUp() override {
        SpriteFrameCache::destroyInstance();
        engine.writePng("btn.png", 120, 50);
        engine.writePng("btn_active.png", 120, 50);
        engine.writePng("btn_off.png", 120, 50);
        engine.writePng("sheet.png", 256, 256);
        auto& frames = SpriteFrameCache::getInstance();
        frames.addSpriteFrame(SpriteFrame::create("sheet.png", Rect(0, 0, 80, 30)), "btn_frame");
        frames.addSpriteFrame(SpriteFrame::create("sheet.png", Rect(0, 40, 80, 30)), "btn_frame_active");
    }
    void TearDown() override { SpriteFrameCache::destroyInstance(); }

    // Tests that touch the button aim at the position set here, so a change to it must be made in
    // their coordinates too. An empty name for the pressed or disabled image means the button has
    // none.
    Button* addButton(const std::string& pressed = "", const std::string& disabled = "") {
        Button* button = Button::create("btn.png", pressed, disabled);
        button->setPosition(Vec2(400, 300));
        engine.scene()->addChild(button);
        return button;
    }

    // googletest makes a new fixture object for each test, so each gets its own engine and scene.
    // As a member it exists before SetUp and is still there in TearDown.
    TestEngine engine;
};

}  // namespace

// Creation fails with a null pointer when the normal image can't be found under the given resource
// type. A pressed image that can't be found only leaves that one look unloaded.
TEST_F(ButtonTest, CreationNeedsTheNormalImageOnly) {
    struct Case {
        const char* normal;
        const char* pressed;
        TextureResType type;
        bool made;
        bool pressedLoaded;
        Size size;
    };
    const Case cases[] = {
        {"btn.png", "", TextureResType::LOCAL, true, false, Size(120, 50)},
        {"btn.png", "btn_active.png", TextureResType::LOCAL, true, true, Size(120, 50)},
        {"btn.png", "missing_active.png", TextureResType::LOCAL, true, false, Size(120, 50)},
        {"btn_frame", "btn_frame_active", TextureResType::PLIST, true, true, Size(80, 30)},
        {"btn_frame", "no_such_frame", TextureResType::PLIST, true, false, Size(80, 30)},
        {"missing.png", "btn_active.png", TextureResType::LOCAL, false, false, Size()},
        {"", "", TextureResType::LOCAL, false, false, Size()},
        {"btn.png", "", TextureResType::PLIST, false, false, Size()},  // a file is not a frame
    };
    for (const Case& c : cases) {
        Button* button = Button::create(c.normal, c.pressed, "", c.type);
        // The assertion ends the whole test on a mismatch, so the null check after it skips just
        // the cases that expect no button.
        ASSERT_EQ(button != nullptr, c.made) << c.normal << " " << c.pressed;
        if (!button) continue;
        EXPECT_EQ(button->getNormalFileName(), c.normal);
        // The name asked for is kept even when the image was not found, as with
        // missing_active.png, so a name alone doesn't show that an image is loaded.
        EXPECT_EQ(button->getPressedFileName(), c.pressed);
        EXPECT_EQ(button->isPressedImageLoaded(), c.pressedLoaded) << c.pressed;
        EXPECT_EQ(button->getContentSize(), c.size) << c.normal;
    }

    // An empty button takes its images later; a missing one leaves it empty, without harm.
    Button* empty = Button::create();
    // Calling create with no arguments gives a usable empty button, while passing an empty normal
    // name, as in the table above, gives null.
    ASSERT_NE(empty, nullptr);
    empty->loadTextureNormal("missing.png");
    EXPECT_FALSE(empty->isNormalImageLoaded());
    EXPECT_EQ(empty->getNormalFileName(), "missing.png");
    // A failed load doesn't block a later one: the size now comes from the image that was found.
    empty->loadTextureNormal("btn.png");
    EXPECT_EQ(empty->getContentSize(), Size(120, 50));
    EXPECT_NE(empty->clone(), nullptr);
}

TEST_F(ButtonTest, LooksFollowPressAndState) {
    enum class Shown { NORMAL, PRESSED, DISABLED };
    struct Case {
        const char* name;
        bool pressedImage, disabledImage, pressedAction;
        float zoom;
        char state;  // p(ressed), d(isabled), b(disabled, set bright again), r(eleased)
        Shown shown;
        bool grey;
        float scale;  // of the image shown
    };
    const Case cases[] = {
        {"pressed, no pressed image: the normal one grows", false, false, false, 0.1f, 'p', Shown::NORMAL, false, 1.1f},
        {"pressed, no zoom", false, false, false, 0.0f, 'p', Shown::NORMAL, false, 1.0f},
        {"pressed image", true, false, false, 0.1f, 'p', Shown::PRESSED, false, 1.0f},
        {"pressed image with the pressed action", true, false, true, 0.1f, 'p', Shown::PRESSED, false, 1.1f},
        {"released", true, false, true, 0.1f, 'r', Shown::NORMAL, false, 1.0f},
        {"disabled without a disabled image: grey", false, false, false, 0.1f, 'd', Shown::NORMAL, true, 1.0f},
        {"disabled image", false, true, false, 0.1f, 'd', Shown::DISABLED, false, 1.0f},
        {"disabled but bright", false, true, false, 0.1f, 'b', Shown::NORMAL, false, 1.0f},
    };
    for (const Case& c : cases) {
        // The images are chosen at creation; the zoom and the pressed action must be set before
        // the touch below, since the press is what uses them.
        Button* button = addButton(c.pressedImage ? "btn_active.png" : "", c.disabledImage ? "btn_off.png" : "");
        button->setZoomScale(c.zoom);
        button->setPressedActionEnabled(c.pressedAction);
        switch (c.state) {
            case 'p': engine.touchDown(Vec2(400, 300)); break;
            // A tap is a press and a release, so this case also checks that the zoom applied by
            // the press is taken back.
            case 'r': engine.tap(Vec2(400, 300)); break;
            case 'd': button->setEnabled(false); break;
            // The order matters: disabling also changes the look, so brightness has to be set
            // afterwards to bring the normal image back.
            case 'b': button->setEnabled(false), button->setBright(true); break;
        }
        // Picks the renderer the case expects to see; the loop below then requires the two others
        // to be hidden.
        Sprite* shown = c.shown == Shown::NORMAL    ? button->getRendererNormal()
                        : c.shown == Shown::PRESSED ? button->getRendererClicked()
                                                    : button->getRendererDisabled();
        EXPECT_TRUE(shown->isVisible()) << c.name;
        // The casts give the braced list a single element type, which the loop needs to deduce it.
        for (Sprite* other : {static_cast<Sprite*>(button->getRendererNormal()),
                              static_cast<Sprite*>(button->getRendererClicked()),
                              static_cast<Sprite*>(button->getRendererDisabled())}) {
            if (other != shown) {
                EXPECT_FALSE(other->isVisible()) << c.name;
            }
        }
        EXPECT_EQ(button->isDrawnGrey(), c.grey) << c.name;
        EXPECT_FLOAT_EQ(shown->getScaleX(), c.scale) << c.name;
        // Ends the touch while the button is still in the scene, so that the next case doesn't
        // start with a finger already down.
        if (c.state == 'p') engine.touchUp(Vec2(400, 300));
        // All cases use the same spot, so a button left behind would lie under the next one and
        // could take its touches.
        button->removeFromParent();
    }
}

// While a button adapts to its image, a size set from outside has no visible effect but is
// remembered. Once the size is fixed, the images stretch to it and the title keeps its distance
// from the centre.
TEST_F(ButtonTest, FixedSizeStretchesImagesAndKeepsTheTitleOffset) {
    Button* button = addButton("btn_active.png");
    button->setTitleText("Play");
    Label* title = button->getTitleRenderer();
    EXPECT_EQ(title->getPosition(), Vec2(60, 25));  // centred on the image
    title->setPositionY(title->getPositionY() + 5);  // game code nudges it up

    button->setContentSize(Size(300, 90));  // follows the image while the size is not fixed
    EXPECT_EQ(button->getContentSize(), Size(120, 50));
    button->ignoreContentAdaptWithSize(false);
    // The size set two steps earlier takes effect now, without being set again.
    EXPECT_EQ(button->getContentSize(), Size(300, 90));
    EXPECT_EQ(button->getRendererNormal()->getContentSize(), Size(300, 90));
    EXPECT_EQ(button->getRendererClicked()->getContentSize(), Size(300, 90));
    // The new centre is (150, 45), and the nudge of 5 is carried over, which gives y 50.
    EXPECT_EQ(title->getPosition(), Vec2(150, 50));
    // The point (290, 85) is outside the 120 x 50 image but inside 300 x 90, so the touch area
    // must have grown with the size.
    EXPECT_TRUE(button->hitTest(button->convertToWorldSpace(Vec2(290, 85))));

    Button* sliced = addButton();
    sliced->setScale9Enabled(true);  // nine-slicing fixes the size too
    sliced->setContentSize(Size(200, 60));
    EXPECT_EQ(sliced->getContentSize(), Size(200, 60));
    EXPECT_TRUE(sliced->getRendererNormal()->isScale9Enabled());
}

// The kind of font is chosen by whether a file of that name exists. The label is fetched once and
// read again after the font changes, so the button must keep the same label object throughout.
TEST_F(ButtonTest, TitleTakesTextColourSizeAndFont) {
    engine.writeResource("fonts/title.ttf", "not really a font");
    Button* button = addButton();
    EXPECT_EQ(button->getTitleText(), "");
    button->setTitleText("Shop");
    button->setTitleColor(Color3B(53, 28, 6));
    button->setTitleFontSize(17);
    button->setTitleFontName("fonts/title.ttf");
    Label* title = button->getTitleLabel();
    EXPECT_EQ(title->getString(), "Shop");
    EXPECT_EQ(button->getTitleColor(), Color3B(53, 28, 6));
    EXPECT_FLOAT_EQ(title->getFontSize(), 17);
    EXPECT_EQ(title->getLabelType(), Label::LabelType::TTF);  // a file of that name exists

    button->setTitleFontName("Arial");  // no such file: a system font
    EXPECT_EQ(button->getTitleFontName(), "Arial");
    EXPECT_EQ(title->getFontFilePath(), "");
    // Switching from a font file to a system font must not reset the size set earlier.
    EXPECT_FLOAT_EQ(title->getFontSize(), 17);
}

// Nearly every property is given a value that differs from a new button's, so that one the clone
// forgets to copy shows up as a mismatch.
TEST_F(ButtonTest, CloneCopiesImagesSizeStateTitleAndWidgetChildren) {
    Button* button = addButton("btn_active.png", "btn_off.png");
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(232, 89));
    button->setTitleText("Owned");
    button->setTitleColor(Color3B(255, 255, 95));
    button->setZoomScale(0.0f);
    button->setEnabled(false);
    // Disabled yet bright is a mixed state: a clone that copied only the enabled flag would come
    // out with the disabled look.
    button->setBright(true);
    button->setSwallowTouches(false);
    button->setName("btnOwned");
    button->addChild(Sprite::create("btn.png"));  // not a widget: not copied
    button->addChild(ui::ImageView::create("btn.png"));
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });

    auto* copy = dynamic_cast<Button*>(button->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), "btnOwned");
    EXPECT_EQ(copy->getNormalFileName(), "btn.png");
    EXPECT_TRUE(copy->isPressedImageLoaded());
    EXPECT_TRUE(copy->isDisabledImageLoaded());
    EXPECT_EQ(copy->getContentSize(), Size(232, 89));
    EXPECT_EQ(copy->getRendererNormal()->getContentSize(), Size(232, 89));
    EXPECT_EQ(copy->getTitleText(), "Owned");
    EXPECT_EQ(copy->getTitleColor(), Color3B(255, 255, 95));
    EXPECT_FLOAT_EQ(copy->getZoomScale(), 0.0f);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(copy->isBright());
    EXPECT_TRUE(copy->getRendererNormal()->isVisible());
    EXPECT_FALSE(copy->isSwallowTouches());
    EXPECT_TRUE(copy->isTouchEnabled());
    // The button has two added children, and only the image view is copied, so the copy has one
    // child fewer.
    EXPECT_EQ(copy->getChildrenCount(), button->getChildrenCount() - 1);

    copy->setEnabled(true);
    // The copy is 232 wide, so at x 900 it is well clear of the original at x 400 and the tap can
    // reach only the copy.
    copy->setPosition(Vec2(900, 300));
    engine.scene()->addChild(copy);
    engine.tap(Vec2(900, 300));
    EXPECT_EQ(clicks, 0);  // the copy is wired by whoever made it
}

// Colour and opacity are set on the button alone, and the displayed values of its parts show that
// they are passed down.
TEST_F(ButtonTest, TintAndFadeReachTheImageAndTitle) {
    Button* button = addButton();
    button->setTitleText("Go");
    button->setColor(Color3B(200, 100, 50));
    button->setOpacity(128);
    EXPECT_EQ(button->getRendererNormal()->getDisplayedColor(), Color3B(200, 100, 50));
    EXPECT_EQ(button->getRendererNormal()->getDisplayedOpacity(), 128);
    EXPECT_EQ(button->getTitleRenderer()->getDisplayedOpacity(), 128);
}

// Removing all children takes what game code added, while the image and the title stay attached to
// the button.
TEST_F(ButtonTest, EmptyingTheButtonKeepsItsImages) {
    Button* button = addButton();
    button->setTitleText("Go");
    button->addChild(Sprite::create("btn.png"), 0, "badge");
    button->removeAllChildren();
    EXPECT_EQ(button->getChildByName("badge"), nullptr);
    EXPECT_EQ(button->getRendererNormal()->getParent(), button);
    EXPECT_EQ(button->getTitleRenderer()->getParent(), button);
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    // The tap shows that the emptied button still takes touches and reports clicks.
    engine.tap(Vec2(400, 300));
    EXPECT_EQ(clicks, 1);
}
