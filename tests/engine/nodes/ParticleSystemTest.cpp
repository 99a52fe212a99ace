/*
 * Checks particle systems read from property lists: loading, emission over time, pausing and
 * removal, and where particles are drawn. The fixture writes one list whose variances for life,
 * speed and angle are zero, so particle counts follow from rate and time alone. Tests add the
 * system to the scene and let the engine advance, since emission and ageing happen frame by frame.
 * Counts are checked with a margin of one, because births fall on frames.
 */
#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Scene.h"
#include "tests/engine/nodes/SheetFixtures.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using namespace testing_support;

namespace {

// One entry of a property list: the key followed by its value as a real number. Integers passed
// here are written as reals too, such as the maximum number of particles.
std::string real(const std::string& name, float value) {
    return key(name) + "<real>" + std::to_string(value) + "</real>";
}

// 20 particles living 0.5 s each (so 40 a second), for 1 s, rising at 100 px/s against gravity.
std::string fireBody() {
    return real("maxParticles", 20) + real("particleLifespan", 0.5f) + real("particleLifespanVariance", 0) +
           real("duration", 1) + real("speed", 100) + real("speedVariance", 0) + real("angle", 90) +
           real("angleVariance", 0) + real("gravityx", 0) + real("gravityy", -50) + real("emitterType", 0) +
           real("startColorRed", 1) + real("startColorGreen", 0.5f) + real("startColorBlue", 0) +
           real("startColorAlpha", 1) + real("finishColorRed", 1) + real("finishColorGreen", 0) +
           real("finishColorBlue", 0) + real("finishColorAlpha", 0) + real("startParticleSize", 10) +
           real("finishParticleSize", 0) + key("blendFuncSource") + "<integer>770</integer>" +
           key("blendFuncDestination") + "<integer>1</integer>" + key("textureFileName") + str("fire.png");
}

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() {
        engine.writePng("particles/fire.png", 16, 16);
        engine.writeResource("particles/fire_trap.plist", plist(fireBody()));
    }
    // Gives null when the list could not be loaded, without touching the scene, so callers assert
    // on the result before using it.
    ParticleSystemQuad* addFire() {
        ParticleSystemQuad* fire = ParticleSystemQuad::create("particles/fire_trap.plist");
        if (fire) engine.scene()->addChild(fire);
        return fire;
    }
    TestEngine engine;
};

TEST_F(ParticleSystemTest, ReadsItsPropertyListWithTheTextureBesideIt) {
    ParticleSystemQuad* fire = addFire();
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getTotalParticles(), 20);
    EXPECT_EQ(fire->getDuration(), 1.0f);
    EXPECT_EQ(fire->getSpeed(), 100.0f);
    EXPECT_EQ(fire->getGravity(), Vec2(0, -50));
    // The rate is not in the list but derived from it: 20 particles / 0.5 s of life = 40 a second.
    EXPECT_EQ(fire->getEmissionRate(), 40.0f);
    EXPECT_EQ(fire->getStartColor(), Color4F(1, 0.5f, 0, 1));
    EXPECT_TRUE(fire->isBlendAdditive());
    EXPECT_EQ(fire->getTextureFileName(), "fire.png");
    ASSERT_NE(fire->getTexture(), nullptr);
    // The list names just "fire.png", which is looked up in the list's own folder and not in the
    // resource root.
    EXPECT_EQ(fire->getTexture()->getPath(), engine.resourceRoot() + "particles/fire.png");
    // The list says nothing of a position type, so this is the default.
    EXPECT_EQ(fire->getPositionType(), ParticleSystem::PositionType::FREE);
}

TEST_F(ParticleSystemTest, MissingOrMalformedFilesGiveNull) {
    // The cases fail at different steps: no file, a file that is no property list, a list without
    // a particle count, and one whose count is 0.
    engine.writeResource("particles/text.plist", "not a property list");
    engine.writeResource("particles/empty.plist", plist(real("duration", 1)));
    engine.writeResource("particles/zero.plist",
                         plist(real("maxParticles", 0) + real("particleLifespan", 1)));
    for (const char* file : {"particles/missing.plist", "particles/text.plist", "particles/empty.plist",
                             "particles/zero.plist", ""}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ParticleSystemQuad::create(file), nullptr);
    }
    // A missing texture is not fatal: the particles still run.
    engine.writeResource("particles/bare.plist", plist(real("maxParticles", 5) + real("particleLifespan", 1) +
                                                       key("textureFileName") + str("nothing.png")));
    ParticleSystemQuad* bare = ParticleSystemQuad::create("particles/bare.plist");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getTexture(), nullptr);
}

