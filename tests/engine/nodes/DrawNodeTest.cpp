/*
 * Checks that a draw node stores its calls as primitives and turns them into renderer output when
 * visited. The first two tests read getPrimitives directly, so they see the geometry in the node's
 * own space before any transform. The last one goes through visit, where outlines come out as
 * segments and fills as polygons, moved by the node's position and faded by its opacity.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nodes/DrawNode.h"
#include "tests/engine/nodes/RecordingRenderer.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using namespace testing_support;

namespace {

using Kind = DrawNode::Primitive::Kind;

const Color4F kRed(1, 0, 0, 0.5f);

// The indices into p follow the order of the calls, so a new call belongs at the end or the checks
// below shift. The plain line takes the node's width of 2, while the segment is given a radius of
// 3 and so becomes 6 wide.
TEST(DrawNodeTest, EveryCallRecordsOnePrimitiveWithItsGeometry) {
    TestEngine engine;
    DrawNode* node = DrawNode::create(2);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getLineWidth(), 2.0f);

    node->drawLine(Vec2(0, 0), Vec2(0, 50), Color4F::BLACK);
    node->drawSegment(Vec2(1, 1), Vec2(9, 9), 3, kRed);
    node->drawRect(Vec2(0, 0), Vec2(10, 20), kRed);
    node->drawSolidRect(Vec2(0, 0), Vec2(10, 20), kRed);
    const Vec2 triangle[3] = {Vec2(0, 0), Vec2(96, 0), Vec2(96, 64)};
    node->drawPolygon(triangle, 3, Color4F(0, 0, 0, 0), 0, Color4F(0, 0, 0, 0));
    node->drawCircle(Vec2(5, 5), 10, 0, 16, true, kRed);
    node->drawSolidCircle(Vec2(5, 5), 10, 0, 16, kRed);
    node->drawDot(Vec2(3, 4), 2, kRed);
    node->drawPoint(Vec2(7, 7), 4, kRed);
    node->drawTriangle(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), kRed);

    const auto& p = node->getPrimitives();
    ASSERT_EQ(p.size(), 10u);
    EXPECT_EQ(p[0].kind, Kind::LINE);
    EXPECT_EQ(p[0].width, 2.0f);
    EXPECT_EQ(p[1].kind, Kind::SEGMENT);
    EXPECT_EQ(p[1].width, 6.0f);
    EXPECT_EQ(p[2].kind, Kind::POLYLINE);
    EXPECT_EQ(p[2].points, (std::vector<Vec2>{Vec2(0, 0), Vec2(10, 0), Vec2(10, 20), Vec2(0, 20)}));
    EXPECT_TRUE(p[2].closed);
    EXPECT_EQ(p[3].kind, Kind::POLYGON);
    EXPECT_EQ(p[4].points.size(), 3u);
    EXPECT_EQ(p[4].fillColor.a, 0.0f);
    EXPECT_EQ(p[5].kind, Kind::CIRCLE);
    ASSERT_EQ(p[5].points.size(), 16u);
    EXPECT_TRUE(p[5].lineToCenter);
    // The 16 rim points start at angle 0 and go counterclockwise. Point 4 is a quarter turn on, so
    // it lies 10 above the centre: (5, 5) + (0, 10) = (5, 15).
    EXPECT_TRUE(p[5].points[0].fuzzyEquals(Vec2(15, 5), 1e-4f));
    EXPECT_TRUE(p[5].points[4].fuzzyEquals(Vec2(5, 15), 1e-4f));
    EXPECT_EQ(p[6].kind, Kind::SOLID_CIRCLE);
    EXPECT_EQ(p[7].kind, Kind::DOT);
    EXPECT_EQ(p[7].radius, 2.0f);
    EXPECT_EQ(p[8].kind, Kind::POINT);
    EXPECT_EQ(p[9].kind, Kind::TRIANGLE);

    node->clear();
    EXPECT_TRUE(node->getPrimitives().empty());
}

// Each call breaks one minimum: points that are null, fewer than three corners or a negative count
// for a polygon, one point for a polyline, two segments for a circle. Such calls must leave no
// primitive behind, not an empty one.
TEST(DrawNodeTest, DegenerateInputDrawsNothing) {
    TestEngine engine;
    DrawNode* node = DrawNode::create();
    const Vec2 two[2] = {Vec2(0, 0), Vec2(1, 1)};
    node->drawPolygon(nullptr, 4, kRed, 1, kRed);
    node->drawPolygon(two, 2, kRed, 1, kRed);
    node->drawPolygon(two, -3, kRed, 1, kRed);
    node->drawPoly(nullptr, 3, true, kRed);
    node->drawPoly(two, 1, false, kRed);
    node->drawPoints(nullptr, 5, 1, kRed);
    node->drawCircle(Vec2(0, 0), 5, 0, 2, false, kRed);
    EXPECT_TRUE(node->getPrimitives().empty());
}

TEST(DrawNodeTest, OutlinesBecomeSegmentsAndFillsPolygonsInWorldSpace) {
    TestEngine engine;
    DrawNode* node = DrawNode::create(2);
    node->setPosition(100, 50);
    node->setOpacity(51);  // a fifth
    node->drawCircle(Vec2(0, 0), 10, 0, 16, true, Color4F(0, 1, 0, 1));
    node->drawSolidPoly(std::vector<Vec2>{Vec2(0, 0), Vec2(10, 0), Vec2(0, 10)}.data(), 3,
                        Color4F(1, 1, 1, 1));
    const Vec2 open[3] = {Vec2(0, 0), Vec2(5, 0), Vec2(5, 5)};
    node->drawPoly(open, 3, false, Color4F::WHITE);

    RecordingRenderer renderer;
    node->visit(&renderer, AffineTransform::IDENTITY);
    // Circle: 16 rim segments and the line to the centre; the open polyline: 2 segments.
    ASSERT_EQ(renderer.segments.size(), 19u);
    // Segments 0 to 15 are the rim, so index 16 is the line from the centre to the first rim point
    // (10, 0), both shifted by (100, 50).
    EXPECT_EQ(renderer.segments[16].from, Vec2(100, 50));
    EXPECT_TRUE(renderer.segments[16].to.fuzzyEquals(Vec2(110, 50), 1e-4f));
    EXPECT_EQ(renderer.segments[0].width, 2.0f);
    // Opacity scales the alpha of the colour: 1 * 51 / 255 = 0.2.
    EXPECT_NEAR(renderer.segments[0].color.a, 0.2f, 1e-6f);
    ASSERT_EQ(renderer.polygons.size(), 1u);
    EXPECT_EQ(renderer.polygons[0].points, (std::vector<Vec2>{Vec2(100, 50), Vec2(110, 50), Vec2(100, 60)}));
}

}  // namespace
