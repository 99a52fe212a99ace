/*
 * Tests the physics component on real Box2D bodies: building and removing shapes, converting
 * between pixels and metres, counting contacts, ray casts, area queries and the on-screen check.
 * The tests work in pixels, with 32 pixels to a metre, while Box2D itself works in metres.
 * makeProbe() supplies components with a body that count begun and ended contacts and can run a
 * callback on a begin. Contacts begin only when a world is stepped with update(), so shapes must
 * be in place before that call.
 */
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/nodes/Node.h"
#include "world/GamePhysicsWorld.h"
#include "world/GetObjectByRect.h"
#include "world/PhysicsComponent.h"
#include "tests/game/world/PhysicsProbe.h"
#include "tests/support/TestEngine.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

class PhysicsComponentTest : public ::testing::Test {
protected:
    testing_support::TestEngine engine;
    // Declared after the engine and therefore destroyed before it. Probes are local to the tests,
    // so they go before the world does.
    std::unique_ptr<GamePhysicsWorld> world = std::make_unique<GamePhysicsWorld>();
};

// Shape, centre and size in pixels, the way a content author would check a body.
struct ShapeInPixels {
    b2Shape::Type type;
    Vec2 center;
    float radius;  // circles
    Vec2 size;     // boxes
};

// Reads the shape back from Box2D, so a test compares what the body really holds and not what was
// asked for.
ShapeInPixels describe(b2Fixture* fixture) {
    ShapeInPixels out{fixture->GetType(), Vec2(), 0, Vec2()};
    if (fixture->GetType() == b2Shape::e_circle) {
        auto* circle = static_cast<b2CircleShape*>(fixture->GetShape());
        out.center = PhysicsComponent::toPixels(circle->m_p);
        // toPixels() is used here for vectors, so the single number is scaled by hand with 32
        // pixels to a metre.
        out.radius = circle->m_radius * 32.0f;
    } else {
        auto* polygon = static_cast<b2PolygonShape*>(fixture->GetShape());
        out.center = PhysicsComponent::toPixels(polygon->m_centroid);
        // Starts at the first vertex and widens over the others. The result is the bounding box,
        // which equals the real size for a box that is not rotated.
        b2Vec2 lower = polygon->m_vertices[0], upper = polygon->m_vertices[0];
        for (int i = 1; i < polygon->m_count; ++i) {
            lower = b2Min(lower, polygon->m_vertices[i]);
            upper = b2Max(upper, polygon->m_vertices[i]);
        }
        out.size = PhysicsComponent::toPixels(upper - lower);
    }
    return out;
}

