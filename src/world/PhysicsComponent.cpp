/*
 * Wraps one Box2D body for a node: builds it, hangs shapes on it, moves it and reads it back,
 * converting between pixels and metres on the way. New shapes, shape removal, moves, type changes
 * and enabling go through changeWhenUnlocked or nowOrLater, so the queued code looks at _body
 * again when it runs. The order is a world first, then initBody, then shapes; the category and
 * mask bits are written into each fixture as it is made. When destroyBody, forgetBody or worldGone
 * drops the body, the capsule list, the ray-cast hit and the contact counts are cleared with it.
 */
#include "world/PhysicsComponent.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/base/AffineTransform.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "world/GamePhysicsWorld.h"

namespace {

bool isFinite(const b2Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// Box2D takes a polygon only as 3 to 8 points whose convex hull has area; anything else trips
// its assertions. The check welds points closer than Box2D does and asks for a clear area, so
// what passes here always passes there.
bool PhysicsComponent::isUsablePolygon(std::span<const b2Vec2> points) {
    constexpr std::size_t kMaxPoints = b2_maxPolygonVertices;
    if (points.size() < 3 || points.size() > kMaxPoints) return false;
    // Filled only up to distinctCount; the entries beyond it are unset and must not be read.
    std::array<b2Vec2, kMaxPoints> distinct;
    std::size_t distinctCount = 0;
    for (const b2Vec2& point : points) {
        if (!isFinite(point)) return false;
        // At Box2D's default slop of 0.005 m, points less than 0.16 pixels apart count as one. A
        // square given as five points, with its first corner repeated at the end, leaves four.
        const bool welded = std::any_of(distinct.begin(), distinct.begin() + distinctCount, [&](const b2Vec2& kept) {
            return b2DistanceSquared(point, kept) < b2_linearSlop * b2_linearSlop;
        });
        if (!welded) distinct[distinctCount++] = point;
    }
    if (distinctCount < 3) return false;

    // Monotone chain: the hull without collinear points. At most eight points, none equal to
    // another: sorted by insertion.
    auto before = [](const b2Vec2& l, const b2Vec2& r) { return l.x < r.x || (l.x == r.x && l.y < r.y); };
    // The chain below relies on this order: left to right, and bottom to top where x is equal.
    for (std::size_t i = 1; i < distinctCount; ++i) {
        for (std::size_t j = i; j > 0 && before(distinct[j], distinct[j - 1]); --j) std::swap(distinct[j], distinct[j - 1]);
    }
    // Positive when o, a, b turn left, zero when they lie on a line. Popping at <= 0 therefore
    // drops collinear points as well as dents.
    auto turn = [](const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) { return b2Cross(a - o, b - o); };
    // The lower chain pushes at most distinctCount points and the upper one fewer, so at most 15
    // of the 16 places are used.
    std::array<b2Vec2, 2 * kMaxPoints> hull;
    std::size_t k = 0;
    // Lower chain, left to right. For the unit square it ends as (0,0), (1,0), (1,1): (0,1) was
    // pushed early and popped again by the right turn to (1,0).
    for (std::size_t i = 0; i < distinctCount; ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], distinct[i]) <= 0.0f) --k;
        hull[k++] = distinct[i];
    }
    // Upper chain, right to left, starting at the last point but one because the last already ends
    // the lower chain. The bound `lower` keeps the popping from eating into the lower chain.
    for (std::size_t i = distinctCount - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], distinct[i]) <= 0.0f) --k;
        hull[k++] = distinct[i];
    }
    // The upper chain ends on the starting point again, so one entry is a repeat. Three points on
    // a line leave k at 3, which makes a hull of 2 and is refused.
    const std::size_t hullCount = k - 1;
    if (hullCount < 3) return false;

    // Shoelace sum; the hull runs counter-clockwise, so it is positive. The unit square gives 2,
    // an area of 1.
    float twiceArea = 0.0f;
    for (std::size_t i = 0; i < hullCount; ++i) twiceArea += b2Cross(hull[i], hull[(i + 1) % hullCount]);
    constexpr float kMinimumArea = 1000.0f * b2_epsilon;  // square metres, about 0.1 square pixels
    return 0.5f * twiceArea > kMinimumArea;
}

