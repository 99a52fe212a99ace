/*
 * Draws the physics overlay by hand and reads back the primitives in its draw node, so shapes are
 * checked as numbers. Probes supply the bodies, the game world owns the Box2D world they live in,
 * and the overlay is created on that Box2D world. The tests then move a body, replace or free the
 * world, or add a second overlay, and draw again to see what the overlay still follows.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/AffineTransform.h"
#include "tests/game/world/PhysicsProbe.h"
#include "tests/support/TestEngine.h"
#include "world/GamePhysicsWorld.h"
#include "world/PhysicsDebugLayer.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

using Kind = engine::DrawNode::Primitive::Kind;

TEST(PhysicsDebugLayerTest, DrawsEveryShapeWhereItsBodyIsThisFrame) {
    testing_support::TestEngine engine;
    auto world = std::make_unique<GamePhysicsWorld>();
    // makeProbe takes no world: the probe binds to the default one when it is constructed, so the
    // world has to exist before this line.
    RefPtr<PhysicsProbe> box = makeProbe(Vec2(64, 32), b2_dynamicBody);
    box->addBoxShape(32, 32);
    box->addCircleShape(8, Vec2(0, 20));
    RefPtr<PhysicsDebugLayer> layer(PhysicsDebugLayer::create(world->getWorld()));
    ASSERT_TRUE(layer);

    layer->draw(nullptr, engine::AffineTransform::IDENTITY);
    const auto& primitives = layer->getDrawNode()->getPrimitives();
    ASSERT_EQ(primitives.size(), 2u);
    const auto polygon = primitives[0].kind == Kind::POLYGON ? primitives[0] : primitives[1];
    ASSERT_EQ(polygon.kind, Kind::POLYGON);
    // Body x 64 minus half the width of 32 gives 48, in pixels although Box2D holds metres.
    EXPECT_NEAR(polygon.points[0].x, 48.0f, 1e-3f);
    EXPECT_NEAR(polygon.fillColor.a, 0.5f, 1e-6f);

    // Moved by the game: redrawn at the new place, not added to the old picture.
    box->setBodyTransform(Vec2(320, 32), 0);
    layer->draw(nullptr, engine::AffineTransform::IDENTITY);
    ASSERT_EQ(layer->getDrawNode()->getPrimitives().size(), 2u);
    float leftmost = 1e9f;
    for (const auto& primitive : layer->getDrawNode()->getPrimitives()) {
        for (const Vec2& point : primitive.points) leftmost = std::min(leftmost, point.x);
    }
    // 320 - 16 = 304 is the box's left edge; the circle reaches no further left than 312, and a
    // shape left from the first draw would give 48.
    EXPECT_NEAR(leftmost, 304.0f, 1e-3f);

    // The world goes first: the overlay draws nothing more and does not touch it.
    world.reset();
    layer->draw(nullptr, engine::AffineTransform::IDENTITY);
    EXPECT_TRUE(layer->getDrawNode()->getPrimitives().empty());
    EXPECT_EQ(layer->getDebugWorld(), nullptr);
}

TEST(PhysicsDebugLayerTest, FollowsAReplacedWorldAndStopsWhenAnotherOverlayTakesOver) {
    testing_support::TestEngine engine;
    auto world = std::make_unique<GamePhysicsWorld>();
    RefPtr<PhysicsDebugLayer> layer(PhysicsDebugLayer::create(world->getWorld()));
    ASSERT_TRUE(layer);
    RefPtr<PhysicsProbe> old = makeProbe(Vec2(64, 32), b2_staticBody);
    old->addBoxShape(32, 32);

    // The stage's world starts again: the overlay draws the new one, never the freed one.
    world->initPhysics();
    EXPECT_EQ(layer->getDebugWorld(), world->getWorld());
    RefPtr<PhysicsProbe> fresh = makeProbe(Vec2(0, 0), b2_staticBody);
    fresh->addCircleShape(8);
    layer->draw(nullptr, engine::AffineTransform::IDENTITY);
    ASSERT_EQ(layer->getDrawNode()->getPrimitives().size(), 1u);
    // One primitive that is not a polygon has to be the new circle, not the old box.
    EXPECT_NE(layer->getDrawNode()->getPrimitives()[0].kind, Kind::POLYGON);

    // A second overlay takes the world over; the first draws nothing and touches nothing.
    RefPtr<PhysicsDebugLayer> second(PhysicsDebugLayer::create(world->getWorld()));
    ASSERT_TRUE(second);
    EXPECT_EQ(layer->getDebugWorld(), nullptr);
    layer->draw(nullptr, engine::AffineTransform::IDENTITY);
    EXPECT_TRUE(layer->getDrawNode()->getPrimitives().empty());
    // Freeing the displaced overlay must not detach the second one, so the next draw still finds
    // the circle.
    layer = nullptr;
    second->draw(nullptr, engine::AffineTransform::IDENTITY);
    EXPECT_EQ(second->getDrawNode()->getPrimitives().size(), 1u);
    world.reset();
    EXPECT_EQ(second->getDebugWorld(), nullptr);
}

}  // namespace
