/*
 * Pins down the edge cases of a set of static helpers for splitting and formatting text, reading
 * colours and JSON members, finding image files, clock texts and dates, skeleton polygons and node
 * trees. The helpers are tested apart from one another, many through tables of input and expected
 * result. Pure text helpers run without an engine, while tests that touch files, the clock, nodes
 * or skeletons first create a harness. Bad input falls back quietly to a default, an empty result
 * or an untouched argument, depending on the helper.
 */
#include "core/Utils.h"

#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Clock.h"
#include "spine/Skeleton.h"
#include "spine/SkeletonJson.h"
#include "tests/support/TestEngine.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

using engine::Color3B;
using engine::Color4B;
using engine::Rect;

namespace {

using Pieces = std::vector<std::string>;

// A separator ends a piece, so the text before it counts even when empty, while an empty rest
// after the last one adds nothing: "a,b," gives two pieces and "," gives one empty piece.
TEST(UtilsTest, ParseStringKeepsInnerEmptyPiecesAndDropsAnEmptyRest) {
    struct Case {
        const char* text;
        Pieces pieces;
    };
    const Case cases[] = {
        {"", {}},       {"a", {"a"}},           {",", {""}},        {"a,b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b"}}, {",a", {"", "a"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Utils::parseString(c.text, ','), c.pieces) << c.text;
}

TEST(UtilsTest, RectFromStringNeedsExactlyFourNumbers) {
    // Starts with values unlike the parsed ones, so an unwanted write to the rect would show.
    const Rect before(1, 2, 3, 4);
    struct Case {
        const char* text;
        Rect expected;
    };
    // A piece that is no number reads as 0 but still counts towards the four, and a leading space
    // is accepted. With any other count the rect stays as it was.
    const Case cases[] = {
        {"10,20,30.5,40", Rect(10, 20, 30.5f, 40)},
        {"10, 20, x, 40", Rect(10, 20, 0, 40)},
        {"10,20,30", before},
        {"10,20,30,40,50", before},
        {"", before},
    };
    for (const Case& c : cases) {
        Rect rect = before;
        Utils::getRectFromString(rect, c.text);
        EXPECT_EQ(rect.origin.x, c.expected.origin.x) << c.text;
        EXPECT_EQ(rect.origin.y, c.expected.origin.y) << c.text;
        EXPECT_EQ(rect.size.width, c.expected.size.width) << c.text;
        EXPECT_EQ(rect.size.height, c.expected.size.height) << c.text;
    }
}

TEST(UtilsTest, FormatsAmountsWithCommas) {
    // Groups of three are counted from the right, so 1234567 splits into 1, 234 and 567, and a
    // length divisible by three gets no leading comma.
    const std::pair<const char*, const char*> cases[] = {
        {"1234567", "1,234,567"}, {"123", "123"}, {"1000", "1,000"}, {"100000", "100,000"}, {"", ""}, {"7", "7"},
    };
    for (const auto& [digits, expected] : cases) EXPECT_EQ(Utils::formatStringWithCommas(digits), expected);
}

TEST(UtilsTest, ColoursFromHexText) {
    struct Case3 {
        const char* text;
        Color3B expected;
    };
    // Digits are read in pairs, and a pair that is not hex leaves its channel and the later ones
    // at 0: "12ZZ56" keeps only 0x12, and a leading "#" spoils the very first pair. Digits past
    // the sixth do not matter here.
    const Case3 cases3[] = {
        {"FF8000", Color3B(255, 128, 0)}, {"ff8000cc", Color3B(255, 128, 0)}, {"FFF", Color3B(255, 255, 255)},
        {"12ZZ56", Color3B(0x12, 0, 0)},  {"#FF8000", Color3B(0, 0, 0)},
    };
    for (const Case3& c : cases3) EXPECT_EQ(Utils::stringToColor3B(c.text), c.expected) << c.text;

    struct Case4 {
        const char* text;
        Color4B expected;
    };
    // Eight digits carry alpha (0x80 = 128) and six mean opaque. Seven digits or none give opaque
    // white as a whole, not a partly read colour.
    const Case4 cases4[] = {
        {"FF800080", Color4B(255, 128, 0, 128)},
        {"FF8000", Color4B(255, 128, 0, 255)},
        {"FF80008", Color4B(255, 255, 255, 255)},
        {"", Color4B(255, 255, 255, 255)},
    };
    for (const Case4& c : cases4) EXPECT_EQ(Utils::stringToColor4B(c.text), c.expected) << c.text;
}

TEST(UtilsTest, JsonMembersOfAnotherKindReadAsTheDefault) {
    rapidjson::Document doc;
    doc.Parse(R"({"flag": true, "one": 1, "three": 3, "big": 5000000000, "half": 0.5, "name": "kunai",
                  "text": "7", "dup": 1, "dup": 2})");
    ASSERT_FALSE(doc.HasParseError());

    EXPECT_TRUE(Utils::getBool(doc, "flag", false));
    // Kinds are not converted into each other: the number 1 does not read as true, so the default
    // comes back.
    EXPECT_FALSE(Utils::getBool(doc, "one", true));
    EXPECT_TRUE(Utils::getBool(doc, "absent", true));

    EXPECT_EQ(Utils::getInt(doc, "three", -1), 3);
    // For a key given twice, the first member wins.
    EXPECT_EQ(Utils::getInt(doc, "dup", -1), 1);
    EXPECT_EQ(Utils::getInt(doc, "half", -1), -1);
    // 5000000000 is above the 32-bit maximum of 2147483647, so the default is returned rather than
    // a truncated number.
    EXPECT_EQ(Utils::getInt(doc, "big", -1), -1);
    EXPECT_EQ(Utils::getInt(doc, "text", -1), -1);

    // Whole numbers are accepted as floats, even those too big for getInt, while getInt refuses
    // 0.5 instead of dropping its fraction.
    EXPECT_FLOAT_EQ(Utils::getFloat(doc, "three", 0.0f), 3.0f);
    EXPECT_FLOAT_EQ(Utils::getFloat(doc, "big", 0.0f), 5e9f);
    EXPECT_FLOAT_EQ(Utils::getFloat(doc, "name", -1.0f), -1.0f);

    EXPECT_EQ(Utils::getString(doc, "name", "none"), "kunai");
    EXPECT_EQ(Utils::getString(doc, "one", "none"), "none");

    // rapidjson asserts when a member is looked up on a value that is not an object, so the helper
    // has to check the kind first.
    const rapidjson::Value notAnObject(7);
    EXPECT_EQ(Utils::getInt(notAnObject, "three", -1), -1);
}

TEST(UtilsTest, ImageFileNameTakesTheFirstExistingExtension) {
    testing_support::TestEngine harness;
    harness.writePng("bg.png", 4, 4);
    harness.writePng("both.png", 4, 4);
    harness.writeResource("both.pvr.ccz", "x");
    // "both" has two files, and .pvr.ccz is preferred to .png. A base name without any file ends
    // up as an empty string.
    const std::pair<std::string, std::string> cases[] = {{"bg", "bg.png"}, {"both", "both.pvr.ccz"}, {"none", ""}};
    for (const auto& [base, expected] : cases) {
        // getFileName rewrites its argument, so each case works on a copy.
        std::string name = base;
        Utils::getFileName(name);
        EXPECT_EQ(name, expected);
    }
}

TEST(UtilsTest, CountdownTexts) {
    // Minutes are not folded into hours: 6000 / 60 = 100 gives a three-digit minute field.
    // Negative input shows as zero.
    const std::pair<int, const char*> clock[] = {
        {-1, "00:00"}, {0, "00:00"}, {65, "01:05"}, {599, "09:59"}, {600, "10:00"}, {6000, "100:00"},
    };
    for (const auto& [seconds, text] : clock) EXPECT_EQ(Utils::secondtoTime(seconds), text) << seconds;

    // From an hour up, the text holds the largest unit and the next one that is not zero, dropping
    // the rest: 3661 loses its last second, and 86405 skips hours and minutes to give "1D 5S". If
    // nothing follows, the trailing space stays, as in "1H ". Below an hour, minutes and seconds
    // both appear, even at zero.
    const std::pair<int, const char*> pack[] = {
        {-5, "0D 0S"},   {0, "0M 0S"},     {59, "0M 59S"},    {330, "5M 30S"},   {3600, "1H "},
        {3661, "1H 1M"}, {3605, "1H 5S"},  {86400, "1D "},    {90000, "1D 1H"},  {86460, "1D 1M"},
        {86405, "1D 5S"}, {180000, "2D 2H"},
    };
    for (const auto& [seconds, text] : pack) EXPECT_EQ(Utils::timeExistPack(seconds), text) << seconds;
}

TEST(UtilsTest, LocalDateAndClockFollowTheEngineClock) {
    testing_support::TestEngine harness;
    engine::Clock& clock = engine::Clock::getInstance();
    // 2026-03-10 01:02:03 at UTC+7, seen from a device in that zone.
    clock.setUtcOffset(7 * 3600);
    // 3723 is 1 * 3600 + 2 * 60 + 3. Going back 12 hours from the default time reaches midnight,
    // and taking off 7 more turns the local reading into UTC, 18:02:03 on the day before.
    clock.setFixedTime(testing_support::TestEngine::kDefaultTime - 12 * 3600 + 3723 - 7 * 3600);
    EXPECT_EQ(Utils::getHourNow(), 1);
    EXPECT_EQ(Utils::getMinuteNow(), 2);
    EXPECT_EQ(Utils::getSecondNow(), 3);
    EXPECT_EQ(Utils::getSecondOnDay(), 3723);
    // Days count from 0 at 1 January, so 10 March is 31 + 28 + 9 = 68.
    EXPECT_EQ(Utils::getDayPlay(), 31 + 28 + 9);
    // Years count from 1900: 2026 - 1900 = 126.
    EXPECT_EQ(Utils::getYearPlay(), 126);

    // Past 2038 the seconds still count on.
    clock.setFixedTime(4102444800.0);  // 2100-01-01 UTC
    // The value exceeds 2147483647, so it only fits if seconds are carried in 64 bits.
    EXPECT_EQ(Utils::getSeconds(), INT64_C(4102444800));
}

// A root, an arm at (40, 0) turned by 90 degrees, a sword box on the arm, a body image on the root and a
// box on a collapsed bone.
const char* const kBodySkeleton = R"({
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 40, "rotation": 90},
    {"name": "folded", "parent": "root", "scaleX": 0}
  ],
  "slots": [
    {"name": "attack_box", "bone": "arm", "attachment": "box"},
    {"name": "body", "bone": "root", "attachment": "body"},
    {"name": "folded_box", "bone": "folded", "attachment": "box"},
    {"name": "empty", "bone": "root"}
  ],
  "skins": [{"name": "default", "attachments": {
    "attack_box": {"box": {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 10, 0, 10, 5]}},
    "body": {"body": {"width": 40, "height": 80}},
    "folded_box": {"box": {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 10, 0, 10, 5]}}
  }}]
})";

