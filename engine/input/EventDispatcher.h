#pragma once

#include <cstddef>
#include <deque>
#include <functional>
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
// dispatch first hears the next event. Listeners of paused or exited nodes are skipped, each
// checked when its turn comes: a listener that an earlier one resumes during the dispatch hears
// the same event.
//
// Dispatching allocates nothing once the lists it reuses have grown to the scene's size.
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
    std::size_t getActiveTouchCount() const;

    void dispatchKeyboardEvent(EventKeyboard::KeyCode code, bool pressed);

private:
    // A finger that is down, or a free slot kept for the next one (with its touch object, when
    // nothing else holds it).
    struct ActiveTouch {
        int id = 0;
        bool down = false;
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListener>> claimers;
    };
    struct SortEntry {
        EventListener* listener;
        float globalZ;
        std::size_t primary;    // fixed priority, or the node's place in the drawing order
        std::size_t secondary;  // registration order
    };
    // What one dispatch works with. A handler may dispatch again (a click that posts a custom
    // event), so there is one set per nesting level.
    struct DispatchLists {
        std::vector<SortEntry> sorting;
        std::vector<RefPtr<EventListener>> order;
        std::vector<RefPtr<EventListener>> claimers;
    };
    class ScopedLists;

    void registerListener(EventListener* listener);
    void unregister(EventListener* listener);
    bool isAvailable(const EventListener* listener) const;
    // Fills `lists.order` with the listeners of a type in delivery order.
    void sortListeners(EventListener::Type type, DispatchLists& lists) const;
    void collectInDrawOrder(Node* node, EventListener::Type type, std::size_t& drawIndex,
                            std::vector<SortEntry>& out) const;
    void deliverToClaimers(int id, const Vec2& location, const Vec2& screenLocation, int code);
    ActiveTouch* findTouch(int id);
    ActiveTouch& takeFreeTouchSlot();
    static void freeTouchSlot(ActiveTouch& slot);

    std::vector<EventListener*> _listeners;  // registration order, each retained
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListeners;
    std::vector<ActiveTouch> _touches;
    std::deque<DispatchLists> _dispatchLists;  // a deque: deeper levels never move the ones in use
    std::size_t _dispatchDepth = 0;
    bool _enabled = true;
};

}  // namespace engine
