#pragma once

#include <string>

#include "engine/base/Value.h"

namespace engine {

// Reader of XML property lists (dict, array, string, integer, real, true, false, date, data).
// Malformed text gives an empty result.
class PropertyList {
public:
    static Value parse(const std::string& text);
    static ValueMap parseDictionary(const std::string& text);
    static ValueVector parseArray(const std::string& text);
};

}  // namespace engine