// A virtual call in a constructor stays in this class, so a subclass's override of setPhysicsWorld
// does not hear of the default world.
PhysicsComponent::PhysicsComponent() { setPhysicsWorld(GamePhysicsWorld::getPhysicsWorldDefault()); }

PhysicsComponent::~PhysicsComponent() {
    if (_body) {
        // Cleared before the body is destroyed: contacts that end through the destruction then
        // find no component through fromBody, instead of one that is half torn down.
        _body->GetUserData().pointer = 0;
        if (_physicsWorld) _physicsWorld->DestroyBody(_body);
        _body = nullptr;
    }
    if (_physicsWorld) _physicsWorld->unregisterComponent(this);
    _physicsWorld = nullptr;
}

// The cast is unchecked: a body's user data must hold a PhysicsComponent pointer or 0, and 0 comes
// out as null.
PhysicsComponent* PhysicsComponent::fromBody(const b2Body* body) {
    return body ? reinterpret_cast<PhysicsComponent*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}

// initBody is virtual, so a subclass's body is built here. If the world is locked there is no body
// until the change has run, and the add functions return early without queueing anything until
// then.
void PhysicsComponent::lazyInit() {
    changeWhenUnlocked([this] { initBody(); });
}

void PhysicsComponent::setPhysicsWorld(GamePhysicsWorld* world) {
    // Setting the same world again keeps the body and does not register twice. For a different
    // world the old body is destroyed while _physicsWorld still names its owner; the new world
    // gets no body until initBody runs.
    if (world == _physicsWorld) return;
    // A body belongs to the world that made it; it does not move along.
    if (_body) destroyBody();
    if (_physicsWorld) _physicsWorld->unregisterComponent(this);
    _physicsWorld = world;
    if (_physicsWorld) _physicsWorld->registerComponent(this);
}

void PhysicsComponent::initBody() {
    if (!_physicsWorld) return;
    // A second body would route its contacts here too.
    if (_body) destroyBody();
    b2BodyDef definition;
    // The body starts static, so applyForce, applyImpulse, applyTorque and the velocity setters do
    // nothing until setBodyType changes it.
    definition.type = b2_staticBody;
    definition.position.Set(0.0f, 0.0f);
    definition.angle = 0.0f;
    definition.awake = true;
    definition.allowSleep = true;
    definition.enabled = true;
    definition.bullet = false;
    definition.fixedRotation = false;
    definition.gravityScale = 1.0f;
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    _body = _physicsWorld->CreateBody(&definition);
}

void PhysicsComponent::destroyBody() {
    if (!_body) return;
    // Unlinked first, so that contacts ended by the destruction are not routed back to this
    // component.
    _body->GetUserData().pointer = 0;
    if (_physicsWorld) _physicsWorld->DestroyBody(_body);
    _body = nullptr;
    // The fixtures die with the body, so whatever still points at them has to be emptied here.
    _capsuleFixtures.clear();
    _rayCastObject.clearFixture();
    clearContactCounts();
}

// With _body already null, the base setPhysicsWorld finds nothing to destroy and only unregisters.
void PhysicsComponent::worldGone(GamePhysicsWorld* world) {
    // The body goes with the Box2D world: nobody destroys it, and nothing here touches it again.
    _body = nullptr;
    _capsuleFixtures.clear();
    _rayCastObject.clearFixture();
    clearContactCounts();
    // Told through the virtual setter, so a subclass hears it; the override may drop the last
    // reference to this component.
    engine::RefPtr<PhysicsComponent> keepAlive(this);
    setPhysicsWorld(nullptr);
    // An override that did not pass it on must still not keep the world.
    if (_physicsWorld == world) _physicsWorld = nullptr;
}

void PhysicsComponent::forgetBody(const b2Body* body) {
    // A late notice about an earlier body must not drop the current one.
    if (!body || body != _body) return;
    _body = nullptr;
    _capsuleFixtures.clear();
    _rayCastObject.clearFixture();
    clearContactCounts();
}

