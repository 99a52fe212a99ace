/*
 * Holds one tagged value: a std::variant stores it and the getters read it back without converting
 * between types. A getter asked for a type the value does not hold returns zero, false or an empty
 * string.
 */
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace cloud {

// A value of the cloud SDK: an analytics parameter, a remote-configuration default or value.
class Variant {
public:
    // The order must match the alternatives of _data, because type() casts the variant's index
    // straight to this enum.
    enum class Type { Null, Int64, Double, Bool, String };

    Variant() = default;
    Variant(std::int64_t value) : _data(value) {}
    Variant(int value) : _data(std::int64_t(value)) {}
    Variant(long long value) : _data(std::int64_t(value)) {}
    Variant(double value) : _data(value) {}
    Variant(bool value) : _data(value) {}
    // Without this overload a string literal would convert to bool. Null becomes an empty string,
    // not a Null value.
    Variant(const char* value) : _data(std::string(value ? value : "")) {}
    Variant(std::string value) : _data(std::move(value)) {}

    Type type() const { return static_cast<Type>(_data.index()); }
    bool isNull() const { return type() == Type::Null; }
    std::int64_t int64Value() const { return std::holds_alternative<std::int64_t>(_data) ? std::get<std::int64_t>(_data) : 0; }
    double doubleValue() const { return std::holds_alternative<double>(_data) ? std::get<double>(_data) : 0.0; }
    bool boolValue() const { return std::holds_alternative<bool>(_data) && std::get<bool>(_data); }
    const std::string& stringValue() const {
        static const std::string empty;
        return std::holds_alternative<std::string>(_data) ? std::get<std::string>(_data) : empty;
    }

    // Types must match too: Variant(1) and Variant(1.0) differ.
    bool operator==(const Variant& other) const { return _data == other._data; }

private:
    std::variant<std::monostate, std::int64_t, double, bool, std::string> _data;
};

}  // namespace cloud
