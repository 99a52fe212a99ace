/*
 * Bends the time of a wrapped interval action. The inherited step works out the linear fraction,
 * and update sends it through the curve in ease and on to the inner action's update, not its step.
 * The wrapper takes its duration from the inner action once, at init, and starts and stops it
 * along with itself. Reversing swaps the In and Out curves, keeps InOut, and needs an inner action
 * that has a reverse.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// The reversed inner action wrapped in the given ease, or null when it has no reverse.
template <class Ease, class... Args>
Ease* reverseWith(const ActionInterval* inner, Args... args) {
    ActionInterval* reversed = inner->reverse();
    return reversed ? Ease::create(reversed, args...) : nullptr;
}
}  // namespace

// ---- ActionEase

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    _inner = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    // _target is set only between start and stop, so a second stop does not reach the inner action
    // again.
    if (_target) _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (!_target) return;
    // The end bypasses the curve, so rounding in pow, sin or cos cannot leave the inner action
    // just short of 1.
    _inner->update(t >= 1.0f ? 1.0f : ease(t));
}

// Written as a negated test, the check also refuses NaN.
bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    // A rate of 0 or below has no curve from 0 to 1.
    if (!(rate > 0.0f)) return false;
    _rate = rate;
    return ActionEase::initWithAction(action);
}

// ---- power curves

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return createAutoreleased<EaseIn>(action, rate); }
EaseIn* EaseIn::clone() const { return create(_inner->clone(), _rate); }
ActionInterval* EaseIn::reverse() const { return reverseWith<EaseOut>(_inner.get(), _rate); }
// Slow at first for rates above 1: with rate 2, t = 0.5 gives 0.25.
float EaseIn::ease(float t) const { return std::pow(t, _rate); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) { return createAutoreleased<EaseOut>(action, rate); }
EaseOut* EaseOut::clone() const { return create(_inner->clone(), _rate); }
ActionInterval* EaseOut::reverse() const { return reverseWith<EaseIn>(_inner.get(), _rate); }
// The inverse of EaseIn's curve: with rate 2, t = 0.25 gives 0.5.
float EaseOut::ease(float t) const { return std::pow(t, 1.0f / _rate); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseInOut>(action, rate);
}
EaseInOut* EaseInOut::clone() const { return create(_inner->clone(), _rate); }
EaseInOut* EaseInOut::reverse() const { return reverseWith<EaseInOut>(_inner.get(), _rate); }

// Two mirrored halves that meet at 0.5: with rate 2, t = 0.25 gives 0.125 and t = 0.75 gives
// 0.875.
float EaseInOut::ease(float t) const {
    const float doubled = t * 2.0f;
    if (doubled < 1.0f) return 0.5f * std::pow(doubled, _rate);
    return 1.0f - 0.5f * std::pow(2.0f - doubled, _rate);
}

// ---- sine curves

EaseSineIn* EaseSineIn::create(ActionInterval* action) { return createAutoreleased<EaseSineIn>(action); }
EaseSineIn* EaseSineIn::clone() const { return create(_inner->clone()); }
ActionInterval* EaseSineIn::reverse() const { return reverseWith<EaseSineOut>(_inner.get()); }
// A quarter of a cosine wave; t = 0.5 gives about 0.29, where EaseSineOut gives about 0.71.
float EaseSineIn::ease(float t) const { return 1.0f - std::cos(t * kPi * 0.5f); }

EaseSineOut* EaseSineOut::create(ActionInterval* action) { return createAutoreleased<EaseSineOut>(action); }
EaseSineOut* EaseSineOut::clone() const { return create(_inner->clone()); }
ActionInterval* EaseSineOut::reverse() const { return reverseWith<EaseSineIn>(_inner.get()); }
float EaseSineOut::ease(float t) const { return std::sin(t * kPi * 0.5f); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) { return createAutoreleased<EaseSineInOut>(action); }
EaseSineInOut* EaseSineInOut::clone() const { return create(_inner->clone()); }
EaseSineInOut* EaseSineInOut::reverse() const { return reverseWith<EaseSineInOut>(_inner.get()); }
// Half a cosine wave, flat at both ends; t = 0.25 gives about 0.15 and t = 0.5 gives 0.5.
float EaseSineInOut::ease(float t) const { return 0.5f * (1.0f - std::cos(t * kPi)); }

}  // namespace engine
