#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// Calls a function when its time comes: alone on the first step, inside a sequence in the frame
// in which the sequence reaches it. The function may remove the node, its parent, or stop every
// action of the node.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    // The function receives the node the action runs on.
    static CallFunc* create(std::function<void(Node*)> function);
    bool init(std::function<void()> function);
    bool init(std::function<void(Node*)> function);

    CallFunc* clone() const override;
    // A call has no direction: reversed, it is the same call.
    CallFunc* reverse() const override { return clone(); }
    void update(float t) override;

private:
    std::function<void()> _function;
    std::function<void(Node*)> _nodeFunction;
};

// Puts the node at a position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

private:
    Vec2 _position;
};

class Show : public ActionInstant {
public:
    ENGINE_CREATE_FUNC(Show)
    bool init() { return true; }
    Show* clone() const override { return create(); }
    ActionInstant* reverse() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    ENGINE_CREATE_FUNC(Hide)
    bool init() { return true; }
    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override;
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    ENGINE_CREATE_FUNC(ToggleVisibility)
    bool init() { return true; }
    ToggleVisibility* clone() const override { return create(); }
    ToggleVisibility* reverse() const override { return create(); }
    void update(float t) override;
};

// Removes the node from its parent at the action step (with cleanup unless told otherwise). The
// node itself is freed at the end of the frame.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    RemoveSelf* clone() const override { return create(_cleanup); }
    void update(float t) override;

private:
    bool _cleanup = true;
};

}  // namespace engine
