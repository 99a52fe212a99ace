/*
 * Moves a kinematic ground block each frame, either along a list of points or round a circle, and
 * shifts its scenery layer and joined objects with it. Set-up turns the map's settings into
 * absolute path points, joints and a layer offset. Each update then passes the activation checks
 * and takes the circle when a radius is set, the path otherwise. The path index and direction are
 * the state of the journey: reaching a point advances them, and a delayed action on the owner node
 * resets the index after a one-way run.
 */
#include "objects/MovingGround.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "app/GlobalInitFunction.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "objects/ObjectArt.h"
#include "progression/StageManager.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"
#include "world/TiledLayer.h"

namespace {

const GlobalInitFunction registerMovingGround([] {
    ObjectManager::addNewObjectHandler(MovingGround::kType, createMapObject<MovingGround>);
});

constexpr const char* kDecorFrame = "decor098";

// Looked up every frame for each joint: kept as a string, so that no lookup builds one.
const std::string& physicsComponentName() {
    static const std::string name(PhysicsComponent::kName);
    return name;
}

}  // namespace

MovingGround::MovingGround() { _maskBits = 0x0077; }

void MovingGround::initShapeAndPosition() {
    if (_config) {
        _radius = _config->getFloat("radius_move", 0.0f);
        // On a path the target alone decides the direction, so the speed must not be negative: a
        // negative step would carry the block away from its point.
        _speed = std::fabs(_config->getFloat("speed", 0.0f));
    }
    PhysicsGround::initShapeAndPosition();
    if (_radius > 0.0f && _config && _owner) {
        _startMove = _config->getString("start_move", "up");
        // This point lies on the rim of the circle, not at its centre, and is read after the base
        // class has done its own placing.
        _circleStart = _owner->getPosition();
        // On a circle the sign of the speed is the sense of turning.
        _speed = _config->getFloat("speed", 0.0f);
        updatePhysicsTransform(engine::Vec2::ZERO);
    }
}

void MovingGround::lazyInit() {
    PhysicsGround::lazyInit();
    // A kinematic body goes where code puts it; gravity and contacts do not move it.
    setBodyType(b2_kinematicBody);
    if (_config && _owner) {
        _direction = _config->getInt("direction", 0);
        _loop = _config->getBool("loop", true);
        _loopDelay = _config->getFloat("delay", 0.0f);
        _isActive = _config->getBool("is_active", true);
        _reverseEachLoop = _config->getBool("reverse_each_loop", false);
        for (int id : _config->getVectorInt("joints")) addJointObject(id);
        // The block's own place is the first point, and each leg is an offset from the point
        // before. From (100, 50), legs (30, 0) and (0, 20) give (130, 50) and (130, 70).
        _path.push_back(_owner->getPosition());
        const engine::Value& legs = _config->getValue("path");
        if (legs.getType() == engine::Value::Type::VECTOR) {
            for (const engine::Value& leg : legs.asValueVector()) {
                _path.push_back(_path.back() + ConfigComponent::pointFromValue(leg));
            }
        }
        if (TiledLayer* layer = StageManager::getInstance()->getTileLayer(_config->getString("decor_layer", ""))) {
            _decorLayer = layer;
            // The distance between block and layer at this moment is what placeDecorLayer keeps
            // from now on.
            _decorOffset = getPosition() - layer->getPosition();
        }
    }
    setEnabled(true);
    onInScreen();
}

void MovingGround::addJointObject(int id) {
    engine::Node* parent = _owner ? _owner->getParent() : nullptr;
    engine::Node* node = parent ? parent->getChildByTag(id) : nullptr;
    // Its own id is ignored, or the block would be shifted twice in each step.
    if (!node || node == _owner) return;
    auto* body = dynamic_cast<PhysicsComponent*>(node->getComponent(PhysicsComponent::kName));
    if (!body) return;
    // Placed by its own initialisation, which may come later in the map than this ground's.
    body->initComponent();
    // The start position serves the circle, which places joints relative to it; path steps add to
    // the joint's current position instead.
    _joints.push_back({node, node->getPosition()});
}

PhysicsComponent* MovingGround::jointBody(const Joint& joint) {
    // The held reference keeps a removed node alive, so a missing parent is the sign that it has
    // left the map.
    if (!joint.node || !joint.node->getParent()) return nullptr;
    return dynamic_cast<PhysicsComponent*>(joint.node->getComponent(physicsComponentName()));
}

