/*
 * Checks how JSON screen descriptions turn into placed widgets. A test writes its own scenes file,
 * loads it, and then looks either at the parsed elements, whose position and anchor are already
 * worked out, or at the node tree that loadScene builds from them. Layout depends on the current
 * window, so the frame size is set before the load. The builder is a singleton that ignores a load
 * when it already has scenes, which is why descriptions are changed through loadScenes, which
 * unloads first.
 */
#include "src/ui/UIManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "src/ui/BaseButton.h"
#include "tests/game/ui/ScreenFixture.h"

namespace {

using ui_tests::ScreenTest;
using ui_tests::TestScreen;

class UIManagerTest : public ScreenTest {
protected:
    // Gives every test a bg.png of the default 40 x 30, so an element named bg, or one with that
    // fileName, has an image to show. The sprite frames made further down are cut from it as well.
    UIManagerTest() { writeImage("bg"); }

    UIManager* builder = UIManager::getInstance();

    // The screen's widgets built into a fresh node.
    engine::Node* build(const std::string& sceneName) {
        // The root is put in no scene and stays at the origin, so positions below it can be read
        // as screen positions.
        engine::Node* root = engine::Node::create();
        builder->loadScene(sceneName, root);
        return root;
    }
    // One element's description in a scene of its own, laid out on the current window.
    const UIElement& only(const std::string& elementJson) {
        // Replaces all descriptions, so a reference returned by an earlier call must not be used
        // after this one. That is why the tests finish with one element before asking for the
        // next.
        loadScenes(R"([{"name": "S", "elements": [)" + elementJson + "]}]");
        const UIScene* scene = builder->findScene("S");
        EXPECT_NE(scene, nullptr);
        EXPECT_EQ(scene->elements.size(), 1u);
        return *scene->elements.front();
    }
    std::vector<std::string> childNames(const engine::Node* node) const {
        std::vector<std::string> names;
        // Follows the order in which the node holds its children. Where z orders differ, the lower
        // one comes first, whatever the order in the file.
        for (const engine::Node* child : node->getChildren()) names.push_back(child->getName());
        return names;
    }
};

TEST_F(UIManagerTest, ReadsScenesOnceAndSkipsWhatItCannotBuild) {
    loadScenes(R"([
        {"name": "Main", "plistName": "main.plist", "policy": 2, "elements": [
            {"name": "bg"},
            {"type": 7, "name": "future"},
            {"type": "1", "name": "malformed"},
            {"type": 2, "name": "title", "text": "play"}]},
        {"name": "Main", "elements": []},
        {"name": "Unknowns", "elements": [{"type": 4, "name": "a"}, {"type": -1, "name": "b"}]},
        {"elements": [{"name": "nameless"}]},
        "not a scene"
    ])");
    // Five entries go in and three remain: both scenes called Main and Unknowns. The entry without
    // a name and the bare string are dropped.
    ASSERT_EQ(builder->getScenes().size(), 3u);
    const UIScene* main = builder->findScene("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->plistName, "main.plist");
    EXPECT_EQ(main->policy, 2);
    // Main lists four elements. The one of type 7 and the one whose type is a string instead of a
    // number are left out, and their neighbours are kept.
    EXPECT_EQ(main->elements.size(), 2u) << "the first of two scenes of one name is used";
    EXPECT_EQ(builder->findScene("main"), nullptr) << "names match exactly";

    engine::Node* root = build("Main");
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"bg", "title"}));
    EXPECT_NE(root->getChildByName<engine::ui::ImageView>("bg"), nullptr) << "no type is an image";
    EXPECT_NE(root->getChildByName<engine::ui::Text>("title"), nullptr);
    EXPECT_EQ(build("Unknowns")->getChildrenCount(), 0u);
    EXPECT_EQ(build("Nowhere")->getChildrenCount(), 0u);
    // Nothing is expected of the result; the check is that a call without a node to build into
    // returns.
    builder->loadScene("Main", nullptr);

    // A second load keeps what the first one read.
    engine.writeResource(UIManager::kScenesFile, R"([{"name": "Other"}])");
    // Calls load directly, without the unload that loadScenes does first, so the new file must
    // have no effect.
    builder->load();
    EXPECT_NE(builder->findScene("Main"), nullptr);
    EXPECT_EQ(builder->findScene("Other"), nullptr);
}

