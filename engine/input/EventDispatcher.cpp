/*
 * Registers listeners and routes touches, keys and custom events to them in priority order. A
 * dispatch borrows the lists of its nesting level, sorts the listeners of one type into them, and
 * checks each listener again just before calling it, because earlier handlers may have changed its
 * state. A beginning touch makes such a sorted pass; the listeners that claim it are stored in the
 * touch's slot, and its moves, end or cancel go straight to them without sorting. _listeners owns
 * a reference to each listener while _nodeListeners only indexes the scene-graph ones by node, so
 * both must change together.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

namespace engine {

// Gives back the reference held on each listener; one that is still held elsewhere lives on,
// marked as unregistered.
EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// Takes the dispatcher's one reference, which unregister gives back. Both add methods turn away a
// registered listener first, so none is in _listeners twice.
void EventDispatcher::registerListener(EventListener* listener) {
    listener->retain();
    listener->_registered = true;
    _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->_registered) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    // A listener added before its node runs starts paused and stays so until
    // resumeEventListenersForTarget reaches that node.
    listener->_paused = !node->isRunning() || node->isPaused();
    _nodeListeners[node].push_back(listener);
    registerListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->_registered) return;
    // sortListeners splits the fixed listeners at the first priority above 0, so a 0 would land in
    // front of the scene graph with the negative ones.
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
    // Priority 1 puts the callback after the scene-graph listeners. The registration holds the
    // reference; the returned pointer serves to remove the listener later.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::unregister(EventListener* listener) {
    // The pointer is only compared until it is found, so removing a listener that is not
    // registered does nothing.
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    // A running dispatch may still hold this listener in its lists; the cleared flag makes
    // isAvailable skip it there.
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
    // This may destroy the listener, so it has to be the last use of the pointer.
    listener->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener) unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto found = _nodeListeners.find(node);
    if (found != _nodeListeners.end()) {
        // Works on a copy, because unregister erases from this list and drops the whole map entry
        // along with the last listener.
        std::vector<EventListener*> listeners = found->second;
        for (EventListener* listener : listeners) unregister(listener);
    }
    if (recursive) {
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    // Copied because unregister shrinks _listeners, which would invalidate a direct iteration.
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
    // Fingers still down are forgotten without a cancel; later moves or ends for their ids find no
    // slot and do nothing.
    for (ActiveTouch& slot : _touches) freeTouchSlot(slot);
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto found = _nodeListeners.find(node);
    if (found != _nodeListeners.end()) {
        // Marks only the listeners registered now; one added later takes its paused state from the
        // node.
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
        // Clears the flag even if the node is not running; isAvailable tests that separately, so
        // nothing is delivered until it runs.
        for (EventListener* listener : found->second) listener->_paused = false;
    }
    if (recursive) {
        for (Node* child : node->getChildren()) resumeEventListenersForTarget(child, true);
    }
}

bool EventDispatcher::isAvailable(const EventListener* listener) const {
    if (!listener->_registered || !listener->_enabled || listener->_paused) return false;
    // A fixed-priority listener has no node, so its own flags decide alone.
    return !listener->_node || listener->_node->isRunning();
}

// The lists of the current nesting level, emptied (capacity kept) when the dispatch ends.
class EventDispatcher::ScopedLists {
public:
    explicit ScopedLists(EventDispatcher& dispatcher) : _dispatcher(dispatcher) {
        // _dispatchDepth is the number of levels in use. The first dispatch runs at depth 0 and
        // creates set 0, a dispatch made by one of its handlers creates set 1, and later
        // dispatches at those depths reuse both.
        if (_dispatcher._dispatchLists.size() <= _dispatcher._dispatchDepth) _dispatcher._dispatchLists.emplace_back();
        _lists = &_dispatcher._dispatchLists[_dispatcher._dispatchDepth++];
    }
    ~ScopedLists() {
        _lists->sorting.clear();
        _lists->order.clear();
        _lists->claimers.clear();
        // Lowered only after the lists are cleared: dropping the references can destroy listeners,
        // and a dispatch started from there must get a deeper set than this one.
        --_dispatcher._dispatchDepth;
    }
    ScopedLists(const ScopedLists&) = delete;
    ScopedLists& operator=(const ScopedLists&) = delete;
    DispatchLists& operator*() const { return *_lists; }
    DispatchLists* operator->() const { return _lists; }

private:
    EventDispatcher& _dispatcher;
    DispatchLists* _lists;
};

// Fixed priorities below zero, then scene-graph listeners (the node drawn last first: higher
// global z, then later in the drawing order; one node's listeners in the order they came), then
// fixed priorities above zero; equal priorities in the order they came.
void EventDispatcher::sortListeners(EventListener::Type type, DispatchLists& lists) const {
    std::vector<SortEntry>& entries = lists.sorting;
    entries.clear();
    bool anySceneGraph = false;
    for (std::size_t i = 0; i < _listeners.size(); ++i) {
        EventListener* listener = _listeners[i];
        if (listener->getType() != type) continue;
        if (listener->_node) {
            anySceneGraph = true;
        } else {
            // The comparison reads the priority from the listener, so primary stays 0 here. The
            // index i settles ties, since std::sort does not keep equal elements in order.
            entries.push_back({listener, 0.0f, 0, i});
        }
    }
    const auto byPriority = [](const SortEntry& a, const SortEntry& b) {
        const int pa = a.listener->_fixedPriority, pb = b.listener->_fixedPriority;
        return pa != pb ? pa < pb : a.secondary < b.secondary;
    };
    std::sort(entries.begin(), entries.end(), byPriority);
    const auto firstAfter = std::find_if(entries.begin(), entries.end(),
                                         [](const SortEntry& e) { return e.listener->_fixedPriority > 0; });
    // Fixed priorities 5, -1 and 1 sort to -1, 1, 5, giving before = 1 and fixedCount = 3. Two
    // scene-graph entries then take places 3 and 4, and the delivery order becomes -1, the two
    // scene-graph listeners, 1, 5.
    const std::size_t before = static_cast<std::size_t>(firstAfter - entries.begin());
    const std::size_t fixedCount = entries.size();

    if (anySceneGraph) {
        // With no running scene, scene-graph listeners are left out, as are those on nodes that
        // the walk from the scene does not reach.
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            std::size_t drawIndex = 0;
            collectInDrawOrder(scene, type, drawIndex, entries);
        }
        // Sorts only the tail, so the indices of the fixed part stay valid. At equal global z, a
        // node with drawing index 5 comes before one with index 2.
        std::sort(entries.begin() + static_cast<std::ptrdiff_t>(fixedCount), entries.end(),
                  [](const SortEntry& a, const SortEntry& b) {
                      if (a.globalZ != b.globalZ) return a.globalZ > b.globalZ;
                      if (a.primary != b.primary) return a.primary > b.primary;
                      return a.secondary < b.secondary;
                  });
    }

    std::vector<RefPtr<EventListener>>& order = lists.order;
    order.clear();
    order.reserve(entries.size());
    // The order list holds references, so a listener that a handler removes stays alive until the
    // dispatch ends.
    for (std::size_t i = 0; i < before; ++i) order.emplace_back(entries[i].listener);
    for (std::size_t i = fixedCount; i < entries.size(); ++i) order.emplace_back(entries[i].listener);
    for (std::size_t i = before; i < fixedCount; ++i) order.emplace_back(entries[i].listener);
}

void EventDispatcher::collectInDrawOrder(Node* node, EventListener::Type type, std::size_t& drawIndex,
                                         std::vector<SortEntry>& out) const {
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Children with a negative local z are drawn before their parent. The loop stops at the first
    // other child, so it relies on the children being sorted by local z. With children at -1 and
    // 0, the first gets index 0, the node 1 and the second 2.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        collectInDrawOrder(children[i], type, drawIndex, out);
    }
    // Counted for nodes without listeners too; only the relative order matters.
    const std::size_t index = drawIndex++;
    auto found = _nodeListeners.find(node);
    if (found != _nodeListeners.end()) {
        std::size_t place = 0;
        for (EventListener* listener : found->second) {
            if (listener->getType() == type) out.push_back({listener, node->getGlobalZOrder(), index, place++});
        }
    }
    for (; i < children.size(); ++i) collectInDrawOrder(children[i], type, drawIndex, out);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives on the stack, so handlers must not keep the pointer after the dispatch.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchCustomEvent(&event);
}

void EventDispatcher::dispatchCustomEvent(EventCustom* event) {
    if (!event || !_enabled) return;
    ScopedLists lists(*this);
    sortListeners(EventListener::Type::CUSTOM, *lists);
    for (auto& listener : lists->order) {
        auto* custom = static_cast<EventListenerCustom*>(listener.get());
        // The list holds custom listeners of all names; the name is matched only here.
        if (custom->getEventName() != event->getEventName() || !isAvailable(custom)) continue;
        event->setCurrentTarget(custom->getAssociatedNode());
        if (custom->onEvent) custom->onEvent(event);
        if (event->isStopped()) break;
    }
}

// ---- touches

std::size_t EventDispatcher::getActiveTouchCount() const {
    // Freed slots stay in _touches for reuse, so its size is not the number of fingers down.
    return static_cast<std::size_t>(
        std::count_if(_touches.begin(), _touches.end(), [](const ActiveTouch& slot) { return slot.down; }));
}

EventDispatcher::ActiveTouch* EventDispatcher::findTouch(int id) {
    for (ActiveTouch& slot : _touches) {
        // A freed slot keeps its old id, so the id alone proves nothing. The returned pointer is
        // valid only until _touches grows.
        if (slot.down && slot.id == id) return &slot;
    }
    return nullptr;
}

EventDispatcher::ActiveTouch& EventDispatcher::takeFreeTouchSlot() {
    auto free = std::find_if(_touches.begin(), _touches.end(), [](const ActiveTouch& slot) { return !slot.down; });
    ActiveTouch& slot = free != _touches.end() ? *free : _touches.emplace_back();
    // A touch object that a handler still holds belongs to that handler's finger.
    if (!slot.touch || slot.touch->getReferenceCount() > 1) {
        slot.touch = RefPtr<Touch>(new Touch());
        slot.touch->release();  // the RefPtr holds the only reference
    } else {
        // Without this the new finger's first report would give a delta from the last finger's
        // position.
        slot.touch->restart();
    }
    return slot;
}

void EventDispatcher::freeTouchSlot(ActiveTouch& slot) {
    slot.down = false;
    // Also drops the references to the claimers, so a free slot keeps no listener alive.
    slot.claimers.clear();
}

void EventDispatcher::handleTouchBegan(int id, const Vec2& location, const Vec2& screenLocation) {
    if (!_enabled) return;
    // A finger whose end was never delivered, for example one lifted while dispatching was
    // disabled, is still down here. Cancelling it first tells its claimers and leaves one slot per
    // id.
    if (findTouch(id)) handleTouchCancelled(id, location, screenLocation);

    ActiveTouch& slot = takeFreeTouchSlot();
    slot.id = id;
    slot.down = true;
    slot.touch->setTouchInfo(id, location, screenLocation);
    // Keeps the touch alive if a handler ends it, and identifies this finger after the loop. The
    // slot reference must not be used once handlers run, because a nested began may grow _touches.
    RefPtr<Touch> touch = slot.touch;

    ScopedLists lists(*this);
    sortListeners(EventListener::Type::TOUCH_ONE_BY_ONE, *lists);
    std::vector<RefPtr<EventListener>>& claimers = lists->claimers;
    EventTouch event(EventTouch::EventCode::BEGAN);
    for (auto& listener : lists->order) {
        if (!isAvailable(listener.get())) continue;
        auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener.get());
        if (!touchListener->onTouchBegan) continue;
        event.setCurrentTarget(touchListener->getAssociatedNode());
        // A listener that removed itself inside its handler makes no claim, even if it returned
        // true.
        if (touchListener->onTouchBegan(touch.get(), &event) && touchListener->isRegistered()) {
            claimers.push_back(listener);
            // If A claims without swallowing and B claims and swallows, the claimers are A and B,
            // and a later C is never asked.
            if (touchListener->isSwallowTouches()) break;
        }
        if (event.isStopped()) break;
    }
    // Handlers may have ended this touch (or started others, moving the slots).
    ActiveTouch* active = findTouch(id);
    // The comparison catches an id that was ended and begun again inside a handler: the slot then
    // belongs to the newer touch.
    if (!active || active->touch != touch) return;
    if (claimers.empty()) {
        // An unclaimed touch is no longer tracked, so its moves and end are ignored.
        freeTouchSlot(*active);
    } else {
        active->claimers.assign(claimers.begin(), claimers.end());
    }
}

void EventDispatcher::deliverToClaimers(int id, const Vec2& location, const Vec2& screenLocation, int code) {
    ActiveTouch* active = findTouch(id);
    if (!active) return;
    RefPtr<Touch> touch = active->touch;
    touch->setTouchInfo(id, location, screenLocation);
    ScopedLists lists(*this);
    std::vector<RefPtr<EventListener>>& claimers = lists->claimers;
    // Copied before the slot is freed, since freeing clears the claimers, and because handlers may
    // change or move the slot.
    claimers.assign(active->claimers.begin(), active->claimers.end());
    const auto eventCode = static_cast<EventTouch::EventCode>(code);
    // Freed before the handlers run, so they no longer see this finger counted and may begin a
    // touch with the same id.
    if (eventCode != EventTouch::EventCode::MOVED) freeTouchSlot(*active);

    EventTouch event(eventCode);
    for (auto& listener : claimers) {
        // A claimer that is paused or disabled at this moment misses the event but keeps its claim
        // for later moves.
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
    ScopedLists lists(*this);
    sortListeners(EventListener::Type::KEYBOARD, *lists);
    for (auto& listener : lists->order) {
        if (!isAvailable(listener.get())) continue;
        auto* keyboard = static_cast<EventListenerKeyboard*>(listener.get());
        event.setCurrentTarget(keyboard->getAssociatedNode());
        // One listener serves both directions; a missing handler is passed over and the next
        // listener still gets the key.
        const auto& handler = pressed ? keyboard->onKeyPressed : keyboard->onKeyReleased;
        if (handler) handler(code, &event);
        if (event.isStopped()) break;
    }
}

}  // namespace engine
