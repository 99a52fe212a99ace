/*
 * Makes compressed and little-endian byte fixtures in memory, aborting the process when zlib
 * reports a failure.
 */
#include "tests/support/Compression.h"

#include <cstdlib>

#include <zlib.h>

namespace testing_support {

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& bytes, CompressionFormat format) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own.
    const int windowBits = format == CompressionFormat::GZIP ? 15 + 16 : 15;
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    // Room for the whole stream lets one deflate call with Z_FINISH reach the end.
    std::vector<std::uint8_t> out(deflateBound(&stream, bytes.size()) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::vector<std::uint8_t> littleEndianWords(const std::vector<std::uint32_t>& words) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(words.size() * 4);
    for (std::uint32_t word : words) {
        // Shifting gives the same bytes on any host: 0x01020304 becomes 04 03 02 01.
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    }
    return bytes;
}

}  // namespace testing_support
