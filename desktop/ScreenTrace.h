#pragma once

#include <memory>
#include <mutex>
#include <ostream>
#include <string>

namespace cloud::analytics {
struct LoggedEvent;
}
namespace engine {
class AudioBackend;
class EventListenerCustom;
}

// The host's --trace: a line "screen <name>" at each change of the screen on top, a line
// "event <name> key=value ..." for each analytics event, and a line "sound <file>" (followed by
// " loop" for a looping one) for each sound or music started, in the order they happen.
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

    // A sound system that passes every call on to `inner` and, while attached, writes the line of
    // each sound it starts, the file named from the content pack's root as the game names it.
    std::shared_ptr<engine::AudioBackend> traceSounds(std::shared_ptr<engine::AudioBackend> inner);

    void screenChanged(const std::string& name);
    void analyticsEvent(const cloud::analytics::LoggedEvent& event);
    static std::string describe(const cloud::analytics::LoggedEvent& event);

private:
    class SoundTrace;
    void writeLine(const std::string& line);

    struct Shared {
        std::mutex mutex;
        std::ostream* out = nullptr;
        bool attached = false;  // sounds are written only between attach and detach
    };
    std::shared_ptr<Shared> _shared;
    engine::EventListenerCustom* _listener = nullptr;
};