void PhysicsComponent::onBeginContact(b2Fixture*, b2Contact*) {}
void PhysicsComponent::onEndContact(b2Fixture*, b2Contact*) {}
void PhysicsComponent::onPreSolve(b2Fixture*, b2Contact*, const b2Manifold*) {}
void PhysicsComponent::onPostSolve(b2Fixture*, b2Contact*, const b2ContactImpulse*) {}
void PhysicsComponent::setActivate() {}

// ---- motion

void PhysicsComponent::applyForce(const engine::Vec2& force, const engine::Vec2&) {
    // The point is ignored: the force acts at the centre of mass and causes no spin. Forces are
    // scaled like lengths, so 320 arrives in Box2D as 10.
    if (_body && _body->GetType() == b2_dynamicBody) _body->ApplyForceToCenter(toMeters(force), true);
}

// The point is a position in the world, in pixels, not an offset from the body. Away from the
// centre of mass the impulse can also change the spin.
void PhysicsComponent::applyImpulse(const engine::Vec2& impulse, const engine::Vec2& point) {
    if (_body && _body->GetType() == b2_dynamicBody) _body->ApplyLinearImpulse(toMeters(impulse), toMeters(point), true);
}

// Passed on unscaled, unlike forces and impulses.
void PhysicsComponent::applyTorque(float torque) {
    if (_body && _body->GetType() == b2_dynamicBody) _body->ApplyTorque(torque, true);
}

// Kinematic bodies take a velocity too; only static ones are left out. 64 pixels per second become
// 2 metres per second, and a zero velocity does not wake a sleeping body.
void PhysicsComponent::setVelocity(const engine::Vec2& velocity) {
    if (!_body || _body->GetType() == b2_staticBody) return;
    const b2Vec2 meters = toMeters(velocity);
    if (meters.x != 0.0f || meters.y != 0.0f) _body->SetAwake(true);
    _body->SetLinearVelocity(meters);
}

void PhysicsComponent::setAngularVelocity(float radiansPerSecond) {
    if (!_body || _body->GetType() == b2_staticBody) return;
    if (radiansPerSecond != 0.0f) _body->SetAwake(true);
    _body->SetAngularVelocity(radiansPerSecond);
}

// Without a body the result is zero, as for a body at rest; getPosition and getRotation likewise
// cannot be told from a body at the origin.
engine::Vec2 PhysicsComponent::getVelocity() const {
    return _body ? toPixels(_body->GetLinearVelocity()) : engine::Vec2::ZERO;
}

engine::Vec2 PhysicsComponent::getPosition() const { return _body ? toPixels(_body->GetPosition()) : engine::Vec2::ZERO; }

float PhysicsComponent::getRotation() const { return _body ? engine::radiansToDegrees(_body->GetAngle()) : 0.0f; }

void PhysicsComponent::setBodyTransform(const engine::Vec2& position, float degrees) {
    moveBody(position, engine::degreesToRadians(degrees));
}

// The sign flips because the node turns clockwise: a node at 90 degrees gives the body -90. The
// offset is added as it is, not turned with the node.
void PhysicsComponent::updatePhysicsTransform(const engine::Vec2& offset) {
    if (!_body || !_owner) return;
    moveBody(_owner->getPosition() + offset, engine::degreesToRadians(-_owner->getRotation()));
}

void PhysicsComponent::moveBody(const engine::Vec2& position, float radians) {
    // Position and angle are captured by value, since the caller's references may be gone by the
    // time a deferred move runs.
    changeWhenUnlocked([this, position, radians] {
        if (_physicsWorld && _body) _physicsWorld->setTransform(_body, toMeters(position), radians);
    });
}

// The offset is added here too, so undoing updatePhysicsTransform takes the negated one: a node at
// (100, 50) with offset (0, 16) puts the body at (100, 66), and (0, -16) brings the node back.
// Only the node changes, so nothing needs deferring.
void PhysicsComponent::updateNodeTransform(const engine::Vec2& offset) {
    if (!_body || !_owner) return;
    _owner->setPosition(toPixels(_body->GetPosition()) + offset);
    _owner->setRotation(-engine::radiansToDegrees(_body->GetAngle()));
}

