#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Inflates zlib or gzip data (told apart by their headers) into `out`. False, with `out` empty,
// for data that is truncated, corrupt or of neither format, and when the inflated bytes would be
// more than `maxOutputSize` (a guard against a small file that inflates to gigabytes).
bool inflate(const std::uint8_t* data, std::size_t size, std::size_t maxOutputSize,
             std::vector<std::uint8_t>& out);

}  // namespace engine