TEST_F(ParticleSystemTest, EmitsAtItsRateStopsAfterItsDurationAndEmpties) {
    ParticleSystemQuad* fire = addFire();
    ASSERT_NE(fire, nullptr);
    engine.advance(0.25f);
    // 40 a second for 0.25 s makes 10, and none has lived its 0.5 s yet.
    EXPECT_NEAR(fire->getParticleCount(), 10, 1);
    EXPECT_TRUE(fire->isActive());

    engine.advance(0.5f);  // the first ones die as new ones come: about full
    EXPECT_NEAR(fire->getParticleCount(), 20, 1);

    // The total is now 1.05 s, just past the duration of 1 s. Emission has ended, but particles
    // born after about 0.55 s are still alive.
    engine.advance(0.3f);
    EXPECT_FALSE(fire->isActive());
    EXPECT_GT(fire->getParticleCount(), 0);
    // At 1.6 s even the last particles, born near 1 s, are past their 0.5 s of life.
    engine.advance(0.55f);
    EXPECT_EQ(fire->getParticleCount(), 0);
    EXPECT_EQ(fire->getParent(), engine.scene());  // no auto-remove asked for

    // A reset starts the clock again, so the count after 0.25 s is the same as on the first run.
    fire->resetSystem();
    EXPECT_TRUE(fire->isActive());
    engine.advance(0.25f);
    EXPECT_NEAR(fire->getParticleCount(), 10, 1);
}

TEST_F(ParticleSystemTest, StopResetPauseAndAutoRemove) {
    // Auto-remove takes the system out of the scene at the end of the test, and this reference
    // keeps it alive for the last checks.
    RefPtr<ParticleSystemQuad> fire = addFire();
    ASSERT_NE(fire.get(), nullptr);
    fire->setDuration(ParticleSystem::DURATION_INFINITY);
    // Twice the duration given in the list, so still being active shows that the infinite one took
    // its place.
    engine.advance(2.0f);
    EXPECT_TRUE(fire->isActive());

    fire->pause();
    const int paused = fire->getParticleCount();
    // Longer than a particle's life, so an unchanged count means that ageing stands still as well
    // as emission.
    engine.advance(1.0f);
    EXPECT_EQ(fire->getParticleCount(), paused);
    fire->resume();

    fire->setTotalParticles(10);
    // Lowering the maximum takes effect at once, without waiting for a frame, and goes on limiting
    // later emission.
    EXPECT_LE(fire->getParticleCount(), 10);
    engine.advance(0.5f);
    EXPECT_LE(fire->getParticleCount(), 10);

    fire->setAutoRemoveOnFinish(true);
    fire->stopSystem();
    EXPECT_FALSE(fire->isActive());
    // Stopping ends only emission. The last particles need up to 0.5 s to die, and the node leaves
    // its parent after that.
    engine.advance(0.6f);
    EXPECT_EQ(fire->getParticleCount(), 0);
    EXPECT_EQ(fire->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, FreeParticlesStayBehindGroupedOnesFollowTheEmitter) {
    for (auto type : {ParticleSystem::PositionType::FREE, ParticleSystem::PositionType::GROUPED}) {
        ParticleSystemQuad* fire = addFire();
        ASSERT_NE(fire, nullptr);
        // Without speed and gravity the particles stay where they were born, at the origin, so the
        // only movement left is the emitter's.
        fire->setSpeed(0);
        fire->setGravity(Vec2::ZERO);
        fire->setPositionType(type);
        engine.advance(0.1f);
        ASSERT_GT(fire->getParticleCount(), 0);
        // The emitter moves after the particles were born and no frame runs in between. Free
        // particles stay at (0, 0), while grouped ones are carried along to (100, 0).
        fire->setPosition(100, 0);
        const auto quads = fire->makeQuads(fire->getNodeToWorldTransform());
        ASSERT_FALSE(quads.empty());
        const Vec2 centre = quads.front().nodeToWorld.apply(Vec2::ZERO);
        EXPECT_EQ(centre, type == ParticleSystem::PositionType::FREE ? Vec2(0, 0) : Vec2(100, 0));
        EXPECT_EQ(quads.front().textureRect, Rect(0, 0, 16, 16));
        fire->removeFromParent();
    }
}

}  // namespace