void PhysicsComponent::setActive(bool active) {
    changeWhenUnlocked([this, active] {
        // Compared when the change runs, not when it was asked for, as an earlier queued change
        // may have switched the body meanwhile. Until then isActive reports the old state.
        if (_physicsWorld && _body && _body->IsEnabled() != active) _physicsWorld->setEnabled(_body, active);
    });
}

bool PhysicsComponent::isActive() const { return _body && _body->IsEnabled(); }

void PhysicsComponent::setBodyType(b2BodyType type) {
    changeWhenUnlocked([this, type] {
        if (_physicsWorld && _body && _body->GetType() != type) _physicsWorld->setType(_body, type);
    });
}

// The scale is stored in the body alone: a call without one is lost, and a rebuilt body starts
// again at 1.
void PhysicsComponent::setGravityScale(float scale) {
    if (_body) _body->SetGravityScale(scale);
}

float PhysicsComponent::getGravityScale() const { return _body ? _body->GetGravityScale() : -1.0f; }

// ---- filter

void PhysicsComponent::setCategoryBits(std::uint16_t bits) {
    // Kept even without a body, for the fixtures made later. On existing fixtures the whole filter
    // is read and written back, so the mask and group survive.
    _categoryBits = bits;
    if (!_body) return;
    for (b2Fixture* fixture = _body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        b2Filter filter = fixture->GetFilterData();
        filter.categoryBits = bits;
        fixture->SetFilterData(filter);
    }
}

void PhysicsComponent::setMaskBits(std::uint16_t bits) {
    _maskBits = bits;
    if (!_body) return;
    for (b2Fixture* fixture = _body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        b2Filter filter = fixture->GetFilterData();
        filter.maskBits = bits;
        fixture->SetFilterData(filter);
    }
}

void PhysicsComponent::setBodySensor(bool sensor) {
    if (!_body) return;
    for (b2Fixture* fixture = _body->GetFixtureList(); fixture; fixture = fixture->GetNext()) fixture->SetSensor(sensor);
}

// ---- shapes

b2FixtureDef PhysicsComponent::fixtureDefinition(const b2Shape* shape) const {
    b2FixtureDef definition;
    definition.shape = shape;
    // Box2D by default mixes friction as the root of the product, so 0 here makes contacts with
    // this fixture frictionless whatever the other side has.
    definition.friction = 0.0f;
    definition.restitution = 0.0f;
    definition.density = 0.0f;
    definition.isSensor = _isSensor;
    // Both bits start at 0, so a fixture made before they are set collides with nothing. With
    // group 0 both sides must agree: a Player (0x0001) with mask 0x0006 meets an Enemy (0x0002)
    // only if the enemy's mask contains 0x0001.
    definition.filter.categoryBits = _categoryBits;
    definition.filter.maskBits = _maskBits;
    definition.filter.groupIndex = 0;
    return definition;
}

b2Fixture* PhysicsComponent::createFixture(const b2Shape& shape) {
    // Checked again although the add functions did so: a deferred shape may arrive after the body
    // has gone.
    if (!_body || !_physicsWorld) return nullptr;
    const b2FixtureDef definition = fixtureDefinition(&shape);
    return _physicsWorld->createFixture(_body, &definition);
}

b2Fixture* PhysicsComponent::addBoxShape(float width, float height, const engine::Vec2& offset, float radians) {
    if (!_body) return nullptr;
    // SetAsBox wants half extents: 64 by 32 pixels become 1 and 0.5 metres.
    const float halfWidth = width / 2.0f / kPixelsPerMeter;
    const float halfHeight = height / 2.0f / kPixelsPerMeter;
    const b2Vec2 center = toMeters(offset);
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes; infinity
    // needs its own test.
    if (!(halfWidth > 0.0f) || !(halfHeight > 0.0f) || !std::isfinite(halfWidth) || !std::isfinite(halfHeight) ||
        !isFinite(center) || !std::isfinite(radians)) {
        return nullptr;
    }
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight, center, radians);
    // The lambda holds its own copy of the shape, because the local one is gone when a deferred
    // call runs.
    return nowOrLater([this, box] { return createFixture(box); });
}