TEST_F(UIManagerTest, AMissingOrInvalidFileLoadsNoScenes) {
    // The second text breaks JSON with its trailing comma. The third is valid JSON, but its top
    // level is an object where an array of scenes is needed.
    for (const char* content : {"", "[{\"name\": \"Main\",}]", "{\"name\": \"Main\"}"}) {
        SCOPED_TRACE(content);
        loadScenes(content);
        EXPECT_TRUE(builder->getScenes().empty());
    }
}

TEST_F(UIManagerTest, PositionsCountFromTheTopLeftOfTheDesignArea) {
    const UIElement& placed = only(R"({"name": "a", "pos": [100, 50]})");
    // The file counts y downwards from the top and the engine counts it upwards, so 50 in a design
    // 720 high becomes 720 - 50 = 670. An element with a position and no anchor hangs by its top
    // left corner.
    EXPECT_EQ(placed.pos, engine::Vec2(100.0f, 670.0f));
    EXPECT_EQ(placed.anchor, engine::Vec2(0.0f, 1.0f));

    engine.setFrameSize(1560, 720);
    // Without a position the element goes to the middle, 1560 / 2 = 780 and 720 / 2 = 360, and its
    // default anchor changes to the centre too. An explicit anchor replaces only the anchor and
    // leaves that position alone.
    const UIElement& centred = only(R"({"name": "a"})");
    EXPECT_EQ(centred.pos, engine::Vec2(780.0f, 360.0f)) << "centre of the window";
    EXPECT_EQ(centred.anchor, engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(only(R"({"name": "a", "anchor": "left"})").anchor, engine::Vec2(0.0f, 0.5f));
    EXPECT_EQ(only(R"({"name": "a", "anchor": "left"})").pos, engine::Vec2(780.0f, 360.0f));
    EXPECT_EQ(only(R"({"name": "a", "pos": [1, 2], "anchor": "bottomLeft"})").anchor,
              engine::Vec2(0.0f, 0.0f));
    // An unknown anchor name is treated as if none were given, so a positioned element falls back
    // to its top left corner.
    EXPECT_EQ(only(R"({"name": "a", "pos": [1, 2], "anchor": "Right"})").anchor, engine::Vec2(0.0f, 1.0f))
        << "anchor names are exact";
}

TEST_F(UIManagerTest, GravityMovesTheDesignedPositionOntoTheWindow) {
    enum class Window { Design, WidePhone, Tablet };
    struct Case {
        Window window;
        const char* gravity;
        float x, y;
    };
    // The designed point is (1200, 720 - 40 = 680). The wide phone adds 280 units of width: right
    // shifts by all of them, center by half, and auto scales instead, 1200 * 1560 / 1280 = 1462.5.
    // The tablet adds 240 units of height: top shifts by all of them, center by half, and auto
    // gives 680 * 960 / 720 = 906.67. Each window is larger along one axis only, so the other
    // coordinate stays as designed.
    const Case cases[] = {
        {Window::Design, "right", 1200.0f, 680.0f},
        {Window::Design, "center", 1200.0f, 680.0f},
        {Window::Design, "auto", 1200.0f, 680.0f},
        // 1560 x 720 in design units.
        {Window::WidePhone, "right", 1480.0f, 680.0f},
        {Window::WidePhone, "center", 1340.0f, 680.0f},
        {Window::WidePhone, "auto", 1462.5f, 680.0f},
        {Window::WidePhone, "left", 1200.0f, 680.0f},
        {Window::WidePhone, "right|left", 1200.0f, 680.0f},
        {Window::WidePhone, "", 1200.0f, 680.0f},
        // A 4:3 tablet at fixed width: 1280 x 960.
        {Window::Tablet, "top", 1200.0f, 920.0f},
        {Window::Tablet, "bottom", 1200.0f, 680.0f},
        {Window::Tablet, "center", 1200.0f, 800.0f},
        {Window::Tablet, "auto", 1200.0f, 906.6667f},
        {Window::Tablet, "top|sideways", 1200.0f, 920.0f},
        {Window::Tablet, "right", 1200.0f, 680.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gravity) + " on window " + std::to_string(int(c.window)));
        if (c.window == Window::Tablet) {
            // Fixed width keeps the 1280 design units across and lets the height grow to 960,
            // which gives the vertical gravities room to act.
            engine.setFrameSize(1280, 960, 1280, 720, engine::ResolutionPolicy::FIXED_WIDTH);
        } else {
            engine.setFrameSize(c.window == Window::WidePhone ? 1560 : 1280, 720);
        }
        const UIElement& e =
            only(std::string(R"({"name": "a", "pos": [1200, 40], "layoutGravity": ")") + c.gravity + "\"}");
        EXPECT_FLOAT_EQ(e.pos.x, c.x);
        // Compared with a tolerance because 906.6667 in the table is a rounded value.
        EXPECT_NEAR(e.pos.y, c.y, 0.001f);
    }
}

