/*
 * Carries named events from the code that posts them to the callbacks registered for each name. A
 * post finds the container of its name and walks that container's map with a depth counter raised;
 * until the counter is back at zero, additions queue up and removals only set a flag. applyPending
 * then brings the map up to date.
 */
#include "core/BroadcastEvent.h"

#include <algorithm>

void BroadcastEventContainer::addListener(const BroadcastEventCallback& callback, const void* owner) {
    if (_postingDepth > 0) {
        _pendingAdditions.push_back({owner, callback});
        return;
    }
    _listeners.try_emplace(owner, Listener{callback, false});
}

void BroadcastEventContainer::removeListener(const void* owner) {
    if (_postingDepth == 0) {
        _listeners.erase(owner);
        return;
    }
    std::erase_if(_pendingAdditions, [owner](const PendingAddition& pending) { return pending.owner == owner; });
    auto found = _listeners.find(owner);
    if (found != _listeners.end() && !found->second.removed) {
        // Marked, not erased: the walk in postEvent may be standing on this entry, and the
        // callback now running may be the one stored in it.
        found->second.removed = true;
        _hasPendingRemovals = true;
    }
}

void BroadcastEventContainer::postEvent(const std::string& name, const engine::Value& payload) {
    ++_postingDepth;
    for (auto& [owner, listener] : _listeners) {
        // Tested at each step, so an owner removed by an earlier callback of this walk is skipped.
        // Calling an empty std::function would throw.
        if (listener.removed || !listener.callback) continue;
        listener.callback(name, payload);
    }
    --_postingDepth;
    // A nested post of this name only brings the depth from 2 back to 1, so the changes keep
    // waiting.
    if (_postingDepth == 0) applyPending();
}

void BroadcastEventContainer::applyPending() {
    // Erasing comes before adding: an owner that removed and re-added itself during the walk would
    // otherwise meet its old entry in try_emplace and lose the new callback.
    if (_hasPendingRemovals) {
        std::erase_if(_listeners, [](const auto& entry) { return entry.second.removed; });
        _hasPendingRemovals = false;
    }
    // The additions are moved out first: a callback copied in here may own state that posts again.
    std::vector<PendingAddition> additions;
    additions.swap(_pendingAdditions);
    for (auto& addition : additions) _listeners.try_emplace(addition.owner, Listener{std::move(addition.callback), false});
}

bool BroadcastEventContainer::hasListener(const void* owner) const {
    auto found = _listeners.find(owner);
    return found != _listeners.end() && !found->second.removed;
}

std::size_t BroadcastEventContainer::listenerCount() const {
    return static_cast<std::size_t>(
        std::count_if(_listeners.begin(), _listeners.end(), [](const auto& entry) { return !entry.second.removed; }));
}

BroadcastEvent* BroadcastEvent::getInstance() {
    // Never destroyed: listeners with static lifetime may still remove themselves at process exit.
    static BroadcastEvent* const instance = new BroadcastEvent();
    return instance;
}

void BroadcastEvent::addListener(const std::string& name, const BroadcastEventCallback& callback,
                                 const void* owner) {
    auto& container = _names[name];
    if (!container) container = std::make_unique<BroadcastEventContainer>();
    container->addListener(callback, owner);
}

void BroadcastEvent::removeListener(const void* owner) {
    // Emptied containers stay in _names, so a removal in mid-delivery cannot destroy the container
    // being walked.
    for (auto& [name, container] : _names) container->removeListener(owner);
}

void BroadcastEvent::postEvent(std::string_view name, const engine::Value& payload) {
    auto found = _names.find(name);
    if (found == _names.end()) return;
    // The stored key: it lives as long as the bus, whatever the poster's text was.
    found->second->postEvent(found->first, payload);
}

const BroadcastEventContainer* BroadcastEvent::getContainer(std::string_view name) const {
    auto found = _names.find(name);
    return found == _names.end() ? nullptr : found->second.get();
}
