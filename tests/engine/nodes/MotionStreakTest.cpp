/*
 * Checks how a motion streak records the path of its head, lets old points fade, and builds a
 * ribbon of triangles from what is left. The tests move the streak with setPosition and then tick
 * the engine, because a point is recorded in a frame and not when the position is set. The streak
 * must be in the scene for those frames to reach it. The ribbon is read either from the renderer
 * or straight from makeRibbon.
 */
#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Scene.h"
#include "tests/engine/nodes/RecordingRenderer.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using namespace testing_support;

namespace {

// Holds a streak that is already in the scene, with a fade time of 0.1 s, a minimum segment of 1
// and a stroke of 4. The pointer owns nothing, so a test that removes the streak from its parent
// must hold a reference first.
class MotionStreakTest : public ::testing::Test {
protected:
    MotionStreakTest() {
        engine.writePng("effect_shuriken.png", 32, 8);
        streak = MotionStreak::create(0.1f, 1, 4, Color3B::WHITE, "effect_shuriken.png");
        streak->setBlendFunc(BlendFunc::ADDITIVE);
        engine.scene()->addChild(streak, -1);
    }
    TestEngine engine;
    MotionStreak* streak = nullptr;
};

TEST_F(MotionStreakTest, HeadIsRecordedOncePerMinimumSegmentAndFadesOut) {
    ASSERT_NE(streak, nullptr);
    engine.tick();
    EXPECT_TRUE(streak->getPoints().empty());  // no position yet

    streak->setPosition(10, 10);
    engine.tick();
    streak->setPosition(10.5f, 10);  // closer than the minimum segment
    engine.tick();
    streak->setPosition(20, 10);
    engine.tick();
    ASSERT_EQ(streak->getPoints().size(), 2u);
    EXPECT_EQ(streak->getPoints()[0].position, Vec2(10, 10));
    EXPECT_EQ(streak->getPoints()[1].position, Vec2(20, 10));
    // The first point was recorded three ticks ago with age 0, and two frames of 1/60 s have
    // passed since. The skipped position in between did not renew it.
    EXPECT_FLOAT_EQ(streak->getPoints()[0].age, 2.0f / 60);

    engine.advance(0.1f);  // the head stays: only it remains, renewed
    ASSERT_EQ(streak->getPoints().size(), 1u);
    streak->reset();
    EXPECT_TRUE(streak->getPoints().empty());
}

// The wait of 0.5 s is far longer than the fade time, so the one point survives only if ageing
// stops along with recording. After resume a single tick adds the new position, 50 away, while the
// old point has aged too little to fade.
TEST_F(MotionStreakTest, PausedWithItsNode) {
    streak->setPosition(0, 0);
    engine.tick();
    streak->pause();
    streak->setPosition(50, 0);
    engine.advance(0.5f);
    EXPECT_EQ(streak->getPoints().size(), 1u);
    streak->resume();
    engine.tick();
    EXPECT_EQ(streak->getPoints().size(), 2u);
}

TEST_F(MotionStreakTest, RibbonIsStrokeWideInTheParentsSpaceAndFadesToTheTail) {
    engine.scene()->setPosition(5, 0);
    for (float x : {0.0f, 10.0f, 20.0f}) {
        streak->setPosition(x, 100);
        engine.tick();
    }
    RecordingRenderer renderer;
    engine.scene()->visit(&renderer, AffineTransform::IDENTITY);
    ASSERT_EQ(renderer.meshes.size(), 1u);
    const TexturedTriangles& ribbon = renderer.meshes[0];
    // Three points give two vertices each, and the two stretches between them give two triangles
    // of three indices each.
    ASSERT_EQ(ribbon.positions.size(), 6u);
    EXPECT_EQ(ribbon.indices.size(), 12u);
    // Around the middle point (10, 100), shifted with the scene, 2 to either side.
    EXPECT_EQ(ribbon.positions[2], Vec2(15, 102));
    EXPECT_EQ(ribbon.positions[3], Vec2(15, 98));
    // Vertices run from the oldest point to the newest, so index 0 is at the tail and index 4 at
    // the head, which is fully opaque.
    EXPECT_LT(ribbon.colors[0].a, ribbon.colors[4].a);
    EXPECT_EQ(ribbon.colors[4].a, 255);
    EXPECT_EQ(ribbon.texturePath, engine.resourceRoot() + "effect_shuriken.png");
    EXPECT_EQ(ribbon.blend, BlendFunc::ADDITIVE);
}

TEST_F(MotionStreakTest, MissingTextureLeavesAnUntexturedRibbon) {
    MotionStreak* plain = MotionStreak::create(0.07f, 1, 1, Color3B::WHITE, "effect_arrow.pvr.ccz");
    // The texture was not written as a resource, yet the streak is created. A fade time of 0 is
    // refused below.
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getTexture(), nullptr);
    EXPECT_EQ(MotionStreak::create(0, 1, 1, Color3B::WHITE, "effect_arrow.pvr.ccz"), nullptr);
}

// A streak kept for another projectile: taken off its parent as a spent projectile's trail is
// (which stops its frames), restarted and put back, it records and draws exactly as a new streak
// made with the same settings.
TEST_F(MotionStreakTest, ARestartedStreakDrawsAsANewOne) {
    for (float x : {0.0f, 30.0f, 60.0f}) {
        streak->setPosition(x, 40);
        engine.tick();
    }
    // Keeps the streak alive between removeFromParent and the moment it is added again.
    RefPtr<MotionStreak> kept(streak);
    streak->removeFromParent();
    engine.tick();
    streak->restart();
    EXPECT_TRUE(streak->getPoints().empty());
    EXPECT_FALSE(streak->isStartingPositionInitialized());

    MotionStreak* fresh = MotionStreak::create(0.1f, 1, 4, Color3B::WHITE, "effect_shuriken.png");
    ASSERT_NE(fresh, nullptr);
    fresh->setBlendFunc(BlendFunc::ADDITIVE);
    engine.scene()->addChild(fresh, -1);
    engine.scene()->addChild(streak, -1);
    engine.tick();  // no head yet for either
    EXPECT_TRUE(streak->getPoints().empty());
    // The third position is only 0.5 from the second, under the minimum segment of 1, so four
    // moves leave three points. Four frames are about 0.067 s, which is too short for a point to
    // fade.
    for (const Vec2& head : {Vec2(200, 10), Vec2(210, 12), Vec2(210.5f, 12), Vec2(230, 20)}) {
        streak->setPosition(head);
        fresh->setPosition(head);
        engine.tick();
    }
    ASSERT_EQ(streak->getPoints().size(), fresh->getPoints().size());
    ASSERT_EQ(streak->getPoints().size(), 3u);
    for (std::size_t i = 0; i < fresh->getPoints().size(); ++i) {
        EXPECT_EQ(streak->getPoints()[i].position, fresh->getPoints()[i].position);
        EXPECT_FLOAT_EQ(streak->getPoints()[i].age, fresh->getPoints()[i].age);
    }
    const TexturedTriangles reused = streak->makeRibbon(AffineTransform::IDENTITY);
    const TexturedTriangles made = fresh->makeRibbon(AffineTransform::IDENTITY);
    // The comparison is exact, because both streaks hold the same points and go through the same
    // calculation.
    EXPECT_EQ(reused.positions, made.positions);
    EXPECT_EQ(reused.texCoords, made.texCoords);
    EXPECT_EQ(reused.colors, made.colors);
    EXPECT_EQ(reused.indices, made.indices);
    EXPECT_EQ(reused.texturePath, made.texturePath);
    EXPECT_EQ(reused.blend, made.blend);
}

}  // namespace
