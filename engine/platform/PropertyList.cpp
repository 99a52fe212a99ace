/*
 * Converts property-list XML into a tree of Value objects. parse loads the text with tinyxml2,
 * steps inside the plist wrapper when there is one, and hands the first element to parseElement,
 * which recurses through dictionaries and arrays. parseDictionary and parseArray check the kind of
 * the resulting root and move its container out, so a root of another kind gives an empty
 * container.
 */
#include "engine/platform/PropertyList.h"

#include <cstdlib>
#include <cstring>

#include <tinyxml2.h>

namespace engine {

namespace {

constexpr int kMaxDepth = 64;

// A null element comes from a plist with nothing in it. The root has depth 0, so elements at depth
// 64 are still converted, while one at 65 becomes an empty Value in its parent.
Value parseElement(const tinyxml2::XMLElement* element, int depth) {
    if (!element || depth > kMaxDepth) return Value();
    const char* name = element->Name();
    const char* text = element->GetText();
    if (std::strcmp(name, "dict") == 0) {
        ValueMap map;
        const tinyxml2::XMLElement* child = element->FirstChildElement();
        while (child) {
            // A key takes the next sibling element as its value, whatever that is, and the walk
            // goes on after the pair. Elements found where a key is expected are skipped, and a
            // last key without a value is dropped.
            if (std::strcmp(child->Name(), "key") == 0) {
                const std::string key = child->GetText() ? child->GetText() : "";
                const tinyxml2::XMLElement* value = child->NextSiblingElement();
                if (!value) break;
                map.emplace(key, parseElement(value, depth + 1));
                child = value->NextSiblingElement();
            } else {
                child = child->NextSiblingElement();
            }
        }
        return Value(std::move(map));
    }
    if (std::strcmp(name, "array") == 0) {
        ValueVector vector;
        for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            vector.push_back(parseElement(child, depth + 1));
        }
        return Value(std::move(vector));
    }
    // GetText gives null for an element without text, which becomes "" here. Dates and data stay
    // the text they are in the file, with no decoding.
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) {
        return Value(std::string(text ? text : ""));
    }
    // Trailing characters are ignored, so "12abc" gives 12, and text that does not start with a
    // number gives 0.
    if (std::strcmp(name, "integer") == 0) return Value(static_cast<int>(std::strtol(text ? text : "0", nullptr, 10)));
    if (std::strcmp(name, "real") == 0) return Value(std::atof(text ? text : "0"));
    if (std::strcmp(name, "true") == 0) return Value(true);
    if (std::strcmp(name, "false") == 0) return Value(false);
    return Value();
}

}  // namespace

Value PropertyList::parse(const std::string& text) {
    if (text.empty()) return Value();
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return Value();
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root) return Value();
    if (std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    return parseElement(root, 0);
}

ValueMap PropertyList::parseDictionary(const std::string& text) {
    Value value = parse(text);
    if (value.getType() != Value::Type::MAP) return {};
    return std::move(value.asValueMap());
}

ValueVector PropertyList::parseArray(const std::string& text) {
    Value value = parse(text);
    if (value.getType() != Value::Type::VECTOR) return {};
    return std::move(value.asValueVector());
}

}  // namespace engine
