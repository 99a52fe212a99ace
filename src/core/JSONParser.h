#pragma once

#include "engine/base/Value.h"
#include "engine/platform/JsonReader.h"

#include <rapidjson/document.h>

#include <string>

// Converts between JSON text and the engine's variant value. Every configuration file is read through
// it, and every record saved as JSON text is written by it.
//
// Reading: arrays become vectors, objects maps (the first of two equal member names wins), numbers
// written with a fraction or an exponent become floats when they fit one, integers become ints when
// they fit 32 bits, and everything else (null, larger integers, larger floats) becomes none. Invalid
// text, and text nested deeper than kMaxDepth, reads as none. A file that exists but reads as none
// that way, or whose top level is not the kind its reader asks for, is logged once as an error
// naming it.
// Writing: compact JSON; floats are widened to doubles; non-finite numbers and int-keyed maps are
// written as null.
class JSONParser {
public:
    // No configuration nests anywhere near this; it keeps hostile text from exhausting the stack.
    static constexpr int kMaxDepth = engine::json::kMaxDepth;

    JSONParser() = delete;

    static engine::Value valueFromString(const std::string& text);
    // The path goes through the engine's search paths; none when not found or not valid JSON.
    static engine::Value valueFromFile(const std::string& path);
    // The same for a file whose top level must be an object (MAP) or an array (VECTOR): any other
    // top level reads as none too.
    static engine::Value valueFromFile(const std::string& path, engine::Value::Type topLevel);
    // The value of the path, read once per process and cached (also when it was missing or invalid).
    static const engine::Value& getValueFromFile(const std::string& path);
    static const engine::Value& getValueFromFile(const std::string& path, engine::Value::Type topLevel);
    // Forgets every cached file (tests, which give each case its own resources).
    static void clearFileCache();
    static std::string toString(const engine::Value& value);

    // Reading one parsed JSON value; parts nested deeper than kMaxDepth become none.
    static engine::Value valueFromJsonValue(const rapidjson::Value& json);
    static engine::Value mapFromJsonValue(const rapidjson::Value& json);
    static engine::Value arrayFromJsonValue(const rapidjson::Value& json);
    static engine::Value primitiveFromJsonValue(const rapidjson::Value& json);

    // Writing into a value of a JSON document; parts nested deeper than kMaxDepth become null.
    static void jsonFromDataValue(const engine::Value& value, rapidjson::Value& out,
                                  rapidjson::Document::AllocatorType& allocator);
    static void jsonFromDataMap(const engine::ValueMap& map, rapidjson::Value& out,
                                rapidjson::Document::AllocatorType& allocator);
    static void jsonFromDataVector(const engine::ValueVector& vector, rapidjson::Value& out,
                                   rapidjson::Document::AllocatorType& allocator);
    static void jsonFromDataPrimitive(const engine::Value& value, rapidjson::Value& out,
                                      rapidjson::Document::AllocatorType& allocator);

private:
    struct ReadContext;
    struct WriteContext;
    static engine::Value read(const rapidjson::Value& json, ReadContext& context);
    static engine::Value readMap(const rapidjson::Value& json, ReadContext& context);
    static engine::Value readArray(const rapidjson::Value& json, ReadContext& context);
    static void write(const engine::Value& value, rapidjson::Value& out, WriteContext& context);
    static void writeMap(const engine::ValueMap& map, rapidjson::Value& out, WriteContext& context);
    static void writeVector(const engine::ValueVector& vector, rapidjson::Value& out, WriteContext& context);
};
