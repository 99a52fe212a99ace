/*
 * Reads a text of timed input lines into events and plays them back as touches and key presses.
 * parse splits each line into words, lets readEvent check them and fill in one event, and sorts
 * the result by time; load puts a file in front of parse. deliver then walks the sorted list with
 * _next, which only moves forward, and keeps the touches still down in _active. It expects a game
 * time that does not run backwards from call to call.
 */
#include "InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/director/View.h"
#include "engine/input/EventDispatcher.h"

using engine::EventKeyboard;

namespace {

// Game time is a sum of frame steps: allow for the rounding of that sum.
constexpr double kTimeTolerance = 1e-6;

// The whole text has to be a number: strtod stops at the "p" of "12px", so end is not at the
// terminator and the word is refused. "nan" and an overflowing "1e999" fail the finite check.
bool readNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(value);
}

std::optional<EventKeyboard::KeyCode> keyNamed(const std::string& name) {
    using Code = EventKeyboard::KeyCode;
    static const std::pair<const char*, Code> names[] = {
        {"back", Code::KEY_BACK},   {"escape", Code::KEY_ESCAPE},   {"enter", Code::KEY_ENTER},
        {"space", Code::KEY_SPACE}, {"left", Code::KEY_LEFT_ARROW}, {"right", Code::KEY_RIGHT_ARROW},
        {"up", Code::KEY_UP_ARROW}, {"down", Code::KEY_DOWN_ARROW}, {"pause", Code::KEY_PAUSE},
    };
    for (const auto& [known, code] : names) {
        if (name == known) return code;
    }
    return std::nullopt;
}

// The words of one line as an event; false and `why` when they are not one.
bool readEvent(const std::vector<std::string>& words, InputScript::Event& event, std::string& why) {
    std::vector<double> numbers;
    // Succeeds only when exactly `count` words follow, and all are numbers: a drag (first 2, count
    // 5) needs seven words in all.
    auto numbersFrom = [&](std::size_t first, std::size_t count) {
        numbers.clear();
        if (words.size() != first + count) return false;
        for (std::size_t i = first; i < words.size(); ++i) {
            double value = 0.0;
            if (!readNumber(words[i], value)) return false;
            numbers.push_back(value);
        }
        return true;
    };
    // The size test comes first, so words[0] and words[1] exist from here on.
    if (words.size() < 2 || !readNumber(words[0], event.time) || event.time < 0.0) {
        why = "expected a time in seconds, then tap, key or drag";
        return false;
    }
    const std::string& kind = words[1];
    if (kind == "tap") {
        event.kind = InputScript::Event::Kind::Tap;
        if (!numbersFrom(2, 2)) {
            why = "tap wants a point: \"<time> tap <x> <y>\"";
            return false;
        }
        event.from = event.to = engine::Vec2(static_cast<float>(numbers[0]), static_cast<float>(numbers[1]));
        return true;
    }
    if (kind == "key") {
        event.kind = InputScript::Event::Kind::Key;
        const auto code = words.size() == 3 ? keyNamed(words[2]) : std::nullopt;
        if (!code) {
            why = "key wants one of back, escape, enter, space, left, right, up, down, pause";
            return false;
        }
        event.key = *code;
        return true;
    }
    if (kind == "drag") {
        event.kind = InputScript::Event::Kind::Drag;
        // numbers[4] is read only after numbersFrom has found all five numbers. A duration of zero
        // is accepted: such a drag jumps to its end on the next deliver.
        if (!numbersFrom(2, 5) || numbers[4] < 0.0) {
            why = "drag wants two points and a duration: \"<time> drag <x1> <y1> <x2> <y2> <seconds>\"";
            return false;
        }
        event.from = engine::Vec2(static_cast<float>(numbers[0]), static_cast<float>(numbers[1]));
        event.to = engine::Vec2(static_cast<float>(numbers[2]), static_cast<float>(numbers[3]));
        event.duration = numbers[4];
        return true;
    }
    why = "unknown event \"" + kind + "\" (tap, key or drag)";
    return false;
}

}  // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    // The count goes up for blank and comment lines too, so the number in an error is the line's
    // place in the text.
    for (int number = 1; std::getline(lines, line); ++number) {
        // '\r' counts as blank, because load reads in binary and keeps the line ends of a Windows
        // file.
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream wordStream(line);
        std::vector<std::string> words;
        for (std::string word; wordStream >> word;) words.push_back(word);
        Event event;
        std::string why;
        if (!readEvent(words, event, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        script._events.push_back(event);
    }
    // deliver stops at the first event that is not due yet, so an unsorted list would hold back
    // earlier events behind a later one.
    std::stable_sort(script._events.begin(), script._events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto script = parse(text.str(), error);
    if (!script) error = path + ": " + error;
    return script;
}

// Gestures under way are handled before new ones start, so a touch begun in this call stays down
// until the next one, however long the time step was.
void InputScript::deliver(double gameTime, engine::View& view, engine::EventDispatcher& dispatcher) {
    // 1. Gestures under way: a tap lifts, a drag moves or, once its time is up, lifts.
    std::vector<Gesture> stillActive;
    for (const Gesture& gesture : _active) {
        const Event& event = gesture.event;
        const double elapsed = gameTime - event.time;
        if (event.kind == Event::Kind::Drag && elapsed + kTimeTolerance < event.duration) {
            // The share of the way covered: a drag of 0.5 seconds that began at 6.0 has t = 0.25
            // at 6.125, so from x 100 to x 300 the finger is at 150.
            const float t = static_cast<float>(elapsed / event.duration);
            view.handleTouchMoved(gesture.touchId, event.from + (event.to - event.from) * t);
            stillActive.push_back(gesture);
            continue;
        }
        // The last point sent on the way usually falls short of the end, so the finger is moved
        // there before it lifts.
        if (event.kind == Event::Kind::Drag) view.handleTouchMoved(gesture.touchId, event.to);
        view.handleTouchEnded(gesture.touchId, event.to);
    }
    _active = std::move(stillActive);

    // 2. Events that are due start.
    for (; _next < _events.size() && _events[_next].time <= gameTime + kTimeTolerance; ++_next) {
        const Event& event = _events[_next];
        if (event.kind == Event::Kind::Key) {
            dispatcher.dispatchKeyboardEvent(event.key, true);
            dispatcher.dispatchKeyboardEvent(event.key, false);
            continue;
        }
        const int touchId = _nextTouchId++;
        view.handleTouchBegan(touchId, event.from);
        _active.push_back({event, touchId});
    }
}
