/*
 * Plays a small two-bone skeleton in a test engine and checks the pose, attachments, skins and
 * draw output that result. The fixture writes a page and an atlas, builds a loader over them and
 * adds the node to the scene, so engine.tick advances its animation. Pose tests then read bones
 * and slots from the node, while drawing tests put a recording renderer into the Director for one
 * tick and inspect what it collected. Expected numbers come from the skeleton and atlas text in
 * TestSkeleton.h, so a change there needs a matching change here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/director/Director.h"
#include "engine/director/Renderer.h"
#include "engine/nodes/Scene.h"
#include "spine/Atlas.h"
#include "spine/AtlasAttachmentLoader.h"
#include "spine/SkeletonAnimation.h"
#include "tests/spine/TestSkeleton.h"
#include "tests/support/TestEngine.h"

using engine::Vec2;
using spine::SkeletonAnimation;

namespace {

// An eighth of a second is exact in binary, so four steps add up to exactly the 0.5 s length of
// "attack".
constexpr float kStep = 0.125f;

// Copies quads and polygon outlines in call order so they can be checked after the frame. Segments
// and text are dropped.
class RecordingRenderer : public engine::Renderer {
public:
    void drawQuad(const engine::TexturedQuad& quad) override { quads.push_back(quad); }
    void drawPolygon(const std::vector<Vec2>& points, const engine::Color4F&, float, const engine::Color4F&,
                     float) override {
        polygons.push_back(points);
    }
    void drawSegment(const Vec2&, const Vec2&, float, const engine::Color4F&, float) override {}
    void drawText(const engine::TextRun&) override {}

    std::vector<engine::TexturedQuad> quads;
    std::vector<std::vector<Vec2>> polygons;
};

class SkeletonPoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The page has the 256 by 128 size that the atlas text declares.
        engine.writePng("anims/skeleton.png", 256, 128);
        engine.writeResource("anims/skeleton.atlas", spine_test::kTestAtlas);
        atlas = spine::Atlas::createFromFile("anims/skeleton.atlas", &textures);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use node
        // without a null check.
        ASSERT_NE(atlas, nullptr);
        loader = std::make_unique<spine::AtlasAttachmentLoader>(atlas.get());
        node = SkeletonAnimation::createWithData(spine_test::readTestSkeleton(loader.get()));
        ASSERT_NE(node, nullptr);
        engine.scene()->addChild(node);
    }

    // Pairs up the flat x, y list of the box in its current pose. The result is empty while the
    // slot holds no vertex attachment.
    std::vector<Vec2> boxVertices() const {
        const spine::Slot* slot = node->findSlot("attack_box");
        const auto* box =
            dynamic_cast<const spine::VertexAttachment*>(slot ? slot->getAttachment() : nullptr);
        std::vector<Vec2> points;
        if (!box) return points;
        const std::vector<float> flat = box->computeWorldVertices(*slot);
        for (std::size_t i = 0; i + 1 < flat.size(); i += 2) points.push_back({flat[i], flat[i + 1]});
        return points;
    }

    // Members are destroyed in reverse order: the loader goes before the atlas it points to, the
    // atlas before the texture loader it was given, and the engine last.
    testing_support::TestEngine engine;
    spine::EngineTextureLoader textures;
    std::unique_ptr<spine::Atlas> atlas;
    std::unique_ptr<spine::AtlasAttachmentLoader> loader;
    SkeletonAnimation* node = nullptr;
};

// Corners are compared in order, so the starting corner counts too. The ASSERT leaves only this
// helper, which keeps the loop in range but lets the calling test go on.
void expectPoints(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 0.01f) << "vertex " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 0.01f) << "vertex " << i;
    }
}

TEST_F(SkeletonPoseTest, RotateKeyWithBezierCurveMovesTheChildBone) {
    node->setAnimation(0, "attack", false);
    // Track time against the root's angle: 90 * f^3 at time fraction f of the 0.5 s key span
    // (linear would be 90 * f).
    const struct {
        int frames;
        float angle;
    } cases[] = {{0, 0.0f}, {2, 11.25f}, {3, 37.96875f}, {4, 90.0f}, {6, 90.0f}};
    // Frame counts are cumulative, so only the difference is ticked: one tick leads from the case
    // at 2 to the one at 3. There f is 0.375 / 0.5 = 0.75, and 90 * 0.421875 gives 37.96875. At 6
    // frames the animation is over and the last key still holds.
    int played = 0;
    for (const auto& c : cases) {
        for (; played < c.frames; ++played) engine.tick(kStep);
        const spine::Bone* arm = node->findBone("arm");
        const float radians = c.angle * 3.14159265f / 180.0f;
        EXPECT_NEAR(node->findBone("root")->getWorldRotationX(), c.angle, 0.01f) << "after " << c.frames;
        // The arm sits 40 along the root's x axis, so turning the root moves it on a circle of
        // radius 40.
        EXPECT_NEAR(arm->getWorldX(), 40.0f * std::cos(radians), 0.01f) << "after " << c.frames;
        EXPECT_NEAR(arm->getWorldY(), 40.0f * std::sin(radians), 0.01f) << "after " << c.frames;
    }
}

TEST_F(SkeletonPoseTest, AttachmentTimelineShowsAndHidesTheBox) {
    node->setAnimation(0, "attack", false);
    // The ticks land at 0.125, 0.25, 0.375, 0.5 and 0.625 s, so three fall between the two keys
    // and two after the second.
    const bool shownAfterFrame[] = {true, true, true, false, false};  // on at 0.1, off at 0.4
    for (bool shown : shownAfterFrame) {
        engine.tick(kStep);
        const spine::Attachment* attachment = node->findSlot("attack_box")->getAttachment();
        EXPECT_EQ(attachment != nullptr, shown);
        if (attachment) {
            EXPECT_EQ(attachment->getType(), spine::AttachmentType::BoundingBox);
        }
    }
    // Cleared and back to the setup pose, the box slot is empty again at once.
    node->clearTracks();
    // The loop ended with the box already hidden. One replayed frame shows it again and turns the
    // root, which gives the reset something to undo.
    node->setAnimation(0, "attack", false);
    engine.tick(kStep);
    node->clearTracks();
    node->setToSetupPose();
    EXPECT_EQ(node->findSlot("attack_box")->getAttachment(), nullptr);
    EXPECT_FLOAT_EQ(node->findBone("root")->rotation, 0.0f);
}

TEST_F(SkeletonPoseTest, SlotVerticesStayInSkeletonSpaceUnderAMirroredNode) {
    node->setPosition(200, 100);
    node->setScaleX(-1.0f);
    node->setAnimation(0, "attack", false);
    engine.tick(kStep);
    engine.tick(kStep);  // root at 11.25 degrees, box shown
    const float c = std::cos(11.25f * 3.14159265f / 180.0f), s = std::sin(11.25f * 3.14159265f / 180.0f);
    const auto turned = [&](float x, float y) { return Vec2(c * x - s * y, s * x + c * y); };
    // The box spans 0 to 30 in the arm's space; the arm's offset of 40 makes that 40 to 70 before
    // the root's turn.
    const std::vector<Vec2> skeletonSpace = {turned(40, -5), turned(70, -5), turned(70, 5), turned(40, 5)};
    expectPoints(boxVertices(), skeletonSpace);

    // The node's own transform does the mirroring (game code mirrors body shapes by facing).
    std::vector<Vec2> world, expectedWorld;
    for (const Vec2& p : boxVertices()) world.push_back(node->convertToWorldSpace(p));
    // A scale of -1 and a position of (200, 100) send x to 200 - x and y to 100 + y.
    for (const Vec2& p : skeletonSpace) expectedWorld.push_back({200 - p.x, 100 + p.y});
    expectPoints(world, expectedWorld);
}

TEST_F(SkeletonPoseTest, SkinsSwapTheBodyImageAndUnknownSkinsChangeNothing) {
    const spine::Slot* body = node->findSlot("body");
    // Reads the slot afresh on each call because setSkin changes its attachment. The cast requires
    // the slot to hold a region.
    const auto regionPath = [&] {
        return static_cast<const spine::RegionAttachment*>(body->getAttachment())->path;
    };
    EXPECT_EQ(regionPath(), "body");
    EXPECT_TRUE(node->setSkin("gold"));
    EXPECT_EQ(regionPath(), "gold_body");
    EXPECT_FALSE(node->setSkin("silver"));
    EXPECT_EQ(regionPath(), "gold_body");
    // The box is only in the default skin and still found under the gold skin.
    EXPECT_NE(node->getAttachment("attack_box", "attack_box"), nullptr);
    // An unknown attachment name in a known slot and an unknown slot name both give null.
    EXPECT_EQ(node->getAttachment("attack_box", "sword"), nullptr);
    EXPECT_EQ(node->getAttachment("tail", "attack_box"), nullptr);
    EXPECT_TRUE(node->setSkin(""));
    EXPECT_EQ(regionPath(), "body");
}

TEST_F(SkeletonPoseTest, DrawEmitsRegionQuadsThroughTheNodeTransform) {
    node->setPosition(200, 100);
    node->setScaleX(-1.0f);
    node->setOpacity(128);
    node->setSkin("gold");
    RecordingRenderer renderer;
    engine::Director::getInstance()->setRenderer(&renderer);
    engine.tick(kStep);
    // The renderer is a local, so it is taken out again before the assertions, which may leave the
    // test early.
    engine::Director::getInstance()->setRenderer(nullptr);

    ASSERT_EQ(renderer.quads.size(), 1u);  // the box is not drawn
    const engine::TexturedQuad& quad = renderer.quads[0];
    EXPECT_EQ(quad.texturePath, engine.resourceRoot() + "anims/skeleton.png");
    // The rectangle keeps the unrotated 40 by 80 size from the atlas; the turn on the page is
    // reported only by the rotated flag.
    EXPECT_EQ(quad.textureRect, engine::Rect(50, 2, 40, 80));
    EXPECT_TRUE(quad.rotated);
    EXPECT_EQ(quad.quad, engine::Rect(-20, -40, 40, 80));
    EXPECT_EQ(quad.color.a, 128);
    // The image's right edge (x +20 beside the root, 40 up) lands left of the node when mirrored.
    const Vec2 corner = quad.nodeToWorld.apply({20, 40});
    EXPECT_NEAR(corner.x, 180.0f, 0.01f);
    EXPECT_NEAR(corner.y, 180.0f, 0.01f);
    EXPECT_TRUE(renderer.polygons.empty());
}

TEST_F(SkeletonPoseTest, DebugOutlinesDrawTheBoxInWorldSpace) {
    node->setPosition(200, 100);
    node->setScaleX(-1.0f);
    node->setDebugOutlines(true);
    node->setAnimation(0, "attack", false);
    engine.tick(kStep);
    RecordingRenderer renderer;
    engine::Director::getInstance()->setRenderer(&renderer);
    // A tick of zero seconds draws the pose reached at 0.125 s, when the box is showing.
    engine.tick(0.0f);
    engine::Director::getInstance()->setRenderer(nullptr);
    ASSERT_EQ(renderer.polygons.size(), 1u);
    std::vector<Vec2> expected;
    for (const Vec2& p : boxVertices()) expected.push_back(node->convertToWorldSpace(p));
    expectPoints(renderer.polygons[0], expected);
}

TEST_F(SkeletonPoseTest, MissingRegionDrawsAPlaceholder) {
    // Without an atlas the loader has no region to give the body slot.
    spine::AtlasAttachmentLoader empty(nullptr);
    SkeletonAnimation* bare = SkeletonAnimation::createWithData(spine_test::readTestSkeleton(&empty));
    ASSERT_NE(bare, nullptr);
    engine.scene()->addChild(bare);
    RecordingRenderer renderer;
    engine::Director::getInstance()->setRenderer(&renderer);
    engine.tick(kStep);
    engine::Director::getInstance()->setRenderer(nullptr);
    // The fixture's own node is still in the scene and draws the other quad.
    ASSERT_EQ(renderer.quads.size(), 2u);
    const auto placeholder =
        std::find_if(renderer.quads.begin(), renderer.quads.end(),
                     [](const engine::TexturedQuad& q) { return q.texturePath.empty(); });
    ASSERT_NE(placeholder, renderer.quads.end());
    EXPECT_EQ(placeholder->placeholderLabel, "body");
}

}  // namespace
