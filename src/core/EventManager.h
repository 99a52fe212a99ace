#pragma once

#include "app/Singleton.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The numbered events of the id-keyed bus: the on-screen control commands.
enum class EventId : std::int32_t {
    MOVE_RIGHT = 0,
    MOVE_LEFT = 1,
    STOP_MOVE = 2,
    JUMP = 3,
    DASH = 4,
    ATTACK = 5,
    INVISIBLE = 6,
    TIME_STOP = 7,
    THROW_BOMB = 8,
};

namespace crv {
class Event;
}

// Receives the events it is attached to. Not owned by the bus.
class EventHandler {
public:
    virtual ~EventHandler() = default;
    virtual void handleEvent(crv::Event& event) = 0;
};

namespace crv {

// One numbered event and its handlers, in attach order (a handler attached twice is called twice).
class Event {
public:
    explicit Event(EventId id) : _id(id) {}

    EventId getId() const { return _id; }
    // The pointer given to the last send; stays until the next one.
    void* getData() const { return _data; }
    const std::vector<EventHandler*>& getListeners() const { return _listeners; }

    void attachListener(EventHandler* handler);
    // Removes the first occurrence; nothing when the handler is not attached.
    void detachListener(EventHandler* handler);
    void send(void* data);

private:
    EventId _id;
    std::vector<EventHandler*> _listeners;
    void* _data = nullptr;
    // The handlers each running send began with, outermost send first. Kept with their capacity
    // between sends: the controls send a command on every touch, and a send allocates nothing.
    std::vector<std::vector<EventHandler*>> _snapshots;
    std::size_t _sendDepth = 0;
};

}  // namespace crv

// The id-keyed event bus. Engine thread only.
class EventManager : public Singleton<EventManager> {
public:
    EventManager();
    ~EventManager() override = default;

    // False when the id is registered already.
    bool registerEvent(EventId id);
    // Registers the id first when needed.
    void attachEvent(EventId id, EventHandler* handler);
    // The three below ignore an id that was never registered.
    void detachEvent(EventId id, EventHandler* handler);
    void sendEvent(EventId id, void* data = nullptr);
    // Null when the id was never registered.
    crv::Event* getEvent(EventId id) const;

private:
    std::unordered_map<EventId, std::unique_ptr<crv::Event>> _events;
};
