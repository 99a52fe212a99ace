/*
 * Checks how a progress timer turns a percentage into the part of its sprite that stays visible.
 * Each test sets a type, direction and percentage, then reads the cut shape through
 * getVisiblePolygon or visits the node with a RecordingRenderer to see what is drawn. The polygon
 * is in the node's own points, with y upwards, so the expected corners can be worked out by hand
 * from the two picture sizes the fixture writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/nodes/ProgressTimer.h"
#include "tests/engine/nodes/RecordingRenderer.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using namespace testing_support;

namespace {

using Polygon = std::vector<Vec2>;

// Compares corner by corner, so the same outline started from another corner, or walked the other
// way round, counts as different. The tolerance absorbs rounding in the computed edge points.
bool samePolygon(const Polygon& a, const Polygon& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].fuzzyEquals(b[i], 1e-3f)) return false;
    }
    return true;
}

class ProgressTimerTest : public ::testing::Test {
protected:
    // The engine member is constructed before this body runs, so the pictures can be written here.
    // A bar 100 wide makes one percent equal one point along x.
    ProgressTimerTest() {
        engine.writePng("bar.png", 100, 20);
        engine.writePng("btn_dash_cd.png", 100, 100);
    }
    ProgressTimer* timer(const char* file) { return ProgressTimer::create(Sprite::create(file)); }
    TestEngine engine;
};

TEST_F(ProgressTimerTest, PercentageIsClampedAndTheSizeIsTheSprites) {
    ProgressTimer* cooldown = timer("btn_dash_cd.png");
    ASSERT_NE(cooldown, nullptr);
    EXPECT_EQ(cooldown->getContentSize(), Size(100, 100));
    EXPECT_EQ(cooldown->getType(), ProgressTimer::Type::RADIAL);
    EXPECT_EQ(cooldown->getPercentage(), 0.0f);
    // NaN compares false with every number, so a plain range check could let it through; it has to
    // end up as 0.
    const struct {
        float given, kept;
    } cases[] = {{-5, 0},    {0, 0},     {42.5f, 42.5f},
                 {100, 100}, {250, 100}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    // One timer takes all the values in turn. NaN comes right after 250, which was kept as 100, so
    // the last case also shows that NaN resets the percentage instead of leaving the old one.
    for (const auto& c : cases) {
        cooldown->setPercentage(c.given);
        EXPECT_EQ(cooldown->getPercentage(), c.kept) << c.given;
    }
    // Without a sprite the timer exists and shows nothing.
    ProgressTimer* empty = ProgressTimer::create(nullptr);
    ASSERT_NE(empty, nullptr);
    empty->setPercentage(50);
    EXPECT_TRUE(empty->getVisiblePolygon().empty());
    RecordingRenderer renderer;
    empty->visit(&renderer, AffineTransform::IDENTITY);
    EXPECT_TRUE(renderer.log.empty());
}

TEST_F(ProgressTimerTest, BarGrowsFromItsMidpointAlongTheAxesThatChange) {
    const struct {
        Vec2 midpoint, rate;
        bool reverse;
        float percentage;
        Vec2 low, high;
    } cases[] = {
        {{0, 0.5f}, {1, 0}, false, 30, {0, 0}, {30, 20}},      // grows to the right
        {{0, 0.5f}, {1, 0}, true, 30, {70, 0}, {100, 20}},     // reversed: from the right end
        {{0.5f, 0.5f}, {1, 0}, false, 30, {35, 0}, {65, 20}},  // from the middle both ways
        {{0, 0}, {1, 1}, false, 50, {0, 0}, {50, 10}},         // both axes
        {{0, 0}, {0, 0}, false, 10, {0, 0}, {100, 20}},        // no axis follows: always whole
    };
    // With midpoint 0.5 and 30 percent the visible width is 30 of 100, spread evenly about x = 50,
    // which gives 35 to 65. An axis with rate 0 keeps its full extent, so the first three bars
    // stay 20 high.
    for (const auto& c : cases) {
        ProgressTimer* bar = timer("bar.png");
        bar->setType(ProgressTimer::Type::BAR);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setReverseDirection(c.reverse);
        bar->setPercentage(c.percentage);
        // Corners are expected counter-clockwise from the lower left.
        EXPECT_TRUE(samePolygon(bar->getVisiblePolygon(),
                                {c.low, Vec2(c.high.x, c.low.y), c.high, Vec2(c.low.x, c.high.y)}))
            << c.percentage << (c.reverse ? " reversed" : "");
    }
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTheTopOrBackwardsWhenReversed) {
    const Vec2 c(50, 50);
    // A partial sweep begins with the centre, then the middle of the top edge, then each picture
    // corner passed, then the point where the sweep ends. At 25 percent that end is (100, 50), or
    // (0, 50) when reversed. An empty sweep has no points, and a full one is the plain rectangle
    // without the centre.
    const struct {
        float percentage;
        bool reverse;
        Polygon expected;
    } cases[] = {
        {25, false, {c, {50, 100}, {100, 100}, {100, 50}}},
        {50, false, {c, {50, 100}, {100, 100}, {100, 0}, {50, 0}}},
        {25, true, {c, {50, 100}, {0, 100}, {0, 50}}},
        {0, false, {}},
        {100, true, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
    };
    for (const auto& k : cases) {
        ProgressTimer* cooldown = timer("btn_dash_cd.png");
        cooldown->setReverseDirection(k.reverse);
        cooldown->setPercentage(k.percentage);
        EXPECT_TRUE(samePolygon(cooldown->getVisiblePolygon(), k.expected))
            << k.percentage << (k.reverse ? " reversed" : "");
    }
}

TEST_F(ProgressTimerTest, DrawsACutQuadForABarAndAFanForARadial) {
    ProgressTimer* bar = timer("bar.png");
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(25);
    RecordingRenderer barRenderer;
    bar->visit(&barRenderer, AffineTransform::IDENTITY);
    ASSERT_EQ(barRenderer.quads.size(), 1u);
    EXPECT_EQ(barRenderer.quads[0].quad, Rect(0, 0, 25, 20));
    // The texture rectangle is cut together with the quad, so the picture is cropped at 25 and not
    // squeezed into the smaller width.
    EXPECT_EQ(barRenderer.quads[0].textureRect, Rect(0, 0, 25, 20));

    ProgressTimer* radial = timer("btn_dash_cd.png");
    radial->setPercentage(50);
    radial->setOpacity(100);
    RecordingRenderer radialRenderer;
    radial->visit(&radialRenderer, AffineTransform::IDENTITY);
    ASSERT_EQ(radialRenderer.meshes.size(), 1u);
    const TexturedTriangles& fan = radialRenderer.meshes[0];
    // Half a sweep has five points, and a fan from the first one makes 5 - 2 = 3 triangles, hence
    // nine indices.
    EXPECT_EQ(fan.positions.size(), 5u);
    EXPECT_EQ(fan.indices.size(), 9u);
    EXPECT_EQ(fan.texCoords[1], Vec2(50, 0));  // the top of the picture is the top of the image
    EXPECT_EQ(fan.colors[0].a, 100);
}

}  // namespace
