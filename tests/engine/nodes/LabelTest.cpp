/*
 * Checks how labels measure, wrap, align and draw their text with three sources of widths: a fixed
 * metric, a TrueType face and a bitmap font. Most tests use the fixed metric through systemLabel,
 * so that sizes and letter positions can be worked out by hand from kChar and kLine. The font
 * tests first write their files under the engine's resource root and then create a label by the
 * relative path. The last test adds a label to the scene and reads the text run that the
 * director's draw hands to the renderer.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/director/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "tests/engine/nodes/RecordingRenderer.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using namespace testing_support;

namespace {

// With the fixed metric at size 10 every character is 6 wide and lines are 12 apart.
constexpr float kSize = 10.0f;
constexpr float kChar = 6.0f;
constexpr float kLine = 12.0f;

Label* systemLabel(const std::string& text, const Size& dimensions = Size::ZERO,
                   TextHAlignment h = TextHAlignment::LEFT, TextVAlignment v = TextVAlignment::TOP) {
    return Label::createWithSystemFont(text, "Arial", kSize, dimensions, h, v);
}

class LabelTest : public ::testing::Test {
protected:
    // The Debian DejaVu face, copied under the resource root as the game ships its fonts.
    void installDejaVu() {
        // The file is copied as raw bytes, hence the binary mode. ASSERT_TRUE returns from the
        // function it stands in, so this helper has to return void.
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        ASSERT_TRUE(in) << "fonts-dejavu-core is needed (tools/deps.sh)";
        engine.writeResourceBytes("fonts/DejaVuSans.ttf", std::string(std::istreambuf_iterator<char>(in),
                                                                      std::istreambuf_iterator<char>()));
    }
    TestEngine engine;
};

TEST_F(LabelTest, FixedMetricMeasuresEveryCharacterAlikeAndCountsUtf8Characters) {
    Label* label = systemLabel("abc");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isMeasuredWithFont());
    EXPECT_EQ(label->getContentSize(), Size(3 * kChar, kLine));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));

    label->setString("h\xC3\xA9llo \xE2\x86\x92");  // "héllo →"
    // The string is 10 bytes long but 7 characters, as the accented letter takes two bytes and the
    // arrow three. Length and width both follow characters.
    EXPECT_EQ(label->getStringLength(), 7);
    EXPECT_EQ(label->getContentSize().width, 7 * kChar);
    // The literal is split because a hex escape takes as many hex digits as follow it, and "b"
    // would be read as one of them.
    label->setString(
        "a\xFF"
        "b");  // a stray byte counts as one replacement character
    EXPECT_EQ(label->getStringLength(), 3);

    // Trailing spaces take room (the game pads texts to make room for icons).
    label->setString("45     ");
    // Two digits and five spaces make 7 characters.
    EXPECT_EQ(label->getContentSize().width, 7 * kChar);
    label->setString("");
    // Empty text has no line at all, whereas the wrapping test expects "x" with a newline after it
    // to have a second, empty line.
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    EXPECT_EQ(label->getStringNumLines(), 0);
}

TEST_F(LabelTest, LinesBreakBetweenWordsAndInsideWordsTooLongForTheLine) {
    // Width 0 means no wrapping, so only newlines break. A line may fill the width exactly: "hi
    // there" is 8 characters in a width of 8. Spaces at a break belong to neither line, even three
    // in a row, but leading spaces stay. A word longer than the line is cut into full pieces, as
    // "abcdefghij" at 4 gives 4, 4 and 2 letters, and it starts on a new line even when "a" left
    // room before it.
    const struct {
        const char* text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"hello world", 10 * kChar, {"hello", "world"}},
        {"hi there friend", 8 * kChar, {"hi there", "friend"}},
        {"a bb ccc", 5 * kChar, {"a bb", "ccc"}},
        {"abcdefghij", 4 * kChar, {"abcd", "efgh", "ij"}},
        {"a abcdefgh", 4 * kChar, {"a", "abcd", "efgh"}},
        {"one   two", 4 * kChar, {"one", "two"}},
        {"  lead", 0, {"  lead"}},
        {"first\nsecond", 0, {"first", "second"}},
        {"x\n", 0, {"x", ""}},
        {"wrap me\nnow", 4 * kChar, {"wrap", "me", "now"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Height 0 leaves the height free, so it grows by kLine for each line, empty ones
        // included.
        Label* label = systemLabel(c.text, Size(c.width, 0));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getLines(), c.lines);
        EXPECT_EQ(label->getContentSize().height, static_cast<float>(c.lines.size()) * kLine);
    }
    // The max line width breaks the same way when no width is given; the box is then the text's.
    Label* label = systemLabel("hello world");
    label->setMaxLineWidth(10 * kChar);
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"hello", "world"}));
    // The box is 5 characters wide, the longer of the two lines, and not the 10 that were allowed.
    EXPECT_EQ(label->getContentSize(), Size(5 * kChar, 2 * kLine));
}

TEST_F(LabelTest, DimensionsFixTheBoxAndAlignmentPlacesTheLetters) {
    // Positions are letter centres with y pointing up. The text is 12 wide and 12 high, so the
    // first centre lies 3 in from its left edge and 6 below its top. Top left gives (3, 40 - 6) =
    // (3, 34). Centred, the text starts at (100 - 12) / 2 = 44, which gives x = 47. Right aligned,
    // it starts at 88, which gives x = 91.
    const struct {
        TextHAlignment h;
        TextVAlignment v;
        Vec2 firstLetter;  // centre of "a" in "ab" inside a 100 x 40 box
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, {3, 34}},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, {47, 20}},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, {91, 6}},
    };
    for (const auto& c : cases) {
        Label* label = systemLabel("ab", Size(100, 40), c.h, c.v);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), Size(100, 40));
        EXPECT_EQ(label->getLetterPosition(0), c.firstLetter);
        EXPECT_EQ(label->getLetterPosition(1), c.firstLetter + Vec2(kChar, 0));
    }
    // A free height follows the lines; the break space sits at the end of its line.
    Label* label = systemLabel("ab cd", Size(2 * kChar, 0));
    EXPECT_EQ(label->getContentSize(), Size(2 * kChar, 2 * kLine));
    // Letter indices count the characters of the whole string, so index 2 is the space. It is
    // placed at the right edge, x = 12, on the upper line, whose centre is at 1.5 * 12 = 18.
    EXPECT_EQ(label->getLetterPosition(2), Vec2(2 * kChar, 1.5f * kLine));
    EXPECT_EQ(label->getLetterPosition(3), Vec2(kChar / 2, kLine / 2));
    // The string has 5 characters, so 5 is the first index past the end. Indices out of range give
    // zero.
    EXPECT_EQ(label->getLetterPosition(5), Vec2::ZERO);
    EXPECT_EQ(label->getLetterPosition(-1), Vec2::ZERO);
}

TEST_F(LabelTest, OutlineGrowsAFreeBoxAndIsRemovedWithTheEffect) {
    Label* label = systemLabel("ab");
    label->enableOutline(Color4B(0x39, 0x1b, 0x08, 255), 3);
    EXPECT_TRUE(label->isOutlineEnabled());
    // The outline adds its width on both sides: 12 + 2 * 3 = 18 across and the same in height. The
    // letters move in by 3 to make room on the left and at the bottom.
    EXPECT_EQ(label->getContentSize(), Size(2 * kChar + 6, kLine + 6));
    EXPECT_EQ(label->getLetterPosition(0), Vec2(3 + kChar / 2, 3 + kLine / 2));

    label->enableOutline(Color4B::RED);  // no width given: keeps the current one
    EXPECT_EQ(label->getOutlineSize(), 3);
    label->disableEffect();
    EXPECT_FALSE(label->isOutlineEnabled());
    EXPECT_EQ(label->getContentSize(), Size(2 * kChar, kLine));
}

TEST_F(LabelTest, TrueTypeFontIsMeasuredWithItsFace) {
    installDejaVu();
    // Ten letters each of very different widths. Under the fixed metric both labels would be
    // equally wide, so the comparison below holds only if the face was read.
    Label* narrow = Label::createWithTTF("iiiiiiiiii", "fonts/DejaVuSans.ttf", 20);
    Label* wide = Label::createWithTTF("WWWWWWWWWW", "fonts/DejaVuSans.ttf", 20);
    ASSERT_NE(narrow, nullptr);
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(narrow->isMeasuredWithFont());
    EXPECT_EQ(narrow->getFontFilePath(), engine.resourceRoot() + "fonts/DejaVuSans.ttf");
    EXPECT_LT(narrow->getContentSize().width * 2, wide->getContentSize().width);
    // DejaVu Sans: lines about 1.16 em apart.
    EXPECT_NEAR(narrow->getLineHeight(), 23.3f, 1.0f);
    EXPECT_EQ(narrow->getContentSize().height, narrow->getLineHeight());

    const float width20 = wide->getContentSize().width;
    wide->setFontSize(40);
    EXPECT_EQ(wide->getFontSize(), 40.0f);
    // Doubling the size doubles the width only roughly, hence the tolerance of 1.
    EXPECT_NEAR(wide->getContentSize().width, 2 * width20, 1.0f);

    // Wrapping uses the face's widths.
    Label* world = Label::createWithTTF("world", "fonts/DejaVuSans.ttf", 20);
    Label* sentence = Label::createWithTTF("hello world", "fonts/DejaVuSans.ttf", 20,
                                           Size(world->getContentSize().width + 1, 0));
    EXPECT_EQ(sentence->getLines(), (std::vector<std::string>{"hello", "world"}));
    // One unit less than the width of "world" no longer holds the whole word, so its last letter
    // is pushed onto a line of its own.
    sentence->setDimensions(world->getContentSize().width - 1, 0);
    EXPECT_EQ(sentence->getLines().back(), "d");
}

// A font that cannot be loaded must not cost the caller the label: creation still succeeds, and
// the size is 3 * 6 by 12, as with a system font.
TEST_F(LabelTest, UnreadableFontsFallBackToTheFixedMetric) {
    engine.writeResource("fonts/broken.ttf", "not a font");
    for (const char* font : {"fonts/missing.ttf", "fonts/broken.ttf", ""}) {
        SCOPED_TRACE(font);
        Label* label = Label::createWithTTF("abc", font, kSize);
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->isMeasuredWithFont());
        EXPECT_EQ(label->getContentSize(), Size(3 * kChar, kLine));
    }
    Label* bitmap = Label::createWithBMFont("missing.fnt", "abc");
    ASSERT_NE(bitmap, nullptr);
    // No size was given and no font file supplies one, so the default size is multiplied by the
    // fallback factors.
    EXPECT_EQ(bitmap->getContentSize(), Size(3 * Label::kDefaultFontSize * Label::kFallbackAdvance,
                                             Label::kDefaultFontSize * Label::kFallbackLineHeight));
}

// The font is described at size 32 with a line height of 40, and those numbers apply unscaled
// until another size is set.
TEST_F(LabelTest, BitmapFontUsesItsAdvancesKerningAndLineHeightScaledToTheSize) {
    engine.writeResource("fonts/digit.fnt",
                         "info face=\"Digits\" size=32 bold=0 padding=0,0,0,0\n"
                         "common lineHeight=40 base=30 scaleW=256 scaleH=256 pages=1\n"
                         "page id=0 file=\"digit.png\"\n"
                         "chars count=3\n"
                         "char id=65 x=0 y=0 width=18 height=30 xoffset=0 yoffset=0 xadvance=20 page=0\n"
                         "char id=86 x=20 y=0 width=18 height=30 xoffset=0 yoffset=0 xadvance=18 page=0\n"
                         "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 page=0\n"
                         "kernings count=1\n"
                         "kerning first=65 second=86 amount=-3\n");
    Label* label = Label::createWithBMFont("fonts/digit.fnt", "AV");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::BMFONT);
    // A advances 20, the pair A and V pulls together by 3, and V advances 18, which makes 35.
    EXPECT_EQ(label->getContentSize(), Size(20 - 3 + 18, 40));
    EXPECT_EQ(label->getFontSize(), 32.0f);
    label->setString("A VA?");  // "?" is not in the font and takes no room
    // The space stands between A and V, so their kerning does not apply, and the font lists none
    // for V followed by A. The sum is 66.
    EXPECT_EQ(label->getContentSize().width, 20 + 8 + 18 + 20);
    label->setString("AV");
    label->setBMFontSize(16);
    // Size 16 is half of 32, so both 35 and 40 are halved, the kerning included.
    EXPECT_EQ(label->getContentSize(), Size(17.5f, 20));
}

TEST_F(LabelTest, DrawEmitsTheRunWithColourOutlineAndLayout) {
    // Alignment and dimensions start with other values than the run is checked for, so the run
    // must reflect the later setters.
    Label* label = systemLabel("ab cd", Size(100, 0), TextHAlignment::CENTER);
    label->setMaxLineWidth(0);
    label->setDimensions(2 * kChar, 0);
    label->setAlignment(TextHAlignment::RIGHT, TextVAlignment::CENTER);
    label->setTextColor(Color4B(0x2f, 0x1c, 0x15, 255));
    label->enableOutline(Color4B(0xaa, 0x4a, 0x1b, 255), 2);
    label->enableBold();
    label->setOpacity(128);
    engine.scene()->addChild(label);

    RecordingRenderer renderer;
    Director::getInstance()->drawScene(&renderer);
    ASSERT_EQ(renderer.texts.size(), 1u);
    const TextRun& run = renderer.texts.front();
    EXPECT_EQ(run.lines, (std::vector<std::string>{"ab", "cd"}));
    // A system font has no file, so the path is empty although a font name was given.
    EXPECT_TRUE(run.fontPath.empty());
    EXPECT_EQ(run.fontSize, kSize);
    EXPECT_TRUE(run.bold);
    // The node's opacity of 128 scales the alpha of 255 to 128, for the text and its outline
    // alike.
    EXPECT_EQ(run.color, Color4B(0x2f, 0x1c, 0x15, 128));
    EXPECT_EQ(run.outlineColor.a, 128);
    EXPECT_EQ(run.outlineWidth, 2.0f);
    EXPECT_EQ(run.box, label->getContentSize());
    EXPECT_EQ(run.lineHeight, kLine);
    // The run carries the alignments as plain integers: 2 stands for right, and 1 for centre in
    // the vertical.
    EXPECT_EQ(run.horizontalAlignment, 2);
    EXPECT_EQ(run.verticalAlignment, 1);
    // Each line holds two characters. The break space and the outline are not part of the line
    // widths.
    EXPECT_EQ(run.lineWidths, (std::vector<float>{2 * kChar, 2 * kChar}));
}

}  // namespace
