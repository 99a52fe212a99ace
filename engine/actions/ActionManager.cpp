/*
 * Keeps the running actions of each node and steps them on every update. A node with actions has
 * one Element, listed in _elements in order of arrival and in _byTarget sorted by address for
 * lookup; the manager holds a reference to the node and to its actions. Removal only empties a
 * slot, because a walk over the lists may be in progress. When the outermost WalkGuard ends,
 * compact drops the empty slots, returns unused elements to the spare pool and releases their
 * nodes, so code that removes actions has to hold a guard.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"

namespace engine {

ActionManager::ActionManager() {
    // Room for the targets a scene runs actions on at once, and for a few actions each, made with
    // the manager: the first time a scene reaches as many does not allocate in a frame.
    constexpr std::size_t kTargetRoom = 16;
    constexpr std::size_t kActionRoom = 4;
    _elements.reserve(kTargetRoom);
    _byTarget.reserve(kTargetRoom);
    _released.reserve(kTargetRoom);
    _spareElements.reserve(kTargetRoom);
    for (std::size_t i = 0; i < kTargetRoom; ++i) {
        auto element = std::make_unique<Element>();
        element->actions.reserve(kActionRoom);
        _spareElements.push_back(std::move(element));
    }
}

// _elements holds raw pointers; removing all actions moves those elements into the spare pool,
// which owns and frees them.
ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::WalkGuard::WalkGuard(ActionManager& manager) : _manager(manager) { ++_manager._walkDepth; }

ActionManager::WalkGuard::~WalkGuard() {
    // Only the outermost walk compacts. An action that removes others from within update ends a
    // nested guard, and compacting there would shift the slots update is still indexing.
    if (--_manager._walkDepth == 0 && _manager._needsCompaction) _manager.compact();
}

std::vector<ActionManager::TargetEntry>::const_iterator ActionManager::entryPlace(const Node* target) const {
    // std::less orders unrelated pointers reliably, which the built-in < doesn't promise. For an
    // absent target the result is the place to insert it, so callers have to compare the entry
    // found.
    return std::lower_bound(_byTarget.begin(), _byTarget.end(), target, [](const TargetEntry& entry, const Node* t) {
        return std::less<const Node*>()(entry.target, t);
    });
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto found = entryPlace(target);
    return found != _byTarget.end() && found->target == target ? found->element : nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // One action object holds the state of one run; a second target would corrupt the first.
    if (action->getTarget()) {
        log::warning("ActionManager: an action can run only once at a time");
        return;
    }
    Element* element = find(target);
    // The paused argument counts only for a node without an element; a node that has one keeps its
    // current state.
    if (!element) element = newElement(target, paused);
    // Catches an action whose target is already cleared but which still sits in its slot, such as
    // one stopped and not yet removed.
    if (std::find(element->actions.begin(), element->actions.end(), action) != element->actions.end()) {
        log::warning("ActionManager: an action can run only once at a time");
        return;
    }
    // This reference belongs to the list; removeActionAt gives it back.
    action->retain();
    element->actions.push_back(action);
    action->startWithTarget(target);
}

ActionManager::Element* ActionManager::newElement(Node* target, bool paused) {
    std::unique_ptr<Element> element;
    if (_spareElements.empty()) {
        element = std::make_unique<Element>();
    } else {
        element = std::move(_spareElements.back());
        _spareElements.pop_back();
    }
    element->target = target;
    element->paused = paused;
    // Keeps the node alive for as long as it has an element; compact releases it.
    target->retain();
    Element* added = element.release();
    _elements.push_back(added);
    _byTarget.insert(entryPlace(target), TargetEntry{target, added});
    return added;
}

void ActionManager::removeActionAt(Element& element, std::size_t index) {
    Action* action = element.actions[index];
    if (!action) return;
    // Emptied before stop and release, since either may run code that comes back into the manager.
    // Such a call then finds the slot empty and can't remove the action twice.
    element.actions[index] = nullptr;
    _needsCompaction = true;
    // A finished action was stopped when it finished; one removed early is stopped now.
    if (action->getTarget()) action->stop();
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    WalkGuard guard(*this);
    // Looks under the original target, as a stopped action no longer has a current one.
    Element* element = find(action->getOriginalTarget());
    if (!element) return;
    auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it != element->actions.end()) removeActionAt(*element, static_cast<std::size_t>(it - element->actions.begin()));
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    WalkGuard guard(*this);
    Element* element = find(target);
    if (!element) return;
    // Counted once up front, so an action that a stop call adds to this node is left running.
    const std::size_t count = element->actions.size();
    for (std::size_t i = 0; i < count; ++i) removeActionAt(*element, i);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    WalkGuard guard(*this);
    Element* element = find(target);
    if (!element) return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i] && element->actions[i]->getTag() == tag) {
            removeActionAt(*element, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    WalkGuard guard(*this);
    Element* element = find(target);
    if (!element) return;
    const std::size_t count = element->actions.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (element->actions[i] && element->actions[i]->getTag() == tag) removeActionAt(*element, i);
    }
}

void ActionManager::removeAllActions() {
    WalkGuard guard(*this);
    // Sizes are read anew on each round here, so actions appended behind the current position
    // during a stop are removed as well.
    for (std::size_t e = 0; e < _elements.size(); ++e) {
        Element* element = _elements[e];
        for (std::size_t i = 0; i < element->actions.size(); ++i) removeActionAt(*element, i);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = find(target);
    if (!element) return nullptr;
    for (Action* action : element->actions) {
        if (action && action->getTag() == tag) return action;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    if (!element) return 0;
    // Empty slots are removed actions waiting for compact, so they don't count.
    return static_cast<std::size_t>(
        std::count_if(element->actions.begin(), element->actions.end(), [](Action* a) { return a != nullptr; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t count = 0;
    for (const Element* element : _elements) count += getNumberOfRunningActionsInTarget(element->target);
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    // A node without an element isn't marked at all; actions it gets later follow the paused
    // argument of addAction.
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

void ActionManager::update(float dt) {
    WalkGuard guard(*this);
    // Targets and actions added during the pass are stepped from the next frame on: their time
    // starts now, and this frame's dt was spent before they existed.
    const std::size_t elementCount = _elements.size();
    for (std::size_t e = 0; e < elementCount; ++e) {
        // Both lists may grow during a step but don't shrink while the guard is held, so the
        // indexes stay valid. The Element itself doesn't move when _elements reallocates.
        Element* element = _elements[e];
        if (element->paused) continue;
        const std::size_t actionCount = element->actions.size();
        for (std::size_t i = 0; i < actionCount; ++i) {
            Action* action = element->actions[i];
            if (!action) continue;
            // The walk's own reference keeps the action alive for the checks after the step, even
            // if the step removed it.
            action->retain();
            action->step(dt);
            // The step may have removed the action (or every action of the target).
            if (element->actions[i] == action && action->isDone()) removeActionAt(*element, i);
            action->release();
            // The step may have paused this node; its remaining actions then wait until it is
            // resumed.
            if (element->paused) break;
        }
    }
}

void ActionManager::compact() {
    // Taken out while in use: a target's destructor may come back into the manager and compact
    // again, with a list of its own.
    std::vector<Node*> released = std::move(_released);
    released.clear();
    for (auto it = _elements.begin(); it != _elements.end();) {
        Element* element = *it;
        element->actions.erase(std::remove(element->actions.begin(), element->actions.end(), nullptr),
                               element->actions.end());
        // A node that lost its actions during the walk but gained a new one keeps its element and
        // its reference.
        if (element->actions.empty()) {
            auto entry = entryPlace(element->target);
            if (entry != _byTarget.end() && entry->target == element->target) _byTarget.erase(entry);
            released.push_back(element->target);
            element->target = nullptr;
            element->paused = false;
            // The pool takes ownership back, and the emptied action list keeps its capacity for
            // the next node.
            _spareElements.emplace_back(element);
            it = _elements.erase(it);
        } else {
            ++it;
        }
    }
    // Cleared before the releases: a removal made by a node's destructor sets it again, and that
    // call's own guard then compacts.
    _needsCompaction = false;
    // Released last: a target's destructor may come back into the manager.
    for (Node* target : released) target->release();
    released.clear();
    _released = std::move(released);
}

}  // namespace engine