TEST_F(UIManagerTest, ChildrenInheritTheirParentsGravityAndFollowersCopyAShift) {
    engine.setFrameSize(1280, 960, 1280, 720, engine::ResolutionPolicy::FIXED_WIDTH);
    loadScenes(R"([{"name": "S", "elements": [
        {"name": "panel", "pos": [0, 0], "gravity": "top"},
        {"name": "inPanel", "parentName": "panel", "pos": [10, 10], "layoutGravity": "bottom"},
        {"name": "leftTop", "parentName": "panel", "pos": [10, 10], "layoutGravity": "left"}]}])");
    const UIScene* scene = builder->findScene("S");
    ASSERT_NE(scene, nullptr);
    // The panel stays at 720 in a window 960 high: gravity applies to the children, while
    // layoutGravity would have moved the panel itself.
    EXPECT_EQ(scene->elements[0]->pos, engine::Vec2(0.0f, 720.0f)) << "a parent's gravity is not its own";
    // The designed y is 720 - 10 = 710. The element's own bottom would leave it there, but the
    // inherited top comes later and wins, adding the 240 extra units to make 950.
    EXPECT_EQ(scene->elements[1]->pos, engine::Vec2(10.0f, 950.0f)) << "own tokens first, then the parent's";
    // The element's left speaks for x alone, so the inherited top is still free to decide y.
    EXPECT_EQ(scene->elements[2]->pos, engine::Vec2(10.0f, 950.0f));

    engine.setFrameSize(1560, 720);
    loadScenes(R"([{"name": "S", "elements": [
        {"name": "target", "pos": [1000, 100], "layoutGravity": "right"},
        {"name": "follower", "pos": [500, 300], "layoutGravity": "auto", "followNode": "target"},
        {"name": "elsewhere", "parentName": "box", "pos": [500, 300], "layoutGravity": "center",
         "followNode": "target"},
        {"name": "unknown", "pos": [500, 300], "followNode": "nobody"}]}])");
    scene = builder->findScene("S");
    ASSERT_NE(scene, nullptr);
    // The target moves right by the full 280 extra units, from 1000 to 1280. This is the shift
    // that the follower is measured against.
    EXPECT_EQ(scene->elements[0]->pos, engine::Vec2(1280.0f, 620.0f));
    // The follower lands at 500 + 280 = 780. Its own auto would have scaled it to 500 * 1560 /
    // 1280 = 609.375.
    EXPECT_EQ(scene->elements[1]->pos, engine::Vec2(780.0f, 420.0f))
        << "the target's (280, 0), not its own auto";
    // Under another parent the element falls back to its own center gravity, half of the 280 extra
    // units: 500 + 140 = 640.
    EXPECT_EQ(scene->elements[2]->pos, engine::Vec2(640.0f, 420.0f)) << "no follow across parents";
    // Following a name that no element has adds nothing, so the designed x of 500 remains.
    EXPECT_EQ(scene->elements[3]->pos, engine::Vec2(500.0f, 420.0f));
}