TEST_F(PhysicsComponentTest, CapsulesAreBuiltFromCirclesAndABox) {
    RefPtr<PhysicsProbe> probe = makeProbe(Vec2(), b2_dynamicBody);
    // 20 wide and 60 high around y = 30: the radius is 10, so the circles sit 20 above and below
    // the centre, at 50 and 10, and the box between them is 40 high.
    std::vector<b2Fixture*> upright = probe->addCapsuleShape(20, 60, Vec2(0, 30));
    ASSERT_EQ(upright.size(), 3u);
    const ShapeInPixels top = describe(upright[0]), bottom = describe(upright[1]), middle = describe(upright[2]);
    EXPECT_EQ(top.type, b2Shape::e_circle);
    EXPECT_NEAR(top.radius, 10, 1e-4);
    EXPECT_NEAR(top.center.y, 50, 1e-4);
    EXPECT_NEAR(bottom.center.y, 10, 1e-4);
    EXPECT_EQ(middle.type, b2Shape::e_polygon);
    // The box is one pixel narrower than the circles, 19 and not 20.
    EXPECT_NEAR(middle.size.x, 19, 1e-3);
    EXPECT_NEAR(middle.size.y, 40, 1e-3);
    EXPECT_NEAR(middle.center.y, 30, 1e-4);

    // With equal sides there is no straight part left, so one fixture is enough.
    EXPECT_EQ(probe->addCapsuleShape(30, 30, Vec2(5, 5)).size(), 1u);
    // A wide capsule: four circles of a quarter of the width, then the box.
    std::vector<b2Fixture*> wide = probe->addCapsuleShape(80, 20, Vec2(0, 0));
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_NEAR(describe(wide[0]).radius, 20, 1e-4);
    EXPECT_NEAR(describe(wide[0]).center.x, 30, 1e-4);
    EXPECT_NEAR(describe(wide[0]).center.y, 5, 1e-4);
    EXPECT_NEAR(describe(wide[4]).center.y, 30, 1e-4);

    // Changing the capsule replaces every fixture of the body.
    std::vector<b2Fixture*> changed = probe->changeCapsuleShape(20, 60, Vec2(0, 30));
    EXPECT_EQ(changed.size(), 3u);
    EXPECT_EQ(probe->getCapsuleFixtures(), changed);
    int fixtures = 0;
    for (b2Fixture* f = probe->getBody()->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    EXPECT_EQ(fixtures, 3);
}

TEST_F(PhysicsComponentTest, RemovingEveryShapeForgetsTheCapsuleWithIt) {
    RefPtr<PhysicsProbe> probe = makeProbe(Vec2(), b2_dynamicBody);
    ASSERT_EQ(probe->changeCapsuleShape(20, 60, Vec2(0, 30)).size(), 3u);
    probe->removeAllShape();
    EXPECT_EQ(probe->getBody()->GetFixtureList(), nullptr);
    // The list holds raw fixture pointers, which are invalid once the fixtures are destroyed, so
    // both must be emptied together.
    EXPECT_TRUE(probe->getCapsuleFixtures().empty());

    // Asked for inside a step, the removal (and the list's) waits for the step to end.
    RefPtr<PhysicsProbe> wall = makeProbe(Vec2(), b2_staticBody);
    wall->addBoxShape(64, 64);
    ASSERT_EQ(probe->changeCapsuleShape(20, 60, Vec2(0, 30)).size(), 3u);
    // Box2D locks its world during a step, and fixtures must not be destroyed while it is locked.
    probe->onBegin = [&probe](b2Fixture*, b2Contact*) { probe->removeAllShape(); };
    // The waiting removal is carried out before update() returns, since the body is already bare
    // at the checks below.
    world->update(0.01f);
    ASSERT_GT(probe->begins, 0);
    EXPECT_EQ(probe->getBody()->GetFixtureList(), nullptr);
    EXPECT_TRUE(probe->getCapsuleFixtures().empty());
}

TEST_F(PhysicsComponentTest, PolygonsBox2DWouldRejectAddNoFixture) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        bool accepted;
    };
    // Box2D takes 3 to 8 vertices by default, so the octagon is the largest accepted case. The
    // concave one loses (16, 4), which lies inside the hull. Points 0.01 pixels apart are about
    // 0.0003 metres apart; Box2D merges points that close, which leaves too few for a polygon.
    const std::vector<Case> cases = {
        {"triangle", {{0, 0}, {32, 0}, {0, 32}}, true},
        {"octagon", {{10, 0}, {20, 0}, {30, 10}, {30, 20}, {20, 30}, {10, 30}, {0, 20}, {0, 10}}, true},
        {"concave points give their hull", {{0, 0}, {32, 0}, {16, 4}, {32, 32}, {0, 32}}, true},
        {"two points", {{0, 0}, {32, 0}}, false},
        {"nine points", {{10, 0}, {20, 0}, {30, 10}, {30, 20}, {20, 30}, {10, 30}, {0, 20}, {0, 10}, {5, 5}}, false},
        {"collinear", {{0, 0}, {16, 0}, {32, 0}, {48, 0}}, false},
        {"repeated point", {{0, 0}, {0, 0}, {0, 0}}, false},
        {"nearly one point", {{0, 0}, {0.01f, 0}, {0, 0.01f}}, false},
        {"not a number", {{0, 0}, {nan, 0}, {0, 32}}, false},
    };
    RefPtr<PhysicsProbe> probe = makeProbe(Vec2(), b2_dynamicBody);
    for (const Case& c : cases) {
        EXPECT_EQ(probe->addPolygonShape(c.points) != nullptr, c.accepted) << c.what;
    }
    // Boxes and circles are checked as well: a side of 0 or a negative radius adds nothing.
    EXPECT_EQ(probe->addBoxShape(0, 32), nullptr);
    EXPECT_EQ(probe->addCircleShape(-1), nullptr);
    world->update(0.01f);  // the accepted shapes step without trouble
}

