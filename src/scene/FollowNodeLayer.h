#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"

// The camera of a stage: the node that holds the background, the map and the stage effects and
// moves itself so that a target (the hero) stays near a follow point on the screen. The follow
// point sits 15 % of the window behind the centre in the direction the hero faces, so the player
// sees more of what lies ahead. The camera starts to move only when the hero has drifted more than
// 50 px from that point, then catches up at a speed that grows with the distance, and never shows
// anything outside its content area (the map's size, set by the stage before it enters).
//
// A layer position p shows the content point q at the screen point q + p.
class FollowNodeLayer : public engine::Node {
public:
    static constexpr float kSpeed = 500.0f;         // px/s at the base of the catch-up speed
    static constexpr float kStartDistance = 50.0f;  // px the target may drift before the camera moves
    static constexpr float kMinSpeedRatio = 0.3f;   // the catch-up never goes below 30 % of kSpeed

    ENGINE_CREATE_FUNC(FollowNodeLayer)

    FollowNodeLayer();
    ~FollowNodeLayer() override = default;

    // Follows the node (none stops following) with the look-ahead offset, and snaps to it at once.
    virtual void setFollow(engine::Node* target, const engine::Vec2& offset);
    // One camera step over dt seconds; 0 or less snaps.
    virtual void updateFollow(float dt);

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    engine::Node* getTarget() const { return _target.get(); }
    const engine::Vec2& getFollowPoint() const { return _followPoint; }
    const engine::Vec2& getOffset() const { return _offset; }
    bool isMoving() const { return _moving; }

private:
    engine::Vec2 targetInWorld() const;

    bool _moving = false;
    float _speed = kSpeed;
    engine::Size _windowSize;
    engine::Vec2 _followPoint;
    engine::Vec2 _offset;
    // Held, so a hero taken off the map while the camera still looks at it is never a dangling
    // pointer; a target that is not running moves nothing, and one without a parent is let go at
    // the next frame.
    engine::RefPtr<engine::Node> _target;
};
