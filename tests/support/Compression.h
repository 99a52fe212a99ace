#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

enum class CompressionFormat { ZLIB, GZIP };

// Compresses bytes as a map editor or a server would, for fixtures of compressed data.
std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& bytes, CompressionFormat format);
// Little-endian 32-bit values one after the other, as a map layer stores its cells.
std::vector<std::uint8_t> littleEndianWords(const std::vector<std::uint32_t>& words);

}  // namespace testing_support
