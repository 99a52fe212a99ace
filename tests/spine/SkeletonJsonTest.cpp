/*
 * Checks the JSON skeleton reader from both sides: what well-formed documents become, and that
 * broken ones give null with a reason instead of a crash. Some tests look at the parsed data
 * directly; others build a Skeleton on it, apply an animation at a chosen time and read the bones
 * and slots, which shows that keys, curves and weights were understood and not merely stored.
 * Small documents are written inline, while the larger shared one comes from the TestSkeleton
 * header. The last test covers reading by file name and the binary reader's refusal.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "spine/Skeleton.h"
#include "spine/SkeletonJson.h"
#include "tests/spine/TestSkeleton.h"
#include "tests/support/TestEngine.h"

using spine::SkeletonJson;

namespace {

// A one-bone document with `bones`, `slots`, `skins` and `animations` members spliced in.
std::string document(const std::string& members) {
    // The comma before `members` is already in place, so the argument must be one or more complete
    // JSON members with no comma at either end.
    return R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root"}], )" + members + "}";
}

// Poses a fresh skeleton each time, so one sample cannot affect the next. The shared pointer has a
// deleter that does nothing, because the caller still owns `data` and must keep it alive during
// the call. The animation has to exist, since the result of the lookup is used unchecked.
float translateXAt(const spine::SkeletonData& data, const char* animation, float time) {
    spine::Skeleton skeleton(
        std::shared_ptr<const spine::SkeletonData>(&data, [](const spine::SkeletonData*) {}));
    data.findAnimation(animation)->apply(skeleton, time, 1.0f);
    return skeleton.findBone("arm")->x;
}

TEST(SkeletonJsonTest, ReadsBonesSlotsSkinsEventsAndAnimations) {
    testing_support::TestEngine engine;
    auto data = spine_test::readTestSkeleton();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->version, "3.8.99");
    ASSERT_EQ(data->bones.size(), 2u);
    EXPECT_EQ(data->bones[1].parentIndex, 0);
    EXPECT_FLOAT_EQ(data->bones[1].length, 50.0f);
    ASSERT_EQ(data->slots.size(), 2u);
    EXPECT_EQ(data->slots[0].attachmentName, "body");
    // This slot names no attachment, so it starts empty even though the default skin holds a box
    // for it.
    EXPECT_EQ(data->slots[1].attachmentName, "");
    ASSERT_EQ(data->skins.size(), 2u);
    EXPECT_EQ(data->getDefaultSkin()->size(), 2u);
    ASSERT_NE(data->findSkin("gold"), nullptr);
    // Attachments are looked up by slot index and name together; 1 is the second slot.
    const auto* box = dynamic_cast<const spine::BoundingBoxAttachment*>(
        data->getDefaultSkin()->getAttachment(1, "attack_box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->vertexCount, 4);
    EXPECT_FALSE(box->isWeighted());
    ASSERT_NE(data->findEvent("hit"), nullptr);
    EXPECT_EQ(data->findEvent("hit")->intValue, 7);
    EXPECT_FLOAT_EQ(data->findAnimation("walk")->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(data->findAnimation("idle")->getDuration(), 1.0f);
    EXPECT_EQ(data->findAnimation("attack")->getEvents().size(), 1u);
}

TEST(SkeletonJsonTest, ScaleMultipliesLengthsAndPositionsButNotAnglesOrScales) {
    testing_support::TestEngine engine;
    auto data = spine_test::readTestSkeleton(nullptr, 0.5f);
    ASSERT_NE(data, nullptr);
    // The file's x of 40 and length of 50 are both halved.
    EXPECT_FLOAT_EQ(data->bones[1].x, 20.0f);
    EXPECT_FLOAT_EQ(data->bones[1].length, 25.0f);
    const auto* body =
        static_cast<const spine::RegionAttachment*>(data->getDefaultSkin()->getAttachment(0, "body"));
    EXPECT_FLOAT_EQ(body->y, 20.0f);
    EXPECT_FLOAT_EQ(body->width, 20.0f);
    EXPECT_FLOAT_EQ(body->scaleX, 1.0f);
    const auto* box =
        static_cast<const spine::VertexAttachment*>(data->getDefaultSkin()->getAttachment(1, "attack_box"));
    // Vertices lie flat as x, y pairs, so entry 2 is the second corner's x: 30 in the file, 15
    // after scaling.
    EXPECT_FLOAT_EQ(box->vertices[2], 15.0f);

    spine::Skeleton skeleton(data);
    data->findAnimation("attack")->apply(skeleton, 0.5f, 1.0f);
    // The angle stays 90, although the data was read at half scale.
    EXPECT_FLOAT_EQ(skeleton.findBone("root")->rotation, 90.0f);
}

TEST(SkeletonJsonTest, CurvesBetweenKeys) {
    testing_support::TestEngine engine;
    // Translate x from 0 to 100 over 1 s under each curve form; sampled at 0.5 s and 1.5 s.
    const struct {
        // Spliced into the first key before its "x", so a curve that is not empty must end with a
        // comma.
        const char* curve;
        float atHalf;
    } cases[] = {
        {"", 50.0f},  // linear
        {R"("curve": "linear",)", 50.0f},
        {R"("curve": "stepped",)", 0.0f},                                       // holds until the next key
        {R"("curve": [0.33333334, 0, 0.6666667, 0],)", 12.5f},                  // y = t^3
        {R"("curve": 0.33333334, "c2": 0, "c3": 0.6666667, "c4": 0,)", 12.5f},  // the older form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.curve);
        SkeletonJson reader;
        auto data = reader.readSkeletonData(
            document(std::string(R"("animations": {"move": {"bones": {"arm": {"translate": [)") +
                     R"({"time": 0, )" + c.curve + R"( "x": 0}, {"time": 1, "x": 100}]}}}})"));
        ASSERT_NE(data, nullptr) << reader.getError();
        // For the two Bezier forms the control points' times are a third and two thirds, which
        // makes time run evenly with t. At 0.5 s t is 0.5, and 0.5 cubed is 0.125, so x is 12.5 of
        // 100.
        EXPECT_NEAR(translateXAt(*data, "move", 0.5f), c.atHalf, 0.01f);
        // Past the last key the final value holds, whatever the curve.
        EXPECT_NEAR(translateXAt(*data, "move", 1.5f), 100.0f, 0.01f);
    }
}

TEST(SkeletonJsonTest, OlderSkinFormColourKeysAndScaleAndShearTimelines) {
    testing_support::TestEngine engine;
    SkeletonJson reader;
    // Here skins are an object keyed by name instead of an array, and one of them is empty. The
    // arm also carries an "ik" timeline, which must not make the load fail.
    auto data = reader.readSkeletonData(document(R"(
        "slots": [{"name": "s", "bone": "arm", "color": "ff000080", "attachment": "img"}],
        "skins": {"default": {"s": {"img": {"width": 10, "height": 10}}}, "red": {}},
        "animations": {"a": {
            "slots": {"s": {"color": [{"time": 0, "color": "ff0000ff"}, {"time": 1, "color": "0000ff00"}]}},
            "bones": {"arm": {"scale": [{"time": 0, "x": 2, "y": 3}], "shear": [{"time": 0, "x": 10, "y": 20}],
                              "ik": [{"time": 0}]}}
        }})"));
    ASSERT_NE(data, nullptr) << reader.getError();
    EXPECT_NE(data->findSkin("red"), nullptr);
    // The last two hex digits are alpha: 80 is 128 of 255.
    EXPECT_FLOAT_EQ(data->slots[0].color.a, 128.0f / 255.0f);
    spine::Skeleton skeleton(data);
    EXPECT_NE(skeleton.findSlot("s")->getAttachment(), nullptr);
    data->findAnimation("a")->apply(skeleton, 0.5f, 1.0f);
    const engine::Color4F& color = skeleton.findSlot("s")->color;
    // Halfway between the two keys red falls from 1 to 0, blue rises from 0 to 1 and alpha falls
    // from 1 to 0, so all three stand at 0.5.
    EXPECT_NEAR(color.r, 0.5f, 0.01f);
    EXPECT_NEAR(color.b, 0.5f, 0.01f);
    EXPECT_NEAR(color.a, 0.5f, 0.01f);
    const spine::Bone* arm = skeleton.findBone("arm");
    // A timeline with a single key at 0 still gives that key's value at 0.5 s.
    EXPECT_FLOAT_EQ(arm->scaleX, 2.0f);
    EXPECT_FLOAT_EQ(arm->scaleY, 3.0f);
    EXPECT_FLOAT_EQ(arm->shearY, 20.0f);
}

TEST(SkeletonJsonTest, WeightedVerticesAndMeshes) {
    testing_support::TestEngine engine;
    SkeletonJson reader;
    // The box's one vertex is half on the root at (0, 0), half on the arm at (10, 0); the arm sits
    // at (100, 0).
    auto data = reader.readSkeletonData(R"({
        "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 100}],
        "slots": [{"name": "box", "bone": "root", "attachment": "box"}, {"name": "skin", "bone": "arm", "attachment": "m"}],
        "skins": [{"name": "default", "attachments": {
            "box": {"box": {"type": "boundingbox", "vertexCount": 1, "vertices": [2, 0, 0, 0, 0.5, 1, 10, 0, 0.5]}},
            "skin": {"m": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2], "hull": 3,
                           "vertices": [0, 0, 8, 0, 8, 8], "width": 8, "height": 8}}
        }}]})");
    ASSERT_NE(data, nullptr) << reader.getError();
    spine::Skeleton skeleton(data);
    const spine::Slot* slot = skeleton.findSlot("box");
    const auto* box = static_cast<const spine::VertexAttachment*>(slot->getAttachment());
    // One plain vertex would take two numbers; the list has nine, which marks it as weighted.
    ASSERT_TRUE(box->isWeighted());
    const std::vector<float> world = box->computeWorldVertices(*slot);
    ASSERT_EQ(world.size(), 2u);
    // The root's share is 0.5 * 0 and the arm's is 0.5 * (100 + 10), together 55.
    EXPECT_FLOAT_EQ(world[0], 55.0f);
    EXPECT_FLOAT_EQ(world[1], 0.0f);

    const spine::Slot* meshSlot = skeleton.findSlot("skin");
    const auto* mesh = dynamic_cast<const spine::MeshAttachment*>(meshSlot->getAttachment());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->triangles.size(), 3u);
    // The mesh has plain vertices, so they simply move with the slot's bone, 100 to the right.
    EXPECT_EQ(mesh->computeWorldVertices(*meshSlot), (std::vector<float>{100, 0, 108, 0, 108, 8}));
}

TEST(SkeletonJsonTest, MalformedDocumentsGiveNullWithAReason) {
    testing_support::TestEngine engine;
    // Among the faults are a wrong type, a child listed before its parent, a bone with no name,
    // references to unknown bones, slots or events, too few vertices, a vertex tied to bone 9
    // where only bone 0 exists, an odd number of uvs, and a triangle index beyond the vertices.
    const char* const documents[] = {
        "[1, 2]",
        R"({"bones": 3})",
        R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
        R"({"bones": [{"x": 1}]})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "missing"}]})",
        R"({"bones": [{"name": "a"}], "skins": {"default": {"nowhere": {}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"ghost": {"rotate": []}}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"slots": {"ghost": {}}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"events": [{"time": 0, "name": "boom"}]}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": {"time": 0}}}}}})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": {"default": {"s": {"b":
            {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 1, 1]}}}}})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": {"default": {"s": {"b":
            {"type": "boundingbox", "vertexCount": 1, "vertices": [1, 9, 0, 0, 1]}}}}})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": {"default": {"s": {"m":
            {"type": "mesh", "uvs": [0, 0, 1], "vertices": [0, 0]}}}}})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": {"default": {"s": {"m":
            {"type": "mesh", "uvs": [0, 0], "vertices": [0, 0], "triangles": [0, 0, 5]}}}}})",
    };
    for (const char* text : documents) {
        // A new reader for each document, so that an error left by an earlier one cannot satisfy
        // the check below.
        SkeletonJson reader;
        EXPECT_EQ(reader.readSkeletonData(text), nullptr) << text;
        EXPECT_FALSE(reader.getError().empty()) << text;
    }
    // Nesting far past what any reader walks, without exhausting the stack.
    SkeletonJson reader;
    const std::string deep = R"({"bones": [{"name": "a"}], "x": )" + std::string(100000, '[') + "}";
    EXPECT_EQ(reader.readSkeletonData(deep), nullptr);
    // The brackets are never closed, so the text would fail anyway; checking the message proves
    // that the depth limit stopped it.
    EXPECT_NE(reader.getError().find("nested deeper"), std::string::npos) << reader.getError();
}

TEST(SkeletonJsonTest, TruncatedOrDamagedFilesNeverCrash) {
    testing_support::TestEngine engine;
    const engine::log::Level level = engine::log::getLevel();
    engine::log::setLevel(engine::log::Level::Silent);  // a warning per damaged file otherwise
    const std::string full = spine_test::kTestSkeletonJson;
    SkeletonJson reader;
    for (std::size_t length = 0; length < full.size(); ++length) {
        // Once only whitespace would be lost, the cut text is still a complete document and would
        // load.
        if (full.find_first_not_of(" \n", length) == std::string::npos) break;  // only whitespace is cut
        ASSERT_EQ(reader.readSkeletonData(full.substr(0, length)), nullptr) << "cut at " << length;
    }
    // Every digit turned into a quote or a brace: a wrong type or broken text, never a crash.
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (full[i] < '0' || full[i] > '9') continue;
        for (char replacement : {'"', '}', '-'}) {
            std::string damaged = full;
            damaged[i] = replacement;
            // The result is ignored because some changes still leave a valid document: 40 with its
            // first digit replaced by a minus is -0, which is a proper number.
            reader.readSkeletonData(damaged);
        }
    }
    // The same reader has failed many times by now, and none of that may spoil a good read.
    EXPECT_NE(reader.readSkeletonData(full), nullptr);
    engine::log::setLevel(level);
}

TEST(SkeletonJsonTest, FilesComeThroughTheSearchPathsAndBinaryIsNotRead) {
    testing_support::TestEngine engine;
    engine.writeResource("anims/hero.json", spine_test::kTestSkeletonJson);
    engine.writeResource("anims/hero.skel", "\x01\x02binary");
    // With the folder added as a search path, the bare file name is enough to find the skeleton.
    engine::FileUtils::getInstance().addSearchPath("anims");
    SkeletonJson reader;
    auto data = reader.readSkeletonDataFile("hero.json");
    ASSERT_NE(data, nullptr);
    // The data takes its name from the file name without the extension.
    EXPECT_EQ(data->name, "hero");
    EXPECT_EQ(reader.readSkeletonDataFile("villain.json"), nullptr);
    spine::SkeletonBinary binary;
    // The file exists, so the null comes from the format and not from a failed lookup, and a
    // reason must be given.
    EXPECT_EQ(binary.readSkeletonDataFile("hero.skel"), nullptr);
    EXPECT_FALSE(binary.getError().empty());
}

}  // namespace
