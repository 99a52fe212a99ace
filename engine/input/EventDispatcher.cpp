#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

namespace engine {

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::registerListener(EventListener* listener) {
    listener->retain();
    listener->_registered = true;
    _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->_registered) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_paused = !node->isRunning() || node->isPaused();
    _nodeListeners[node].push_back(listener);
    registerListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->_registered) return;
    if (priority == 0) {
        log::warning("EventDispatcher: fixed priority 0 is reserved; using 1");
        priority = 1;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_paused = false;
    registerListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::unregister(EventListener* listener) {
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    listener->_registered = false;
    if (Node* node = listener->_node) {
        auto found = _nodeListeners.find(node);
        if (found != _nodeListeners.end()) {
            auto& list = found->second;
            list.erase(std::remove(list.begin(), list.end(), listener), list.end());
            if (list.empty()) _nodeListeners.erase(found);
        }
        listener->_node = nullptr;
    }
    listener->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener) unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto found = _nodeListeners.find(node);
    if (found != _nodeListeners.end()) {
        std::vector<EventListener*> listeners = found->second;
        for (EventListener* listener : listeners) unregister(listener);
    }
    if (recursive) {
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    std::vector<EventListener*> listeners = _listeners;
    for (EventListener* listener : listeners) {
        if (listener->getType() == EventListener::Type::CUSTOM &&
            static_cast<EventListenerCustom*>(listener)->getEventName() == eventName) {
            unregister(listener);
        }
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> listeners = _listeners;
    for (EventListener* listener : listeners) unregister(listener);
    _touches.clear();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto found = _nodeListeners.find(node);
    if (found != _nodeListeners.end()) {
        for (EventListener* listener : found->second) listener->_paused = true;
    }
    if (recursive) {
        for (Node* child : node->getChildren()) pauseEventListenersForTarget(child, true);
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto found = _nodeListeners.find(node);
    if (found != _nodeListeners.end()) {
        for (EventListener* listener : found->second) listener->_paused = false;
    }
    if (recursive) {
        for (Node* child : node->getChildren()) resumeEventListenersForTarget(child, true);
    }
}

bool EventDispatcher::isAvailable(const EventListener* listener) const {
    if (!listener->_registered || !listener->_enabled || listener->_paused) return false;
    return !listener->_node || listener->_node->isRunning();
}

std::vector<RefPtr<EventListener>> EventDispatcher::sortedListeners(int type) const {
    std::vector<EventListener*> before, sceneGraph, after;
    for (EventListener* listener : _listeners) {
        if (static_cast<int>(listener->getType()) != type) continue;
        if (listener->_node) {
            sceneGraph.push_back(listener);
        } else if (listener->_fixedPriority < 0) {
            before.push_back(listener);
        } else {
            after.push_back(listener);
        }
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->_fixedPriority < b->_fixedPriority;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);

    if (!sceneGraph.empty()) {
        // Drawing order of the running scene; the node drawn last is asked first.
        std::unordered_map<const Node*, std::size_t> drawIndex;
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            std::size_t index = 0;
            scene->visitInDrawOrder([&](Node* node) {
                if (_nodeListeners.count(node)) drawIndex[node] = index;
                ++index;
            });
        }
        sceneGraph.erase(std::remove_if(sceneGraph.begin(), sceneGraph.end(),
                                        [&](const EventListener* l) { return !drawIndex.count(l->_node); }),
                         sceneGraph.end());
        std::stable_sort(sceneGraph.begin(), sceneGraph.end(), [&](const EventListener* a, const EventListener* b) {
            if (a->_node->getGlobalZOrder() != b->_node->getGlobalZOrder())
                return a->_node->getGlobalZOrder() > b->_node->getGlobalZOrder();
            return drawIndex[a->_node] > drawIndex[b->_node];
        });
    }

    std::vector<RefPtr<EventListener>> result;
    result.reserve(before.size() + sceneGraph.size() + after.size());
    for (auto* l : before) result.emplace_back(l);
    for (auto* l : sceneGraph) result.emplace_back(l);
    for (auto* l : after) result.emplace_back(l);
    return result;
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchCustomEvent(&event);
}

void EventDispatcher::dispatchCustomEvent(EventCustom* event) {
    if (!event || !_enabled) return;
    auto listeners = sortedListeners(static_cast<int>(EventListener::Type::CUSTOM));
    for (auto& listener : listeners) {
        auto* custom = static_cast<EventListenerCustom*>(listener.get());
        if (custom->getEventName() != event->getEventName() || !isAvailable(custom)) continue;
        event->setCurrentTarget(custom->getAssociatedNode());
        if (custom->onEvent) custom->onEvent(event);
        if (event->isStopped()) break;
    }
}

void EventDispatcher::handleTouchBegan(int id, const Vec2& location, const Vec2& screenLocation) {
    if (!_enabled) return;
    if (_touches.count(id)) handleTouchCancelled(id, location, screenLocation);

    ActiveTouch& active = _touches[id];
    active.touch = RefPtr<Touch>(new Touch());
    active.touch->release();  // the RefPtr holds the only reference
    active.touch->setTouchInfo(id, location, screenLocation);
    RefPtr<Touch> touch = active.touch;

    EventTouch event(EventTouch::EventCode::BEGAN);
    auto listeners = sortedListeners(static_cast<int>(EventListener::Type::TOUCH_ONE_BY_ONE));
    std::vector<RefPtr<EventListener>> claimers;
    for (auto& listener : listeners) {
        if (!isAvailable(listener.get())) continue;
        auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener.get());
        if (!touchListener->onTouchBegan) continue;
        event.setCurrentTarget(touchListener->getAssociatedNode());
        if (touchListener->onTouchBegan(touch.get(), &event) && touchListener->isRegistered()) {
            claimers.push_back(listener);
            if (touchListener->isSwallowTouches()) break;
        }
        if (event.isStopped()) break;
    }
    auto found = _touches.find(id);
    if (found == _touches.end() || found->second.touch != touch) return;  // ended from inside a handler
    if (claimers.empty()) {
        _touches.erase(found);
    } else {
        found->second.claimers = std::move(claimers);
    }
}

void EventDispatcher::deliverToClaimers(int id, const Vec2& location, const Vec2& screenLocation, int code) {
    auto found = _touches.find(id);
    if (found == _touches.end()) return;
    RefPtr<Touch> touch = found->second.touch;
    touch->setTouchInfo(id, location, screenLocation);
    std::vector<RefPtr<EventListener>> claimers = found->second.claimers;
    const auto eventCode = static_cast<EventTouch::EventCode>(code);
    if (eventCode != EventTouch::EventCode::MOVED) _touches.erase(found);

    EventTouch event(eventCode);
    for (auto& listener : claimers) {
        if (!isAvailable(listener.get())) continue;
        auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener.get());
        event.setCurrentTarget(touchListener->getAssociatedNode());
        switch (eventCode) {
            case EventTouch::EventCode::MOVED:
                if (touchListener->onTouchMoved) touchListener->onTouchMoved(touch.get(), &event);
                break;
            case EventTouch::EventCode::ENDED:
                if (touchListener->onTouchEnded) touchListener->onTouchEnded(touch.get(), &event);
                break;
            case EventTouch::EventCode::CANCELLED:
                if (touchListener->onTouchCancelled) touchListener->onTouchCancelled(touch.get(), &event);
                break;
            default: break;
        }
        if (event.isStopped()) break;
    }
}

