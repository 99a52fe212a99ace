/*
 * Answers typed configuration lookups from two maps: values read from a JSON file, and defaults
 * registered by the program. Each getter goes through the same lookup, which prefers the file's
 * value, then converts the result to the requested type and reports source and success through an
 * optional info struct. A fetch parses the file on the SDK thread into a separate map and moves it
 * in under the mutex, so a lookup sees either the old set or the new one. Getting the instance for
 * the first time loads the file directly.
 */
#include "sdk/cloud/RemoteConfig.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstdlib>

#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonReader.h"
#include "sdk/cloud/App.h"
#include "sdk/cloud/SdkThread.h"

namespace cloud::remote_config {

namespace {

RemoteConfig*& sharedInstance() {
    static RemoteConfig* instance = nullptr;
    return instance;
}

std::string lowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return text;
}

// Texts read as booleans the way the service documents them.
bool textToBool(const std::string& text, bool& ok) {
    const std::string lower = lowercase(text);
    if (lower == "1" || lower == "true" || lower == "t" || lower == "yes" || lower == "y" || lower == "on") {
        ok = true;
        return true;
    }
    if (lower == "0" || lower == "false" || lower == "f" || lower == "no" || lower == "n" || lower == "off" ||
        lower.empty()) {
        ok = true;
        return false;
    }
    // Unrecognized text such as "maybe" reads as false and is reported as a failed conversion,
    // unlike "off".
    ok = false;
    return false;
}

std::string variantToText(const Variant& value) {
    switch (value.type()) {
        case Variant::Type::Null: return "";
        case Variant::Type::Int64: return std::to_string(value.int64Value());
        // The JSON writer gives a short form that reads back as the same number: 0.5 becomes
        // "0.5", where std::to_string would give "0.500000".
        case Variant::Type::Double: {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            writer.Double(value.doubleValue());
            return buffer.GetString();
        }
        case Variant::Type::Bool: return value.boolValue() ? "true" : "false";
        case Variant::Type::String: return value.stringValue();
    }
    return "";
}

Variant jsonToVariant(const rapidjson::Value& json) {
    if (json.IsBool()) return Variant(json.GetBool());
    // Tested before IsNumber, which is also true for integers: 3 stays an integer, while 3.5 or an
    // integer beyond the signed 64-bit range becomes a double.
    if (json.IsInt64()) return Variant(json.GetInt64());
    if (json.IsNumber()) return Variant(json.GetDouble());
    if (json.IsString()) return Variant(std::string(json.GetString(), json.GetStringLength()));
    // Null, arrays and objects end up here as text, so [1,2] is kept as "[1,2]".
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    json.Accept(writer);
    return Variant(std::string(buffer.GetString()));
}

void fill(ValueInfo* info, ValueSource source, bool converted) {
    if (!info) return;
    info->source = source;
    info->conversionSuccessful = converted;
}

}  // namespace

RemoteConfig* RemoteConfig::getInstance(App* app) {
    if (!app || !App::getServiceAvailability().remoteConfig) return nullptr;
    RemoteConfig*& instance = sharedInstance();
    if (!instance) instance = new RemoteConfig();  // never freed: the game keeps the pointer
    std::lock_guard<std::mutex> lock(instance->_mutex);
    if (!instance->_loaded) {
        // Set even if the read fails, so a missing file is not tried again here; a later fetch can
        // still load it.
        instance->_loaded = true;
        instance->readFetchFile(instance->_active);
    }
    return instance;
}

bool RemoteConfig::readFetchFile(std::unordered_map<std::string, Variant>& values) const {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string path = files.getWritablePath() + kFetchFileName;
    if (!files.isFileExist(path)) return false;
    rapidjson::Document document;
    if (!engine::json::parse(files.getStringFromFile(path), document) || !document.IsObject()) return false;
    // Cleared only once the document has parsed, so a failed read leaves the caller's map
    // untouched.
    values.clear();
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it) {
        values[std::string(it->name.GetString(), it->name.GetStringLength())] = jsonToVariant(it->value);
    }
    return true;
}

void RemoteConfig::setDefaults(const ConfigKeyValueVariant* defaults, std::size_t count) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (std::size_t i = 0; defaults && i < count; ++i) {
        if (defaults[i].key) _defaults[defaults[i].key] = defaults[i].value;
    }
}

void RemoteConfig::fetchAndActivate(std::function<void(bool)> completion) {
    // The captured pointer is still valid when the work runs because the instance is never freed.
    sdkThread().post([this, completion = std::move(completion)] {
        std::unordered_map<std::string, Variant> fetched;
        const bool ok = readFetchFile(fetched);
        if (ok) {
            std::lock_guard<std::mutex> lock(_mutex);
            _active = std::move(fetched);
        }
        // The lock's scope has ended, so the completion may call the getters, which take the same
        // mutex.
        if (completion) completion(ok);
    });
}

