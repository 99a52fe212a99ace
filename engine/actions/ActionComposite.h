#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

// One child of a composite action and how far it has got.
struct ChildRun {
    RefPtr<FiniteTimeAction> action;
    bool running = false;
    bool finished = false;
    double time = 0.0;  // time handed to the child since it started
};

// Base of the actions built from others. They hand their children time, not a normalised
// fraction, so a child can end inside a frame and the rest of that frame goes on to whatever
// follows it: one long frame may cross several ends, each finishing in order. A child's callback
// may stop the composite (stopAllActions, removing the node); the composite then returns at once
// without touching its children again.
class ActionComposite : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // When wrapped (an ease), the normalised time is turned back into time and handed on.
    void update(float t) override;
    bool isDone() const override { return _stepped && isFinished(); }

protected:
    virtual void advance(double dt) = 0;
    virtual bool isFinished() const = 0;
    virtual void resetChildren() = 0;

    std::vector<ChildRun> _children;
    unsigned int _runCount = 0;  // changes whenever this action starts or stops
};

// Runs its actions one after another.
class Sequence : public ActionComposite {
public:
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    // Null entries are skipped; an empty sequence finishes on its first step.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    Sequence* clone() const override;
    // The reversed actions in reverse order; null when one of them has no reverse.
    Sequence* reverse() const override;

protected:
    void advance(double dt) override;
    bool isFinished() const override { return _current >= _children.size(); }
    void resetChildren() override;

private:
    std::size_t _current = 0;
};

// Runs its actions side by side; it lasts as long as the longest.
class Spawn : public ActionComposite {
public:
    template <class... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    // Null entries are skipped; an empty spawn finishes on its first step.
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    Spawn* clone() const override;
    // Each action reversed, the shorter ones delayed so that all of them end together, as they
    // started together before; null when one of them has no reverse.
    Spawn* reverse() const override;

protected:
    void advance(double dt) override;
    bool isFinished() const override;
    void resetChildren() override;
};

// Runs an action exactly `times` times in a row (0: finishes at once without running it).
class Repeat : public ActionComposite {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool init(FiniteTimeAction* action, unsigned int times);

    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return _children.front().action.get(); }
    unsigned int getTimes() const { return _times; }

protected:
    void advance(double dt) override;
    bool isFinished() const override { return _completed >= _times; }
    void resetChildren() override;

private:
    unsigned int _times = 1;
    unsigned int _completed = 0;
};

// Runs an action again and again; never done. An action that takes no time runs once a frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const;

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

private:
    ChildRun _inner;
    unsigned int _runCount = 0;
};

}  // namespace engine
