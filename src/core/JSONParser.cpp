/*
 * Turns JSON text and files into the engine's variant values and back. Reading parses into a
 * rapidjson document; read then walks it, passing objects to readMap and arrays to readArray,
 * which call read again for their children. Writing mirrors this with write, writeMap and
 * writeVector, and toString serialises the result. A context passed by reference carries the
 * nesting depth through either walk, and getValueFromFile keeps what it read in a cache shared by
 * the process.
 */
#include "core/JSONParser.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cfloat>
#include <cmath>
#include <map>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

struct JSONParser::ReadContext {
    int depth = 0;
    bool tooDeep = false;
};

struct JSONParser::WriteContext {
    // Must be the allocator of the document that will hold the result: strings, members and
    // elements are placed in its memory.
    rapidjson::Document::AllocatorType& allocator;
    int depth = 0;
};

namespace {

// A std::map keeps its nodes in place when others are added, so the references getValueFromFile
// gives out stay valid until clearFileCache.
std::map<std::string, Value>& fileCache() {
    static std::map<std::string, Value> cache;
    return cache;
}

// Holds the nesting depth for one level of the recursion.
template <typename Context>
class DepthGuard {
public:
    explicit DepthGuard(Context& context) : _context(context) { ++_context.depth; }
    ~DepthGuard() { --_context.depth; }
    // The constructor has already counted this level, so kMaxDepth levels pass and the next is
    // refused: with a limit of 3, that would be the fourth nested array.
    bool exceeded() const { return _context.depth > JSONParser::kMaxDepth; }

private:
    Context& _context;
};

}  // namespace

// ---- reading

Value JSONParser::valueFromString(const std::string& text) {
    rapidjson::Document document;
    if (!engine::json::parse(text, document)) return Value();
    return valueFromJsonValue(document);
}

Value JSONParser::valueFromFile(const std::string& path) {
    return valueFromFile(path, Value::Type::NONE);
}

// NONE as the top level takes any.
Value JSONParser::valueFromFile(const std::string& path, Value::Type topLevel) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string fullPath = files.fullPathForFilename(path);
    // A file that is not found gives none without a log entry, unlike one that cannot be parsed.
    if (fullPath.empty()) return Value();
    rapidjson::Document document;
    std::string error;
    if (!engine::json::parse(files.getStringFromFile(fullPath), document, &error)) {
        engine::log::unreadableFile(path, error);
        return Value();
    }
    Value value = valueFromJsonValue(document);
    if (topLevel != Value::Type::NONE && value.getType() != topLevel) {
        engine::log::unreadableFile(path, topLevel == Value::Type::MAP ? "its top level is not an object"
                                                                      : "its top level is not an array");
        return Value();
    }
    return value;
}

const Value& JSONParser::getValueFromFile(const std::string& path) {
    return getValueFromFile(path, Value::Type::NONE);
}

const Value& JSONParser::getValueFromFile(const std::string& path, Value::Type topLevel) {
    auto& cache = fileCache();
    auto found = cache.find(path);
    // The path as passed is the whole key. topLevel matters only to the call that reads the file;
    // later calls get the stored value whatever they ask for.
    if (found != cache.end()) return found->second;
    return cache.emplace(path, valueFromFile(path, topLevel)).first->second;
}

void JSONParser::clearFileCache() { fileCache().clear(); }

Value JSONParser::valueFromJsonValue(const rapidjson::Value& json) {
    ReadContext context;
    return read(json, context);
}

Value JSONParser::mapFromJsonValue(const rapidjson::Value& json) {
    ReadContext context;
    return readMap(json, context);
}

Value JSONParser::arrayFromJsonValue(const rapidjson::Value& json) {
    ReadContext context;
    return readArray(json, context);
}

Value JSONParser::primitiveFromJsonValue(const rapidjson::Value& json) {
    // 1. Written with a fraction or an exponent: a float, when it fits one.
    if (json.IsDouble()) {
        const double number = json.GetDouble();
        // The range is checked before the cast, because a double beyond float's range has no
        // defined result there. 2.0 becomes the float 2, not an int, while 1e39 exceeds FLT_MAX
        // (about 3.4e38) and becomes none.
        if (std::fabs(number) <= static_cast<double>(FLT_MAX)) return Value(static_cast<float>(number));
        return Value();
    }
    // 2. An integer within 32 signed bits.
    if (json.IsInt()) return Value(json.GetInt());
    // 3. Booleans.
    if (json.IsBool()) return Value(json.GetBool());
    // 4. Text, up to a NUL it may hold.
    if (json.IsString()) return Value(std::string(json.GetString()));
    // 5. Null and integers too large for an int.
    return Value();
}

Value JSONParser::read(const rapidjson::Value& json, ReadContext& context) {
    if (!json.IsObject() && !json.IsArray()) return primitiveFromJsonValue(json);
    DepthGuard guard(context);
    // Only this part is dropped: its parent stores none in its place and goes on with the
    // siblings. The guard lowers the depth on leaving, so in [[],[]] both inner arrays are at
    // depth 2.
    if (guard.exceeded()) {
        context.tooDeep = true;
        return Value();
    }
    return json.IsObject() ? readMap(json, context) : readArray(json, context);
}