void EventDispatcher::handleTouchMoved(int id, const Vec2& location, const Vec2& screenLocation) {
    if (_enabled) deliverToClaimers(id, location, screenLocation, static_cast<int>(EventTouch::EventCode::MOVED));
}

void EventDispatcher::handleTouchEnded(int id, const Vec2& location, const Vec2& screenLocation) {
    if (_enabled) deliverToClaimers(id, location, screenLocation, static_cast<int>(EventTouch::EventCode::ENDED));
}

void EventDispatcher::handleTouchCancelled(int id, const Vec2& location, const Vec2& screenLocation) {
    if (_enabled) {
        deliverToClaimers(id, location, screenLocation, static_cast<int>(EventTouch::EventCode::CANCELLED));
    }
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard::KeyCode code, bool pressed) {
    if (!_enabled) return;
    EventKeyboard event(code, pressed);
    auto listeners = sortedListeners(static_cast<int>(EventListener::Type::KEYBOARD));
    for (auto& listener : listeners) {
        if (!isAvailable(listener.get())) continue;
        auto* keyboard = static_cast<EventListenerKeyboard*>(listener.get());
        event.setCurrentTarget(keyboard->getAssociatedNode());
        const auto& handler = pressed ? keyboard->onKeyPressed : keyboard->onKeyReleased;
        if (handler) handler(code, &event);
        if (event.isStopped()) break;
    }
}

}  // namespace engine
