/*
 * Feeds small skeleton tables to the tool's parser, writes an atlas and a JSON text from the
 * parsed rows, and reads both back through the spine runtime to compare events, poses, boxes and
 * images with the table. load() is the bridge between the two: it turns one row into SkeletonData
 * and keeps the atlas and loader it was read with. Tests that load a skeleton create a TestEngine
 * first; the test of table mistakes only parses. The last test also holds the committed fixtures
 * against the tool's current output.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "SkeletonTable.h"
#include "spine/Atlas.h"
#include "spine/AtlasAttachmentLoader.h"
#include "spine/Skeleton.h"
#include "spine/SkeletonJson.h"
#include "tests/support/TestEngine.h"

using skeleton_tool::Table;

namespace {

// Binary mode keeps the bytes as they are, so the fixture comparison is exact down to the line
// ends. A file that cannot be opened gives an empty string, not an error.
std::string readSource(const std::string& relativePath) {
    std::ifstream in(testing_support::TestEngine::sourcePath(relativePath), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The skeleton as the game's runtime reads it, with the tool's atlas.
struct Loaded {
    // The loader is built from a raw pointer to the atlas, so the two are kept together. Members
    // are destroyed in reverse order: data, loader, then atlas.
    std::unique_ptr<spine::Atlas> atlas;
    std::unique_ptr<spine::AtlasAttachmentLoader> loader;
    std::shared_ptr<spine::SkeletonData> data;
};

Loaded load(const skeleton_tool::SkeletonRow& row) {
    Loaded loaded;
    loaded.atlas = spine::Atlas::createFromText(skeleton_tool::writeAtlas(row), "", nullptr);
    loaded.loader = std::make_unique<spine::AtlasAttachmentLoader>(loaded.atlas.get());
    spine::SkeletonJson reader(loaded.loader.get());
    loaded.data = reader.readSkeletonData(skeleton_tool::writeSkeletonJson(row), row.name);
    // EXPECT rather than ASSERT, because ASSERT can only return from a void function. A null data
    // therefore reaches the callers, which check it again.
    EXPECT_NE(loaded.data, nullptr) << reader.getError();
    return loaded;
}

const char* const kEnemyTable = R"(
# an enemy with a sword box
skeleton enemy 90 160
  image enemies.png 512 256
  box attack_box 20 40 90 60 root hidden
  animation idle 1.0 loop
  animation attack 0.8 once
    event end_attack 0.5   # written out of order on purpose
    event start_attack 0.3
    show attack_box 0.3 0.5
)";

TEST(SkeletonToolTest, WrittenSkeletonPlaysAsTheTableSays) {
    testing_support::TestEngine engine;
    Table table;
    std::string error;
    ASSERT_TRUE(skeleton_tool::parseTable(kEnemyTable, table, error)) << error;
    ASSERT_EQ(table.skeletons.size(), 1u);
    Loaded enemy = load(table.skeletons[0]);
    ASSERT_NE(enemy.data, nullptr);

    ASSERT_EQ(enemy.atlas->getPages().size(), 1u);
    EXPECT_EQ(enemy.atlas->getPages()[0].name, "enemies.png");
    EXPECT_EQ(enemy.atlas->getPages()[0].size, engine::Size(512, 256));

    const spine::Animation* attack = enemy.data->findAnimation("attack");
    ASSERT_NE(attack, nullptr);
    EXPECT_FLOAT_EQ(attack->getDuration(), 0.8f);
    ASSERT_EQ(attack->getEvents().size(), 2u);
    // start_attack stands second in the table but comes earlier, at 0.3, so the events have to
    // come out sorted by time.
    EXPECT_EQ(attack->getEvents()[0].name, "start_attack");
    EXPECT_FLOAT_EQ(attack->getEvents()[0].time, 0.3f);
    EXPECT_EQ(attack->getEvents()[1].name, "end_attack");
    EXPECT_FLOAT_EQ(enemy.data->findAnimation("idle")->getDuration(), 1.0f);

    spine::Skeleton skeleton(enemy.data);
    const spine::Slot* box = skeleton.findSlot("attack_box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getAttachment(), nullptr);  // hidden in the setup pose
    for (float time : {0.0f, 0.2f, 0.3f, 0.4f, 0.5f, 0.7f}) {
        // Starting from the setup pose keeps a box shown at one time from carrying over into the
        // next check. The span is half open: shown at 0.3 and 0.4, gone again at 0.5.
        skeleton.setToSetupPose();
        attack->apply(skeleton, time, 1.0f);
        EXPECT_EQ(box->getAttachment() != nullptr, time >= 0.3f && time < 0.5f) << "at " << time;
    }
    // The loop ended at 0.7 with the box hidden and its attachment null. Posing again at 0.4
    // brings it back before it is used below.
    skeleton.setToSetupPose();
    attack->apply(skeleton, 0.4f, 1.0f);
    skeleton.updateWorldTransform();
    const auto* shape = static_cast<const spine::VertexAttachment*>(box->getAttachment());
    // Corners in order from (20, 40): 20 + 90 = 110 across and 40 + 60 = 100 up. The box hangs on
    // root, which adds no offset.
    const std::vector<float> expected = {20, 40, 110, 40, 110, 100, 20, 100};
    const std::vector<float> vertices = shape->computeWorldVertices(*box);
    ASSERT_EQ(vertices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(vertices[i], expected[i], 1e-4f);

    // The table never mentions a body: the tool adds this slot itself, and with no skin named its
    // picture is attached without a call to setSkin().
    const auto* body =
        static_cast<const spine::RegionAttachment*>(skeleton.findSlot("body")->getAttachment());
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->image.resolved);
    // The rectangle is centred on the attachment, from -90/2 = -45 and -160/2 = -80. Raising it by
    // 80 puts its lower edge at 0.
    EXPECT_EQ(body->getDrawRect(), engine::Rect(-45, -80, 90, 160));
    EXPECT_FLOAT_EQ(body->y, 80.0f);  // standing on the origin
}

TEST(SkeletonToolTest, LoopsJoinTheirEndsAndSkinsGetTheirOwnImages) {
    testing_support::TestEngine engine;
    Table table;
    std::string error;
    ASSERT_TRUE(
        skeleton_tool::parseTable("skeleton hero 60 120\nskin a b\nbone hand 20 60 body\n"
                                  "animation idle 1.2 loop\nanimation attack 0.4 once\n",
                                  table, error))
        << error;
    Loaded hero = load(table.skeletons[0]);
    ASSERT_NE(hero.data, nullptr);
    spine::Skeleton skeleton(hero.data);
    const spine::Bone* body = skeleton.findBone("body");
    // Gives the body bone's height and rotation as one comparable value. The reset to the setup
    // pose makes it depend on the animation and time alone, not on earlier calls.
    const auto poseAt = [&](const char* animation, float time) {
        skeleton.setToSetupPose();
        hero.data->findAnimation(animation)->apply(skeleton, time, 1.0f);
        return engine::Vec2(body->y, body->rotation);
    };
    // Equal poses at 0 and 1.2 mean the loop restarts without a jump. The different pose halfway,
    // at 0.6, shows that the animation does move.
    EXPECT_EQ(poseAt("idle", 0.0f), poseAt("idle", 1.2f));
    EXPECT_NE(poseAt("idle", 0.0f), poseAt("idle", 0.6f));
    EXPECT_NE(poseAt("attack", 0.0f), poseAt("attack", 0.2f));
    EXPECT_EQ(skeleton.findBone("hand")->getParent(), body);

    // No body without a skin; each skin brings its own region.
    EXPECT_EQ(skeleton.findSlot("body")->getAttachment(), nullptr);
    for (const char* skin : {"a", "b"}) {
        // Nothing resets the pose here, so setSkin() alone must attach the picture, and on the
        // second pass replace the region of a with that of b.
        ASSERT_TRUE(skeleton.setSkin(skin));
        const auto* region =
            static_cast<const spine::RegionAttachment*>(skeleton.findSlot("body")->getAttachment());
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->path, std::string(skin) + "/body");
        EXPECT_TRUE(region->image.resolved);
    }
    // The x of 64 fits a/body lying to the left at 2, 60 wide, with a gap of 2 after it.
    EXPECT_EQ(hero.atlas->findRegion("b/body")->packedRect, engine::Rect(64, 2, 60, 120));
}

TEST(SkeletonToolTest, QuotedNamesKeepTheirBlanks) {
    testing_support::TestEngine engine;
    Table table;
    std::string error;
    // The # after the bone line starts a comment, while the one inside quotes belongs to the
    // event's name. The box ends in a quoted bone name, so quoting must work for references too.
    ASSERT_TRUE(skeleton_tool::parseTable("skeleton \"fox boss\" 80 120\n"
                                          "  bone \"Dau lau 1\" 30 60 body   # a skull bone\n"
                                          "  box \"Dau lau 1a\" -5 -5 10 10 \"Dau lau 1\"\n"
                                          "  animation \"tail attack\" 1.0 once\n"
                                          "    event \"start _rock\" 0.25\n"
                                          "    event \"#not a comment\" 0.5\n",
                                          table, error))
        << error;
    ASSERT_EQ(table.skeletons.size(), 1u);
    EXPECT_EQ(table.skeletons[0].name, "fox boss");
    Loaded fox = load(table.skeletons[0]);
    ASSERT_NE(fox.data, nullptr);
    const spine::Animation* attack = fox.data->findAnimation("tail attack");
    ASSERT_NE(attack, nullptr);
    ASSERT_EQ(attack->getEvents().size(), 2u);
    EXPECT_EQ(attack->getEvents()[0].name, "start _rock");
    EXPECT_EQ(attack->getEvents()[1].name, "#not a comment");

    spine::Skeleton skeleton(fox.data);
    skeleton.updateWorldTransform();
    const spine::Slot* skull = skeleton.findSlot("Dau lau 1a");
    ASSERT_NE(skull, nullptr);
    EXPECT_EQ(skull->getBone().getName(), "Dau lau 1");
    // The table's 30 and 60 come back unchanged as world positions because the parent, body, sits
    // at the origin in the setup pose.
    EXPECT_NEAR(skull->getBone().getWorldX(), 30.0f, 1e-4f);
    EXPECT_NEAR(skull->getBone().getWorldY(), 60.0f, 1e-4f);
}

TEST(SkeletonToolTest, TableMistakesNameTheirLine) {
    const struct {
        const char* table;
        const char* error;
    } cases[] = {
        {"animation idle 1 loop", "line 1: \"animation\" before any skeleton"},
        {"skeleton a\nskeleton a", "line 2: skeleton a is already in the table"},
        {"skeleton a 0 10", "line 1: a skeleton's size must be positive"},
        {"skeleton a\n\nwalk", "line 3: unknown statement \"walk\""},
        {"skeleton a\nbone arm 1 2 leg", "line 2: bone arm has an unknown parent leg"},
        {"skeleton a\nbone arm x 2", "line 2: \"bone\" needs 2 numbers"},
        {"skeleton a\nbox body 0 0 1 1", "line 2: slot body already exists"},
        {"skeleton a\nbox hit 0 0 1 1 tail", "line 2: box hit is on an unknown bone tail"},
        {"skeleton a\nanimation run 1 sometimes", "line 2: animation <name> <duration> loop|once"},
        {"skeleton a\nanimation run 0 loop", "line 2: an animation's duration must be positive"},
        {"skeleton a\nevent hit 0.2", "line 2: \"event\" outside an animation"},
        {"skeleton a\nanimation run 1 loop\nevent hit 1.5", "line 3: event hit lies outside its animation"},
        {"skeleton a\nanimation run 1 loop\nshow hit 0 1", "line 3: show names an unknown box hit"},
        {"skeleton a\nbox hit 0 0 1 1\nanimation run 1 loop\nshow hit 0.5 0.5",
         "line 4: show hit needs 0 <= from < to <= the animation's duration"},
        {"skeleton a\nskin default", "line 2: skin default is the default skin or already named"},
        {"skeleton a\nbox \"Dau lau 1a 0 0 1 1", "line 2: a quoted name has no closing quote"},
        {"skeleton a\nbox \"\" 0 0 1 1", "line 2: a quoted name is empty"},
        {"skeleton a\nbox \"Dau lau\"1 0 0 1 1", "line 2: a quoted name runs into the next word"},
        {"skeleton a\nbox Dau\"lau\" 0 0 1 1", "line 2: a quote inside a word"},
    };
    for (const auto& c : cases) {
        Table table;
        std::string error;
        EXPECT_FALSE(skeleton_tool::parseTable(c.table, table, error)) << c.table;
        EXPECT_EQ(error, c.error);
    }
}

TEST(SkeletonToolTest, CommittedTestSkeletonsAreWhatTheToolWrites) {
    testing_support::TestEngine engine;
    Table table;
    std::string error;
    ASSERT_TRUE(skeleton_tool::parseTable(readSource("tests/spine/fixtures/skeletons.table"), table, error))
        << error;
    // Without this an empty table would pass, as the loop below would compare nothing.
    ASSERT_FALSE(table.skeletons.empty());
    for (const skeleton_tool::SkeletonRow& row : table.skeletons) {
        SCOPED_TRACE(row.name);
        // Regenerate with: skeleton_tool tests/spine/fixtures/skeletons.table tests/spine/fixtures
        EXPECT_EQ(readSource("tests/spine/fixtures/" + row.name + ".json"),
                  skeleton_tool::writeSkeletonJson(row));
        EXPECT_EQ(readSource("tests/spine/fixtures/" + row.name + ".atlas"), skeleton_tool::writeAtlas(row));
        // Equal text does not show that the runtime can read it, so each row is loaded as well.
        EXPECT_NE(load(row).data, nullptr);
    }
}

}  // namespace