Value JSONParser::readMap(const rapidjson::Value& json, ReadContext& context) {
    if (!json.IsObject()) return Value();
    ValueMap map;
    map.reserve(json.MemberCount());
    for (auto member = json.MemberBegin(); member != json.MemberEnd(); ++member) {
        // Built with its length, so a name containing a NUL stays whole, and names that differ
        // only after it stay distinct.
        std::string name(member->name.GetString(), member->name.GetStringLength());
        if (map.count(name)) continue;  // the first of two equal names wins
        map.emplace(std::move(name), read(member->value, context));
    }
    return Value(std::move(map));
}

Value JSONParser::readArray(const rapidjson::Value& json, ReadContext& context) {
    if (!json.IsArray()) return Value();
    ValueVector vector;
    vector.reserve(json.Size());
    // Each element adds one entry, unreadable ones as none, so the indices match the JSON array:
    // [1,null,3] gives three entries.
    for (const auto& element : json.GetArray()) vector.push_back(read(element, context));
    return Value(std::move(vector));
}

// ---- writing

std::string JSONParser::toString(const Value& value) {
    rapidjson::Document document;
    jsonFromDataValue(value, document, document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

void JSONParser::jsonFromDataValue(const Value& value, rapidjson::Value& out,
                                   rapidjson::Document::AllocatorType& allocator) {
    WriteContext context{allocator};
    write(value, out, context);
}

void JSONParser::jsonFromDataMap(const ValueMap& map, rapidjson::Value& out,
                                 rapidjson::Document::AllocatorType& allocator) {
    WriteContext context{allocator};
    writeMap(map, out, context);
}

void JSONParser::jsonFromDataVector(const ValueVector& vector, rapidjson::Value& out,
                                    rapidjson::Document::AllocatorType& allocator) {
    WriteContext context{allocator};
    writeVector(vector, out, context);
}

void JSONParser::jsonFromDataPrimitive(const Value& value, rapidjson::Value& out,
                                       rapidjson::Document::AllocatorType& allocator) {
    // JSON has no NaN or infinity; such a number is written as null rather than breaking the text.
    auto setNumber = [&out](double number) {
        if (std::isfinite(number)) {
            out.SetDouble(number);
        } else {
            out.SetNull();
        }
    };
    switch (value.getType()) {
        case Value::Type::BYTE: out.SetUint(value.asByte()); break;
        case Value::Type::INTEGER: out.SetInt(value.asInt()); break;
        case Value::Type::UNSIGNED: out.SetUint(value.asUnsignedInt()); break;
        // The float 0.1 is written as 0.10000000149011612, the double it widens to, and narrows
        // back to the same float when read.
        case Value::Type::FLOAT: setNumber(static_cast<double>(value.asFloat())); break;
        case Value::Type::DOUBLE: setNumber(value.asDouble()); break;
        case Value::Type::BOOLEAN: out.SetBool(value.asBool()); break;
        case Value::Type::STRING: {
            const std::string text = value.asString();
            // Copied into the allocator's memory, since text ends with this case while out lives
            // on; the explicit size keeps any NUL in it.
            out.SetString(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
            break;
        }
        default: out.SetNull(); break;
    }
}

void JSONParser::write(const Value& value, rapidjson::Value& out, WriteContext& context) {
    const Value::Type type = value.getType();
    if (type != Value::Type::MAP && type != Value::Type::VECTOR) {
        jsonFromDataPrimitive(value, out, context.allocator);
        return;
    }
    DepthGuard guard(context);
    if (guard.exceeded()) {
        // Null fills the place of the part that is too deep, so its key or array position
        // survives.
        out.SetNull();
        return;
    }
    if (type == Value::Type::MAP) {
        writeMap(value.asValueMap(), out, context);
    } else {
        writeVector(value.asValueVector(), out, context);
    }
}

void JSONParser::writeMap(const ValueMap& map, rapidjson::Value& out, WriteContext& context) {
    out.SetObject();
    for (const auto& [key, item] : map) {
        // The key is copied too, so the document does not depend on the map afterwards.
        rapidjson::Value name(key.data(), static_cast<rapidjson::SizeType>(key.size()), context.allocator);
        rapidjson::Value member;
        write(item, member, context);
        // AddMember moves both values in and does not look for duplicates; the map's unique keys
        // rule them out.
        out.AddMember(name, member, context.allocator);
    }
}

void JSONParser::writeVector(const ValueVector& vector, rapidjson::Value& out, WriteContext& context) {
    out.SetArray();
    // Room for all elements at once: the document's pool allocator does not free single blocks, so
    // regrowth in PushBack could leave old ones behind.
    out.Reserve(static_cast<rapidjson::SizeType>(vector.size()), context.allocator);
    for (const Value& item : vector) {
        rapidjson::Value element;
        write(item, element, context);
        out.PushBack(element, context.allocator);
    }
}
