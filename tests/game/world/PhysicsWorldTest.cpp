#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "world/GamePhysicsWorld.h"
#include "world/PhysicsComponent.h"
#include "tests/game/world/PhysicsProbe.h"
#include "tests/support/TestEngine.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

class PhysicsWorldTest : public ::testing::Test {
protected:
    testing_support::TestEngine engine;
    std::unique_ptr<GamePhysicsWorld> world = std::make_unique<GamePhysicsWorld>();
};

// A falling body of unit mass, stepped by the game world and by a bare Box2D world in the given
// slices, lands in the same place only when the game world slices as expected.
float fallAfterSlices(const std::vector<float>& slices) {
    b2World reference(b2Vec2(0.0f, GamePhysicsWorld::kGravity));
    reference.SetAllowSleeping(false);
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    b2Body* body = reference.CreateBody(&definition);
    b2MassData unit{1.0f, b2Vec2(0.0f, 0.0f), 0.0f};
    body->SetMassData(&unit);
    for (float slice : slices) reference.Step(slice, 8, 1);
    return body->GetPosition().y;
}

TEST_F(PhysicsWorldTest, UpdateStepsInSlicesOfAQuarterOfATenthOfASecond) {
    struct Case {
        float dt;
        std::vector<float> slices;
    };
    const std::vector<Case> cases = {
        {0.016f, {0.016f}},
        {0.06f, {0.025f, 0.025f, 0.01f}},
        {0.05f, {0.025f, 0.025f}},
        {0.0251f, {0.025f, 0.0001f}},
    };
    for (const Case& c : cases) {
        GamePhysicsWorld stepped;
        // A dynamic body made of density-0 fixtures only: the world gives it unit mass.
        RefPtr<PhysicsProbe> probe(PhysicsProbe::create());
        probe->setPhysicsWorld(&stepped);
        probe->initComponent();
        probe->setBodyType(b2_dynamicBody);
        probe->addBoxShape(32, 32);
        stepped.update(c.dt);
        EXPECT_NEAR(probe->getBody()->GetPosition().y, fallAfterSlices(c.slices), 1e-6f) << "dt " << c.dt;
        EXPECT_FLOAT_EQ(probe->getBody()->GetMass(), 1.0f);
    }
}

TEST_F(PhysicsWorldTest, DensityFreeBodyFallsOntoTheGroundAndStays) {
    RefPtr<PhysicsProbe> ground = makeProbe(Vec2(0, 0), b2_staticBody, 0x0004);
    ground->addBoxShape(640, 32);
    RefPtr<PhysicsProbe> hero(PhysicsProbe::create());
    hero->setCategoryBits(0x0001);
    hero->setMaskBits(0x0004);
    hero->initComponent();
    hero->setBodyType(b2_dynamicBody);
    hero->getBody()->SetFixedRotation(true);
    hero->setBodyTransform(Vec2(0, 200), 0);
    hero->addCapsuleShape(20, 60, Vec2(0, 30));
    for (int i = 0; i < 120; ++i) world->update(1.0f / 60.0f);
    EXPECT_EQ(hero->begins, 1);
    // Resting on the top of the ground (y = 16 px), within Box2D's skin.
    EXPECT_NEAR(hero->getPosition().y, 16.0f, 1.0f);
}

TEST_F(PhysicsWorldTest, ZeroSecondUpdateStillFindsContactsAndRunsActions) {
    RefPtr<PhysicsProbe> a = makeProbe(Vec2(0, 0), b2_dynamicBody);
    RefPtr<PhysicsProbe> b = makeProbe(Vec2(10, 0), b2_staticBody);
    a->addBoxShape(32, 32);
    b->addBoxShape(32, 32);
    bool ran = false;
    world->addAction([&] { ran = true; });
    world->update(0.0f);
    EXPECT_TRUE(ran);
    EXPECT_EQ(a->begins, 1);
    EXPECT_EQ(b->begins, 1);
}