TEST(UtilsTest, PolygonBodyIsTheSlotPolygonInSkeletonSpaceMirroredThenOffset) {
    testing_support::TestEngine harness;
    spine::SkeletonJson reader;
    auto data = reader.readSkeletonData(kBodySkeleton, "body");
    ASSERT_NE(data, nullptr) << reader.getError();
    spine::Skeleton skeleton(data);
    // The polygon is built from the bones' world transforms, so these have to be computed before
    // any slot is queried.
    skeleton.updateWorldTransform();

    struct Case {
        int direction;
        std::vector<engine::Vec2> expected;
    };
    // In skeleton space the box is (40,0), (40,10), (35,10).
    const Case cases[] = {
        {1, {{140, 200}, {140, 210}, {135, 210}}},
        {-1, {{60, 200}, {60, 210}, {65, 210}}},
    };
    for (const Case& c : cases) {
        const auto polygon = Utils::getPolygonBody(skeleton.findSlot("attack_box"), engine::Vec2(100, 200), c.direction);
        ASSERT_EQ(polygon.size(), c.expected.size());
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            EXPECT_NEAR(polygon[i].x, c.expected[i].x, 1e-3) << c.direction << " vertex " << i;
            EXPECT_NEAR(polygon[i].y, c.expected[i].y, 1e-3) << c.direction << " vertex " << i;
        }
    }
    // An image attachment, a bone scaled to zero width and a slot without an attachment each give
    // an empty polygon.
    for (const char* slot : {"body", "folded_box", "empty"}) {
        EXPECT_TRUE(Utils::getPolygonBody(skeleton.findSlot(slot), engine::Vec2(), 1).empty()) << slot;
    }
    EXPECT_TRUE(Utils::getPolygonBody(nullptr, engine::Vec2(), 1).empty());
}

