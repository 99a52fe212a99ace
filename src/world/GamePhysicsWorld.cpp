#include "world/GamePhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "world/PhysicsComponent.h"

GamePhysicsWorld* GamePhysicsWorld::_defaultWorld = nullptr;

namespace {
std::vector<GamePhysicsWorld*>& liveWorlds() {
    static std::vector<GamePhysicsWorld*> worlds;
    return worlds;
}

// Runs a queue in which every entry may append further entries: each is taken out before it
// runs, so the list can grow under it, and the newcomers run in the same pass.
// The list keeps its capacity, so a steady stage queues without allocating.
void runQueue(std::vector<GamePhysicsWorld::QueuedWork>& queue) {
    for (std::size_t i = 0; i < queue.size(); ++i) {
        GamePhysicsWorld::QueuedWork entry = std::move(queue[i]);
        entry();
    }
    queue.clear();
}
}  // namespace

// Marks the stretch in which Box2D may call back into the game outside of a step.
class GamePhysicsWorld::BusyScope {
public:
    explicit BusyScope(GamePhysicsWorld& world) : _world(world) { ++_world._busyDepth; }
    ~BusyScope() { --_world._busyDepth; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    GamePhysicsWorld& _world;
};

GamePhysicsWorld* GamePhysicsWorld::getPhysicsWorldDefault() { return _defaultWorld; }

GamePhysicsWorld* GamePhysicsWorld::getOwnerOf(const b2World* world) {
    if (!world) return nullptr;
    for (GamePhysicsWorld* candidate : liveWorlds()) {
        if (candidate->_world.get() == world) return candidate;
    }
    return nullptr;
}

GamePhysicsWorld::GamePhysicsWorld() {
    _defaultWorld = this;
    liveWorlds().push_back(this);
    initPhysics();
}

GamePhysicsWorld::~GamePhysicsWorld() {
    if (_defaultWorld == this) _defaultWorld = nullptr;
    auto& worlds = liveWorlds();
    worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
    if (_onWorldChanged) std::exchange(_onWorldChanged, nullptr)(nullptr);

    // 1. Every component lets go of the world and its body (the bodies go with the world).
    detachComponents();
    // 2. Queued work is dropped unrun; dropping it may release the last reference to a
    //    component, which then finds no world to touch.
    std::vector<QueuedWork> actions = std::move(_actions);
    std::vector<QueuedWork> lazyUpdates = std::move(_lazyUpdates);
    _actions.clear();
    _lazyUpdates.clear();
    actions.clear();
    lazyUpdates.clear();
    _bodiesToDestroy.clear();
    // 3. The Box2D world, without further callbacks.
    if (_world) _world->SetContactListener(nullptr);
    _world.reset();
}

void GamePhysicsWorld::initPhysics() {
    // Deleting the Box2D world from inside its own step or callbacks would pull it from under
    // Box2D: the replacement waits for the end of the slice.
    if (isLocked()) {
        addAction([this] { initPhysics(); });
        return;
    }
    const bool replacing = _world != nullptr;
    if (replacing) {
        detachComponents();
        _bodiesToDestroy.clear();
        _world->SetContactListener(nullptr);
        _world->SetDebugDraw(nullptr);
        _world.reset();
    }
    _world = std::make_unique<b2World>(b2Vec2(0.0f, kGravity));
    _world->SetAllowSleeping(false);
    _world->SetContinuousPhysics(true);
    _world->SetContactListener(this);
    // The overlay that drew the old world draws the new one.
    if (replacing && _onWorldChanged) {
        WorldObserver observer = _onWorldChanged;
        observer(_world.get());
    }
}

bool GamePhysicsWorld::isLocked() const { return _blocked || _busyDepth > 0 || (_world && _world->IsLocked()); }

// ---- stepping

void GamePhysicsWorld::update(float dt) {
    // A step asked for from inside a step or a callback would corrupt Box2D's state.
    if (!_world || isLocked()) return;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    while (dt > kSliceSeconds) {
        stepSlice(kSliceSeconds);
        dt -= kSliceSeconds;
    }
    stepSlice(dt);
}

void GamePhysicsWorld::stepSlice(float dt) {
    giveUnitMassToMasslessBodies();
    _blocked = true;
    _world->Step(dt, kVelocityIterations, kPositionIterations);
    _blocked = false;
    runActions();
}

// The game's bodies are made of density-0 fixtures; without mass a dynamic body would ignore
// gravity and fall through the ground.
void GamePhysicsWorld::giveUnitMassToMasslessBodies() {
    for (b2Body* body = _world->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() != b2_dynamicBody || body->GetMass() > 0.0f) continue;
        b2MassData unit;
        unit.mass = 1.0f;
        unit.center = body->GetLocalCenter();
        unit.I = 0.0f;
        body->SetMassData(&unit);
    }
}

void GamePhysicsWorld::runActions() { runQueue(_actions); }

void GamePhysicsWorld::addAction(QueuedWork action) {
    if (action) _actions.push_back(std::move(action));
}

void GamePhysicsWorld::addLazyUpdate(QueuedWork update) {
    if (update) _lazyUpdates.push_back(std::move(update));
}

void GamePhysicsWorld::finishedSolve() { runQueue(_lazyUpdates); }

// ---- bodies and fixtures

