/*
 * Two timed actions that share one helper: each update passes the helper its two end values and t,
 * and the helper writes the interpolated percentage to the target. They differ in where the start
 * value comes from, which is read from the target at each start in one and fixed at creation in
 * the other.
 */
#include "engine/actions/ActionProgress.h"

#include "engine/nodes/ProgressTimer.h"

namespace engine {

namespace {
// The cast also gives null for a null target. From 20 to 80, t = 0.5 sets 50; from t = 1 on, the
// end value is passed unchanged, so rounding cannot leave the timer just short of it.
void setPercentage(Node* target, float from, float to, float t) {
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    if (timer) timer->setPercentage(t >= 1.0f ? to : from + (to - from) * t);
}
}  // namespace

ProgressTo* ProgressTo::create(float duration, float percentage) {
    return createAutoreleased<ProgressTo>(duration, percentage);
}

bool ProgressTo::init(float duration, float percentage) {
    _to = percentage;
    return initWithDuration(duration);
}

ProgressTo* ProgressTo::clone() const { return create(_duration, _to); }

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    // Read at start, so a clone run later begins from what its own timer shows then.
    _from = timer ? timer->getPercentage() : 0.0f;
}

void ProgressTo::update(float t) { setPercentage(_target, _from, _to, t); }

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return createAutoreleased<ProgressFromTo>(duration, fromPercentage, toPercentage);
}

bool ProgressFromTo::init(float duration, float fromPercentage, float toPercentage) {
    _from = fromPercentage;
    _to = toPercentage;
    return initWithDuration(duration);
}

ProgressFromTo* ProgressFromTo::clone() const { return create(_duration, _from, _to); }
ProgressFromTo* ProgressFromTo::reverse() const { return create(_duration, _to, _from); }

void ProgressFromTo::update(float t) { setPercentage(_target, _from, _to, t); }

}  // namespace engine
