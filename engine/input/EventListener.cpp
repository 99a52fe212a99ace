/*
 * Builds the listener objects through createAutoreleased; the dispatcher takes its own reference
 * when one is registered.
 */
#include "engine/input/EventListener.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() { return createAutoreleased<EventListenerKeyboard>(); }

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
    return createAutoreleased<EventListenerCustom>(eventName, callback);
}

// Cannot fail. An empty callback is accepted, since the dispatcher tests onEvent before calling
// it.
bool EventListenerCustom::init(const std::string& eventName, const std::function<void(EventCustom*)>& callback) {
    _eventName = eventName;
    onEvent = callback;
    return true;
}

}  // namespace engine
