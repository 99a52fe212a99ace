/*
 * Runs child actions in order, side by side or repeatedly by handing them seconds. A composite's
 * step and update both end in advance, which each kind builds on stepChild: it starts a child on
 * demand, steps it and gives back the time the child did not use. Starting or stopping an owner
 * raises its _runCount, and a stepChild that sees the number change reports Interrupted, so the
 * loops leave at once. An action must be started before it is stepped, since without a target a
 * step does nothing.
 */
#include "engine/actions/ActionComposite.h"

#include <algorithm>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

enum class ChildStep { Running, Finished, Interrupted };

// Starts the child if needed and steps it by dt. When it finishes it is stopped, and `leftover`
// holds the part of dt past its end. `runCount` is the owner's: when it changes during a call
// out, the owner was stopped (or restarted) by a callback and must not go on.
ChildStep stepChild(ChildRun& child, Node* target, double dt, const unsigned int& runCount, double& leftover) {
    // A copy, since runCount refers to the owner's live counter, which a callback may raise during
    // the calls below.
    const unsigned int run = runCount;
    FiniteTimeAction* action = child.action.get();
    if (!child.running) {
        child.running = true;
        child.time = 0.0;
        action->startWithTarget(target);
    }
    child.time += dt;
    action->step(static_cast<float>(dt));
    // Checked before anything else is read or written: if the owner was restarted, the child's
    // state already belongs to the new run.
    if (runCount != run) return ChildStep::Interrupted;
    if (!action->isDone()) return ChildStep::Running;
    // A 0.5 s child that had 0.45 s and now gets 0.1 s leaves 0.05 s; one of zero duration leaves
    // all of dt. The max is needed because isDone allows a small tolerance, so a child may finish
    // a hair before its duration.
    leftover = std::max(0.0, child.time - action->getDuration());
    // The flags change before stop is called, so if that call leads back to the owner's stop,
    // stopChild finds the child not running and does not stop it twice.
    child.running = false;
    child.finished = true;
    action->stop();
    return runCount == run ? ChildStep::Finished : ChildStep::Interrupted;
}

void stopChild(ChildRun& child) {
    if (!child.running) return;
    child.running = false;
    child.action->stop();
}

void resetChild(ChildRun& child) {
    child.running = false;
    child.finished = false;
    child.time = 0.0;
}

// The children that exist, in order; a missing one is a mistake of the caller, reported once.
std::vector<ChildRun> collectChildren(const std::vector<FiniteTimeAction*>& actions, const char* owner) {
    std::vector<ChildRun> children;
    children.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            log::warning(log::format("%s: a null action was left out", owner));
            continue;
        }
        children.push_back(ChildRun{action});
    }
    return children;
}

}  // namespace

// ---- ActionComposite

void ActionComposite::startWithTarget(Node* target) {
    // No child is started here; stepChild does that when a child first gets time, so a later child
    // in a sequence starts only after the earlier ones have ended.
    ActionInterval::startWithTarget(target);
    ++_runCount;
    resetChildren();
}

void ActionComposite::stop() {
    // Raised before the children are stopped, so an advance still on the call stack sees the
    // change and returns.
    ++_runCount;
    for (ChildRun& child : _children) stopChild(child);
    ActionInterval::stop();
}

void ActionComposite::step(float dt) {
    if (!_target) return;
    const double time = std::max(0.0f, dt);
    _stepped = true;
    _elapsed += time;
    advance(time);
}

void ActionComposite::update(float t) {
    if (!_target) return;
    const double to = t >= 1.0f ? static_cast<double>(_duration) : static_cast<double>(t) * _duration;
    // With a duration of 2 s and 0.5 s elapsed, t = 0.75 means 1.5 s, so the children get 1 s. If
    // t falls back they get 0, as they cannot run backwards.
    const double time = std::max(0.0, to - _elapsed);
    _stepped = true;
    _elapsed += time;
    advance(time);
}

// ---- Sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    _children = collectChildren(actions, "Sequence");
    double total = 0.0;
    for (const ChildRun& child : _children) total += child.action->getDuration();
    return initWithDuration(static_cast<float>(total));
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const ChildRun& child : _children) copies.push_back(child.action->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    // Walks from the last child to the first, and gives up at the first child without a reverse.
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        FiniteTimeAction* action = it->action->reverse();
        if (!action) return nullptr;
        reversed.push_back(action);
    }
    return create(reversed);
}

