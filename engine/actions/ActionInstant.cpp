/*
 * Carries out the actions that do their whole work in a single update: call a function, place,
 * show, hide or toggle a node, or take it out of its parent. The time passed to update is ignored,
 * so a second call repeats the effect, and a toggle would flip back. Updates that change the node
 * do nothing without a target, while a stored function is called either way.
 */
#include "engine/actions/ActionInstant.h"

#include <utility>

#include "engine/nodes/Node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

CallFunc* CallFunc::create(std::function<void(Node*)> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    _function = std::move(function);
    return true;
}

bool CallFunc::init(std::function<void(Node*)> function) {
    _nodeFunction = std::move(function);
    return true;
}

// Each init fills one of the two functions. The node function wins if both are set, here as in
// update.
CallFunc* CallFunc::clone() const {
    return _nodeFunction ? create(_nodeFunction) : create(_function);
}

void CallFunc::update(float) {
    // The function may stop this action, which clears the target; it is read first. The action
    // itself stays alive: whoever steps it holds a reference for the length of the step.
    Node* target = _target;
    if (_nodeFunction) {
        _nodeFunction(target);
    } else if (_function) {
        // With both functions empty the step does nothing; calling an empty std::function would
        // throw.
        _function();
    }
}

Place* Place::create(const Vec2& position) { return createAutoreleased<Place>(position); }

bool Place::init(const Vec2& position) {
    _position = position;
    return true;
}

Place* Place::clone() const { return create(_position); }

void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

ActionInstant* Show::reverse() const { return Hide::create(); }

void Show::update(float) {
    if (_target) _target->setVisible(true);
}

ActionInstant* Hide::reverse() const { return Show::create(); }

void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return createAutoreleased<RemoveSelf>(cleanup); }

bool RemoveSelf::init(bool cleanup) {
    _cleanup = cleanup;
    return true;
}

void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

}  // namespace engine