TEST_F(PhysicsWorldTest, ActionsQueuedByActionsRunInTheSamePassAndTheQueueEmpties) {
    std::vector<int> order;
    world->addAction([&] {
        order.push_back(1);
        world->addAction([&] { order.push_back(3); });
    });
    world->addAction([&] { order.push_back(2); });
    world->addAction(nullptr);
    world->update(0.01f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    world->update(0.01f);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(PhysicsWorldTest, DestroyBodyWaitsForTheEndOfTheStepInsideCallbacksAndNotInActions) {
    RefPtr<PhysicsProbe> a = makeProbe(Vec2(0, 0), b2_dynamicBody);
    RefPtr<PhysicsProbe> b = makeProbe(Vec2(10, 0), b2_staticBody);
    a->addBoxShape(32, 32);
    b->addBoxShape(32, 32);
    b2Body* body = b->getBody();
    bool existedAfterCallback = false;
    a->onBegin = [&](b2Fixture*, b2Contact*) {
        world->DestroyBody(body);
        world->DestroyBody(body);  // asked twice: destroyed once
        world->addLazyUpdate([&] { existedAfterCallback = world->getWorld()->GetBodyCount() == 2; });
    };
    world->update(0.01f);
    EXPECT_TRUE(existedAfterCallback);
    EXPECT_EQ(world->getWorld()->GetBodyCount(), 1);

    std::size_t countInAction = 99;
    world->addAction([&] {
        a->destroyBody();
        countInAction = static_cast<std::size_t>(world->getWorld()->GetBodyCount());
    });
    world->update(0.01f);
    EXPECT_EQ(countInAction, 0u);
    EXPECT_EQ(a->getBody(), nullptr);
}

TEST_F(PhysicsWorldTest, LazyUpdateRunsBeforeTheNextContactCallback) {
    RefPtr<PhysicsProbe> a = makeProbe(Vec2(0, 0), b2_dynamicBody);
    RefPtr<PhysicsProbe> b = makeProbe(Vec2(10, 0), b2_staticBody);
    a->addBoxShape(32, 32);
    b->addBoxShape(32, 32);
    std::vector<std::string> events;
    a->onBegin = [&](b2Fixture*, b2Contact*) {
        events.push_back("a begins");
        world->addLazyUpdate([&] { events.push_back("lazy"); });
    };
    b->onBegin = [&](b2Fixture*, b2Contact*) { events.push_back("b begins"); };
    world->update(0.01f);
    // The contact reaches both bodies first; then, still inside the step, the lazy update.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], "lazy");
}

TEST_F(PhysicsWorldTest, ContactWithABodyOfNoComponentReachesOnlyEndsAndSolves) {
    RefPtr<PhysicsProbe> a = makeProbe(Vec2(0, 0), b2_dynamicBody);
    a->addBoxShape(32, 32);
    b2BodyDef definition;
    definition.position.Set(10.0f / 32.0f, 0.0f);
    b2Body* bare = world->CreateBody(&definition);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    bare->CreateFixture(&box, 0.0f);
    world->update(0.01f);
    EXPECT_EQ(a->begins, 0);
    EXPECT_GT(a->preSolves, 0);
    EXPECT_GT(a->postSolves, 0);
    world->DestroyBody(bare);
    EXPECT_EQ(a->ends, 0);  // never begun, not in an always-mask
}

TEST_F(PhysicsWorldTest, ChangesAskedForInsideCallbacksWaitInsteadOfAborting) {
    RefPtr<PhysicsProbe> a = makeProbe(Vec2(0, 0), b2_dynamicBody);
    RefPtr<PhysicsProbe> b = makeProbe(Vec2(10, 0), b2_staticBody);
    a->addBoxShape(32, 32);
    b->addBoxShape(32, 32);
    RefPtr<PhysicsProbe> late(PhysicsProbe::create());
    b2Fixture* addedInside = reinterpret_cast<b2Fixture*>(1);
    a->onBegin = [&](b2Fixture*, b2Contact*) {
        addedInside = a->addCircleShape(8, Vec2(0, 40));
        a->setBodyTransform(Vec2(320, 0), 0);
        a->setActive(false);
        a->setBodyType(b2_kinematicBody);
        b->removeAllShape();
        b->changeCapsuleShape(20, 60, Vec2::ZERO);
        late->initComponent();  // its body is built after the step
        EXPECT_EQ(late->getBody(), nullptr);
    };
    world->update(0.01f);
    EXPECT_EQ(addedInside, nullptr);
    EXPECT_EQ(a->getBody()->GetFixtureList()->GetType(), b2Shape::e_circle);  // the newest fixture
    EXPECT_NEAR(a->getPosition().x, 320.0f, 1e-3f);
    EXPECT_FALSE(a->isActive());
    EXPECT_EQ(a->getBody()->GetType(), b2_kinematicBody);
    EXPECT_EQ(b->getCapsuleFixtures().size(), 3u);
    EXPECT_NE(late->getBody(), nullptr);
}

TEST_F(PhysicsWorldTest, EndContactDuringADestructionCannotDestroyTheSameContactAgain) {
    RefPtr<PhysicsProbe> a = makeProbe(Vec2(0, 0), b2_dynamicBody);
    RefPtr<PhysicsProbe> b = makeProbe(Vec2(10, 0), b2_staticBody);
    a->addBoxShape(32, 32);
    a->addBoxShape(16, 16, Vec2(8, 0));
    b->addBoxShape(32, 32);
    b->setEndAlwaysMask(0x0001);
    world->update(0.01f);
    ASSERT_EQ(b->begins, 1);
    int bodiesInsideEnd = -1;
    b->onEnd = [&](b2Fixture*, b2Contact*) {
        // The contact being ended belongs to both bodies: destroying either of them now would
        // free it a second time inside Box2D.
        b->destroyBody();
        world->DestroyBody(a->getBody());
        bodiesInsideEnd = world->getWorld()->GetBodyCount();
    };
    a->removeAllShape();  // outside any step: Box2D reports the ends on the way
    EXPECT_EQ(b->ends, 1);  // b let go in its first end; the second found no component
    EXPECT_EQ(a->ends, 1);  // a's last fixture contact with b ended
    EXPECT_EQ(bodiesInsideEnd, 2);
    world->update(0.01f);
    EXPECT_EQ(world->getWorld()->GetBodyCount(), 0);
    EXPECT_EQ(a->getBody(), nullptr);
}

TEST_F(PhysicsWorldTest, DeferredChangesKeepTheirComponentAlive) {
    RefPtr<PhysicsProbe> a = makeProbe(Vec2(0, 0), b2_dynamicBody);
    RefPtr<PhysicsProbe> b = makeProbe(Vec2(10, 0), b2_staticBody);
    a->addBoxShape(32, 32);
    b->addBoxShape(32, 32);
    engine.tick();  // the release pool lets go of its references
    a->onBegin = [&](b2Fixture*, b2Contact*) {
        PhysicsProbe* raw = b.get();
        raw->setBodyTransform(Vec2(64, 64), 0);
        b.reset();  // the queued move holds the last reference now
    };
    world->update(0.01f);
    // The move ran, then the component went with its action, and its body with it.
    EXPECT_EQ(world->getWorld()->GetBodyCount(), 1);
}

TEST_F(PhysicsWorldTest, PolygonsAskedForInsideCallbacksAreAddedAfterTheStepAndKeepTheirComponentAlive) {
    RefPtr<PhysicsProbe> a = makeProbe(Vec2(0, 0), b2_dynamicBody);
    RefPtr<PhysicsProbe> b = makeProbe(Vec2(10, 0), b2_staticBody);
    RefPtr<PhysicsProbe> c = makeProbe(Vec2(200, 0), b2_staticBody);
    a->addBoxShape(32, 32);
    b->addBoxShape(32, 32);
    engine.tick();  // the release pool lets go of its references
    int bodiesAfterQueuing = 0;
    a->onBegin = [&](b2Fixture*, b2Contact*) {
        EXPECT_EQ(b->addPolygonShape({Vec2(-4, 40), Vec2(4, 40), Vec2(0, 48)}), nullptr);
        EXPECT_EQ(b->addBoxShape(8, 8, Vec2(0, -40)), nullptr);
        PhysicsProbe* raw = c.get();
        raw->addBoxShape(8, 8);
        c.reset();  // the queued shape holds the last reference now
        bodiesAfterQueuing = world->getWorld()->GetBodyCount();
    };
    world->update(0.01f);
    EXPECT_EQ(bodiesAfterQueuing, 3);
    int fixtures = 0;
    for (b2Fixture* f = b->getBody()->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    EXPECT_EQ(fixtures, 3) << "both shapes were added once the world was unlocked";
    // The shape was added, then the component went with its action, and its body with it.
    EXPECT_EQ(world->getWorld()->GetBodyCount(), 2);
}

TEST_F(PhysicsWorldTest, DestroyedWorldLeavesNoComponentPointingAtIt) {
    RefPtr<PhysicsProbe> built = makeProbe(Vec2(0, 0), b2_dynamicBody);
    built->addBoxShape(32, 32);
    RefPtr<PhysicsProbe> unbuilt(PhysicsProbe::create());
    RefPtr<PhysicsProbe> waiting = makeProbe(Vec2(10, 0), b2_staticBody);
    world->addAction([keep = waiting] { keep->destroyBody(); });  // dropped unrun with the world
    world.reset();
    EXPECT_EQ(GamePhysicsWorld::getPhysicsWorldDefault(), nullptr);
    for (PhysicsProbe* probe : {built.get(), unbuilt.get(), waiting.get()}) {
        EXPECT_EQ(probe->getWorld(), nullptr);
        EXPECT_EQ(probe->getBody(), nullptr);
        probe->initComponent();
        probe->destroyBody();
        EXPECT_EQ(probe->getBody(), nullptr);
        EXPECT_EQ(probe->rayCastObject(Vec2(0, 0), Vec2(100, 0), 0xFFFF), nullptr);
    }
}

// Hears every world it is given, as a subclass that keeps its own bookkeeping would.
class WorldListeningProbe : public PhysicsProbe {
public:
    ENGINE_CREATE_FUNC(WorldListeningProbe)
    void setPhysicsWorld(GamePhysicsWorld* world) override {
        told.push_back(world);
        PhysicsComponent::setPhysicsWorld(world);
    }
    std::vector<GamePhysicsWorld*> told;
};

// Does not pass the world on to the base.
class WorldKeepingProbe : public PhysicsProbe {
public:
    ENGINE_CREATE_FUNC(WorldKeepingProbe)
    void setPhysicsWorld(GamePhysicsWorld* world) override {
        if (world) PhysicsComponent::setPhysicsWorld(world);
    }
};

TEST_F(PhysicsWorldTest, ComponentsHearThroughTheirSetterThatTheWorldWasReplacedOrWent) {
    for (bool destroyWorld : {false, true}) {
        if (!world) world = std::make_unique<GamePhysicsWorld>();
        RefPtr<WorldListeningProbe> listening(WorldListeningProbe::create());
        listening->initComponent();
        listening->addBoxShape(32, 32);
        RefPtr<WorldKeepingProbe> keeping(WorldKeepingProbe::create());
        keeping->initComponent();
        ASSERT_NE(listening->getBody(), nullptr);
        ASSERT_EQ(listening->getWorld(), world.get());  // bound in the constructor, not told

        if (destroyWorld) {
            world.reset();
        } else {
            world->initPhysics();
            EXPECT_EQ(world->getWorld()->GetBodyCount(), 0);
        }
        EXPECT_EQ(listening->told, std::vector<GamePhysicsWorld*>{nullptr}) << destroyWorld;
        for (PhysicsProbe* probe : {static_cast<PhysicsProbe*>(listening.get()), static_cast<PhysicsProbe*>(keeping.get())}) {
            EXPECT_EQ(probe->getWorld(), nullptr) << destroyWorld;
            EXPECT_EQ(probe->getBody(), nullptr) << destroyWorld;
        }
        listening->destroyBody();  // touches nothing of the old world
    }
}

TEST_F(PhysicsWorldTest, AReplacementAskedForInsideAStepWaitsForTheEndOfTheSlice) {
    RefPtr<PhysicsProbe> a = makeProbe(Vec2(0, 0), b2_dynamicBody);
    RefPtr<PhysicsProbe> b = makeProbe(Vec2(10, 0), b2_staticBody);
    a->addBoxShape(32, 32);
    b->addBoxShape(32, 32);
    const b2World* before = world->getWorld();
    bool sameInside = false;
    a->onBegin = [&](b2Fixture*, b2Contact*) {
        world->initPhysics();
        sameInside = world->getWorld() == before && a->getBody() != nullptr;
    };
    world->update(0.01f);
    EXPECT_TRUE(sameInside);
    EXPECT_EQ(a->getBody(), nullptr);
    EXPECT_EQ(world->getWorld()->GetBodyCount(), 0);
}

TEST_F(PhysicsWorldTest, ABodyRebuiltAfterDestructionBeginsItsContactsAfresh) {
    RefPtr<PhysicsProbe> a = makeProbe(Vec2(0, 0), b2_dynamicBody);
    RefPtr<PhysicsProbe> b = makeProbe(Vec2(10, 0), b2_staticBody);
    a->addBoxShape(32, 32);
    b->addBoxShape(32, 32);
    // a lets go of its body inside the step; the ends of its destruction never reach a.
    a->onBegin = [&](b2Fixture*, b2Contact*) { a->destroyBody(); };
    world->update(0.01f);
    ASSERT_EQ(a->begins, 1);
    a->onBegin = nullptr;
    a->initBody();
    a->setBodyType(b2_dynamicBody);
    a->setGravityScale(0.0f);
    a->addBoxShape(32, 32);
    world->update(0.01f);
    EXPECT_EQ(a->begins, 2);
    EXPECT_EQ(b->begins, 2);
    EXPECT_EQ(b->ends, 1);
}

}  // namespace
