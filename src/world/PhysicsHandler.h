#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class b2Body;
class b2Contact;
class b2Fixture;
struct b2ContactImpulse;
struct b2Manifold;

// Turns Box2D's per-fixture contacts into per-body ones: a begin for the first fixture contact
// with another body, an end for the last one. Fixtures whose category meets an always-mask are
// passed on every time.
class PhysicsHandler {
public:
    virtual ~PhysicsHandler();
    virtual void onBeginContact(b2Fixture* other, b2Contact* contact);
    virtual void onEndContact(b2Fixture* other, b2Contact* contact);
    virtual void onPreSolve(b2Fixture* other, b2Contact* contact, const b2Manifold* oldManifold);
    virtual void onPostSolve(b2Fixture* other, b2Contact* contact, const b2ContactImpulse* impulse);

    void handlerBeginContact(b2Fixture* other, b2Contact* contact);
    void handlerEndContact(b2Fixture* other, b2Contact* contact);
    void handlerPreSolve(b2Fixture* other, b2Contact* contact, const b2Manifold* oldManifold);
    void handlerPostSolve(b2Fixture* other, b2Contact* contact, const b2ContactImpulse* impulse);

    void setBeginAlwaysMask(std::uint16_t mask) { _beginAlwaysMask = mask; }
    void setEndAlwaysMask(std::uint16_t mask) { _endAlwaysMask = mask; }
    std::uint16_t getBeginAlwaysMask() const { return _beginAlwaysMask; }
    std::uint16_t getEndAlwaysMask() const { return _endAlwaysMask; }
    // Begun and not yet ended fixture contacts with that body.
    int getContactCount(const b2Body* body) const;
    // Forgets a body that is gone, so a new body at the same address starts from nothing.
    void forgetContactsWith(const b2Body* body);
    void clearContactCounts() { _contactCounts.clear(); }

protected:
    using ContactCount = std::pair<const b2Body*, int>;
    static constexpr std::size_t kUsualBodiesInTouch = 8;
    ContactCount* findContactCount(const b2Body* body);

    // One entry a body in touch, in no order. A body touches few others at once, and the list
    // keeps its room when they part, so counting contacts allocates nothing in a steady stage.
    std::vector<ContactCount> _contactCounts;
    std::uint16_t _beginAlwaysMask = 0;
    std::uint16_t _endAlwaysMask = 0;
};
