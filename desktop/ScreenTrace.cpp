#include "ScreenTrace.h"

#include <sstream>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Node.h"
#include "sdk/cloud/Analytics.h"

namespace {

// Names and text values may hold spaces; a value is quoted when it would not read back as one word.
std::string quotedIfNeeded(const std::string& text) {
    if (!text.empty() && text.find_first_of(" \t\n\"=") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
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

ScreenTrace::ScreenTrace(std::ostream& out) : _shared(std::make_shared<Shared>()) {
    _shared->out = &out;
}

ScreenTrace::~ScreenTrace() {
    detach();
}

void ScreenTrace::attach() {
    if (_listener) return;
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
    cloud::analytics::setEventListener({});
    if (engine::Director* director = engine::Director::getInstanceIfAlive()) {
        director->getEventDispatcher()->removeEventListener(_listener);
    }
    _listener = nullptr;
}

void ScreenTrace::screenChanged(const std::string& name) {
    writeLine("screen " + name);
}

void ScreenTrace::analyticsEvent(const cloud::analytics::LoggedEvent& event) {
    writeLine(describe(event));
}

std::string ScreenTrace::describe(const cloud::analytics::LoggedEvent& event) {
    std::string line = "event " + quotedIfNeeded(event.name);
    for (const auto& [name, value] : event.parameters)
        line += " " + quotedIfNeeded(name) + "=" + describeValue(value);
    return line;
}

void ScreenTrace::writeLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    if (_shared->out) *_shared->out << line << std::endl;
}
