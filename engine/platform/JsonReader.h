#pragma once

#include <cstddef>
#include <string>

#include <rapidjson/document.h>

namespace engine::json {

// No file of the game nests anywhere near this; it keeps hostile text from exhausting the stack of
// whatever walks the document afterwards.
constexpr int kMaxDepth = 256;

// Parses strict JSON (rapidjson's defaults: UTF-8, no comments, no trailing commas, one value) into
// the document without recursion, whatever the nesting of the text. Text nested deeper than
// kMaxDepth is refused like text that is not JSON. False on failure, with the reason in `error`
// when given; the document is then empty (null).
bool parse(const char* text, std::size_t length, rapidjson::Document& document, std::string* error = nullptr);
inline bool parse(const std::string& text, rapidjson::Document& document, std::string* error = nullptr) {
    return parse(text.data(), text.size(), document, error);
}

}  // namespace engine::json