TEST(UtilsTest, PausingANodeReachesItsWholeTreeAndVisibilityLooksAtAncestors) {
    testing_support::TestEngine harness;
    engine::Node* root = engine::Node::create();
    engine::Node* child = engine::Node::create();
    engine::Node* grandChild = engine::Node::create();
    root->addChild(child);
    child->addChild(grandChild);
    harness.scene()->addChild(root);
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();

    // Pausing works downwards only: the child and grandchild stop while the root keeps running.
    Utils::pauseNode(child);
    EXPECT_FALSE(scheduler->isTargetPaused(root));
    EXPECT_TRUE(scheduler->isTargetPaused(child));
    EXPECT_TRUE(scheduler->isTargetPaused(grandChild));
    // Resuming from the root, which was not paused itself, still has to reach the paused nodes
    // below it.
    Utils::resumeNode(root);
    EXPECT_FALSE(scheduler->isTargetPaused(child));
    EXPECT_FALSE(scheduler->isTargetPaused(grandChild));
    Utils::pauseNode(nullptr);

    EXPECT_TRUE(Utils::isNodeVisible(grandChild));
    // A null node counts as visible, as if the walk up the ancestors had met no hidden one.
    EXPECT_TRUE(Utils::isNodeVisible(nullptr));
    // The grandchild's own flag is untouched; it turns invisible through its hidden ancestor. The
    // scene lies above the hidden node and stays visible.
    root->setVisible(false);
    EXPECT_FALSE(Utils::isNodeVisible(grandChild));
    EXPECT_TRUE(Utils::isNodeVisible(harness.scene()));
}

}  // namespace
