#include <gtest/gtest.h>

#include <cmath>

#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

void expectNear(const Vec2& actual, const Vec2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

}  // namespace

// A boss mirrored to face left and tilted, with a weapon on it: points must map both ways
// through every ancestor, honouring anchors, negative scale and clockwise rotation.
TEST(NodeTransform, ConvertsThroughAMirroredRotatedParent) {
    testing_support::TestEngine engine;
    Node* body = Node::create();
    body->setContentSize(Size(200, 100));
    body->setAnchorPoint(Vec2(0.5f, 0.5f));
    body->setPosition(Vec2(600, 300));
    body->setScaleX(-2.0f);  // facing left, twice the size
    body->setRotation(90.0f);
    engine.scene()->addChild(body);

    Node* weapon = Node::create();
    weapon->setContentSize(Size(20, 10));
    weapon->setPosition(Vec2(150, 50));  // right of the body's centre, in body space
    body->addChild(weapon);

    // The body's centre is its position; body-space +x goes to world -x (mirrored), then the
    // clockwise quarter turn sends world -x to world +y.
    expectNear(body->convertToWorldSpace(Vec2(100, 50)), Vec2(600, 300), "centre");
    expectNear(body->convertToWorldSpace(Vec2(150, 50)), Vec2(600, 400), "50 right of centre");
    expectNear(body->convertToWorldSpace(Vec2(100, 60)), Vec2(610, 300), "10 above centre");
    expectNear(weapon->convertToWorldSpace(Vec2(10, 0)), Vec2(600, 420), "through two levels");

    for (const Vec2& world : {Vec2(600, 300), Vec2(0, 0), Vec2(1280, 720), Vec2(612.5f, 431.25f)}) {
        expectNear(body->convertToWorldSpace(body->convertToNodeSpace(world)), world, "body round trip");
        expectNear(weapon->convertToWorldSpace(weapon->convertToNodeSpace(world)), world,
                   "weapon round trip");
    }
    expectNear(weapon->convertToNodeSpace(Vec2(600, 420)), Vec2(10, 0), "world to weapon");
    expectNear(body->convertToNodeSpaceAR(Vec2(600, 300)), Vec2(0, 0), "relative to the anchor");

    const AffineTransform both = weapon->getNodeToWorldTransform() * weapon->getWorldToNodeTransform();
    EXPECT_NEAR(both.a, 1.0f, 1e-5f);
    EXPECT_NEAR(both.b, 0.0f, 1e-5f);
    EXPECT_NEAR(both.c, 0.0f, 1e-5f);
    EXPECT_NEAR(both.d, 1.0f, 1e-5f);
    EXPECT_NEAR(both.tx, 0.0f, 1e-3f);
    EXPECT_NEAR(both.ty, 0.0f, 1e-3f);

    // The weapon's box in body space, then the body's box in world space (rotated: tall).
    EXPECT_EQ(weapon->getBoundingBox(), Rect(150, 50, 20, 10));
    const Rect box = body->getBoundingBox();
    EXPECT_NEAR(box.size.width, 100.0f, 1e-3f);
    EXPECT_NEAR(box.size.height, 400.0f, 1e-3f);
    expectNear(box.origin, Vec2(550, 100), "box origin");
}

TEST(NodeTransform, ScenesAndLayersPlaceTheirOriginAtTheirPosition) {
    testing_support::TestEngine engine;
    Scene* scene = engine.scene();
    EXPECT_EQ(scene->getContentSize(), Size(1280, 720));
    scene->setPosition(Vec2(40, 30));
    Node* child = Node::create();
    scene->addChild(child);
    expectNear(child->convertToWorldSpace(Vec2::ZERO), Vec2(40, 30), "scene origin");
    scene->setScale(0.5f);  // scales about its centre
    expectNear(child->convertToWorldSpace(Vec2::ZERO), Vec2(40 + 320, 30 + 180), "scaled about the centre");
}

TEST(NodeTransform, AZeroScaleMapsEveryPointSomewhereFinite) {
    testing_support::TestEngine engine;
    Node* node = Node::create();
    node->setScale(0.0f);
    engine.scene()->addChild(node);
    const Vec2 p = node->convertToNodeSpace(Vec2(100, 100));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}
