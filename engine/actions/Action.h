#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Base of every timed action. An action runs on one target node through the action manager,
// which steps it with the frame's dt while the node runs and is not paused.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh copy, autoreleased.
    virtual Action* clone() const = 0;
    // The reverse action, autoreleased, or null when the action has none.
    virtual Action* reverse() const { return nullptr; }

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt);
    // Applies the action at normalised time t (0 start, 1 end).
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    unsigned int getFlags() const { return _flags; }
    void setFlags(unsigned int flags) { _flags = flags; }

public:
    Action() = default;

protected:

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
    unsigned int _flags = 0;
};

// An action with a known duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float _duration = 0.0f;
};

// Completes in the step in which it starts.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    bool _done = false;
};

// Runs over its duration; the first step already advances by the frame's dt, so an action's
// end falls in the frame in which its time is reached.
class ActionInterval : public FiniteTimeAction {
public:
    // Frame times are floats: sixty steps of 1/60 s add up to a hair under one second. An action
    // whose remaining time is below this counts as finished, so it ends in the frame its time is
    // reached instead of one frame late.
    static constexpr double kTimeTolerance = 1e-5;

    bool initWithDuration(float duration);
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

    float getElapsed() const { return static_cast<float>(_elapsed); }
    bool isDone() const override { return _stepped && _elapsed + kTimeTolerance >= _duration; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    // Accumulated in double so that long actions do not drift.
    double _elapsed = 0.0;
    bool _stepped = false;
};

}  // namespace engine
