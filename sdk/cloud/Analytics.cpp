/*
 * Records analytics events and user properties in one process-wide state and mirrors each accepted
 * change as a JSON line in a log file. A logged event is built first, then stored and written
 * under the state's mutex, and finally handed to the listener with the mutex released. Recording
 * starts only after initialization. The readers return copies, so callers can hold them without
 * locking.
 */
#include "sdk/cloud/Analytics.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <mutex>

#include "engine/platform/FileUtils.h"

namespace cloud::analytics {

namespace {

struct State {
    std::mutex mutex;
    bool initialized = false;
    std::vector<LoggedEvent> events;
    std::map<std::string, std::string> properties;
    std::function<void(const LoggedEvent&)> listener;
};

State& state() {
    static State* instance = new State();  // left alive at exit, like the SDK itself
    return *instance;
}

void writeVariant(rapidjson::Writer<rapidjson::StringBuffer>& writer, const Variant& value) {
    switch (value.type()) {
        case Variant::Type::Null: writer.Null(); break;
        case Variant::Type::Int64: writer.Int64(value.int64Value()); break;
        case Variant::Type::Double: writer.Double(value.doubleValue()); break;
        case Variant::Type::Bool: writer.Bool(value.boolValue()); break;
        case Variant::Type::String:
            writer.String(value.stringValue().c_str(), static_cast<rapidjson::SizeType>(value.stringValue().size()));
            break;
    }
}

// Both callers hold the state mutex, which keeps lines whole and in the order of the changes. If
// the file cannot be opened, the line is dropped and the in-memory record stays.
void appendLine(const std::string& line) {
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + kLogFileName;
    std::ofstream file(path, std::ios::app | std::ios::binary);
    if (file) file << line << '\n';
}

// An event "level_end" with level 3 gives {"event":"level_end","params":{"level":3}}; without
// parameters, params is an empty object.
std::string eventLine(const LoggedEvent& event) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("event");
    writer.String(event.name.c_str());
    writer.Key("params");
    writer.StartObject();
    for (const auto& [name, value] : event.parameters) {
        writer.Key(name.c_str());
        writeVariant(writer, value);
    }
    writer.EndObject();
    writer.EndObject();
    return buffer.GetString();
}

std::string propertyLine(const std::string& name, const char* value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("user_property");
    writer.String(name.c_str());
    writer.Key("value");
    // Removal is logged as a JSON null, which keeps it distinct from an empty text.
    if (value) {
        writer.String(value);
    } else {
        writer.Null();
    }
    writer.EndObject();
    return buffer.GetString();
}

}  // namespace

// Names may repeat, since logging does not merge them; the first match wins.
Variant LoggedEvent::parameter(const std::string& parameterName) const {
    for (const auto& [name, value] : parameters) {
        if (name == parameterName) return value;
    }
    return {};
}

void initialize(const App&) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().initialized = true;
}

bool isInitialized() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().initialized;
}

void logEvent(const char* name) { logEvent(name, nullptr, 0); }

void logEvent(const char* name, const Parameter* parameters, std::size_t count) {
    if (!name || !*name) return;
    LoggedEvent event;
    event.name = name;
    // A null array counts as no parameters whatever the count says, and entries without a name are
    // skipped.
    for (std::size_t i = 0; parameters && i < count; ++i) {
        if (parameters[i].name) event.parameters.emplace_back(parameters[i].name, parameters[i].value);
    }
    std::function<void(const LoggedEvent&)> listener;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (!state().initialized) return;
        state().events.push_back(event);
        appendLine(eventLine(event));
        // Copied so that it can be called after the lock is gone: the mutex is not recursive, and
        // a listener that logs or reads events would otherwise lock it again on the same thread.
        listener = state().listener;
    }
    if (listener) listener(event);
}

void setUserProperty(const char* name, const char* value) {
    if (!name || !*name) return;
    std::lock_guard<std::mutex> lock(state().mutex);
    if (!state().initialized) return;
    if (value) {
        state().properties[name] = value;
    } else {
        state().properties.erase(name);
    }
    appendLine(propertyLine(name, value));
}

std::vector<LoggedEvent> loggedEvents() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().events;
}

std::map<std::string, std::string> userProperties() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().properties;
}

// Replaces the previous listener; an event already being logged on another thread may still reach
// the old one.
void setEventListener(std::function<void(const LoggedEvent&)> listener) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().listener = std::move(listener);
}

// Clears memory only; lines already in the log file remain.
void resetForTesting() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().initialized = false;
    state().events.clear();
    state().properties.clear();
    state().listener = nullptr;
}

}  // namespace cloud::analytics