b2Fixture* PhysicsComponent::addPolygonShape(const std::vector<engine::Vec2>& points) {
    // The count is tested before the loop, which would otherwise write past the fixed array.
    if (!_body || points.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return nullptr;
    std::array<b2Vec2, b2_maxPolygonVertices> meters;
    for (std::size_t i = 0; i < points.size(); ++i) meters[i] = toMeters(points[i]);
    const std::span<const b2Vec2> outline(meters.data(), points.size());
    if (!isUsablePolygon(outline)) return nullptr;
    b2PolygonShape polygon;
    // Set builds the convex hull itself, so the winding of the points does not matter and a dented
    // outline is filled out to its hull.
    polygon.Set(outline.data(), static_cast<int32>(outline.size()));
    return nowOrLater([this, polygon] { return createFixture(polygon); });
}

b2Fixture* PhysicsComponent::addCircleShape(float radius, const engine::Vec2& offset) {
    if (!_body) return nullptr;
    b2CircleShape circle;
    circle.m_radius = radius / kPixelsPerMeter;
    circle.m_p = toMeters(offset);
    if (!(circle.m_radius > 0.0f) || !std::isfinite(circle.m_radius) || !isFinite(circle.m_p)) return nullptr;
    return nowOrLater([this, circle] { return createFixture(circle); });
}

// Called through nowOrLater, so the world is unlocked by now and the add functions hand back their
// fixtures directly.
std::vector<b2Fixture*> PhysicsComponent::buildCapsule(float width, float height, const engine::Vec2& offset,
                                                       bool changed) {
    std::vector<b2Fixture*> fixtures;
    // Refused shapes come back null and are left out, so the list may be shorter than the number
    // of shapes tried.
    auto keep = [&fixtures](b2Fixture* fixture) {
        if (fixture) fixtures.push_back(fixture);
    };
    const float radius = width / 2.0f;
    const float reach = height / 2.0f - width / 2.0f;
    // Upright: 20 by 60 gives radius 10 and reach 20, so circles at y +20 and -20 span the full
    // 60, joined by a box of 19 by 40. The box is one pixel narrower than the circles, so a width
    // of 1 or less yields no box.
    if (width < height) {
        keep(addCircleShape(radius, offset + engine::Vec2(0.0f, reach)));
        keep(addCircleShape(radius, offset + engine::Vec2(0.0f, -reach)));
        keep(addBoxShape(width - 1.0f, height - width, offset, 0.0f));
    } else if (width > height) {
        // Lying: 40 by 20 at offset zero, unchanged, gives circles of radius 10 at (10, 5), (-10,
        // 5), (-30, 40) and (30, 40), and a 40 by 20 box centred at y 30. When changed, the first
        // two circles sit at y 0 and the box at y 25.
        const float lift = changed ? 0.0f : 5.0f;
        keep(addCircleShape(width / 4.0f, offset + engine::Vec2(width / 2.0f - 10.0f, lift)));
        keep(addCircleShape(width / 4.0f, offset + engine::Vec2(-width / 2.0f + 10.0f, lift)));
        keep(addCircleShape(width / 4.0f, offset + engine::Vec2(-width / 2.0f - 10.0f, height + 20.0f)));
        keep(addCircleShape(width / 4.0f, offset + engine::Vec2(width / 2.0f + 10.0f, height + 20.0f)));
        keep(addBoxShape(width, height, engine::Vec2(0.0f, height + (changed ? 5.0f : 10.0f)), 0.0f));
    } else {
        keep(addCircleShape(radius, offset));
    }
    return fixtures;
}

// The fixtures are only returned; getCapsuleFixtures lists those made by changeCapsuleShape.
std::vector<b2Fixture*> PhysicsComponent::addCapsuleShape(float width, float height, const engine::Vec2& offset) {
    if (!_body) return {};
    return nowOrLater([this, width, height, offset] { return buildCapsule(width, height, offset, false); });
}

std::vector<b2Fixture*> PhysicsComponent::changeCapsuleShape(float width, float height, const engine::Vec2& offset) {
    if (!_body) return {};
    return nowOrLater([this, width, height, offset] {
        if (!_body) return std::vector<b2Fixture*>();
        // Takes every fixture off the body, not just an earlier capsule. It has to precede the
        // assignment below, because it empties _capsuleFixtures.
        removeAllShape();
        _capsuleFixtures = buildCapsule(width, height, offset, true);
        return _capsuleFixtures;
    });
}

void PhysicsComponent::removeAllShape() {
    changeWhenUnlocked([this] {
        if (!_body || !_physicsWorld) return;
        // The kept list is taken out while in use, so that nothing reached from the
        // destructions can change it under the loop.
        std::vector<b2Fixture*> fixtures = std::move(_fixturesToRemove);
        // Drops old entries but keeps the storage for reuse.
        fixtures.clear();
        // Collected first, because destroying a fixture takes it out of the very list being
        // walked.
        for (b2Fixture* fixture = _body->GetFixtureList(); fixture; fixture = fixture->GetNext()) fixtures.push_back(fixture);
        for (b2Fixture* fixture : fixtures) {
            // A contact handler reached by the destruction may have let go of the body.
            if (!_body) break;
            _physicsWorld->destroyFixture(_body, fixture);
        }
        if (_body) {
            // The capsule went with the rest: its list must not hand out the destroyed fixtures.
            _capsuleFixtures.clear();
            // The last ray-cast hit may belong to another body; it is forgotten only if it was
            // among the fixtures just destroyed.
            if (_rayCastObject.getFixture() &&
                std::find(fixtures.begin(), fixtures.end(), _rayCastObject.getFixture()) != fixtures.end()) {
                _rayCastObject.clearFixture();
            }
        }
        fixtures.clear();
        _fixturesToRemove = std::move(fixtures);
    });
}

// ---- contacts and queries

b2Fixture* PhysicsComponent::getContactOther(b2Contact* contact) const {
    if (!contact) return nullptr;
    // Expects a contact that involves this body; for any other it simply returns fixture A.
    return contact->GetFixtureA()->GetBody() == _body ? contact->GetFixtureB() : contact->GetFixtureA();
}

engine::Vec2 PhysicsComponent::getContactManifoldVector(b2Contact* contact) const {
    // Box2D leaves the world normal unwritten when there is no manifold point.
    if (!contact || contact->GetManifold()->pointCount <= 0) return engine::Vec2::ZERO;
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    const engine::Vec2 normal(manifold.normal.x, manifold.normal.y);  // from A towards B
    // Flipped when this body is B, so the answer does not depend on Box2D's ordering: standing on
    // ground gives (0, -1) either way. It is a unit direction and is not scaled to pixels.
    return contact->GetFixtureA()->GetBody() == _body ? normal : -normal;
}

bool PhysicsComponent::checkOwnerInScreen() const {
    if (!_owner) return false;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The window is brought into the owner's space, so the margin counts in the owner's units: an
    // owner 100 wide is tested from -32 to 132.
    const engine::Rect windowInOwner =
        _owner->getWorldToNodeTransform().applyToRect(engine::Rect(0.0f, 0.0f, window.width, window.height));
    const engine::Size& size = _owner->getContentSize();
    return windowInOwner.intersectsRect(engine::Rect(-32.0f, 0.0f, size.width + 64.0f, size.height));
}

b2Fixture* PhysicsComponent::rayCastObject(const engine::Vec2& from, const engine::Vec2& to, int categoryMask) {
    // Mask and old hit are reset before the world is checked, so a cast without a world leaves no
    // stale fixture behind.
    _rayCastObject.setMask(categoryMask);
    _rayCastObject.clearFixture();
    if (!_physicsWorld) return nullptr;
    return _rayCastObject.RayCast(_physicsWorld, toMeters(from), toMeters(to));
}
