/*
 * Implements deep copying, comparison, conversion and printing for a variant-based value. Most
 * operations visit the variant with a set of lambdas, one per kind that needs its own treatment
 * and a generic one for the rest. Numeric conversions go through double, except that text and the
 * two int kinds take direct routes in the integer conversions. Container access hands out
 * references into the value itself, or to a shared empty container when the kind does not match.
 */
#include "engine/base/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <sstream>

namespace engine {

const Value Value::Null;

namespace {

// Joins several lambdas into one visitor. Where an exact-type lambda and the generic const auto&
// one both fit, overload resolution prefers the exact one, so the generic one acts as the
// fallback.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Lets Overloaded{...} deduce the lambda types, which cannot be spelled out.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// One container per thread and type, emptied on every call. A reference obtained from an earlier
// mismatch on the same thread therefore names the same container and loses its contents at the
// next one.
template <class T>
T& scratch() {
    thread_local T value;
    value.clear();
    return value;
}

// Double view of numeric kinds; text is read like atof.
template <class Storage>
double numericValue(const Storage& data) {
    // Null and the containers reach the generic lambda and read as 0.0.
    return std::visit(Overloaded{
                          [](unsigned char v) { return static_cast<double>(v); },
                          [](int v) { return static_cast<double>(v); },
                          [](unsigned int v) { return static_cast<double>(v); },
                          [](float v) { return static_cast<double>(v); },
                          [](double v) { return v; },
                          [](bool v) { return v ? 1.0 : 0.0; },
                          [](const std::string& v) { return std::atof(v.c_str()); },
                          [](const auto&) { return 0.0; },
                      },
                      data);
}

// Truncation toward zero that never hits undefined behaviour on huge or non-finite numbers.
template <class Int>
Int truncated(double v) {
    // Infinities give 0 as NaN does; only finite numbers are clamped. For int, 3e9 becomes
    // 2147483647 and -2.9 becomes -2; for unsigned int, -1.0 becomes 0.
    if (!std::isfinite(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    if (v <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    return static_cast<Int>(v);
}

// The leading integer of a text, as atoi reads it, but clamped instead of undefined when it is
// too long for an int.
int leadingInteger(const std::string& text) {
    // strtoll stops at the first character that is no digit and gives 0 if no number leads, so
    // "12px" is 12. It saturates at the long long limits, and the clamp then narrows that:
    // "99999999999" becomes 2147483647.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

Value::Value(const Value& other) { *this = other; }

// Containers sit behind unique_ptr, which cannot be copied, so each gets a newly allocated
// container. Its elements are copied through this same operator, which makes the copy deep at
// every level.
Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    std::visit(Overloaded{
                   [this](const std::unique_ptr<ValueVector>& v) { _data = std::make_unique<ValueVector>(*v); },
                   [this](const std::unique_ptr<ValueMap>& v) { _data = std::make_unique<ValueMap>(*v); },
                   [this](const std::unique_ptr<ValueMapIntKey>& v) { _data = std::make_unique<ValueMapIntKey>(*v); },
                   [this](const auto& v) { _data = v; },
               },
               other._data);
    return *this;
}

bool Value::operator==(const Value& other) const {
    // Kinds must match before values are compared, so an INTEGER 1 differs from a DOUBLE 1.0. This
    // also guarantees that the std::get calls below find the alternative they ask for.
    if (_data.index() != other._data.index()) return false;
    // Containers are compared by content; comparing the unique_ptrs would only test whether they
    // are the same allocation.
    return std::visit(Overloaded{
                          [&](const std::unique_ptr<ValueVector>& v) {
                              return *v == *std::get<std::unique_ptr<ValueVector>>(other._data);
                          },
                          [&](const std::unique_ptr<ValueMap>& v) {
                              return *v == *std::get<std::unique_ptr<ValueMap>>(other._data);
                          },
                          [&](const std::unique_ptr<ValueMapIntKey>& v) {
                              return *v == *std::get<std::unique_ptr<ValueMapIntKey>>(other._data);
                          },
                          [&](const auto& v) { return v == std::get<std::decay_t<decltype(v)>>(other._data); },
                      },
                      _data);
}

// Judges the stored kind, not convertibility: a BOOLEAN or the text "5" is no number here, though
// asInt() gives 1 and 5 for them.
bool Value::isNumber() const {
    switch (getType()) {
        case Type::BYTE:
        case Type::INTEGER:
        case Type::UNSIGNED:
        case Type::FLOAT:
        case Type::DOUBLE: return true;
        default: return false;
    }
}

// Keeps the low eight bits of the int: 300 gives 44 and -1 gives 255.
unsigned char Value::asByte() const { return static_cast<unsigned char>(asInt()); }

int Value::asInt() const {
    if (auto* text = std::get_if<std::string>(&_data)) return leadingInteger(*text);
    if (auto* v = std::get_if<int>(&_data)) return *v;
    // Wraps instead of clamping: 4294967295 gives -1, whereas the same number held as a DOUBLE
    // gives 2147483647.
    if (auto* v = std::get_if<unsigned int>(&_data)) return static_cast<int>(*v);
    return truncated<int>(numericValue(_data));
}

unsigned int Value::asUnsignedInt() const {
    if (auto* text = std::get_if<std::string>(&_data)) {
        // Text wraps modulo 2^32, so "-1" gives 4294967295, as an INTEGER -1 does below. A DOUBLE
        // -1.0 goes through truncated() and gives 0.
        return static_cast<unsigned int>(std::strtoll(text->c_str(), nullptr, 10));
    }
    if (auto* v = std::get_if<unsigned int>(&_data)) return *v;
    if (auto* v = std::get_if<int>(&_data)) return static_cast<unsigned int>(*v);
    return truncated<unsigned int>(numericValue(_data));
}

float Value::asFloat() const { return static_cast<float>(numericValue(_data)); }

double Value::asDouble() const { return numericValue(_data); }

bool Value::asBool() const {
    // Only these two exact spellings are false; "False", "no" and "0.0" all count as true.
    if (auto* text = std::get_if<std::string>(&_data)) return !(*text == "0" || *text == "false");
    if (auto* v = std::get_if<bool>(&_data)) return *v;
    return numericValue(_data) != 0.0;
}

std::string Value::asString() const {
    std::ostringstream out;
    std::visit(Overloaded{
                   [&](std::monostate) {},
                   [&](unsigned char v) { out << static_cast<int>(v); },
                   [&](int v) { out << v; },
                   [&](unsigned int v) { out << v; },
                   [&](float v) { out << std::fixed << std::setprecision(7) << v; },
                   [&](double v) { out << std::fixed << std::setprecision(16) << v; },
                   [&](bool v) { out << (v ? "true" : "false"); },
                   [&](const std::string& v) { out << v; },
                   [&](const auto&) {},
               },
               _data);
    return out.str();
}

const ValueVector& Value::asValueVector() const {
    static const ValueVector empty;
    auto* v = std::get_if<std::unique_ptr<ValueVector>>(&_data);
    // The first dereference reaches the unique_ptr, the second the container. The reference is
    // good only until this value is given another value or destroyed.
    return v ? **v : empty;
}

ValueVector& Value::asValueVector() {
    auto* v = std::get_if<std::unique_ptr<ValueVector>>(&_data);
    return v ? **v : scratch<ValueVector>();
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    auto* v = std::get_if<std::unique_ptr<ValueMap>>(&_data);
    return v ? **v : empty;
}

ValueMap& Value::asValueMap() {
    auto* v = std::get_if<std::unique_ptr<ValueMap>>(&_data);
    return v ? **v : scratch<ValueMap>();
}

const ValueMapIntKey& Value::asIntKeyMap() const {
    static const ValueMapIntKey empty;
    auto* v = std::get_if<std::unique_ptr<ValueMapIntKey>>(&_data);
    return v ? **v : empty;
}

ValueMapIntKey& Value::asIntKeyMap() {
    auto* v = std::get_if<std::unique_ptr<ValueMapIntKey>>(&_data);
    return v ? **v : scratch<ValueMapIntKey>();
}

// Recurses through containers, so a vector of 1, "a" and null prints as [1, "a", null]. Quotes
// inside text are not escaped. Map entries come in the hash table's iteration order, which is
// unspecified, so do not rely on the order of several keys.
std::string Value::getDescription() const {
    switch (getType()) {
        case Type::NONE: return "null";
        case Type::STRING: return "\"" + asString() + "\"";
        case Type::VECTOR: {
            std::string out = "[";
            bool first = true;
            for (const Value& item : asValueVector()) {
                if (!first) out += ", ";
                first = false;
                out += item.getDescription();
            }
            return out + "]";
        }
        case Type::MAP: {
            std::string out = "{";
            bool first = true;
            for (const auto& [key, item] : asValueMap()) {
                if (!first) out += ", ";
                first = false;
                out += "\"" + key + "\": " + item.getDescription();
            }
            return out + "}";
        }
        case Type::INT_KEY_MAP: {
            std::string out = "{";
            bool first = true;
            for (const auto& [key, item] : asIntKeyMap()) {
                if (!first) out += ", ";
                first = false;
                out += std::to_string(key) + ": " + item.getDescription();
            }
            return out + "}";
        }
        default: return asString();
    }
}

}  // namespace engine
