#include "core/EventManager.h"

#include <algorithm>

namespace crv {

void Event::attachListener(EventHandler* handler) { _listeners.push_back(handler); }

void Event::detachListener(EventHandler* handler) {
    auto found = std::find(_listeners.begin(), _listeners.end(), handler);
    if (found != _listeners.end()) _listeners.erase(found);
}

void Event::send(void* data) {
    _data = data;
    // Walk the list as it stood when the send began, but never call a handler that was detached
    // meanwhile: a handler detaches itself when it is destroyed. A handler may send this event
    // again; each nested send has a list of its own.
    if (_snapshots.size() <= _sendDepth) _snapshots.emplace_back();
    const std::size_t level = _sendDepth++;
    struct Leave {
        Event& event;
        std::size_t level;
        ~Leave() {
            event._snapshots[level].clear();
            --event._sendDepth;
        }
    } leave{*this, level};
    _snapshots[level].assign(_listeners.begin(), _listeners.end());
    // By index: a nested send may grow _snapshots and move the lists.
    for (std::size_t i = 0; i < _snapshots[level].size(); ++i) {
        EventHandler* handler = _snapshots[level][i];
        if (!handler || std::find(_listeners.begin(), _listeners.end(), handler) == _listeners.end()) continue;
        handler->handleEvent(*this);
    }
}

}  // namespace crv

EventManager::EventManager() { _events.max_load_factor(1.0f); }

bool EventManager::registerEvent(EventId id) {
    if (_events.count(id)) return false;
    _events.emplace(id, std::make_unique<crv::Event>(id));
    return true;
}

void EventManager::attachEvent(EventId id, EventHandler* handler) {
    registerEvent(id);
    _events[id]->attachListener(handler);
}

void EventManager::detachEvent(EventId id, EventHandler* handler) {
    if (crv::Event* event = getEvent(id)) event->detachListener(handler);
}

void EventManager::sendEvent(EventId id, void* data) {
    if (crv::Event* event = getEvent(id)) event->send(data);
}

crv::Event* EventManager::getEvent(EventId id) const {
    auto found = _events.find(id);
    return found == _events.end() ? nullptr : found->second.get();
}
