#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sdk/cloud/Variant.h"

namespace cloud {
class App;
}

namespace cloud::analytics {

// One event parameter. The name is not copied: it must stay valid until the call that takes the
// parameter list returns.
struct Parameter {
    Parameter(const char* parameterName, Variant parameterValue)
        : name(parameterName), value(std::move(parameterValue)) {}
    const char* name;
    Variant value;
};

// An event as the SDK received it, parameters in the order given.
struct LoggedEvent {
    std::string name;
    std::vector<std::pair<std::string, Variant>> parameters;

    // The parameter of that name; a null variant when absent.
    Variant parameter(const std::string& parameterName) const;
};

// The events and user properties are kept in memory and appended, one JSON object a line, to
// "analytics_events.log" in the writable folder. Before `initialize` everything is dropped.
constexpr const char* kLogFileName = "analytics_events.log";

void initialize(const App& app);
bool isInitialized();

void logEvent(const char* name);
void logEvent(const char* name, const Parameter* parameters, std::size_t count);
inline void logEvent(const char* name, const std::vector<Parameter>& parameters) {
    logEvent(name, parameters.data(), parameters.size());
}
// A null value removes the property.
void setUserProperty(const char* name, const char* value);

// ---- what was recorded
std::vector<LoggedEvent> loggedEvents();
std::map<std::string, std::string> userProperties();
// Called with every event logged, on the logging thread (the desktop host's trace).
void setEventListener(std::function<void(const LoggedEvent&)> listener);

void resetForTesting();

}  // namespace cloud::analytics
