/*
 * Checks that children of a parallax node move across the screen at their own share of its
 * movement. The node does this by shifting each child's local position against its own, so the
 * tests compare world positions and not just local ones. Moving the parallax node takes effect at
 * once, whereas movement of an ancestor is picked up in the next frame and needs a tick.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Layer.h"
#include "engine/nodes/ParallaxNode.h"
#include "engine/nodes/Scene.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using namespace testing_support;

namespace {

// Builds camera, parallax node and three children with ratios below one, one and zero. The last
// two arguments of addChild are the ratio and the offset, which is the child's place while nothing
// has moved.
class ParallaxNodeTest : public ::testing::Test {
protected:
    ParallaxNodeTest() {
        camera = Layer::create();
        engine.scene()->addChild(camera);
        parallax = ParallaxNode::create();
        camera->addChild(parallax, -1);
        far = Node::create();
        near = Node::create();
        fixed = Node::create();
        parallax->addChild(far, 0, Vec2(0.2f, 0.5f), Vec2(10, 20));
        parallax->addChild(near, 1, Vec2(1, 1), Vec2(0, 5));
        parallax->addChild(fixed, 2, Vec2(0, 0), Vec2(3, 4));
    }
    Vec2 onScreen(Node* node) const { return node->convertToWorldSpace(Vec2::ZERO); }
    // Ratios such as 0.2 are not exact in floating point, so points are compared with a tolerance,
    // and a failure prints both.
    static ::testing::AssertionResult closeTo(const Vec2& actual, const Vec2& expected) {
        if (actual.fuzzyEquals(expected, 1e-3f)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of ("
                                             << expected.x << ", " << expected.y << ")";
    }

    TestEngine engine;
    Layer* camera = nullptr;
    ParallaxNode* parallax = nullptr;
    Node* far = nullptr;
    Node* near = nullptr;
    Node* fixed = nullptr;
};

TEST_F(ParallaxNodeTest, ChildMovesByRatioTimesTheParallaxNodesOwnMovement) {
    parallax->setPosition(-100, -40);
    // The local position makes up for what the parent moves too far: 10 + (-0.8 * -100) = 90 and
    // 20 + (-0.5 * -40) = 40. Adding the parent's (-100, -40) gives (-10, 0) on screen.
    EXPECT_TRUE(closeTo(far->getPosition(), Vec2(10 + (0.2f - 1) * -100, 20 + (0.5f - 1) * -40)));
    EXPECT_TRUE(closeTo(onScreen(far), Vec2(10 + 0.2f * -100, 20 + 0.5f * -40)));
    EXPECT_TRUE(closeTo(onScreen(near), Vec2(-100, -35)));
    EXPECT_TRUE(closeTo(onScreen(fixed), Vec2(3, 4)));
}

TEST_F(ParallaxNodeTest, AScrollingAncestorCountsAsMovementByTheNextFrame) {
    camera->setPosition(-500, 0);  // the camera layer follows the hero
    engine.tick();
    EXPECT_TRUE(closeTo(onScreen(far), Vec2(10 - 100, 20)));
    EXPECT_TRUE(closeTo(onScreen(near), Vec2(-500, 5)));
    EXPECT_TRUE(closeTo(onScreen(fixed), Vec2(3, 4)));
}

TEST_F(ParallaxNodeTest, PlainAddChildMovesWithTheNodeAndRemovedChildrenAreLeftAlone) {
    Node* plain = Node::create();
    plain->setPosition(7, 8);
    parallax->addChild(plain);
    ASSERT_NE(parallax->getLayer(plain), nullptr);
    // A child added without ratio gets (1, 1) and keeps its own position as offset, so its local
    // position never needs correcting.
    EXPECT_EQ(parallax->getLayer(plain)->ratio, Vec2(1, 1));
    parallax->setPosition(50, 0);
    EXPECT_EQ(plain->getPosition(), Vec2(7, 8));

    // The child is still read after its parent has dropped it, so the test holds a reference until
    // the release below.
    far->retain();
    far->removeFromParent();
    EXPECT_EQ(parallax->getLayer(far), nullptr);
    const Vec2 before = far->getPosition();
    parallax->setPosition(-300, 0);
    engine.tick();
    EXPECT_EQ(far->getPosition(), before);
    far->release();

    parallax->removeAllChildren();
    EXPECT_TRUE(parallax->getLayers().empty());
    // Nothing is checked after this call: a null child only has to be accepted without a crash.
    parallax->addChild(nullptr, 0, Vec2(1, 1), Vec2::ZERO);
}

}  // namespace