TEST_F(UIManagerTest, WidgetsGoUnderTheirParentOrAContainerNamedAfterIt) {
    loadScenes(R"([{"name": "S", "elements": [
        {"name": "bg", "pos": [100, 100]},
        {"name": "onBg", "fileName": "bg", "parentName": "bg", "pos": [10, 20]},
        {"name": "first", "fileName": "bg", "parentName": "parentNode", "pos": [30, 40], "zorder": 4},
        {"name": "second", "fileName": "bg", "parentName": "parentNode", "pos": [50, 60]},
        {"name": "early", "fileName": "bg", "parentName": "late", "pos": [0, 0]},
        {"name": "late", "fileName": "bg", "pos": [0, 0]}]}])");
    engine::Node* root = build("S");
    engine::Node* bg = root->getChildByName("bg");
    ASSERT_NE(bg, nullptr);
    engine::Node* onBg = bg->getChildByName("onBg");
    ASSERT_NE(onBg, nullptr);
    // The layout first gives y = 720 - 20 = 700, and placing it inside bg takes off the 720, which
    // leaves -20.
    EXPECT_EQ(onBg->getPosition(), engine::Vec2(10.0f, -20.0f)) << "y lowered by 720 inside an element";

    engine::Node* container = root->getChildByName("parentNode");
    ASSERT_NE(container, nullptr);
    // No element is called parentNode, so a plain container is made at the top left of the design
    // area. That offset cancels the lowering by 720 of whatever is put inside it.
    EXPECT_EQ(container->getPosition(), engine::Vec2(0.0f, 720.0f));
    EXPECT_EQ(container->getLocalZOrder(), 4) << "a container takes the z order of the element that made it";
    // The element called second has z order 0 and first has 4, so they are held in the reverse of
    // their order in the file.
    EXPECT_EQ(childNames(container), (std::vector<std::string>{"second", "first"}));
    // In the container first lies at (30, -40), and the container's y of 720 brings it back to
    // 680.
    EXPECT_EQ(container->convertToWorldSpace(container->getChildByName("first")->getPosition()),
              engine::Vec2(30.0f, 680.0f))
        << "on screen where it would be without a parent";

    // The parent came after its child: the child got a container, the parent is built beside it.
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"bg", "late", "late", "parentNode"}));
    // Two children are called late, and the lookup returns the container because it was added
    // before the image. Code that searches by name therefore gets the container when a child is
    // listed ahead of its parent.
    EXPECT_NE(root->getChildByName("late")->getChildByName("early"), nullptr);
}

