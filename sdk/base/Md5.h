#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sdk {

// The MD5 digest (RFC 1321) of some bytes: what cloud storage reports as a file's checksum.
std::array<std::uint8_t, 16> md5(const std::uint8_t* data, std::size_t size);
inline std::array<std::uint8_t, 16> md5(std::string_view bytes) {
    return md5(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace sdk
