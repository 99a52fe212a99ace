/*
 * Tests the enemy's physics body with no brain attached, so that whatever moves it is the physics
 * or the test itself. The fixture registers the bare body as a map object kind of its own, and the
 * tests then place it on a slope, before a wall and in the way of a heavy ball. They set
 * velocities by hand and read the contacts, the ground fixture and the position after each frame.
 */
#include <cmath>

#include "src/objects/ObjectComponent.h"
#include "src/world/PhysicsCategory.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace enemy_tests {
namespace {

// The body without a brain: what it does is the physics alone.
constexpr int kBareBody = 294;

// A heavy solid ball that is not ground, rolling into whatever is in its way.
class Boulder : public PhysicsComponent {
public:
    ENGINE_CREATE_FUNC(Boulder)
    Boulder() {
        _categoryBits = PhysicsCategory::Bomb;
        _maskBits = PhysicsCategory::Enemy | PhysicsCategory::Ground;
    }
    void lazyInit() override {
        PhysicsComponent::lazyInit();
        setBodyType(b2_dynamicBody);
        // Without gravity the ball keeps its height and flies level into the enemy.
        setGravityScale(0.0f);
        addCircleShape(30.0f);
        if (b2Fixture* fixture = _body ? _body->GetFixtureList() : nullptr) fixture->SetDensity(50.0f);
        // Box2D does not recompute a body's mass when a fixture's density changes, so the new
        // density has no effect until this call.
        if (_body) _body->ResetMassData();
        updatePhysicsTransform(engine::Vec2::ZERO);
    }
};

class EnemyCapsuleTest : public EnemyStageTest {
protected:
    EnemyCapsuleTest() {
        // The handler has to be known before a map with this type is loaded, hence the
        // constructor.
        EnemyManager::addNewEnemyHandler(kBareBody, createMapObject<EnemyPhysics>);
    }
    EnemyPhysics* body(int id) const {
        engine::Node* node = stage.object(id);
        return node ? node->getComponent<EnemyPhysics>(PhysicsComponent::kName) : nullptr;
    }
    static MapBuilder& bare(MapBuilder& map, int id, float left, float y) {
        return map.object(kBareBody, id, left, y, 60, 100, {{"body_box", R"({"width": 60, "height": 100})"}});
    }
    // The friction of the contacts between the body and that ground.
    static std::vector<float> frictionWith(EnemyPhysics* enemy, PhysicsComponent* ground) {
        std::vector<float> frictions;
        for (b2ContactEdge* edge = enemy->getBody()->GetContactList(); edge; edge = edge->next) {
            // Box2D's contact list also holds pairs whose bounding boxes merely overlap, so those
            // that do not touch are left out.
            if (edge->contact->IsTouching() && edge->other == ground->getBody()) frictions.push_back(edge->contact->GetFriction());
        }
        return frictions;
    }
    PhysicsComponent* ground(int id) const {
        return stage.object(id)->getComponent<PhysicsComponent>(PhysicsComponent::kName);
    }
};

TEST_F(EnemyCapsuleTest, AStandingEnemyHoldsOnASlopeAndAMovingOneGlides) {
    // A slope rising to the right by one pixel in two.
    MapBuilder map = floorMap();
    map.polygon(0, 2, 1000, kFloorTop, {{0, 0}, {400, 0}, {400, 200}});
    // left is the body's edge, so the middles are at 1200 and 1300. There the slope is 100 and 150
    // px above the floor, which is why the two start 50 px apart in height.
    bare(map, 10, 1170, 170);
    bare(map, 11, 1270, 220);
    ASSERT_TRUE(load(map));
    stage.advance(0.5f);
    EnemyPhysics* standing = body(10);
    EnemyPhysics* walker = body(11);
    ASSERT_NE(standing->getGroundFixture(), nullptr);
    EXPECT_EQ(standing->getGroundFixture()->GetBody(), ground(2)->getBody());

    const float held = standing->getPosition().x;
    // Set once, and to the left, which is downhill. At 2 px/s this alone gives 2 px in the second
    // that follows; the 30 px expected below must come from gravity on a slope without friction.
    walker->setVelocity(engine::Vec2(-2.0f, 0.0f));
    const float start = walker->getPosition().x;
    // The checks in the loop pass unnoticed when there is no contact at all, so these flags prove
    // that each friction was really seen.
    bool sawStandingFriction = false;
    bool sawMovingFriction = false;
    for (int frame = 0; frame < 60; ++frame) {
        stage.tick();
        for (float friction : frictionWith(standing, ground(2))) {
            EXPECT_FLOAT_EQ(friction, 1.0f);
            sawStandingFriction = true;
        }
        for (float friction : frictionWith(walker, ground(2))) {
            EXPECT_FLOAT_EQ(friction, 0.0f);
            sawMovingFriction = true;
        }
    }
    EXPECT_TRUE(sawStandingFriction);
    EXPECT_TRUE(sawMovingFriction);
    EXPECT_NEAR(standing->getPosition().x, held, 0.5f) << "full friction: it keeps its place";
    EXPECT_LT(walker->getPosition().x, start - 30.0f) << "no friction: it slides down";
}

TEST_F(EnemyCapsuleTest, AWallNeverBecomesTheGround) {
    MapBuilder map = floorMap();
    map.ground(2, 600, kFloorTop, 64, 400);
    bare(map, 10, 520, kFloorTop);
    ASSERT_TRUE(load(map));
    EnemyPhysics* enemy = body(10);
    for (int frame = 0; frame < 60; ++frame) {
        // The push is renewed every frame because the wall takes the speed away; the vertical
        // speed is kept so that gravity still acts.
        enemy->setVelocity(engine::Vec2(200.0f, enemy->getVelocity().y));
        stage.tick();
        // The body may have no ground fixture for a moment, so the check applies when there is
        // one.
        if (b2Fixture* floor = enemy->getGroundFixture()) { EXPECT_EQ(floor->GetBody(), ground(1)->getBody()); }
    }
    EXPECT_LE(enemy->getPosition().x, 600.0f - 29.0f) << "the wall stops it";
}

TEST_F(EnemyCapsuleTest, NothingButGroundPushesAnEnemy) {
    MapBuilder map = floorMap();
    bare(map, 10, 670, kFloorTop);
    ASSERT_TRUE(load(map));
    stage.advance(0.2f);
    EnemyPhysics* enemy = body(10);
    const engine::Vec2 before = enemy->getPosition();

    engine::Node* node = engine::Node::create();
    // The ball's radius is 30, so it flies 20 to 80 px above the feet and meets a body 100 px
    // high.
    node->setPosition(before + engine::Vec2(-150.0f, 50.0f));
    auto* boulder = attachComponent<Boulder>(node, PhysicsComponent::kName);
    stage.mapNode()->addChild(node);
    boulder->initComponent();
    boulder->setVelocity(engine::Vec2(400.0f, 0.0f));
    bool touched = false;
    for (int frame = 0; frame < 40; ++frame) {
        stage.tick();
        // The touch ends once the ball has passed, so it has to be noted during the flight.
        touched = touched || enemy->getContactCount(boulder->getBody()) > 0;
    }
    EXPECT_TRUE(touched) << "the contact is reported";
    // At 400 px/s the ball travels about 267 px in 40 frames, from 150 px before the enemy to
    // about 117 px behind it. At 60 px, its radius plus half the body's width, it is clear of the
    // enemy.
    EXPECT_GT(boulder->getPosition().x, before.x + 60.0f) << "the ball rolled through";
    EXPECT_NEAR(enemy->getPosition().x, before.x, 0.5f);
    EXPECT_NEAR(enemy->getPosition().y, before.y, 0.5f);
}

}  // namespace
}  // namespace enemy_tests