void MovingGround::reversePath() { std::reverse(_path.begin(), _path.end()); }

void MovingGround::onUpdate(float dt) {
    if (!_owner || !_owner->isRunning() || !isEnabled() || !_activated) return;
    // The frame in which the delay runs out still does not move. With 0.02 s left and frames of
    // 0.016 s, two frames pass and the third moves.
    if (_activateDelay > 0.0f) {
        _activateDelay -= dt;
        return;
    }
    updateObject(dt);
}

void MovingGround::updateObject(float dt) {
    if (!_activated) return;
    if (_radius > 0.0f) {
        updateMovingCircle(dt);
    } else {
        updateMoving(dt, true);
    }
    updatePhysicsTransform(engine::Vec2::ZERO);
}

void MovingGround::onBeginContact(b2Fixture* other, b2Contact* contact) {
    PhysicsGround::onBeginContact(other, contact);
    // Starts a block that was waiting with "is_active" false. Only movement along the path looks
    // at this flag; the circle runs without it.
    if (other && (other->GetFilterData().categoryBits & PhysicsCategory::Player)) _isActive = true;
}

// ---- along the path

void MovingGround::updateMoving(float dt, bool chain) {
    // Legs of (next to) no length in a row: once every leg of the path has been one, the block
    // cannot move to speak of and the rest of the frame is dropped.
    std::size_t emptyLegs = 0;
    int legs = 0;
    while (true) {
        // Checked again on each round, because choosing the next target can switch the block off
        // or put the index outside the path.
        if (!_activated || dt <= 0.0f || !_isActive || _pathIndex < 0 ||
            _pathIndex >= static_cast<int>(_path.size()) || !_owner) {
            return;
        }
        const engine::Vec2 current = _owner->getPosition();
        const engine::Vec2 target = _path[static_cast<std::size_t>(_pathIndex)];
        const float distance = current.distance(target);
        const float step = _speed * dt;
        // A speed of 0 also ends here, as any distance is at least a step of 0. Past this test the
        // step is greater than 0, so it can be divided by.
        if (!chain || distance >= step) {
            // At distance 0 there is no direction to normalise, and the block is already in place.
            if (distance > 0.0f) moveBy((target - current).getNormalized() * step);
            return;
        }
        // A frame that would run round the path over and over leaves the rest of its time.
        if (++legs > kMaxLegsPerFrame) return;
        // The point is reached within this frame: exactly onto it, then on towards the next.
        const float reached = distance * dt / step;
        // Without chaining, the inner call makes one straight step of exactly the remaining
        // distance. At speed 100 with dt 0.1 and 4 pixels to go, it uses 0.04 s and leaves 0.06 s
        // for the next leg.
        if (distance > 0.0f) updateMoving(reached, false);
        if (distance >= kNegligibleLeg) {
            emptyLegs = 0;
        } else if (++emptyLegs > _path.size()) {
            return;
        }
        chooseNextTarget();
        dt -= reached;
    }
}

void MovingGround::chooseNextTarget() {
    const int last = static_cast<int>(_path.size()) - 1;
    // Back and forth: at either end the index turns round instead of leaving the path. With three
    // points, index 2 going forward becomes 1 and the direction -1. A path of one point gives
    // index -1, at which updateMoving stands still.
    if (_direction >= 1) {
        if (_pathIndex < last) {
            ++_pathIndex;
        } else {
            --_pathIndex;
            _direction = -1;
        }
        return;
    }
    if (_direction <= -1) {
        if (_pathIndex >= 1) {
            --_pathIndex;
        } else {
            ++_pathIndex;
            _direction = 1;
        }
        return;
    }
    // Direction 0 runs one way. After the last point the index equals the path's size, which holds
    // the block still until the restart sets it to 0.
    ++_pathIndex;
    if (_pathIndex <= last || !_owner) return;
    // One way: a pause at the end, then the path again from its first point. The pause is made
    // once and run again at each end; should it still be running, a second one runs beside it.
    auto makeRestart = [this] {
        return engine::Sequence::create(engine::DelayTime::create(_loopDelay),
                                        engine::CallFunc::create([this] { _pathIndex = 0; }));
    };
    // The sequence has its delay fixed when it is made, so a changed delay needs a new one.
    if (!_loopRestart || _loopRestartDelay != _loopDelay) {
        _loopRestart = makeRestart();
        _loopRestartDelay = _loopDelay;
    }
    _owner->runAction(_loopRestart->getTarget() ? makeRestart() : _loopRestart.get());
    // The restart still resets the index, but updates do nothing until the block is activated
    // again.
    if (!_loop) _activated = false;
    // Reversed at once, so that index 0 is the point where the block now stands and it travels
    // back the way it came. Left as it is, the path leads straight from the last point to the
    // first.
    if (_reverseEachLoop) reversePath();
}

