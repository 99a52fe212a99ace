#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"

class ConfigComponent;
class PhysicsComponent;

// The travel of a trap along the points of its map property "path" (the spike pole, the moving
// spike block, the circular saw). The first point is where the trap starts; each entry of "path"
// is an offset from the point before it. The trap heads for `index`; "direction" 1 (or -1) goes
// back and forth along the points, 0 starts again after the last point, in the way of each trap
// (`onPassedEnd`).
//
// A step spends its whole time: a point reached within it is passed, and the rest of the time
// goes towards the next one, so the speed stays the same round corners. A leg of no length is
// passed at once and ends the step, and so does a run of legs shorter than kNegligibleLeg as
// long as the path, so a path whose points all (or nearly all) coincide leaves the trap standing.
// A step reaches at most kMaxLegsPerStep points: a faster trap loses the rest of that step.
class TrapPath {
public:
    // Whether and how the trap pauses at the last point.
    enum class Pause {
        None,                // the saw
        WhenActivated,       // the spike pole: its pause counts down only once it is activated
        EvenWhenNotActivated // the moving spike block
    };
    static constexpr float kStationaryReach = 5.0f;
    // A leg shorter than this (pixels) has no length to speak of.
    static constexpr float kNegligibleLeg = 0.01f;
    static constexpr int kMaxLegsPerStep = 8;

    // The start followed by one point per offset of "path".
    void read(ConfigComponent& config, const engine::Vec2& start, bool keepSpeedSign);
    // Exactly two points within 5 px of each other on both axes: a trap that never moves.
    bool isStationary() const;
    void reverse();

    // One step of `dt` seconds for the trap whose body and node it moves; `activated` is read at
    // every turn, since passing the end may stop the trap.
    void step(PhysicsComponent& trap, const bool& activated, float dt, bool chain);

    std::vector<engine::Vec2> points;
    int index = 0;
    int direction = 0;
    float speed = 0.0f;
    float pauseDelay = 0.0f;
    float pauseTimer = 0.0f;
    bool atLastPoint = false;
    Pause pause = Pause::None;
    // A path of direction 0 passed its last point: the trap chooses the next index.
    std::function<void()> onPassedEnd;

private:
    void chooseNextTarget();
    // The body goes to the position (keeping its angle) and the node follows the body.
    static void moveTo(PhysicsComponent& trap, const engine::Vec2& position);
};
