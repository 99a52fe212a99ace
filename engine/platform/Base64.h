#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::base64 {

// Standard alphabet with '=' padding. Whitespace anywhere in the text (line breaks of map data,
// indentation) is skipped. Any other character outside the alphabet, padding in the middle of the
// text or a dangling single character makes the whole text invalid: false and `out` left empty.
// Missing trailing padding is accepted.
bool decode(std::string_view text, std::vector<std::uint8_t>& out);
// Empty when the text is invalid (or decodes to nothing).
std::vector<std::uint8_t> decode(std::string_view text);

std::string encode(const std::uint8_t* data, std::size_t size);
inline std::string encode(const std::vector<std::uint8_t>& data) {
    return encode(data.data(), data.size());
}
inline std::string encode(std::string_view bytes) {
    return encode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace engine::base64
