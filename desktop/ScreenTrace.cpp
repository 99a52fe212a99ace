/*
 * Writes trace lines to one output stream from three sources: the engine's screen event, the
 * analytics listener and a wrapper around the host's sound system. The stream pointer, the lock
 * and the attached flag live in a Shared block. The wrapper and the analytics listener hold it
 * weakly, so either may outlive the ScreenTrace and then simply writes nothing. attach and detach
 * use _listener to tell whether the trace is on, which makes a repeated call to either harmless.
 */
#include "ScreenTrace.h"

#include <sstream>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Node.h"
#include "engine/platform/AudioBackend.h"
#include "engine/platform/FileUtils.h"
#include "sdk/cloud/Analytics.h"

namespace {

// Names and text values may hold spaces; a value is quoted when it would not read back as one word.
std::string quotedIfNeeded(const std::string& text) {
    // An empty text is quoted as well, since nothing would be left to see after the "=".
    if (!text.empty() && text.find_first_of(" \t\n\"=") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        // Inside the quotes a quote or backslash gets a backslash before it, so the closing quote
        // can be told apart: a "b" becomes "a \"b\"". A newline turns into a space to keep one
        // record on one line.
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c == '\n' ? ' ' : c;
    }
    return quoted + "\"";
}

std::string describeValue(const cloud::Variant& value) {
    switch (value.type()) {
        case cloud::Variant::Type::Null:
            return "null";
        case cloud::Variant::Type::Int64:
            return std::to_string(value.int64Value());
        case cloud::Variant::Type::Double: {
            std::ostringstream text;
            // The stream's default precision gives six significant digits: 0.1234567 is written as
            // 0.123457.
            text << value.doubleValue();
            return text.str();
        }
        case cloud::Variant::Type::Bool:
            return value.boolValue() ? "true" : "false";
        case cloud::Variant::Type::String:
            return quotedIfNeeded(value.stringValue());
    }
    return "";
}

}  // namespace

// Every call goes on to the host's own sound system; a started sound is also written down.
class ScreenTrace::SoundTrace : public engine::AudioBackend {
public:
    SoundTrace(std::shared_ptr<engine::AudioBackend> inner, std::weak_ptr<Shared> shared)
        : _inner(std::move(inner)), _shared(std::move(shared)) {}

    bool play(int audioId, const std::string& fullPath, bool loop, float volume) override {
        // The real sound system goes first, so a sound it refuses leaves no line.
        if (!_inner->play(audioId, fullPath, loop, volume)) return false;
        if (auto state = _shared.lock()) {
            const std::string& root = engine::FileUtils::getInstance().getResourceRoot();
            // A path under the resource root loses that prefix: with the root "/data/",
            // "/data/music/a.ogg" is written as music/a.ogg. Other paths are written whole.
            const bool inPack = !root.empty() && fullPath.compare(0, root.size(), root) == 0;
            const std::string line =
                "sound " + quotedIfNeeded(inPack ? fullPath.substr(root.size()) : fullPath) + (loop ? " loop" : "");
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->attached && state->out) *state->out << line << std::endl;
        }
        return true;
    }
    void stop(int audioId) override { _inner->stop(audioId); }
    void pause(int audioId) override { _inner->pause(audioId); }
    void resume(int audioId) override { _inner->resume(audioId); }
    void setVolume(int audioId, float volume) override { _inner->setVolume(audioId, volume); }
    bool preload(const std::string& fullPath) override { return _inner->preload(fullPath); }
    void uncache(const std::string& fullPath) override { _inner->uncache(fullPath); }
    void uncacheAll() override { _inner->uncacheAll(); }
    void shutdown() override { _inner->shutdown(); }

private:
    std::shared_ptr<engine::AudioBackend> _inner;
    std::weak_ptr<Shared> _shared;
};

// Only the stream's address is kept, so the stream has to outlive this object.
ScreenTrace::ScreenTrace(std::ostream& out) : _shared(std::make_shared<Shared>()) {
    _shared->out = &out;
}

// The dispatcher's listener captures this object, so it has to be removed before the object goes.
ScreenTrace::~ScreenTrace() {
    detach();
}

void ScreenTrace::attach() {
    if (_listener) return;
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        _shared->attached = true;
    }
    _listener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        kScreenChangedEvent, [this](engine::EventCustom* event) {
            const auto* screen = static_cast<const engine::Node*>(event->getUserData());
            if (screen) screenChanged(screen->getName());
        });
    // The listener may still be called once from the logging thread while detaching: it holds the
    // shared state, not this object.
    std::weak_ptr<Shared> shared = _shared;
    cloud::analytics::setEventListener([shared](const cloud::analytics::LoggedEvent& event) {
        if (auto state = shared.lock()) {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->out) *state->out << describe(event) << std::endl;
        }
    });
}

void ScreenTrace::detach() {
    if (!_listener) return;
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        _shared->attached = false;
    }
    cloud::analytics::setEventListener({});
    // The director may already be gone at this point, and then there is no dispatcher to take the
    // listener from.
    if (engine::Director* director = engine::Director::getInstanceIfAlive()) {
        director->getEventDispatcher()->removeEventListener(_listener);
    }
    _listener = nullptr;
}

std::shared_ptr<engine::AudioBackend> ScreenTrace::traceSounds(std::shared_ptr<engine::AudioBackend> inner) {
    return std::make_shared<SoundTrace>(std::move(inner), _shared);
}

void ScreenTrace::screenChanged(const std::string& name) {
    writeLine("screen " + name);
}

void ScreenTrace::analyticsEvent(const cloud::analytics::LoggedEvent& event) {
    writeLine(describe(event));
}

// Gives, for example, event level_end level=3 won=true, with the parameters in the order of their
// container.
std::string ScreenTrace::describe(const cloud::analytics::LoggedEvent& event) {
    std::string line = "event " + quotedIfNeeded(event.name);
    for (const auto& [name, value] : event.parameters)
        line += " " + quotedIfNeeded(name) + "=" + describeValue(value);
    return line;
}

// Takes the lock itself, so a caller must not hold it already: std::mutex cannot be locked twice
// by one thread.
void ScreenTrace::writeLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    if (_shared->out) *_shared->out << line << std::endl;
}
