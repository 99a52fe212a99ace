/*
 * Checks how a clipping node turns its stencil into a clip for the renderer, when its children
 * show at all, and how the stencil's running state follows the node's. The first two tests call
 * visit directly on nodes without a parent and read what RecordingRenderer noted. The third needs
 * the engine's scene and its ticks, because schedules run only for nodes that are in the running
 * scene.
 */
#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "tests/engine/nodes/RecordingRenderer.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using namespace testing_support;

namespace {

const Color4F kClear(0, 0, 0, 0);

class ClippingNodeTest : public ::testing::Test {
protected:
    // The image must exist before groundWithStencil creates a sprite from it. The engine member is
    // built before this body runs.
    ClippingNodeTest() { engine.writePng("ground.png", 32, 32); }

    // A clipping node at (100, 50) whose stencil is a fully transparent triangle, holding a sprite.
    ClippingNode* groundWithStencil() {
        DrawNode* stencil = DrawNode::create(2);
        const Vec2 outline[3] = {Vec2(0, 0), Vec2(96, 0), Vec2(96, 64)};
        stencil->drawPolygon(outline, 3, kClear, 0, kClear);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setPosition(100, 50);
        clip->addChild(Sprite::create("ground.png"));
        return clip;
    }

    TestEngine engine;
};

TEST_F(ClippingNodeTest, ChildrenAreDrawnInsideTheStencilsWorldOutline) {
    ClippingNode* clip = groundWithStencil();
    RecordingRenderer renderer;
    clip->visit(&renderer, AffineTransform::IDENTITY);

    EXPECT_EQ(renderer.log, (std::vector<std::string>{"push", "quad", "pop"}));
    ASSERT_EQ(renderer.clips.size(), 1u);
    ASSERT_EQ(renderer.clips[0].polygons.size(), 1u);
    // The outline is in world space, so the node's position is added to every corner: (96, 64) +
    // (100, 50) = (196, 114).
    EXPECT_EQ(renderer.clips[0].polygons[0],
              (std::vector<Vec2>{Vec2(100, 50), Vec2(196, 50), Vec2(196, 114)}));
    EXPECT_FALSE(renderer.clips[0].inverted);
    // The stencil itself is not drawn.
    EXPECT_TRUE(renderer.polygons.empty());
}

TEST_F(ClippingNodeTest, WithoutAMarkOnTheStencilNothingShowsUnlessInverted) {
    ClippingNode* clip = groundWithStencil();
    clip->setAlphaThreshold(0.05f);  // the transparent triangle no longer counts
    RecordingRenderer thresholded;
    clip->visit(&thresholded, AffineTransform::IDENTITY);
    EXPECT_TRUE(thresholded.log.empty());

    ClippingNode* bare = ClippingNode::create();
    bare->addChild(Sprite::create("ground.png"));
    RecordingRenderer none;
    bare->visit(&none, AffineTransform::IDENTITY);
    EXPECT_TRUE(none.log.empty());

    // With no stencil there is nothing to cut away, so an inverted node draws its child plainly,
    // without push and pop.
    bare->setInverted(true);
    RecordingRenderer inverted;
    bare->visit(&inverted, AffineTransform::IDENTITY);
    EXPECT_EQ(inverted.log, (std::vector<std::string>{"quad"}));

    // A threshold of 1 makes the transparent triangle count again, so there is a clip whose
    // inverted flag can be seen.
    clip->setAlphaThreshold(1);
    clip->setInverted(true);
    RecordingRenderer outside;
    clip->visit(&outside, AffineTransform::IDENTITY);
    ASSERT_EQ(outside.clips.size(), 1u);
    EXPECT_TRUE(outside.clips[0].inverted);
}

TEST_F(ClippingNodeTest, StencilEntersAndLeavesTheSceneWithTheClippingNode) {
    // The reference keeps the node and its stencil alive after removeFromParent, when the scene
    // has let go of them.
    RefPtr<ClippingNode> clip = groundWithStencil();
    int ticks = 0;
    clip->getStencil()->schedule([&](float) { ++ticks; }, "pulse");
    engine.tick();
    EXPECT_EQ(ticks, 0);

    engine.scene()->addChild(clip);
    EXPECT_TRUE(clip->getStencil()->isRunning());
    engine.tick();
    EXPECT_EQ(ticks, 1);

    clip->removeFromParent();
    engine.tick();
    EXPECT_EQ(ticks, 1);

    ClippingNode* swapped = groundWithStencil();
    engine.scene()->addChild(swapped);
    Node* old = swapped->getStencil();
    // The old stencil is still read after setStencil has replaced it, so the test holds its own
    // reference until the release below.
    old->retain();
    swapped->setStencil(Sprite::create("ground.png"));
    EXPECT_FALSE(old->isRunning());
    EXPECT_TRUE(swapped->getStencil()->isRunning());
    old->release();
}

}  // namespace