TEST_F(PhysicsComponentTest, ShapesAndMotionNeedABody) {
    // Only create() has run, so there is no body yet; initComponent() further down makes it.
    RefPtr<PhysicsProbe> probe(PhysicsProbe::create());
    EXPECT_EQ(probe->addBoxShape(10, 10), nullptr);
    EXPECT_TRUE(probe->addCapsuleShape(10, 30, Vec2()).empty());
    // -1 marks the missing body, while the other getters answer zero, false or an empty list.
    EXPECT_EQ(probe->getGravityScale(), -1.0f);
    EXPECT_EQ(probe->getVelocity(), Vec2::ZERO);
    EXPECT_FALSE(probe->isActive());
    // The setters have no result to check; they only need to return without touching a missing
    // body.
    probe->setVelocity(Vec2(10, 10));
    probe->setBodyTransform(Vec2(10, 10), 45);
    probe->removeAllShape();

    // The sensor switch acts on existing fixtures only.
    probe->initComponent();
    // Set before the box is added, so the new fixture stays solid. The switch has to come after
    // the shapes.
    probe->setBodySensor(true);
    EXPECT_FALSE(probe->addBoxShape(10, 10)->IsSensor());
}

TEST_F(PhysicsComponentTest, UnitsAndTransformsConvertBetweenPixelsAndMetres) {
    RefPtr<engine::Node> node(engine::Node::create());
    RefPtr<PhysicsProbe> probe = makeProbe(Vec2(), b2_dynamicBody);
    node->addComponent(probe.get());
    node->setPosition(64, 32);
    node->setRotation(90);  // clockwise on the node, so -90 on the body
    // (64, 32) pixels are (2, 1) metres, and the offset of 16 adds 0.5 to y, giving 1.5. The
    // offset is not turned with the node, or it would have shown up in x at 90 degrees.
    probe->updatePhysicsTransform(Vec2(0, 16));
    EXPECT_NEAR(probe->getBody()->GetPosition().x, 2.0f, 1e-6f);
    EXPECT_NEAR(probe->getBody()->GetPosition().y, 1.5f, 1e-6f);
    EXPECT_NEAR(probe->getRotation(), -90.0f, 1e-4f);

    // The way back: the offset is again in pixels, so 160 - 10 = 150, and 30 on the body becomes
    // -30 on the node.
    probe->setBodyTransform(Vec2(320, 160), 30);
    probe->updateNodeTransform(Vec2(0, -10));
    EXPECT_NEAR(node->getPositionX(), 320, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 150, 1e-3);
    EXPECT_NEAR(node->getRotation(), -30, 1e-3);

    probe->setVelocity(Vec2(64, -32));
    EXPECT_NEAR(probe->getBody()->GetLinearVelocity().x, 2.0f, 1e-6f);
    EXPECT_NEAR(probe->getVelocity().y, -32.0f, 1e-4f);
}

// A contact in Box2D is between two fixtures, but by default a component hears only of the first
// one to begin and the last one to end for each other body. An always mask that includes the other
// side's category passes on every single one.
TEST_F(PhysicsComponentTest, ContactsArePassedOnPerBodyUnlessTheCategoryIsInAnAlwaysMask) {
    struct Case {
        std::uint16_t beginAlways, endAlways;
        int begins, ends;
    };
    // The other body touches with two fixtures of category ground.
    const std::vector<Case> cases = {
        {0, 0, 1, 1},
        {0x0004, 0, 2, 1},
        {0x0004, 0x0004, 2, 2},
        {0x0008, 0x0008, 1, 1},
    };
    for (const Case& c : cases) {
        // A world of its own for each case, so no bodies or contacts remain from the one before.
        // Bodies made after this line join this world, as stepping it moves them into contact.
        GamePhysicsWorld stepped;
        RefPtr<PhysicsProbe> hero = makeProbe(Vec2(0, 0), b2_dynamicBody, 0x0001);
        hero->addBoxShape(64, 32);
        hero->setBeginAlwaysMask(c.beginAlways);
        hero->setEndAlwaysMask(c.endAlways);
        RefPtr<PhysicsProbe> ground = makeProbe(Vec2(0, 0), b2_staticBody, 0x0004);
        // The hero covers x from -32 to 32, and the two boxes cover -24 to -8 and 8 to 24, so both
        // touch it.
        ground->addBoxShape(16, 16, Vec2(-16, 0));
        ground->addBoxShape(16, 16, Vec2(16, 0));
        stepped.update(0.01f);
        EXPECT_EQ(ground->begins, 1);
        // Destroying fixtures outside a step ends their contacts immediately, so the ends can be
        // checked without another update.
        ground->removeAllShape();
        EXPECT_EQ(hero->begins, c.begins) << c.beginAlways;
        EXPECT_EQ(hero->ends, c.ends) << c.endAlways;
        EXPECT_EQ(ground->ends, 1);
    }
}

