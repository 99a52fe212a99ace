#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/InlineFunction.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

class PhysicsComponent;

// The stage's one Box2D world: stepped in fixed slices from the scene's frame, every contact
// routed to the physics components of the two bodies, and two queues through which code running
// inside a step or a contact callback defers its changes:
// - an action runs after the current step slice;
// - a lazy update runs as soon as the current contact callback has reached both bodies.
//
// The world is locked inside a step, inside every contact callback and lazy update, and inside
// any Box2D call that reports contacts on its way (destroying a body or a fixture, switching a
// body off or changing its type). Box2D aborts when it is changed then, so every change arriving
// while locked waits for the end of the slice instead.
class GamePhysicsWorld : public b2ContactListener {
public:
    static constexpr float kSliceSeconds = 0.025f;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 1;
    static constexpr float kGravity = -50.0f;  // metres per second squared

    // Queued work keeps its captures in place: queuing it during a step reaches for no heap. The
    // room takes an owner reference beside a std::function or a few pointers and values.
    using QueuedWork = engine::InlineFunction<void(), 64>;

    // The last world constructed, while it lives.
    static GamePhysicsWorld* getPhysicsWorldDefault();
    // The live game world that owns the Box2D world, or null.
    static GamePhysicsWorld* getOwnerOf(const b2World* world);

    GamePhysicsWorld();
    ~GamePhysicsWorld() override;
    GamePhysicsWorld(const GamePhysicsWorld&) = delete;
    GamePhysicsWorld& operator=(const GamePhysicsWorld&) = delete;

    // A new Box2D world with the game's settings. Components of the old one are told through
    // setPhysicsWorld(nullptr) and let go of their bodies; the debug overlay moves to the new
    // world. Asked for while the world is locked, it happens after the current slice.
    void initPhysics();
    // Advances by dt seconds in slices of at most 0.025 s, running the actions after each slice.
    void update(float dt);
    // An empty callable is not queued.
    void addAction(QueuedWork action);
    void addLazyUpdate(QueuedWork update);
    // Runs the lazy updates queued so far (and those they queue).
    void finishedSolve();

    b2World* getWorld() const { return _world.get(); }
    bool isBlocked() const { return _blocked; }
    bool isLocked() const;

    // Null while the world is locked.
    b2Body* CreateBody(const b2BodyDef* definition);
    // At once when unlocked, else after the current slice; a body already waiting is not
    // destroyed twice.
    void DestroyBody(b2Body* body);
    // Points in metres; a ray without length finds nothing.
    void RayCast(b2RayCastCallback* callback, const b2Vec2& from, const b2Vec2& to);
    void QueryAABB(b2QueryCallback* callback, const b2AABB& box);

    // Runs the change now when unlocked, else as an action after the current slice, holding a
    // reference to the owner until then. True when it ran now (or there was nothing to run).
    template <class Change>
    bool runWhenUnlocked(engine::Ref* owner, Change&& change);

    // Box2D changes made only while unlocked; refused (false or null) when locked.
    b2Fixture* createFixture(b2Body* body, const b2FixtureDef* definition);
    bool destroyFixture(b2Body* body, b2Fixture* fixture);
    bool setEnabled(b2Body* body, bool enabled);
    bool setType(b2Body* body, b2BodyType type);
    bool setTransform(b2Body* body, const b2Vec2& position, float radians);

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    // Bookkeeping of the components bound to this world, so none keeps a pointer to it after it
    // is gone.
    void registerComponent(PhysicsComponent* component);
    void unregisterComponent(PhysicsComponent* component);
    // Hears of the Box2D world being replaced (with the new one) or going (with null), so a
    // debug overlay never draws a deleted world. One observer at a time: the one it replaces is
    // told null. An empty callable removes it.
    using WorldObserver = std::function<void(b2World* replacement)>;
    void setDebugDrawObserver(WorldObserver observer);

private:
    class BusyScope;

    void stepSlice(float dt);
    void giveUnitMassToMasslessBodies();
    void runActions();
    void destroyBodyNow(b2Body* body);
    void detachComponents();

    std::unique_ptr<b2World> _world;
    bool _blocked = false;
    int _busyDepth = 0;
    std::vector<QueuedWork> _actions;
    std::vector<QueuedWork> _lazyUpdates;
    std::unordered_set<PhysicsComponent*> _components;
    std::unordered_set<b2Body*> _bodiesToDestroy;
    WorldObserver _onWorldChanged;

    static GamePhysicsWorld* _defaultWorld;
};

template <class Change>
bool GamePhysicsWorld::runWhenUnlocked(engine::Ref* owner, Change&& change) {
    using Held = std::decay_t<Change>;
    if (engine::isEmptyCallable(change)) return true;
    if (!isLocked()) {
        engine::RefPtr<engine::Ref> keepAlive(owner);
        change();
        return true;
    }
    struct Later {
        engine::RefPtr<engine::Ref> keepAlive;
        mutable Held held;
        void operator()() const { held(); }
    };
    // A change too large for the queue's room (a polygon made while locked) is rare: the queue
    // keeps that one on the heap.
    addAction(Later{engine::RefPtr<engine::Ref>(owner), Held(std::forward<Change>(change))});
    return false;
}