void MovingGround::moveBy(const engine::Vec2& delta) {
    const engine::Vec2 next = _owner->getPosition() + delta;
    setBodyTransform(next, getRotation());
    // The next round of updateMoving measures from the node's position, so the node has to be
    // brought up to date within the step.
    updateNodeTransform(engine::Vec2::ZERO);
    placeDecorLayer(next);
    for (const Joint& joint : _joints) {
        PhysicsComponent* body = jointBody(joint);
        if (!body) continue;
        // Adding the shift to the joint's present position keeps any movement of its own.
        body->setBodyTransform(body->getPosition() + delta, body->getRotation());
        body->updateNodeTransform(engine::Vec2::ZERO);
    }
}

void MovingGround::placeDecorLayer(const engine::Vec2& bodyPosition) {
    if (_decorLayer && _decorLayer->getParent()) _decorLayer->setPosition(bodyPosition - _decorOffset);
}

// ---- on a circle

void MovingGround::updateMovingCircle(float dt) {
    if (!_owner) return;
    // The position is worked out from the total time, not from the last position, so rounding does
    // not build up and the block stays on its circle.
    _elapsed += dt;
    const float angle = _elapsed * _speed * std::numbers::pi_v<float> / 180.0f;
    const float r = _radius;
    const float sx = _circleStart.x, sy = _circleStart.y;
    engine::Vec2 position;
    // The word names the place on the circle where the block starts: "up" puts the centre one
    // radius below. At 90 degrees a second, one second takes it to (sx - r, sy - r), a quarter
    // turn anticlockwise. Any word other than the three tested starts at the right.
    if (_startMove == "up") {
        position = engine::Vec2(sx - r * std::sin(angle), sy - r * (1.0f - std::cos(angle)));
    } else if (_startMove == "down") {
        position = engine::Vec2(sx + r * std::sin(angle), sy + r * (1.0f - std::cos(angle)));
    } else if (_startMove == "left") {
        position = engine::Vec2(sx + r * (1.0f - std::cos(angle)), sy - r * std::sin(angle));
    } else {
        position = engine::Vec2(sx - r * (1.0f - std::cos(angle)), sy + r * std::sin(angle));
    }
    _owner->setPosition(position);
    setBodyTransform(position, getRotation());
    placeDecorLayer(position);
    const engine::Vec2 moved = position - _circleStart;
    for (const Joint& joint : _joints) {
        PhysicsComponent* body = jointBody(joint);
        if (!body) continue;
        // Joints are shifted but not turned, and being set from their start position they lose any
        // movement of their own.
        body->setBodyTransform(joint.startPosition + moved, body->getRotation());
        body->updateNodeTransform(engine::Vec2::ZERO);
    }
}

// ---- picture

void MovingGround::initImage() {
    _slipperySide = _config ? _config->getInt("slippery_side", kNoIce) : kNoIce;
    // A block placed left of the map's edge gets neither picture nor ice faces.
    if (!_owner || _owner->getPositionX() < 0.0f) return;
    const bool decor = _config && _config->getString("file_name", "") == kDecorFrame;
    _image = decor ? ObjectArt::spriteOf(kDecorFrame, "decor098.png") : ObjectArt::spriteOf("ground", "ground.png");
    if (_image) {
        _image->setAnchorPoint(decor ? engine::Vec2(0.51f, 0.5f) : engine::Vec2(0.5f, 0.5f));
        _owner->addChild(_image);
        // A block of 100 by 20 asks for 140 by 60 as decor, or 102 by 22 as plain ground, one
        // pixel over on each side.
        setImageScale(decor ? engine::Size(1.4f * _size.width, 3.0f * _size.height)
                            : engine::Size(_size.width + 2.0f, _size.height + 2.0f));
    }
    initIceFaces();
}
