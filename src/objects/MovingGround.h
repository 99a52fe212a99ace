#pragma once

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "objects/PhysicsGround.h"
#include "world/TiledLayer.h"

// A ground block that travels by itself (map objects of type 7): along a path of points given in
// the map, one way (with an optional pause, a restart and a reversal at each end) or back and
// forth, or along a circle. It carries the bodies resting on top of it, drags other map objects
// ("joints") and optionally a scenery layer along, and can wait until the hero first touches it.
//
// It runs everywhere on the map: enabled at initialisation, it takes no part in the activation
// area. Joints and the layer are held and checked at each move, so one that has left the map is
// skipped.
class MovingGround : public PhysicsGround {
public:
    static constexpr ObjectType kType = 7;
    // A leg shorter than this (pixels) counts as no length: no frame spins round such legs.
    static constexpr float kNegligibleLeg = 0.01f;
    // The points a frame reaches at most; a faster block loses the rest of that frame.
    static constexpr int kMaxLegsPerFrame = 8;

    ENGINE_CREATE_FUNC(MovingGround)
    MovingGround();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void initShapeAndPosition() override;
    void updateObject(float dt) override;
    void initImage() override;
    using PhysicsGround::initImage;

    // Moves along the path for dt seconds; with `chain`, time left after reaching a point is
    // spent towards the next one, so the speed stays the same round corners. Once every leg of
    // the path in a row was shorter than kNegligibleLeg, or after kMaxLegsPerFrame points, the
    // rest of dt is dropped.
    virtual void updateMoving(float dt, bool chain);
    // Drags the map object of that id along, when it has a physics component.
    virtual void addJointObject(int id);
    virtual void reversePath();
    void updateMovingCircle(float dt);

    const std::vector<engine::Vec2>& getPath() const { return _path; }
    int getPathIndex() const { return _pathIndex; }
    int getDirection() const { return _direction; }
    float getSpeed() const { return _speed; }
    bool isActiveMoving() const { return _isActive; }
    std::size_t getJointCount() const { return _joints.size(); }

protected:
    struct Joint {
        engine::RefPtr<engine::Node> node;
        engine::Vec2 startPosition;
    };

    void onUpdate(float dt) override;
    // The joint's physics component while its node is still on the map; null otherwise.
    static PhysicsComponent* jointBody(const Joint& joint);
    // One straight step of the block, its layer and its joints.
    void moveBy(const engine::Vec2& delta);
    void chooseNextTarget();
    void placeDecorLayer(const engine::Vec2& bodyPosition);

    std::vector<engine::Vec2> _path;
    std::vector<Joint> _joints;
    engine::RefPtr<TiledLayer> _decorLayer;
    engine::Vec2 _decorOffset;
    engine::Vec2 _circleStart;
    std::string _startMove = "up";
    int _pathIndex = 0;
    int _direction = 0;
    float _speed = 0.0f;
    bool _loop = true;
    bool _reverseEachLoop = false;
    bool _isActive = true;
    float _loopDelay = 0.0f;
    // The pause at the end of a one-way path, made once (for the delay of the moment) and run
    // again at each end.
    engine::RefPtr<engine::Action> _loopRestart;
    float _loopRestartDelay = 0.0f;
    float _radius = 0.0f;
    float _elapsed = 0.0f;
};
