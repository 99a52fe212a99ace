#pragma once

#include <memory>
#include <mutex>
#include <ostream>
#include <string>

namespace cloud::analytics {
struct LoggedEvent;
}
namespace engine {
class EventListenerCustom;
}

// The host's --trace: a line "screen <name>" at each change of the screen on top, and a line
// "event <name> key=value ..." for each analytics event, in the order they happen.
//
// The game tells of a screen change with the engine's custom event kScreenChangedEvent, whose user
// data is the engine::Node of the new top screen (its node name is the screen's name), or null
// when no screen is left. Analytics events arrive on the SDK's logging thread, so lines are
// written under a lock.
class ScreenTrace {
public:
    static constexpr const char* kScreenChangedEvent = "screen_changed";

    explicit ScreenTrace(std::ostream& out);
    ~ScreenTrace();
    ScreenTrace(const ScreenTrace&) = delete;
    ScreenTrace& operator=(const ScreenTrace&) = delete;

    // Starts listening on the director's event dispatcher and the analytics SDK.
    void attach();
    void detach();

    void screenChanged(const std::string& name);
    void analyticsEvent(const cloud::analytics::LoggedEvent& event);
    static std::string describe(const cloud::analytics::LoggedEvent& event);

private:
    void writeLine(const std::string& line);

    struct Shared {
        std::mutex mutex;
        std::ostream* out = nullptr;  // null once detached
    };
    std::shared_ptr<Shared> _shared;
    engine::EventListenerCustom* _listener = nullptr;
};
