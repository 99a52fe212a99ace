/*
 * Gives the base actions their timing: an instant one applies its end state in one step, while an
 * interval adds up dt and passes update a fraction from 0 to 1.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }
void Action::step(float) {}
void Action::update(float) {}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    update(1.0f);
    _done = true;
}

bool ActionInterval::initWithDuration(float duration) {
    _duration = std::max(0.0f, duration);
    _elapsed = 0.0;
    _stepped = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0.0;
    _stepped = false;
}

void ActionInterval::step(float dt) {
    _elapsed += std::max(0.0f, dt);
    _stepped = true;
    // Asking isDone first avoids dividing by a zero duration and makes the last update exactly 1.
    const float t = isDone() ? 1.0f : static_cast<float>(std::clamp(_elapsed / _duration, 0.0, 1.0));
    update(t);
}

}  // namespace engine
