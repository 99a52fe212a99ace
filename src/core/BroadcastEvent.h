#pragma once

#include "engine/base/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A listener's callback: the event name and its payload.
using BroadcastEventCallback = std::function<void(const std::string& name, const engine::Value& payload)>;

// The listeners of one event name.
//
// Changes made while the name is being delivered wait until the outermost delivery of it ends, so the
// map is never changed under a running delivery (nested posts of the same name included). A removal
// takes effect for the rest of the running delivery at once, though: the owner is skipped from then
// on, because a listener removes itself in its destructor and must not be called afterwards. It also
// cancels an addition of the same owner still waiting.
class BroadcastEventContainer {
public:
    void addListener(const BroadcastEventCallback& callback, const void* owner);
    void removeListener(const void* owner);
    void postEvent(const std::string& name, const engine::Value& payload);

    bool hasListener(const void* owner) const;
    std::size_t listenerCount() const;

private:
    struct Listener {
        BroadcastEventCallback callback;
        bool removed = false;
    };
    struct PendingAddition {
        const void* owner;
        BroadcastEventCallback callback;
    };

    void applyPending();

    // Ordered by the owner's address: that is the delivery order.
    std::map<const void*, Listener> _listeners;
    std::vector<PendingAddition> _pendingAdditions;
    bool _hasPendingRemovals = false;
    int _postingDepth = 0;
};

// The string-keyed event bus: game objects, the game scene, bosses and screens notify each other
// through it without holding pointers to each other. Delivery is synchronous, inside postEvent.
// Engine thread only.
class BroadcastEvent {
public:
    // The bus of the game, created on first use and kept until the process ends.
    static BroadcastEvent* getInstance();

    BroadcastEvent() = default;
    BroadcastEvent(const BroadcastEvent&) = delete;
    BroadcastEvent& operator=(const BroadcastEvent&) = delete;

    // One callback per owner and name: a second registration of the same owner keeps the first.
    void addListener(const std::string& name, const BroadcastEventCallback& callback, const void* owner);
    // Removes the owner from every name. Listeners call it with themselves in their destructor.
    void removeListener(const void* owner);
    // Calls every callback of the name, in ascending order of the owners' addresses. Listeners receive
    // the name as it was registered; a post builds no string of its own, so objects may post every frame.
    void postEvent(std::string_view name, const engine::Value& payload = engine::Value::Null);

    // Null when nobody ever registered for the name.
    const BroadcastEventContainer* getContainer(std::string_view name) const;

private:
    // Looked up by any view of the name (std::less<>), without making a string of it.
    std::map<std::string, std::unique_ptr<BroadcastEventContainer>, std::less<>> _names;
};