Variant RemoteConfig::lookup(const char* key, ValueSource& source) const {
    source = ValueSource::Static;
    if (!key) return {};
    std::lock_guard<std::mutex> lock(_mutex);
    // Values are returned as copies because a fetch may replace the map as soon as the lock is
    // released.
    if (auto it = _active.find(key); it != _active.end()) {
        source = ValueSource::Remote;
        return it->second;
    }
    if (auto it = _defaults.find(key); it != _defaults.end()) {
        source = ValueSource::Default;
        return it->second;
    }
    return {};
}

bool RemoteConfig::getBoolean(const char* key, ValueInfo* info) const {
    ValueSource source;
    const Variant value = lookup(key, source);
    bool ok = true;
    bool result = false;
    switch (value.type()) {
        // A missing key gives false with conversionSuccessful true; only the Static source tells
        // it from a stored value.
        case Variant::Type::Null: break;
        case Variant::Type::Int64: result = value.int64Value() != 0; break;
        case Variant::Type::Double: result = value.doubleValue() != 0.0; break;
        case Variant::Type::Bool: result = value.boolValue(); break;
        case Variant::Type::String: result = textToBool(value.stringValue(), ok); break;
    }
    fill(info, source, ok);
    return result;
}

std::int64_t RemoteConfig::getLong(const char* key, ValueInfo* info) const {
    ValueSource source;
    const Variant value = lookup(key, source);
    bool ok = true;
    std::int64_t result = 0;
    switch (value.type()) {
        case Variant::Type::Null: break;
        case Variant::Type::Int64: result = value.int64Value(); break;
        case Variant::Type::Double: {
            // Truncated toward zero; a number no 64-bit integer holds is not a long, like text
            // that is no number.
            const double number = value.doubleValue();
            // The upper bound is exclusive: 2^63 itself does not fit, and the largest long is not
            // exact as a double. NaN fails both comparisons.
            ok = number >= -9223372036854775808.0 && number < 9223372036854775808.0;
            result = ok ? static_cast<std::int64_t>(number) : 0;
            break;
        }
        case Variant::Type::Bool: result = value.boolValue() ? 1 : 0; break;
        case Variant::Type::String: {
            const std::string& text = value.stringValue();
            char* end = nullptr;
            // strtoll sets errno on overflow but does not clear it on success, so an old value
            // would look like a failure.
            errno = 0;
            const long long parsed = std::strtoll(text.c_str(), &end, 10);
            // The whole text must be consumed: "12" gives 12, while "12.5" stops at the point and
            // gives 0 with a failed conversion.
            ok = !text.empty() && end && *end == '\0' && errno == 0;
            result = ok ? parsed : 0;
            break;
        }
    }
    fill(info, source, ok);
    return result;
}

double RemoteConfig::getDouble(const char* key, ValueInfo* info) const {
    ValueSource source;
    const Variant value = lookup(key, source);
    bool ok = true;
    double result = 0.0;
    switch (value.type()) {
        case Variant::Type::Null: break;
        case Variant::Type::Int64: result = double(value.int64Value()); break;
        case Variant::Type::Double: result = value.doubleValue(); break;
        case Variant::Type::Bool: result = value.boolValue() ? 1.0 : 0.0; break;
        case Variant::Type::String: {
            const std::string& text = value.stringValue();
            char* end = nullptr;
            const double parsed = std::strtod(text.c_str(), &end);
            // Unlike in getLong, text with a fraction or exponent is accepted: "1.5e2" gives 150,
            // while "1.5x" fails and gives 0.
            ok = !text.empty() && end && *end == '\0';
            result = ok ? parsed : 0.0;
            break;
        }
    }
    fill(info, source, ok);
    return result;
}

std::string RemoteConfig::getString(const char* key, ValueInfo* info) const {
    ValueSource source;
    const Variant value = lookup(key, source);
    // Text can be made from each variant type, so this reports success even for a missing key.
    fill(info, source, true);
    return variantToText(value);
}

void RemoteConfig::resetForTesting() {
    std::lock_guard<std::mutex> lock(_mutex);
    _defaults.clear();
    _active.clear();
    // Makes the next getInstance read the file again.
    _loaded = false;
}

void resetForTesting() {
    if (RemoteConfig* instance = sharedInstance()) instance->resetForTesting();
}

}  // namespace cloud::remote_config
