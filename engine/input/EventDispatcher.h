#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace engine {

class EventListener;
class EventListenerCustom;
class Node;
class Touch;

// Delivers touches, keys and custom events to listeners, synchronously.
//
// A listener removed during a dispatch is skipped for the rest of it; a listener added during a
// dispatch first hears the next event. Listeners of paused or exited nodes are skipped.
class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (that is the scene-graph band).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    std::size_t getListenerCount() const { return _listeners.size(); }

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    void dispatchCustomEvent(EventCustom* event);

    // Touch input in design coordinates; `screenLocation` is the reported screen point.
    void handleTouchBegan(int id, const Vec2& location, const Vec2& screenLocation);
    void handleTouchMoved(int id, const Vec2& location, const Vec2& screenLocation);
    void handleTouchEnded(int id, const Vec2& location, const Vec2& screenLocation);
    void handleTouchCancelled(int id, const Vec2& location, const Vec2& screenLocation);
    // Touches currently down.
    std::size_t getActiveTouchCount() const { return _touches.size(); }

    void dispatchKeyboardEvent(EventKeyboard::KeyCode code, bool pressed);

private:
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListener>> claimers;
    };

    void registerListener(EventListener* listener);
    void unregister(EventListener* listener);
    bool isAvailable(const EventListener* listener) const;
    // Listeners of a type in delivery order.
    std::vector<RefPtr<EventListener>> sortedListeners(int type) const;
    void deliverToClaimers(int id, const Vec2& location, const Vec2& screenLocation, int code);

    std::vector<EventListener*> _listeners;  // registration order, each retained
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListeners;
    std::map<int, ActiveTouch> _touches;
    bool _enabled = true;
};

}  // namespace engine
