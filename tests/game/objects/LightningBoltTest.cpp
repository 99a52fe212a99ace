/*
 * Checks a lightning bolt from its arithmetic up to the mesh handed to the renderer. A node is
 * given two ends, and each flash splits the stroke between them into random segments, turns every
 * segment into a quad of four vertices, fills the buffers and starts a fade. Changing the ends
 * afterwards moves the bolt already made instead of drawing a new one. The draws come from the C
 * library's random generator, so seeding it makes a bolt repeatable, and tests of random shapes
 * check bounds or counts that hold for whatever is drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "src/objects/LightningBoltNode.h"
#include "src/objects/LightningBoltSprite.h"
#include "tests/engine/nodes/RecordingRenderer.h"
#include "tests/support/TestEngine.h"

namespace objects_tests {
namespace {

class LightningBoltTest : public ::testing::Test {
protected:
    // The engine member is constructed before this body runs, so it is already up when the search
    // paths are set.
    LightningBoltTest() {
        engine::FileUtils::getInstance().setSearchPaths(
            {"", testing_support::TestEngine::sourcePath("assets/"), testing_support::TestEngine::sourcePath("assets/images/")});
        std::srand(7);
    }
    // Uses EXPECT_NE with an early return because the ASSERT macros only work in functions that
    // return void. The bolt's shape is left to the caller, who starts a flash.
    LightningBoltNode* boltBetween(const engine::Vec2& start, const engine::Vec2& end) {
        LightningBoltNode* node = LightningBoltNode::create();
        EXPECT_NE(node, nullptr);
        if (!node) return nullptr;
        node->setStartAndEnd(start, end);
        engine.scene()->addChild(node);
        return node;
    }
    // Level 0 is the main stroke; a higher level is a branch, or a branch of a branch.
    static int countAtLevel(const LightningBoltSprite& bolt, int level) {
        int count = 0;
        for (const auto& segment : bolt.getSegments()) count += segment->branchLevel == level ? 1 : 0;
        return count;
    }
    static float distanceFrom(const engine::Vec2& point, const engine::Vec2& p) { return point.distance(p); }

    testing_support::TestEngine engine;
};

struct PassCase {
    float length;
    int passes;
};

class GenerationCountTest : public ::testing::TestWithParam<PassCase> {};

// A pass is made while the piece is still at least 10 px long. For 100 the pieces go 50, 25, 12.5,
// 6.25, which is four passes, while 9.99 gets none. By the same halving 2600 would need nine, but
// the limit holds it at eight.
TEST_P(GenerationCountTest, PassesHalveTheStrokeUntilItsPiecesAreAboutTenPixels) {
    EXPECT_EQ(LightningBoltSprite::generationCountFor(GetParam().length, 0.02f, 10.0f), GetParam().passes);
}

INSTANTIATE_TEST_SUITE_P(Lengths, GenerationCountTest,
                         ::testing::Values(PassCase{5, 0}, PassCase{9.99f, 0}, PassCase{10, 1}, PassCase{20, 2},
                                           PassCase{100, 4}, PassCase{200, 5}, PassCase{300, 5}, PassCase{400, 6},
                                           PassCase{640, 7}, PassCase{1000, 7},
                                           // Past 8 passes 16-bit indices could run out: capped.
                                           PassCase{2600, 8}, PassCase{1e6f, 8}));

TEST(LightningMathTest, PowersRotationsAndTheAngleBetweenVectors) {
    EXPECT_FLOAT_EQ(nPow(0.6f, 0), 1.0f);
    EXPECT_FLOAT_EQ(nPow(0.3f, 2), 0.09f);
    EXPECT_FLOAT_EQ(nPow(0.0f, 3), 0.0f);
    EXPECT_FLOAT_EQ(nPow(2.0f, 10), 1024.0f);
    EXPECT_FLOAT_EQ(nPow(1.2f, 1), 1.2f);
    const engine::Vec2 turned = rotateVector2(engine::Vec2(1, 0), 90.0f);
    EXPECT_NEAR(turned.x, 0, 1e-6);
    EXPECT_NEAR(turned.y, 1, 1e-6);
    // The result is the cosine and sine of the turn from the first vector to the second. The
    // lengths 2 and 3 drop out, and a clockwise quarter turn gives (0, -1).
    const engine::Vec2 quarter = calculateCosASinAOfVec1ToVec2(engine::Vec2(2, 0), engine::Vec2(0, -3));
    EXPECT_NEAR(quarter.x, 0, 1e-6);
    EXPECT_NEAR(quarter.y, -1, 1e-6);
    // A zero vector has no direction, and dividing by its length would give NaN, so the answer
    // expected is cosine 1 and sine 0.
    EXPECT_EQ(calculateCosASinAOfVec1ToVec2(engine::Vec2::ZERO, engine::Vec2(1, 1)), engine::Vec2(1, 0)) << "no turn, no NaN";
    EXPECT_EQ(unitOrZero(engine::Vec2::ZERO), engine::Vec2::ZERO);
    for (int i = 0; i < 1000; ++i) {
        const float r = random01();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        const float ranged = randomInRange(-3.0f, 3.0f);
        ASSERT_GE(ranged, -3.0f);
        ASSERT_LE(ranged, 3.0f);
    }
    EXPECT_FALSE(catchProbability(0.0f));
}

// Five pixels is below the 10 px limit, so no pass is made and both ends come out exactly as
// given.
TEST_F(LightningBoltTest, AShortBoltIsOneStraightSegment) {
    LightningBoltNode* node = boltBetween({0, 0}, {5, 0});
    node->runFlashAction(1.0f);
    const auto& segments = node->getBolt()->getSegments();
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0]->start, engine::Vec2(0, 0));
    EXPECT_EQ(segments[0]->end, engine::Vec2(5, 0));
}

TEST_F(LightningBoltTest, AHundredPixelBoltHasSixteenMainSegmentsFromEndToEndAndBranches) {
    LightningBoltNode* node = boltBetween({10, 20}, {110, 20});
    // Offsets and branches are random, so twenty bolts are tried instead of trusting one draw.
    for (int bolt = 0; bolt < 20; ++bolt) {
        node->runFlashAction(1.0f);
        const LightningBoltSprite& sprite = *node->getBolt();
        EXPECT_EQ(sprite.getGenerationCount(), 4);
        // Each pass doubles the main stroke: four passes make 2 * 2 * 2 * 2 = 16 pieces. Branches
        // sit in the same list and are counted by their own level.
        EXPECT_EQ(countAtLevel(sprite, 0), 16);
        EXPECT_GE(countAtLevel(sprite, 1), 1) << "the first pass always branches";
        EXPECT_EQ(sprite.getSegments().front()->start, engine::Vec2(10, 20));
        EXPECT_EQ(sprite.getSegments().back()->end, engine::Vec2(110, 20));
        // The main stroke is one connected line, never more than 2 % of a piece off its middle.
        engine::Vec2 at(10, 20);
        for (const auto& segment : sprite.getSegments()) {
            if (segment->branchLevel != 0) continue;
            // Compared exactly, since neighbouring pieces must share the very same point or the
            // stroke would show gaps.
            ASSERT_EQ(segment->start, at);
            at = segment->end;
            // The offsets of the four passes add up to at most about 2 + 1 + 0.5 + 0.25 = 3.75 px,
            // 2 % of pieces 100, 50, 25 and 12.5 px long.
            ASSERT_LT(std::fabs(segment->end.y - 20), 4.0f);
        }
    }
}

TEST_F(LightningBoltTest, EachLevelIsDrawnThinnerAndFainterInAQuadEightTimesItsSegment) {
    LightningBoltNode* node = boltBetween({0, 0}, {1000, 0});
    node->runFlashAction(1.0f);
    const LightningBoltSprite& bolt = *node->getBolt();
    const Cmesh& mesh = *bolt.getMesh();
    ASSERT_EQ(mesh.positions.size(), 4 * bolt.getSegments().size());
    ASSERT_EQ(mesh.triangles.size(), 2 * bolt.getSegments().size());
    // Guards the loop below against passing without having met a branch of a branch; the 1000 px
    // stroke, with its seven passes, gives plenty of chances for one.
    bool sawLevelTwo = false;
    for (std::size_t i = 0; i < bolt.getSegments().size(); ++i) {
        const LineSeg& segment = *bolt.getSegments()[i];
        sawLevelTwo = sawLevelTwo || segment.branchLevel == 2;
        // Segment i owns vertices 4i to 4i + 3. The first two corners span the width of the quad,
        // the second and third its length.
        const Cv2& q1 = mesh.positions[4 * i];
        const Cv2& q2 = mesh.positions[4 * i + 1];
        const Cv2& q3 = mesh.positions[4 * i + 2];
        const float width = std::hypot(q1.x - q2.x, q1.y - q2.y);
        const float length = std::hypot(q2.x - q3.x, q2.y - q3.y);
        // 96, 28.8, 8.64 ... pixels wide for levels 0, 1, 2.
        ASSERT_NEAR(width, 96 * nPow(0.3f, segment.branchLevel), 1e-2) << "level " << segment.branchLevel;
        ASSERT_NEAR(length, 8 * segment.start.distance(segment.end), 1e-2);
        // Opacity falls by 0.4 a level: 1, 0.4, 0.16.
        ASSERT_NEAR(mesh.colors[4 * i].a, nPow(0.4f, segment.branchLevel), 1e-5);
        ASSERT_EQ(mesh.triangles[2 * i].vertices[0], 4 * i);
        ASSERT_EQ(mesh.triangles[2 * i + 1].vertices[2], 4 * i + 3);
    }
    EXPECT_TRUE(sawLevelTwo);
    const IndexVBO& buffers = *bolt.getBuffers();
    // Per segment: two triangles of three indices make 6, four vertices of two coordinates make 8
    // floats, and four colours of four channels make 16.
    EXPECT_EQ(buffers.indexCount, static_cast<int>(6 * bolt.getSegments().size()));
    EXPECT_EQ(buffers.positionFloatCount, static_cast<int>(8 * bolt.getSegments().size()));
    EXPECT_EQ(buffers.colorFloatCount, static_cast<int>(16 * bolt.getSegments().size()));
    EXPECT_NE(buffers.getIndexBuffer(), 0u);
}

TEST_F(LightningBoltTest, AVeryLongBoltStaysWithinWhatItsIndicesCanName) {
    LightningBoltNode* node = boltBetween({0, 0}, {6000, 0});
    node->runFlashAction(1.0f);
    const LightningBoltSprite& bolt = *node->getBolt();
    EXPECT_EQ(bolt.getGenerationCount(), LightningBoltSprite::kMaxGenerationCount);
    // A pass turns a segment into at most three, its two halves and a branch. Eight passes give up
    // to 6561 segments, or 26244 vertices; a ninth could reach 78732, more than a 16-bit index can
    // name.
    EXPECT_LE(bolt.getMesh()->positions.size(), 26244u);
    for (std::uint16_t index : bolt.getBuffers()->getIndices()) ASSERT_LT(index, bolt.getMesh()->positions.size());
}

TEST_F(LightningBoltTest, NewEndsTurnAndStretchTheSameBolt) {
    LightningBoltNode* node = boltBetween({0, 0}, {100, 0});
    node->runFlashAction(1.0f);
    // The ends are copied by value because the segments themselves are changed in place by the
    // next call.
    std::vector<engine::Vec2> before;
    for (const auto& segment : node->getBolt()->getSegments()) before.push_back(segment->end);

    node->setStartAndEnd({50, 50}, {50, 150});  // the same length, a quarter turn
    const auto& turned = node->getBolt()->getSegments();
    ASSERT_EQ(turned.size(), before.size());
    EXPECT_EQ(turned.front()->start, engine::Vec2(50, 50));
    EXPECT_NEAR(turned.back()->end.x, 50, 1e-3);
    EXPECT_NEAR(turned.back()->end.y, 150, 1e-3);
    for (std::size_t i = 0; i < before.size(); ++i) {
        // A quarter turn takes (x, y) to (-y, x), and the new start adds (50, 50): the old end
        // (100, 0) lands on (50, 150).
        ASSERT_NEAR(turned[i]->end.x, 50 - before[i].y, 1e-3);
        ASSERT_NEAR(turned[i]->end.y, 50 + before[i].x, 1e-3);
    }

    node->setStartAndEnd({50, 50}, {50, 250});  // twice as long
    for (std::size_t i = 0; i < before.size(); ++i) {
        // The reference taken above still shows the live segments, so it sees this second change
        // too. Distances from the start double, as 200 / 100 = 2.
        ASSERT_NEAR(turned[i]->end.distance({50, 50}), 2 * before[i].distance({0, 0}), 1e-3);
    }
    // The count already follows the new 200 px length, although the segments on hand still come
    // from four passes.
    EXPECT_EQ(node->getBolt()->getGenerationCount(), 5) << "for the next bolt";
}

TEST_F(LightningBoltTest, ABoltMadeOverTheSegmentsOfEarlierBoltsIsTheBoltTheSameDrawsMakeAfresh) {
    // A long bolt first leaves more segments behind than a short one needs, with their old ends
    // and levels.
    LightningBoltNode* used = boltBetween({0, 0}, {900, 0});
    for (int bolt = 0; bolt < 3; ++bolt) used->runFlashAction(1.0f);
    used->setStartAndEnd({10, 20}, {210, 60});
    // Seeded right before the flash, and below only after the second node is made, so both flashes
    // start from the same point in the random sequence.
    std::srand(23);
    used->runFlashAction(1.0f);

    LightningBoltNode* fresh = boltBetween({10, 20}, {210, 60});
    std::srand(23);
    fresh->runFlashAction(1.0f);

    const LightningBoltSprite& reused = *used->getBolt();
    const LightningBoltSprite& made = *fresh->getBolt();
    ASSERT_EQ(reused.getSegments().size(), made.getSegments().size());
    for (std::size_t i = 0; i < made.getSegments().size(); ++i) {
        ASSERT_EQ(reused.getSegments()[i]->start, made.getSegments()[i]->start) << i;
        ASSERT_EQ(reused.getSegments()[i]->end, made.getSegments()[i]->end) << i;
        ASSERT_EQ(reused.getSegments()[i]->branchLevel, made.getSegments()[i]->branchLevel) << i;
    }
    EXPECT_EQ(reused.getBuffers()->getPositions(), made.getBuffers()->getPositions());
    EXPECT_EQ(reused.getBuffers()->getColors(), made.getBuffers()->getColors());
    EXPECT_EQ(reused.getBuffers()->indexCount, made.getBuffers()->indexCount);
    EXPECT_EQ(reused.getMesh()->positions.size(), 4 * made.getSegments().size()) << "nothing of the long bolt is left";
}

// With equal ends there is no direction to turn from and no length to scale by; stretching 0 px to
// 35 px must not put infinities or NaN into the mesh.
TEST_F(LightningBoltTest, ABoltOfNoLengthStaysFinite) {
    LightningBoltNode* node = boltBetween({5, 5}, {5, 5});
    node->runFlashAction(1.0f);
    node->setStartAndEnd({5, 5}, {40, 5});
    for (const Cv2& p : node->getBolt()->getMesh()->positions) {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    // A new flash builds from the current ends, so the stroke reaches its end exactly again.
    node->runFlashAction(1.0f);
    EXPECT_EQ(node->getBolt()->getSegments().back()->end, engine::Vec2(40, 5));
}

TEST_F(LightningBoltTest, AFlashIsFullyBrightAndAnotherFlashRestartsTheFade) {
    LightningBoltNode* node = boltBetween({0, 0}, {100, 0});
    LightningBoltSprite* bolt = node->getBolt();
    node->runFlashAction(1.0f);
    EXPECT_EQ(bolt->getOpacity(), 255);
    engine.advance(0.875f);
    EXPECT_NEAR(bolt->getOpacity(), 128, 4) << "half way through 1.75 s";
    // Kept as a value, because a later flash may write its points into the same segment objects.
    const engine::Vec2 oldMiddle = bolt->getSegments()[1]->end;
    node->runFlashAction(1.0f);
    EXPECT_EQ(bolt->getOpacity(), 255);
    // The first fade must be stopped when the second starts; two running together would both be
    // setting the opacity.
    EXPECT_EQ(bolt->getNumberOfRunningActions(), 1u);
    EXPECT_NE(bolt->getSegments()[1]->end, oldMiddle) << "a fresh bolt";
    engine.advance(2.0f);
    EXPECT_EQ(bolt->getOpacity(), 0);
    EXPECT_NE(bolt->getSegments()[1]->end, engine::Vec2::ZERO) << "the bolt stays as it was";
}

TEST_F(LightningBoltTest, OneAdditiveMeshOfWorldPositionsDrawnOnlyWhileShown) {
    LightningBoltNode* node = boltBetween({0, 0}, {100, 0});
    // The ends are in the node's own space, so moving the node shifts the drawn vertices by (200,
    // 300) while the bolt's mesh keeps its numbers.
    node->setPosition(200, 300);
    node->runFlashAction(1.0f);
    LightningBoltSprite* bolt = node->getBolt();
    testing_support::RecordingRenderer renderer;
    engine::Director::getInstance()->drawScene(&renderer);
    ASSERT_EQ(renderer.commands.size(), 1u);
    EXPECT_TRUE(renderer.quads.empty()) << "the sprite's own quad is never drawn";
    // Drawing the scene only records a command; the mesh reaches the renderer when that command is
    // run.
    renderer.commands[0].run(renderer.commands[0].nodeToWorld);
    ASSERT_EQ(renderer.meshes.size(), 1u);
    const engine::TexturedTriangles& mesh = renderer.meshes[0];
    EXPECT_EQ(mesh.blend, engine::BlendFunc::ADDITIVE);
    ASSERT_EQ(mesh.positions.size(), bolt->getMesh()->positions.size());
    EXPECT_FLOAT_EQ(mesh.positions[0].x, bolt->getMesh()->positions[0].x + 200);
    EXPECT_FLOAT_EQ(mesh.positions[0].y, bolt->getMesh()->positions[0].y + 300);
    EXPECT_NE(mesh.texturePath.find("lighting_seg.pvr.ccz"), std::string::npos);
    EXPECT_EQ(mesh.texCoords[2], engine::Vec2(64, 64)) << "texture pixels of the 64 x 64 glow";
    EXPECT_EQ(mesh.indices.size(), static_cast<std::size_t>(bolt->getBuffers()->indexCount));
    const GLProgramWithUnifos* program = bolt->getProgram();
    ASSERT_NE(program, nullptr);
    ASSERT_NE(program->getUniformValue("u_opacity"), nullptr);
    EXPECT_FLOAT_EQ(program->getUniformValue("u_opacity")->floats[0], 1.2f) << "a fully opaque bolt";
    for (std::size_t i = 0; i < mesh.colors.size(); ++i) {
        const int level = bolt->getSegments()[i / 4]->branchLevel;
        // Four vertices share a segment, hence i / 4. Level 0 gives 1.2, cut to 1 and so 255;
        // level 1 gives 0.4 * 1.2 = 0.48, about 122.
        const float shown = std::min(1.0f, nPow(0.4f, level) * 1.2f);
        ASSERT_NEAR(mesh.colors[i].a, shown * 255, 1) << "the branch fade times the opacity";
    }

    renderer.meshes.clear();
    node->setVisible(false);
    // The command recorded earlier is run again, so visibility has to be read when it runs and not
    // when it was recorded.
    renderer.commands[0].run(renderer.commands[0].nodeToWorld);
    EXPECT_TRUE(renderer.meshes.empty());
    EXPECT_EQ(bolt->getMesh()->positions.size(), mesh.positions.size()) << "the mesh stays";
}

}  // namespace
}  // namespace objects_tests
