#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/input/Event.h"

namespace engine {
class EventDispatcher;
class View;
}  // namespace engine

// Scripted input for the desktop host: one event a line, at a time in game seconds, at screen
// points of the frame (pixels from its top left), as a finger and the back key would give them.
//
//   2.5 tap 640 360                   down, then up on the next frame
//   4.0 key back                      pressed and released (also: enter, space, left, right, up, down)
//   6.0 drag 100 600 300 600 0.5      down at the first point, moved every frame, up at the second
//                                     point once the duration has passed
//
// Blank lines and lines starting with '#' are ignored. Events run in time order; two at the same
// time keep the order of their lines. Each gesture has a touch id of its own.
class InputScript {
public:
    struct Event {
        enum class Kind { Tap, Key, Drag };
        Kind kind = Kind::Tap;
        double time = 0.0;
        engine::Vec2 from;
        engine::Vec2 to;
        double duration = 0.0;
        engine::EventKeyboard::KeyCode key = engine::EventKeyboard::KeyCode::KEY_NONE;
    };

    // Nothing on a mistake, and `error` names the line.
    static std::optional<InputScript> parse(const std::string& text, std::string& error);
    static std::optional<InputScript> load(const std::string& path, std::string& error);

    // Before each frame, with the game time at which that frame starts: moves and ends the
    // gestures under way, then starts every event that is due.
    void deliver(double gameTime, engine::View& view, engine::EventDispatcher& dispatcher);
    // Every event started and every gesture ended.
    bool isFinished() const { return _next >= _events.size() && _active.empty(); }
    const std::vector<Event>& getEvents() const { return _events; }

private:
    struct Gesture {
        Event event;
        int touchId = 0;
    };

    std::vector<Event> _events;
    std::size_t _next = 0;
    std::vector<Gesture> _active;
    int _nextTouchId = 1;  // 0 is the mouse's
};
