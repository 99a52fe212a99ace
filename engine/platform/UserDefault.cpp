/*
 * Keeps the settings in an in-memory map that mirrors one JSON object on disk. The first
 * getInstance builds the store and loads the file; after that the getters answer from the map
 * alone, while a set, or a delete that removes something, rewrites the whole file. One mutex
 * guards the creation and destruction of the instance, another the map. find and save take no lock
 * themselves, so whoever calls them must already hold _mutex.
 */
#include "engine/platform/UserDefault.h"

#include <cmath>
#include <memory>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}
std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}
}  // namespace

UserDefault& UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) {
        // Loading happens under the instance lock, so no other thread can be handed a store that
        // is still filling. load needs no _mutex for the same reason.
        slot.reset(new UserDefault());
        slot->load();
    }
    return *slot;
}

// A reference obtained earlier from getInstance is dead after this; callers must ask again.
void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    instanceSlot().reset();
}

UserDefault::UserDefault() : _filePath(FileUtils::getInstance().getWritablePath() + kFileName) {}

void UserDefault::load() {
    const FileUtils& files = FileUtils::getInstance();
    // Without a file the map stays empty and the getters give their defaults; the first set
    // creates the file.
    if (!files.isFileExist(_filePath)) return;
    const std::string text = files.getStringFromFile(_filePath);
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) {
        // Keep the unreadable file for inspection rather than overwriting it with an empty store.
        const std::string aside = _filePath + ".corrupt";
        files.renameFile(_filePath, aside);
        log::warning("UserDefault: the settings file could not be read; it was moved aside");
        return;
    }
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it) {
        // Name and text are copied with their lengths, because a JSON string may contain a NUL
        // that would cut a plain C string short.
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        const auto& v = it->value;
        if (v.IsBool()) {
            _values[key] = Value(v.GetBool());
        } else if (v.IsInt()) {
            // The integer test has to come before the general one, since IsNumber is true for
            // integers too. A whole number outside the range of int, such as 3000000000, falls
            // through and is kept as a double. Nulls, arrays and objects match no branch and are
            // not loaded.
            _values[key] = Value(v.GetInt());
        } else if (v.IsNumber()) {
            _values[key] = Value(v.GetDouble());
        } else if (v.IsString()) {
            _values[key] = Value(std::string(v.GetString(), v.GetStringLength()));
        }
    }
}

// Serialises the complete map, not just the entry that changed. A failed write is logged and not
// reported to the caller; the map keeps the new value.
void UserDefault::save() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : _values) {
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        switch (value.getType()) {
            case Value::Type::BOOLEAN: writer.Bool(value.asBool()); break;
            case Value::Type::INTEGER: writer.Int(value.asInt()); break;
            case Value::Type::FLOAT:
            case Value::Type::DOUBLE: {
                const double d = value.asDouble();
                // By default the writer refuses a non-finite double, which would leave the key
                // without a value and make the whole file invalid JSON.
                if (std::isfinite(d)) {
                    writer.Double(d);
                } else {
                    // JSON has no infinity or NaN; as text they read back through atof.
                    const char* text = std::isnan(d) ? "nan" : d > 0 ? "inf" : "-inf";
                    writer.String(text);
                }
                break;
            }
            // Types without a case of their own are written as their text, so they load back as
            // strings.
            default: {
                const std::string text = value.asString();
                writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
            }
        }
    }
    writer.EndObject();
    if (!FileUtils::getInstance().writeStringToFile(std::string(buffer.GetString(), buffer.GetSize()), _filePath)) {
        log::error("UserDefault: the settings file could not be written");
    }
}

// The pointer leads into the map, so it must be used before the lock is released; a later set or
// delete could change or free the entry.
const Value* UserDefault::find(const std::string& key) const {
    auto found = _values.find(key);
    return found == _values.end() ? nullptr : &found->second;
}

// The lock covers both the change and the write, so files reach the disk in the same order as the
// changes. The file is rewritten even when the value is the same as before.
void UserDefault::set(const std::string& key, Value value) {
    std::lock_guard<std::mutex> lock(_mutex);
    _values[key] = std::move(value);
    save();
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    const Value* v = find(key);
    // The default stands in for a missing key; a stored value of another type is converted
    // instead.
    return v ? v->asBool() : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    const Value* v = find(key);
    return v ? v->asInt() : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    const Value* v = find(key);
    return v ? v->asFloat() : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    const Value* v = find(key);
    return v ? v->asDouble() : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    const Value* v = find(key);
    // The text is returned as a copy, so it stays valid once the lock is gone.
    return v ? v->asString() : defaultValue;
}

bool UserDefault::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(_mutex);
    return find(key) != nullptr;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { set(key, Value(value)); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { set(key, Value(value)); }
// Widening to double is exact: 0.1f is stored as about 0.10000000149, which narrows back to the
// same float.
void UserDefault::setFloatForKey(const std::string& key, float value) { set(key, Value(static_cast<double>(value))); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { set(key, Value(value)); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { set(key, Value(value)); }

void UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Deleting an absent key leaves the file untouched.
    if (_values.erase(key) > 0) save();
}

}  // namespace engine