b2Body* GamePhysicsWorld::CreateBody(const b2BodyDef* definition) {
    if (!_world || !definition) return nullptr;
    if (isLocked()) {
        engine::log::warning("physics: a body cannot be created while the world steps");
        return nullptr;
    }
    return _world->CreateBody(definition);
}

void GamePhysicsWorld::DestroyBody(b2Body* body) {
    if (!_world || !body || body->GetWorld() != _world.get()) return;
    if (!isLocked()) {
        // A body already waiting goes with the queued destruction.
        if (!_bodiesToDestroy.count(body)) destroyBodyNow(body);
        return;
    }
    if (!_bodiesToDestroy.insert(body).second) return;
    addAction([this, body] {
        if (_bodiesToDestroy.erase(body)) destroyBodyNow(body);
    });
}

void GamePhysicsWorld::destroyBodyNow(b2Body* body) {
    {
        BusyScope busy(*this);
        _world->DestroyBody(body);
    }
    // A later body may get the same address: nobody keeps counting contacts with this one.
    for (PhysicsComponent* component : _components) {
        component->forgetContactsWith(body);
        component->forgetBody(body);
    }
}

b2Fixture* GamePhysicsWorld::createFixture(b2Body* body, const b2FixtureDef* definition) {
    if (!body || !definition || isLocked()) return nullptr;
    return body->CreateFixture(definition);
}

bool GamePhysicsWorld::destroyFixture(b2Body* body, b2Fixture* fixture) {
    if (!body || !fixture || isLocked()) return false;
    BusyScope busy(*this);
    body->DestroyFixture(fixture);
    return true;
}

bool GamePhysicsWorld::setEnabled(b2Body* body, bool enabled) {
    if (!body || isLocked()) return false;
    BusyScope busy(*this);
    body->SetEnabled(enabled);
    return true;
}

bool GamePhysicsWorld::setType(b2Body* body, b2BodyType type) {
    if (!body || isLocked()) return false;
    BusyScope busy(*this);
    body->SetType(type);
    return true;
}

bool GamePhysicsWorld::setTransform(b2Body* body, const b2Vec2& position, float radians) {
    if (!body || isLocked() || !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(radians)) {
        return false;
    }
    body->SetTransform(position, radians);
    return true;
}

// ---- queries

void GamePhysicsWorld::RayCast(b2RayCastCallback* callback, const b2Vec2& from, const b2Vec2& to) {
    if (!_world || !callback) return;
    const b2Vec2 ray = to - from;
    if (!std::isfinite(ray.x) || !std::isfinite(ray.y) || ray.LengthSquared() <= 0.0f) return;
    _world->RayCast(callback, from, to);
}

void GamePhysicsWorld::QueryAABB(b2QueryCallback* callback, const b2AABB& box) {
    if (!_world || !callback) return;
    _world->QueryAABB(callback, box);
}

// ---- contact routing

void GamePhysicsWorld::BeginContact(b2Contact* contact) {
    BusyScope busy(*this);
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (PhysicsComponent::fromBody(a->GetBody()) && PhysicsComponent::fromBody(b->GetBody())) {
        // Each side is read again: the first handler may have made the other let go.
        if (PhysicsComponent* first = PhysicsComponent::fromBody(a->GetBody())) first->handlerBeginContact(b, contact);
        if (PhysicsComponent* second = PhysicsComponent::fromBody(b->GetBody())) second->handlerBeginContact(a, contact);
    }
    finishedSolve();
}

void GamePhysicsWorld::EndContact(b2Contact* contact) {
    BusyScope busy(*this);
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (PhysicsComponent* first = PhysicsComponent::fromBody(a->GetBody())) first->handlerEndContact(b, contact);
    if (PhysicsComponent* second = PhysicsComponent::fromBody(b->GetBody())) second->handlerEndContact(a, contact);
    finishedSolve();
}

void GamePhysicsWorld::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
    BusyScope busy(*this);
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (PhysicsComponent* first = PhysicsComponent::fromBody(a->GetBody())) first->handlerPreSolve(b, contact, oldManifold);
    if (PhysicsComponent* second = PhysicsComponent::fromBody(b->GetBody())) {
        second->handlerPreSolve(a, contact, oldManifold);
    }
    finishedSolve();
}

void GamePhysicsWorld::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    BusyScope busy(*this);
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (PhysicsComponent* first = PhysicsComponent::fromBody(a->GetBody())) first->handlerPostSolve(b, contact, impulse);
    if (PhysicsComponent* second = PhysicsComponent::fromBody(b->GetBody())) second->handlerPostSolve(a, contact, impulse);
    finishedSolve();
}

// ---- components

void GamePhysicsWorld::registerComponent(PhysicsComponent* component) {
    if (component) _components.insert(component);
}

void GamePhysicsWorld::unregisterComponent(PhysicsComponent* component) { _components.erase(component); }

void GamePhysicsWorld::detachComponents() {
    // One at a time: what a component does when told may destroy others, which then leave the
    // set themselves.
    while (!_components.empty()) {
        PhysicsComponent* component = *_components.begin();
        _components.erase(_components.begin());
        component->worldGone(this);
    }
}

void GamePhysicsWorld::setDebugDrawObserver(WorldObserver observer) {
    // One overlay draws a world: the one it replaces stops.
    if (WorldObserver previous = std::exchange(_onWorldChanged, std::move(observer))) previous(nullptr);
}
