/*
 * Implements the actions that move, jump, scale, turn, fade, tint or blink a node over a duration,
 * plus a plain wait. The init methods store the goal, startWithTarget reads the node's current
 * value, and update computes the value for a normalised time from these two. So startWithTarget
 * has to run before update, and a skipped or uneven step leaves no error behind. The relative
 * moves also remember the last position they set, to tell their own movement from that of others.
 * Clones and reversed actions are built from the goal alone and carry no progress over.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/Node.h"

namespace engine {

namespace {

// The value at normalised time t; exactly `to` at the end, whatever the rounding on the way.
float lerp(float from, float to, float t) { return t >= 1.0f ? to : from + (to - from) * t; }
Vec2 lerp(const Vec2& from, const Vec2& to, float t) { return t >= 1.0f ? to : from + (to - from) * t; }

// Works in int and float so that an end outside 0..255, as TintBy can ask for, is clamped after
// the interpolation instead of wrapping round. From 200 to 300 the value is 250 at t = 0.5 and
// stays at 255 once t passes 0.55.
std::uint8_t lerpChannel(int from, int to, float t) {
    const float value = t >= 1.0f ? static_cast<float>(to) : from + (to - from) * t;
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(value)), 0, 255));
}

// Height of the jump arcs at normalised time t: `jumps` parabolas of the given height.
float arcHeight(float height, int jumps, float t) {
    // The fraction of t * jumps is the position inside the current arc: with 2 jumps, t = 0.25
    // gives phase 0.5, the top of the first arc. With 0 jumps the phase stays 0 and the path is
    // flat.
    const float phase = std::fmod(t * static_cast<float>(jumps), 1.0f);
    // phase * (1 - phase) is at most 0.25, so the factor 4 makes the peak equal to height. It is 0
    // at each landing, where the phase wraps to 0.
    return height * 4.0f * phase * (1.0f - phase);
}

// Puts the node at start + offset. Whatever moved the node since the last call (another action,
// game code) shifts the start first, so relative moves add up instead of fighting.
void moveRelative(Node* target, Vec2& start, Vec2& previous, const Vec2& offset) {
    // With start (0, 0), previous (10, 0) and the node now found at (10, 5), start becomes (0, 5),
    // and an offset of (20, 0) lands on (20, 5).
    start += target->getPosition() - previous;
    // Has to be the very position set below; otherwise the next call would take this action's own
    // movement for someone else's.
    previous = start + offset;
    target->setPosition(previous);
}

}  // namespace

// ---- MoveBy

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    _delta = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const { return create(_duration, _delta); }
// Negating the distance is enough, since the reversed move starts from wherever the node stands
// when it begins.
MoveBy* MoveBy::reverse() const { return create(_duration, -_delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin equal, so the first update sees outside movement only if the node was moved after
    // this point.
    _start = _previous = target->getPosition();
}

void MoveBy::update(float t) {
    // The offset is a share of the whole distance, not a step added to the last one, so at t = 1
    // it is the full delta however many steps came before.
    if (_target) moveRelative(_target, _start, _previous, _delta * t);
}

// ---- MoveTo

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    _end = position;
    return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const { return create(_duration, _end); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveTo::update(float t) {
    // Sets an absolute position, so unlike MoveBy it overwrites movement made by others since the
    // last step.
    if (_target) _target->setPosition(lerp(_start, _end, t));
}

// ---- JumpBy

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    // Zero jumps is accepted and gives a straight slide. A negative count is refused before any
    // field changes.
    if (jumps < 0) return false;
    _delta = delta;
    _height = height;
    _jumps = jumps;
    return initWithDuration(duration);
}

JumpBy* JumpBy::clone() const { return create(_duration, _delta, _height, _jumps); }
// Only the distance is negated; the arcs keep their height and still rise the same way.
JumpBy* JumpBy::reverse() const { return create(_duration, -_delta, _height, _jumps); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void JumpBy::update(float t) {
    // With delta (100, 0), height 50 and 2 jumps, t = 0.25 gives the offset (25, 50): a quarter of
    // the way, at the top of the first arc.
    if (_target) moveRelative(_target, _start, _previous, _delta * t + Vec2(0.0f, arcHeight(_height, _jumps, t)));
}

// ---- JumpTo

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    if (jumps < 0) return false;
    _end = position;
    _height = height;
    _jumps = jumps;
    return initWithDuration(duration);
}

JumpTo* JumpTo::clone() const { return create(_duration, _end, _height, _jumps); }

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void JumpTo::update(float t) {
    if (!_target) return;
    const Vec2 ground = lerp(_start, _end, t);
    // The goal is used alone at the end, because for a t past 1 a new arc would begin and lift the
    // node off it.
    _target->setPosition(t >= 1.0f ? _end : ground + Vec2(0.0f, arcHeight(_height, _jumps, t)));
}

// ---- ScaleTo

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    _endX = scaleX;
    _endY = scaleY;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _endX, _endY); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    // Each axis runs from its own start to its own end, so both arrive together even if the node
    // began with uneven scales.
    if (_target) _target->setScale(lerp(_startX, _endX, t), lerp(_startY, _endY, t));
}

// ---- ScaleBy

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
    _factorX = factorX;
    _factorY = factorY;
    return initWithDuration(duration);
}

ScaleBy* ScaleBy::clone() const { return create(_duration, _factorX, _factorY); }

ScaleBy* ScaleBy::reverse() const {
    if (_factorX == 0.0f || _factorY == 0.0f) return nullptr;
    // The inverse factor takes the node back from the size it reached: factor 4 turns scale 2 into
    // 8, and 0.25 turns 8 into 2 again.
    return create(_duration, 1.0f / _factorX, 1.0f / _factorY);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleBy::update(float t) {
    if (!_target) return;
    // The goal is the start scale times the factor: from 2 with factor 3 the scale passes 4 at t =
    // 0.5 and ends at 6.
    _target->setScale(lerp(_startX, _startX * _factorX, t), lerp(_startY, _startY * _factorY, t));
}

// ---- RotateTo

RotateTo* RotateTo::create(float duration, float degrees) { return createAutoreleased<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    _end = degrees;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const { return create(_duration, _end); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // The shortest turn, in (-180, 180]; half a turn goes clockwise.
    _turn = std::fmod(_end - _start, 360.0f);
    // fmod keeps the sign of the difference, so the turn lies between -360 and 360 and one
    // correction is enough. From 10 to 350 the difference is 340, which becomes -20; from 350 to
    // 10 it is -340, which becomes 20 below.
    if (_turn > 180.0f) _turn -= 360.0f;
    // The <= also turns exactly -180 into 180, while 180 itself passes the test above unchanged.
    // That is what makes both half turns go the same way.
    if (_turn <= -180.0f) _turn += 360.0f;
}

void RotateTo::update(float t) {
    if (!_target) return;
    // The same direction as the angle asked for, but the node ends holding that very angle.
    _target->setRotation(t >= 1.0f ? _end : _start + _turn * t);
}

// ---- RotateBy

RotateBy* RotateBy::create(float duration, float degrees) { return createAutoreleased<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees) {
    _turn = degrees;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const { return create(_duration, _turn); }
RotateBy* RotateBy::reverse() const { return create(_duration, -_turn); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    // The turn isn't reduced to the short way: 720 degrees runs through two full rounds, where
    // RotateTo would reduce the same difference to no turn at all.
    if (_target) _target->setRotation(lerp(_start, _start + _turn, t));
}

// ---- FadeTo, FadeIn, FadeOut

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, std::uint8_t opacity) {
    _end = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return create(_duration, _end); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(lerpChannel(_start, _end, t));
}

FadeIn* FadeIn::create(float duration) { return createAutoreleased<FadeIn>(duration); }
FadeIn* FadeIn::clone() const { return create(_duration); }
// The reverse goes to 0, not back to the opacity the node had before: a node faded in from 100
// ends fully transparent.
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) { return createAutoreleased<FadeOut>(duration); }
FadeOut* FadeOut::clone() const { return create(_duration); }
// Likewise ends at 255, whatever opacity the fade out began from.
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

// ---- TintTo, TintBy

TintTo* TintTo::create(float duration, const Color3B& color) { return createAutoreleased<TintTo>(duration, color); }

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

bool TintTo::init(float duration, const Color3B& color) {
    _end = color;
    return initWithDuration(duration);
}

TintTo* TintTo::clone() const { return create(_duration, _end); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(Color3B(lerpChannel(_start.r, _end.r, t), lerpChannel(_start.g, _end.g, t),
                              lerpChannel(_start.b, _end.b, t)));
}

TintBy* TintBy::create(float duration, int deltaRed, int deltaGreen, int deltaBlue) {
    return createAutoreleased<TintBy>(duration, deltaRed, deltaGreen, deltaBlue);
}

bool TintBy::init(float duration, int deltaRed, int deltaGreen, int deltaBlue) {
    _deltaRed = deltaRed;
    _deltaGreen = deltaGreen;
    _deltaBlue = deltaBlue;
    return initWithDuration(duration);
}

TintBy* TintBy::clone() const { return create(_duration, _deltaRed, _deltaGreen, _deltaBlue); }
// Gives the old colour back only if no channel reached its limit: 200 plus 100 stops at 255, and
// minus 100 then leads to 155.
TintBy* TintBy::reverse() const { return create(_duration, -_deltaRed, -_deltaGreen, -_deltaBlue); }

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getColor();
}

void TintBy::update(float t) {
    if (!_target) return;
    // The deltas apply to the colour read at the start, not to the last one set, so rounding to
    // whole channel values doesn't add up over the steps.
    _target->setColor(Color3B(lerpChannel(_start.r, _start.r + _deltaRed, t),
                              lerpChannel(_start.g, _start.g + _deltaGreen, t),
                              lerpChannel(_start.b, _start.b + _deltaBlue, t)));
}

// ---- Blink

Blink* Blink::create(float duration, int times) { return createAutoreleased<Blink>(duration, times); }

bool Blink::init(float duration, int times) {
    if (times < 0) return false;
    _times = times;
    return initWithDuration(duration);
}

Blink* Blink::clone() const { return create(_duration, _times); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::stop() {
    // Has to come before the base stop, which clears the target.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!_target) return;
    // Zero blinks would leave no slice to divide by below. At t = 1 the remainder could fall into
    // a hidden half, so the end restores the visibility outright.
    if (_times == 0 || t >= 1.0f) {
        _target->setVisible(_originalVisible);
        return;
    }
    const float slice = 1.0f / static_cast<float>(_times);
    // With 2 blinks a slice is 0.5: the node is hidden at t = 0.1, shown at 0.3, hidden at 0.6 and
    // shown at 0.8. A node that began invisible is shown in the second halves too.
    _target->setVisible(std::fmod(t, slice) >= slice * 0.5f);
}

// ---- DelayTime

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }
DelayTime* DelayTime::clone() const { return create(_duration); }

}  // namespace engine