// The counts are kept per other body. Parting from bodies in different orders must not move or
// lose the counts of those still touching.
TEST_F(PhysicsComponentTest, EachBodyInTouchKeepsItsOwnCountWhileTheOthersPart) {
    RefPtr<PhysicsProbe> hero = makeProbe(Vec2(0, 0), b2_dynamicBody, 0x0001);
    hero->addBoxShape(128, 32);
    std::vector<RefPtr<PhysicsProbe>> grounds;
    // Each ground covers 10 pixels to either side of its centre, at most 50 from the middle, and
    // the hero reaches 64. All six boxes therefore touch it.
    for (float x : {-40.0f, 0.0f, 40.0f}) {
        grounds.push_back(makeProbe(Vec2(x, 0), b2_staticBody, 0x0004));
        grounds.back()->addBoxShape(8, 8, Vec2(-6, 0));
        grounds.back()->addBoxShape(8, 8, Vec2(6, 0));
    }
    world->update(0.01f);
    ASSERT_EQ(hero->begins, 3);
    for (const RefPtr<PhysicsProbe>& ground : grounds) EXPECT_EQ(hero->getContactCount(ground->getBody()), 2);

    // The first one to part, then one fixture of the middle one, then the last one.
    grounds[0]->removeAllShape();
    EXPECT_EQ(hero->ends, 1);
    EXPECT_EQ(hero->getContactCount(grounds[0]->getBody()), 0);
    // Removes a single fixture, so the count drops from 2 to 1 and no end is passed on yet.
    ASSERT_TRUE(world->destroyFixture(grounds[1]->getBody(), grounds[1]->getBody()->GetFixtureList()));
    EXPECT_EQ(hero->ends, 1) << "one of its two fixtures still touches";
    EXPECT_EQ(hero->getContactCount(grounds[1]->getBody()), 1);
    EXPECT_EQ(hero->getContactCount(grounds[2]->getBody()), 2);
    grounds[2]->removeAllShape();
    EXPECT_EQ(hero->ends, 2);
    EXPECT_EQ(hero->getContactCount(grounds[1]->getBody()), 1);

    // Kept before the body is destroyed. Afterwards the pointer serves only as a key for the
    // lookup and must not be followed.
    const b2Body* middle = grounds[1]->getBody();
    grounds[1]->destroyBody();
    EXPECT_EQ(hero->ends, 3) << "the last fixture of the middle one ends with its body";
    EXPECT_EQ(hero->getContactCount(middle), 0);
}

TEST_F(PhysicsComponentTest, ContactNormalPointsAwayFromTheAskingBodyAndIsZeroForSensors) {
    // The centres are 28 apart and the halves add up to 32, so the boxes overlap by 4 pixels in
    // height but 32 in width. The normal is therefore vertical.
    RefPtr<PhysicsProbe> upper = makeProbe(Vec2(0, 28), b2_dynamicBody);
    RefPtr<PhysicsProbe> lower = makeProbe(Vec2(0, 0), b2_staticBody);
    upper->addBoxShape(32, 32);
    lower->addBoxShape(32, 32);
    Vec2 fromUpper, fromLower;
    b2Body* otherOfLower = nullptr;
    // Box2D stores one normal per contact, from its first fixture to its second. Each side must
    // get it turned to point at the other: down for the upper body, up for the lower.
    upper->onBegin = [&](b2Fixture*, b2Contact* contact) { fromUpper = upper->getContactManifoldVector(contact); };
    lower->onBegin = [&](b2Fixture*, b2Contact* contact) {
        fromLower = lower->getContactManifoldVector(contact);
        otherOfLower = lower->getContactOther(contact)->GetBody();
    };
    world->update(0.01f);
    // The sensor added below also touches this body, and the callback would overwrite fromLower in
    // the second step.
    lower->onBegin = nullptr;
    EXPECT_EQ(otherOfLower, upper->getBody());
    EXPECT_NEAR(fromUpper.y, -1.0f, 1e-4f);
    EXPECT_NEAR(fromLower.y, 1.0f, 1e-4f);

    RefPtr<PhysicsProbe> sensor = makeProbe(Vec2(0, 0), b2_dynamicBody);
    sensor->addBoxShape(8, 8);
    sensor->setBodySensor(true);
    // Begins with a value that is not zero, so a zero at the end proves that the callback ran and
    // set it.
    Vec2 sensorNormal(9, 9);
    sensor->onBegin = [&](b2Fixture*, b2Contact* contact) { sensorNormal = sensor->getContactManifoldVector(contact); };
    world->update(0.01f);
    EXPECT_EQ(sensorNormal, Vec2::ZERO);
}