TEST_F(UIManagerTest, NodesTakeTheirElementsPlacementScaleAndColour) {
    loadScenes(R"([{"name": "S", "elements": [
        {"name": "bg", "pos": [100, 50], "scale": 2, "scaleX": 1, "color": "FF8000", "zorder": 3},
        {"name": "flipped", "fileName": "bg", "scaleX": 1, "flipX": true, "flipY": true},
        {"name": "stretched", "fileName": "bg", "size": [300, 90]},
        {"name": "fixed", "fileName": "bg", "size": [300, 90], "scale9Enabled": false}]}])");
    engine::Node* root = build("S");
    engine::Node* bg = root->getChildByName("bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getPosition(), engine::Vec2(100.0f, 670.0f));
    EXPECT_EQ(bg->getAnchorPoint(), engine::Vec2(0.0f, 1.0f));
    // The element gives both scale 2 and scaleX 1: the value for one axis overrides the common
    // one, and y keeps the 2.
    EXPECT_FLOAT_EQ(bg->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(bg->getScaleY(), 2.0f);
    EXPECT_EQ(bg->getColor(), engine::Color3B(255, 128, 0));
    EXPECT_EQ(bg->getLocalZOrder(), 3);
    EXPECT_EQ(bg->getContentSize(), engine::Size(40, 30)) << "no size keeps the image's own";
    // Flipping shows as a negative scale. The element names only scaleX, so the -1 for y comes
    // from the default scale of 1.
    EXPECT_FLOAT_EQ(root->getChildByName("flipped")->getScaleX(), -1.0f);
    EXPECT_FLOAT_EQ(root->getChildByName("flipped")->getScaleY(), -1.0f);

    auto* stretched = root->getChildByName<engine::ui::ImageView>("stretched");
    ASSERT_NE(stretched, nullptr);
    // Giving a size is enough to switch scale9 on. The element called fixed turns it off
    // explicitly and still gets the requested size.
    EXPECT_TRUE(stretched->isScale9Enabled());
    EXPECT_EQ(stretched->getContentSize(), engine::Size(300, 90));
    auto* fixed = root->getChildByName<engine::ui::ImageView>("fixed");
    ASSERT_NE(fixed, nullptr);
    EXPECT_FALSE(fixed->isScale9Enabled());
    EXPECT_EQ(fixed->getContentSize(), engine::Size(300, 90));
}

TEST_F(UIManagerTest, ButtonsFindTheirImagesAsFilesOrSpriteFrames) {
    writeImage("btnPlay");
    writeImage("btnPlay_active");
    writeImage("ic_coin", 10, 10);
    // Three names exist only as sprite frames, with no image file behind them. btn_frame has a
    // partner ending in _active for the pressed state and btn_lonely has none, so the button has
    // to do without a pressed image.
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFrame(engine::SpriteFrame::create("bg.png", engine::Rect(0, 0, 20, 10)), "btn_frame");
    frames.addSpriteFrame(engine::SpriteFrame::create("bg.png", engine::Rect(0, 10, 20, 10)),
                          "btn_frame_active");
    frames.addSpriteFrame(engine::SpriteFrame::create("bg.png", engine::Rect(0, 0, 20, 10)), "btn_lonely");
    loadScenes(R"([{"name": "S", "elements": [
        {"type": 1, "name": "btnPlay", "iconName": "ic_coin", "zoomScale": 0.2},
        {"type": 1, "name": "fromFrame", "fileName": "btn_frame"},
        {"type": 1, "name": "lonely", "fileName": "btn_lonely"},
        {"type": 1, "name": "missing"}]}])");
    engine::Node* root = build("S");

    auto* play = root->getChildByName<BaseButton>("btnPlay");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getNormalFileName(), "btnPlay.png") << "the element name stands in for the file name";
    EXPECT_EQ(play->getPressedFileName(), "btnPlay_active.png");
    EXPECT_FLOAT_EQ(play->getZoomScale(), 0.2f);
    // The icon is looked up by type because it is an unnamed part of the button as far as this
    // test knows.
    engine::ui::ImageView* icon = nullptr;
    for (engine::Node* child : play->getChildren()) {
        if (auto* view = dynamic_cast<engine::ui::ImageView*>(child)) icon = view;
    }
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getImageFileName(), "ic_coin.png");
    EXPECT_EQ(icon->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));

    auto* fromFrame = root->getChildByName<BaseButton>("fromFrame");
    ASSERT_NE(fromFrame, nullptr);
    // The resource type tells the button to look the name up among the sprite frames, so the
    // pressed name below carries no .png ending either.
    EXPECT_EQ(fromFrame->getNormalTextureResType(), engine::ui::TextureResType::PLIST);
    EXPECT_EQ(fromFrame->getPressedFileName(), "btn_frame_active");
    auto* lonely = root->getChildByName<BaseButton>("lonely");
    ASSERT_NE(lonely, nullptr);
    EXPECT_EQ(lonely->getPressedFileName(), "");
    EXPECT_EQ(root->getChildByName("missing"), nullptr) << "a button without an image is skipped";
}