void Sequence::resetChildren() {
    _current = 0;
    for (ChildRun& child : _children) resetChild(child);
}

void Sequence::advance(double dt) {
    double remaining = dt;
    // With children of 0.2 s and 0.3 s, a dt of 0.25 ends the first and starts the second with
    // 0.05. The loop goes on even when nothing is left over, so an instant action after an
    // interval still runs in the frame the interval ends.
    while (_current < _children.size()) {
        double leftover = 0.0;
        if (stepChild(_children[_current], _target, remaining, _runCount, leftover) != ChildStep::Finished) return;
        ++_current;
        remaining = leftover;
    }
}

// ---- Spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createAutoreleased<Spawn>(actions); }

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    _children = collectChildren(actions, "Spawn");
    float longest = 0.0f;
    for (const ChildRun& child : _children) longest = std::max(longest, child.action->getDuration());
    return initWithDuration(longest);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const ChildRun& child : _children) copies.push_back(child.action->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const ChildRun& child : _children) {
        FiniteTimeAction* action = child.action->reverse();
        if (!action) return nullptr;
        // In a 2 s spawn, a 0.5 s child gets a 1.5 s delay before its reversed action; the longest
        // child gets none.
        const float wait = _duration - action->getDuration();
        if (wait > 0.0f) action = Sequence::create(DelayTime::create(wait), action);
        reversed.push_back(action);
    }
    return create(reversed);
}

bool Spawn::isFinished() const {
    // all_of is true for an empty list, which is what lets an empty spawn finish.
    return std::all_of(_children.begin(), _children.end(), [](const ChildRun& child) { return child.finished; });
}

void Spawn::resetChildren() {
    for (ChildRun& child : _children) resetChild(child);
}

void Spawn::advance(double dt) {
    for (ChildRun& child : _children) {
        // Without this, stepChild would see a child that is not running and start it again. Each
        // remaining child gets the whole dt, and its leftover is dropped because nothing follows
        // it.
        if (child.finished) continue;
        double leftover = 0.0;
        if (stepChild(child, _target, dt, _runCount, leftover) == ChildStep::Interrupted) return;
    }
}

// ---- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned int times) {
    if (!action) return false;
    _children = {ChildRun{action}};
    _times = times;
    return initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

Repeat* Repeat::clone() const { return create(getInnerAction()->clone(), _times); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* reversed = getInnerAction()->reverse();
    return reversed ? create(reversed, _times) : nullptr;
}

void Repeat::resetChildren() {
    _completed = 0;
    resetChild(_children.front());
}

void Repeat::advance(double dt) {
    ChildRun& child = _children.front();
    double remaining = dt;
    // With a 0.25 s action and three runs, a dt of 0.6 completes two and puts 0.1 into the third.
    // stepChild has cleared running each time, so the next pass starts the same child afresh.
    while (_completed < _times) {
        double leftover = 0.0;
        if (stepChild(child, _target, remaining, _runCount, leftover) != ChildStep::Finished) return;
        ++_completed;
        child.finished = false;
        remaining = leftover;
    }
}

// ---- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) { return createAutoreleased<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    _inner = ChildRun{action};
    return true;
}

// The cast holds because init accepts only an ActionInterval and nothing else sets _inner.
ActionInterval* RepeatForever::getInnerAction() const { return static_cast<ActionInterval*>(_inner.action.get()); }

RepeatForever* RepeatForever::clone() const { return create(getInnerAction()->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* reversed = getInnerAction()->reverse();
    return reversed ? create(reversed) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    ++_runCount;
    resetChild(_inner);
}

void RepeatForever::stop() {
    // As in ActionComposite::stop, the count goes up first so that a step in progress ends.
    ++_runCount;
    stopChild(_inner);
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!_target) return;
    double remaining = std::max(0.0f, dt);
    // One long frame may hold several runs: with a 0.3 s action, a dt of 0.7 finishes two and
    // gives the third 0.1.
    for (;;) {
        double leftover = 0.0;
        if (stepChild(_inner, _target, remaining, _runCount, leftover) != ChildStep::Finished) return;
        _inner.finished = false;
        // An action that takes no time would otherwise repeat without end inside one frame.
        if (_inner.action->getDuration() <= ActionInterval::kTimeTolerance) return;
        remaining = leftover;
    }
}

}  // namespace engine