TEST_F(PhysicsComponentTest, RayCastKeepsTheFirstMatchingFixtureAndIgnoresRaysWithoutLength) {
    RefPtr<PhysicsProbe> caster = makeProbe(Vec2(0, 0), b2_dynamicBody, 0x0001);
    RefPtr<PhysicsProbe> wall = makeProbe(Vec2(100, 0), b2_staticBody, 0x0004);
    RefPtr<PhysicsProbe> enemy = makeProbe(Vec2(200, 0), b2_staticBody, 0x0002);
    b2Fixture* wallFixture = wall->addBoxShape(20, 100);
    b2Fixture* enemyFixture = enemy->addBoxShape(20, 100);
    // The wall covers x from 90 to 110 and the enemy 190 to 210. The ray crosses both, and the
    // mask picks the wall.
    EXPECT_EQ(caster->rayCastObject(Vec2(0, 0), Vec2(300, 0), 0x0004), wallFixture);
    EXPECT_EQ(caster->rayCastObject(Vec2(300, 0), Vec2(150, 0), 0x0002), enemyFixture);
    EXPECT_EQ(caster->rayCastObject(Vec2(0, 0), Vec2(300, 0), 0x0080), nullptr);
    // Box2D asserts that a ray has a length, so this one has to be turned away before it gets
    // there, even with every category allowed.
    EXPECT_EQ(caster->rayCastObject(Vec2(100, 0), Vec2(100, 0), 0xFFFF), nullptr);
    // A per-use callback decides alone.
    RayCastObject ray;
    int reported = 0;
    // Returning 1 leaves the ray at full length, so Box2D goes on to report each fixture along it.
    ray.setCallback([&](b2Fixture*, const b2Vec2&, const b2Vec2&, float) {
        ++reported;
        return 1.0f;
    });
    // These ends are in metres: 10 metres are 320 pixels, enough to pass both the wall and the
    // enemy. Nothing is returned, because the callback has taken over the choice.
    EXPECT_EQ(ray.RayCast(world.get(), b2Vec2(0, 0), b2Vec2(10, 0)), nullptr);
    EXPECT_EQ(reported, 2);
}

TEST_F(PhysicsComponentTest, AreaQueryReportsFixturesInTheRectangleUntilTheFilterStops) {
    RefPtr<PhysicsProbe> near = makeProbe(Vec2(50, 50), b2_staticBody);
    RefPtr<PhysicsProbe> alsoNear = makeProbe(Vec2(80, 50), b2_staticBody);
    RefPtr<PhysicsProbe> far = makeProbe(Vec2(500, 500), b2_staticBody);
    near->addBoxShape(20, 20);
    alsoNear->addBoxShape(20, 20);
    far->addBoxShape(20, 20);
    GetObjectByRect query;
    std::vector<PhysicsComponent*> found;
    query.setCallback([&](b2Fixture* fixture) {
        found.push_back(PhysicsComponent::fromBody(fixture->GetBody()));
        return true;
    });
    // The rectangle is in pixels. The near boxes end at 60 and 90, inside its 100, while the far
    // one starts at 490.
    query.query(world.get(), engine::Rect(0, 0, 100, 100));
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(std::count(found.begin(), found.end(), far.get()), 0);

    int seen = 0;
    // The first fixture raises seen to 1, and 1 < 1 is false, which stops the query although a
    // second fixture lies in the area.
    query.setCallback([&](b2Fixture*) { return ++seen < 1; });
    query.query(world.get(), engine::Rect(0, 0, 100, 100));
    EXPECT_EQ(seen, 1);
}

TEST_F(PhysicsComponentTest, OwnerCountsAsOnScreenWithinThirtyTwoPixelsOfTheWindow) {
    struct Case {
        float rightEdge;
        bool onScreen;
    };
    // An owner 20 pixels past the left side is still within the margin of 32, and one 40 pixels
    // past it is not.
    for (const Case& c : {Case{-20, true}, Case{-40, false}, Case{600, true}}) {
        RefPtr<engine::Node> node(engine::Node::create());
        RefPtr<PhysicsProbe> probe(PhysicsProbe::create());
        node->addComponent(probe.get());
        node->setContentSize(engine::Size(100, 100));
        // The position is the left edge of the node, so the width of 100 is taken off the right
        // edge under test.
        node->setPosition(c.rightEdge - 100, 300);
        EXPECT_EQ(probe->checkOwnerInScreen(), c.onScreen) << c.rightEdge;
    }
}

}  // namespace
