/*
 * Declares a value type that stores one of eleven kinds in a std::variant and owns its containers
 * through unique_ptr. The kind is not stored separately: it is the variant's index, read as the
 * Type enum. Constructors and assignments set the kind from the argument's type, and the as...
 * methods convert on reading without changing what is stored. Because containers hold Values
 * again, a single value can represent a whole tree.
 */
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

// Declared ahead because the container aliases name Value and Value in turn stores those
// containers.
class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

// The engine's dynamic value: the model of configuration files, map properties and event payloads.
// Conversions never fail: a value of the wrong kind converts to 0, 0.0, "", false or an empty
// container.
class Value {
public:
    // The order must match the alternatives of Storage, since getType() casts the index directly.
    // MAP is 9, and unique_ptr<ValueMap> is the alternative at index 9; inserting a kind in one
    // list alone would shift all those after it.
    enum class Type { NONE, BYTE, INTEGER, UNSIGNED, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP, INT_KEY_MAP };

    static const Value Null;

    Value() = default;
    explicit Value(unsigned char v) : _data(v) {}
    explicit Value(int v) : _data(v) {}
    explicit Value(unsigned int v) : _data(v) {}
    explicit Value(float v) : _data(v) {}
    explicit Value(double v) : _data(v) {}
    explicit Value(bool v) : _data(v) {}
    // Without this overload a string literal would convert to bool rather than std::string. A null
    // pointer is stored as empty text, because building a std::string from null is undefined.
    explicit Value(const char* v) : _data(std::string(v ? v : "")) {}
    explicit Value(std::string v) : _data(std::move(v)) {}
    explicit Value(const ValueVector& v) : _data(std::make_unique<ValueVector>(v)) {}
    explicit Value(ValueVector&& v) : _data(std::make_unique<ValueVector>(std::move(v))) {}
    explicit Value(const ValueMap& v) : _data(std::make_unique<ValueMap>(v)) {}
    explicit Value(ValueMap&& v) : _data(std::make_unique<ValueMap>(std::move(v))) {}
    explicit Value(const ValueMapIntKey& v) : _data(std::make_unique<ValueMapIntKey>(v)) {}
    explicit Value(ValueMapIntKey&& v) : _data(std::make_unique<ValueMapIntKey>(std::move(v))) {}

    Value(const Value& other);
    // Being noexcept lets a growing ValueVector move its elements instead of deep-copying them.
    Value(Value&& other) noexcept = default;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept = default;
    ~Value() = default;

    // Assignment replaces the kind along with the value: a STRING assigned 3 becomes an INTEGER.
    // An unsigned char has no overload of its own and promotes to int, so it is stored as INTEGER,
    // not BYTE.
    Value& operator=(int v) { _data = v; return *this; }
    Value& operator=(unsigned int v) { _data = v; return *this; }
    Value& operator=(float v) { _data = v; return *this; }
    Value& operator=(double v) { _data = v; return *this; }
    Value& operator=(bool v) { _data = v; return *this; }
    Value& operator=(const char* v) { _data = std::string(v ? v : ""); return *this; }
    Value& operator=(std::string v) { _data = std::move(v); return *this; }
    Value& operator=(const ValueVector& v) { _data = std::make_unique<ValueVector>(v); return *this; }
    Value& operator=(ValueVector&& v) { _data = std::make_unique<ValueVector>(std::move(v)); return *this; }
    Value& operator=(const ValueMap& v) { _data = std::make_unique<ValueMap>(v); return *this; }
    Value& operator=(ValueMap&& v) { _data = std::make_unique<ValueMap>(std::move(v)); return *this; }
    // An rvalue map binds here too and is copied; the constructor is the form that moves one in.
    Value& operator=(const ValueMapIntKey& v) { _data = std::make_unique<ValueMapIntKey>(v); return *this; }

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    Type getType() const { return static_cast<Type>(_data.index()); }
    bool isNull() const { return getType() == Type::NONE; }
    bool isNumber() const;

    unsigned char asByte() const;
    int asInt() const;
    unsigned int asUnsignedInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // A value of another kind gives an empty container; the non-const forms return a scratch
    // container then, so writes to it are lost rather than changing this value's kind.
    const ValueVector& asValueVector() const;
    ValueVector& asValueVector();
    const ValueMap& asValueMap() const;
    ValueMap& asValueMap();
    const ValueMapIntKey& asIntKeyMap() const;
    ValueMapIntKey& asIntKeyMap();

    // Frees an owned container and turns the kind to NONE, so references taken from it earlier
    // become invalid.
    void clear() { _data = std::monostate(); }
    // A readable rendering for logs and tests.
    std::string getDescription() const;

private:
    using Storage = std::variant<std::monostate, unsigned char, int, unsigned int, float, double, bool, std::string,
                                 std::unique_ptr<ValueVector>, std::unique_ptr<ValueMap>,
                                 std::unique_ptr<ValueMapIntKey>>;
    // The pointers let this member be laid out while Value is still incomplete, and moving a
    // container value moves just a pointer.
    Storage _data;
};

}  // namespace engine