TEST_F(UIManagerTest, ButtonTitlesAreLocalisedAndSoundsNamedByTheirBase) {
    engine.writeResource("languages/values-en/strings.xml",
                         "<resources><string name=\"play\">Play</string></resources>");
    // The string table is written first, since the texts are looked up while the widgets are being
    // built.
    LanguageManager::getInstance()->init();
    writeImage("btnPlay");
    loadScenes(R"([{"name": "S", "elements": [
        {"type": 1, "name": "btnPlay", "text": "play", "textColor": "FF000080", "textSize": 30,
         "textOutlineColor": "0000FF", "sfx": "btn_shop"},
        {"type": 1, "name": "quiet", "fileName": "btnPlay", "enableSfx": false, "text": "no_such_id"}]}])");
    engine::Node* root = build("S");
    auto* play = root->getChildByName<BaseButton>("btnPlay");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getTitleText(), "Play");
    // The colour is given with eight digits. The title keeps the first six, and the last two, the
    // alpha, are dropped.
    EXPECT_EQ(play->getTitleColor(), engine::Color3B(255, 0, 0)) << "a button title has no alpha";
    EXPECT_FLOAT_EQ(play->getTitleFontSize(), 30.0f);
    EXPECT_EQ(play->getTitleFontName(), "arial-bold.ttf");
    // A six-digit colour is taken as opaque, hence the alpha of 255. The element sets no outline
    // size, so the 1 below is the default.
    EXPECT_EQ(play->getTitleRenderer()->getOutlineColor(), engine::Color4B(0, 0, 255, 255));
    EXPECT_EQ(play->getTitleRenderer()->getOutlineSize(), 1);
    // The button is as high as its image, so the centre is at 30 / 2 = 15 and the title sits at 15
    // + 5 = 20.
    EXPECT_FLOAT_EQ(play->getTitleRenderer()->getPositionY(), 20.0f)
        << "5 above the centre of a 30 high image";
    EXPECT_EQ(play->clickSound, "btn_shop.mp3");
    EXPECT_TRUE(play->playClickSound);

    auto* quiet = root->getChildByName<BaseButton>("quiet");
    ASSERT_NE(quiet, nullptr);
    // An id with no entry in the string table is shown as it stands, so a missing translation is
    // visible on the button.
    EXPECT_EQ(quiet->getTitleText(), "no_such_id");
    // Switching the sound off does not remove its name; the flag checked on the next line is what
    // keeps the button silent.
    EXPECT_EQ(quiet->clickSound, BaseButton::kDefaultClickSound);
    EXPECT_FALSE(quiet->playClickSound);
}

TEST_F(UIManagerTest, TextsUseAFontOrABitmapFont) {
    loadScenes(R"([{"name": "S", "elements": [
        {"type": 2, "name": "tinted", "text": "hi", "textColor": "FF000080", "outlineColor": "00FF00",
         "sizeOutline": 2, "textSize": 28},
        {"type": 2, "name": "boxed", "text": "hi", "size": [200, 40]},
        {"type": 2, "name": "boxedLeft", "text": "hi", "size": [200, 40], "pos": [0, 0]},
        {"type": 2, "name": "digits", "text": "123", "isBitmap": true, "textColor": "FF0000"}]}])");
    engine::Node* root = build("S");
    auto* tinted = root->getChildByName<engine::ui::Text>("tinted");
    ASSERT_NE(tinted, nullptr);
    // Unlike a button title, a text keeps its alpha: the last two digits, 80 in hexadecimal, are
    // 128.
    EXPECT_EQ(tinted->getTextColor(), engine::Color4B(255, 0, 0, 128));
    EXPECT_EQ(tinted->getLabel()->getOutlineColor(), engine::Color4B(0, 255, 0, 255));
    EXPECT_EQ(tinted->getLabel()->getOutlineSize(), 2);
    EXPECT_FLOAT_EQ(tinted->getFontSize(), 28.0f);
    EXPECT_EQ(tinted->getFontName(), "arial-bold.ttf");

    auto* boxed = root->getChildByName<engine::ui::Text>("boxed");
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->getTextAreaSize(), engine::Size(200, 40));
    // This text has no position and so is centred on the window, and its lines are centred in the
    // box to match. The next one differs only in having a position, and it is aligned left.
    EXPECT_EQ(boxed->getTextHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(boxed->getTextVerticalAlignment(), engine::TextVAlignment::CENTER);
    auto* boxedLeft = root->getChildByName<engine::ui::Text>("boxedLeft");
    ASSERT_NE(boxedLeft, nullptr);
    EXPECT_EQ(boxedLeft->getTextHorizontalAlignment(), engine::TextHAlignment::LEFT)
        << "centred only when centred";

    auto* digits = root->getChildByName<engine::ui::TextBMFont>("digits");
    ASSERT_NE(digits, nullptr);
    // The element names no font file, so the default bitmap font is used. The red in its
    // description must leave the label white.
    EXPECT_EQ(digits->getFntFile(), "digit.fnt");
    EXPECT_EQ(digits->getString(), "123");
    EXPECT_EQ(digits->getLabel()->getTextColor(), engine::Color4B::WHITE) << "colour keys do not apply";
}

