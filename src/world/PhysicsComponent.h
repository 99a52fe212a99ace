#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/Geometry.h"
#include "world/BaseComponent.h"
#include "world/PhysicsHandler.h"
#include "world/GamePhysicsWorld.h"
#include "world/RayCastObject.h"

// Gives a node one Box2D body in the stage's physics world and receives the body's contacts.
// The game side speaks pixels (and degrees clockwise for the node); the world speaks metres (and
// radians counter-clockwise), at 32 pixels per metre.
//
// Changes Box2D forbids while its world is locked (inside a step, a contact callback or a lazy
// update) are not refused and never abort: they run once the current step slice is over. A shape
// added that way is not handed back (null / empty), since it does not exist yet.
class PhysicsComponent : public BaseComponent, public PhysicsHandler {
public:
    static constexpr const char* kName = "PhysicsComponent";
    static constexpr float kPixelsPerMeter = 32.0f;

    ENGINE_CREATE_FUNC(PhysicsComponent)
    PhysicsComponent();
    ~PhysicsComponent() override;

    // The one-time initialisation builds the body (later, when the world is locked just then).
    void lazyInit() override;

    virtual void setPhysicsWorld(GamePhysicsWorld* world);
    // A static body at the origin whose user data is this component. Subclasses build on it.
    virtual void initBody();
    // Lets go of the body at once (no contact reaches this component afterwards); the world
    // destroys it at once or after the current step.
    virtual void destroyBody();
    virtual b2Body* getBody() const { return _body; }
    virtual GamePhysicsWorld* getWorld() const { return _physicsWorld; }

    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void onEndContact(b2Fixture* other, b2Contact* contact) override;
    void onPreSolve(b2Fixture* other, b2Contact* contact, const b2Manifold* oldManifold) override;
    void onPostSolve(b2Fixture* other, b2Contact* contact, const b2ContactImpulse* impulse) override;

    // ---- motion (pixels, pixels per second)
    virtual void applyForce(const engine::Vec2& force, const engine::Vec2& point);
    virtual void applyImpulse(const engine::Vec2& impulse, const engine::Vec2& point);
    virtual void applyTorque(float torque);
    virtual void setVelocity(const engine::Vec2& velocity);
    virtual void setAngularVelocity(float radiansPerSecond);
    virtual engine::Vec2 getVelocity() const;
    virtual engine::Vec2 getPosition() const;
    // Degrees, in the body's sense (counter-clockwise).
    virtual float getRotation() const;
    // Degrees in the body's sense.
    virtual void setBodyTransform(const engine::Vec2& position, float degrees);
    // Map objects override it as their activation hook.
    virtual void setActivate();
    virtual void removeAllShape();
    // Body to node position + offset; the node's clockwise degrees become the body's angle.
    virtual void updatePhysicsTransform(const engine::Vec2& offset);
    // Node to body position + offset, with the body's angle.
    virtual void updateNodeTransform(const engine::Vec2& offset);
    virtual void setActive(bool active);
    virtual bool isActive() const;
    virtual void setCategoryBits(std::uint16_t bits);
    virtual void setMaskBits(std::uint16_t bits);
    // Every current fixture; later fixtures keep using the sensor flag of the component.
    virtual void setBodySensor(bool sensor);

    void setGravityScale(float scale);
    // -1 without a body.
    float getGravityScale() const;
    // Changes the body type, deferred like the other changes the locked world forbids.
    void setBodyType(b2BodyType type);

    // ---- shapes (pixels; null or empty without a body)
    b2Fixture* addBoxShape(float width, float height, const engine::Vec2& offset = engine::Vec2::ZERO,
                           float radians = 0.0f);
    // 3 to 8 points forming a convex area; anything else adds no fixture.
    b2Fixture* addPolygonShape(const std::vector<engine::Vec2>& points);
    b2Fixture* addCircleShape(float radius, const engine::Vec2& offset = engine::Vec2::ZERO);
    std::vector<b2Fixture*> addCapsuleShape(float width, float height, const engine::Vec2& offset);
    std::vector<b2Fixture*> changeCapsuleShape(float width, float height, const engine::Vec2& offset);
    const std::vector<b2Fixture*>& getCapsuleFixtures() const { return _capsuleFixtures; }

    // ---- contacts and queries
    b2Fixture* getContactOther(b2Contact* contact) const;
    // The contact normal pointing from this body towards the other; zero when the contact has
    // no manifold point (sensors).
    engine::Vec2 getContactManifoldVector(b2Contact* contact) const;
    // Whether the owner's box, widened by 32 px left and right, meets the window.
    bool checkOwnerInScreen() const;
    // The first reported fixture whose category meets the mask, or null.
    b2Fixture* rayCastObject(const engine::Vec2& from, const engine::Vec2& to, int categoryMask);
    RayCastObject& getRayCastObject() { return _rayCastObject; }

    std::uint16_t getCategoryBits() const { return _categoryBits; }
    std::uint16_t getMaskBits() const { return _maskBits; }
    bool isSensor() const { return _isSensor; }

    static b2Vec2 toMeters(const engine::Vec2& pixels) { return {pixels.x / kPixelsPerMeter, pixels.y / kPixelsPerMeter}; }
    static engine::Vec2 toPixels(const b2Vec2& meters) { return {meters.x * kPixelsPerMeter, meters.y * kPixelsPerMeter}; }
    // The component a body belongs to, or null.
    static PhysicsComponent* fromBody(const b2Body* body);
    // Whether Box2D takes these points (metres) as a polygon: 3 to 8 of them with a hull of area.
    static bool isUsablePolygon(std::span<const b2Vec2> points);

protected:
    // Runs the change now, or after the current step slice when the world is locked; this
    // component stays alive until it has run. False when it had to wait.
    template <class Change>
    bool changeWhenUnlocked(Change&& change);
    // Makes something now and hands it back, or, when the world is locked, makes it after the
    // current step slice and hands back an empty result.
    template <class Make>
    auto nowOrLater(Make make) -> decltype(make());
    b2FixtureDef fixtureDefinition(const b2Shape* shape) const;
    b2Fixture* createFixture(const b2Shape& shape);
    std::vector<b2Fixture*> buildCapsule(float width, float height, const engine::Vec2& offset, bool changed);

    GamePhysicsWorld* _physicsWorld = nullptr;
    b2Body* _body = nullptr;
    std::uint16_t _categoryBits = 0;
    std::uint16_t _maskBits = 0;
    bool _isSensor = false;
    RayCastObject _rayCastObject;
    std::vector<b2Fixture*> _capsuleFixtures;

private:
    // The fixtures removeAllShape is taking apart, kept between calls for their room.
    std::vector<b2Fixture*> _fixturesToRemove;

    friend class GamePhysicsWorld;
    void moveBody(const engine::Vec2& position, float radians);
    // The world, or its Box2D world, is going away: forget the body, which goes with it, and
    // hear of it through setPhysicsWorld(nullptr).
    void worldGone(GamePhysicsWorld* world);
    // The world destroyed this body on someone else's request.
    void forgetBody(const b2Body* body);
};

template <class Change>
bool PhysicsComponent::changeWhenUnlocked(Change&& change) {
    if (!_physicsWorld) {
        change();
        return true;
    }
    return _physicsWorld->runWhenUnlocked(this, std::forward<Change>(change));
}

template <class Make>
auto PhysicsComponent::nowOrLater(Make make) -> decltype(make()) {
    if (!_physicsWorld || !_physicsWorld->isLocked()) return make();
    _physicsWorld->runWhenUnlocked(this, [make] { make(); });
    return {};
}
