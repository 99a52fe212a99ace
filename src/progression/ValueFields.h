#pragma once

#include "engine/base/Value.h"

#include <string>

// Reads the members of one configuration object or saved record. `read` sets its output only
// when the member is present (so a record keeps its defaults for absent keys) and tells whether
// it was; the `get` forms return the caller's fallback instead.
class ValueFields {
public:
    explicit ValueFields(const engine::ValueMap& map) : _map(map) {}
    explicit ValueFields(const engine::Value& value) : _map(value.asValueMap()) {}
    // The fields refer to the object: it must outlive them.
    explicit ValueFields(engine::ValueMap&&) = delete;
    explicit ValueFields(engine::Value&&) = delete;

    const engine::Value* find(const char* key) const {
        auto found = _map.find(key);
        return found != _map.end() ? &found->second : nullptr;
    }
    bool has(const char* key) const { return find(key) != nullptr; }
    // The member, or none.
    const engine::Value& value(const char* key) const {
        const engine::Value* member = find(key);
        return member ? *member : engine::Value::Null;
    }

    bool read(const char* key, int& out) const { return readWith(key, out, &engine::Value::asInt); }
    bool read(const char* key, float& out) const { return readWith(key, out, &engine::Value::asFloat); }
    bool read(const char* key, bool& out) const { return readWith(key, out, &engine::Value::asBool); }
    bool read(const char* key, std::string& out) const {
        return readWith(key, out, &engine::Value::asString);
    }

    int getInt(const char* key, int fallback = 0) const {
        const engine::Value* member = find(key);
        return member ? member->asInt() : fallback;
    }
    float getFloat(const char* key, float fallback = 0.0f) const {
        const engine::Value* member = find(key);
        return member ? member->asFloat() : fallback;
    }
    bool getBool(const char* key, bool fallback = false) const {
        const engine::Value* member = find(key);
        return member ? member->asBool() : fallback;
    }
    // A member that is not of the kind reads as an empty container.
    const engine::ValueMap& map(const char* key) const { return value(key).asValueMap(); }
    const engine::ValueVector& vector(const char* key) const { return value(key).asValueVector(); }

private:
    template <class T, class Conversion>
    bool readWith(const char* key, T& out, Conversion conversion) const {
        const engine::Value* member = find(key);
        if (member) out = (member->*conversion)();
        return member != nullptr;
    }

    const engine::ValueMap& _map;
};