TEST_F(UIManagerTest, EachBuildAnnouncesItsNativeAdPlaceholderOnceItIsInTheScreen) {
    loadScenes(R"([{"name": "Start", "elements": [
        {"name": "bg"},
        {"type": 3, "name": "nativeAd", "parentName": "parentNode", "size": [300, 200], "needUpdate": true}]}])");
    // Holds copies of the record's fields, with inScreen worked out during the event itself.
    // Testing the ancestry after loadScene has returned would not show whether the node was
    // attached at the moment of the announcement.
    struct Seen {
        std::string sceneName;
        engine::Node* node;
        bool needUpdate;
        bool inScreen;
    };
    std::vector<Seen> seen;
    // Captured by reference and read when the event arrives, so it must point at the new root
    // before each loadScene call.
    engine::Node* root = nullptr;
    auto* listener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "eventCreateNativeAd", [&](engine::EventCustom* event) {
            const auto* record = static_cast<const NativeAdPlaceholder*>(event->getUserData());
            ASSERT_NE(record, nullptr);
            seen.push_back(
                {record->sceneName, record->node, record->needUpdate, root->isAncestorOf(record->node)});
        });
    root = engine::Node::create();
    builder->loadScene("Start", root);
    root = engine::Node::create();
    builder->loadScene("Start", root);
    // Removed ahead of the first assertion, which may leave the test early: the listener refers to
    // local variables and must not outlive them.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);

    ASSERT_EQ(seen.size(), 2u) << "one per build";
    for (const Seen& s : seen) {
        EXPECT_EQ(s.sceneName, "Start");
        EXPECT_TRUE(s.needUpdate);
        EXPECT_TRUE(s.inScreen);
        EXPECT_EQ(s.node->getName(), "nativeAd");
        EXPECT_EQ(s.node->getContentSize(), engine::Size(300, 200));
        // The node carries its element's description as user data, so code that finds the node
        // later can still read its settings.
        const auto* description = static_cast<const UIENativeAd*>(s.node->getUserData());
        ASSERT_NE(description, nullptr);
        EXPECT_TRUE(description->needUpdate);
    }
    EXPECT_NE(seen[0].node, seen[1].node);
    // Placeholders are kept by scene name, so the two builds of Start leave one entry.
    EXPECT_EQ(NativeAdManager::getInstance()->placeholders.count("Start"), 1u)
        << "the placement bound to the stack's scene hears it too";
}

// Parses the shipped file directly instead of loading it through the builder, which drops entries
// it cannot use without failing. Mistakes that would only make a widget disappear are reported
// here with the name of their scene.
TEST_F(UIManagerTest, TheSampleScreenDescriptionsAreWellFormed) {
    const std::string path = testing_support::TestEngine::sourcePath("assets/configs/scenes.json");
    rapidjson::Document document;
    const std::string text = engine::FileUtils::getInstance().getStringFromFile(path);
    document.Parse(text.c_str(), text.size());
    ASSERT_FALSE(document.HasParseError());
    ASSERT_TRUE(document.IsArray());
    std::vector<std::string> names;
    for (const rapidjson::Value& scene : document.GetArray()) {
        ASSERT_TRUE(scene.IsObject());
        ASSERT_TRUE(scene.HasMember("name") && scene["name"].IsString());
        const std::string name = scene["name"].GetString();
        // The builder uses the first scene of a name, so a second one would never be shown.
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << "scene " << name << " twice";
        names.push_back(name);
        // A scene may leave out its elements, but if the key is there it must hold an array.
        if (!scene.HasMember("elements")) continue;
        ASSERT_TRUE(scene["elements"].IsArray()) << name;
        for (const rapidjson::Value& element : scene["elements"].GetArray()) {
            ASSERT_TRUE(element.IsObject()) << name;
            // A missing type counts as 0, an image, just as it does in the builder.
            const int type = element.HasMember("type") ? element["type"].GetInt() : 0;
            EXPECT_TRUE(type >= 0 && type <= 3)
                << name << ": an element of type " << type << " is never built";
            EXPECT_TRUE(element.HasMember("name")) << name << ": an element without a name cannot be found";
        }
    }
}

}  // namespace
