#include "engine/platform/Inflate.h"

#include <algorithm>
#include <climits>

#include <zlib.h>

namespace engine {

namespace {
// zlib's window bits plus 32: detect a zlib or a gzip header by itself.
constexpr int kAutoDetectHeader = 15 + 32;
constexpr std::size_t kMinimumChunk = 4096;

class InflateStream {
public:
    InflateStream() { _ok = inflateInit2(&_stream, kAutoDetectHeader) == Z_OK; }
    ~InflateStream() {
        if (_ok) inflateEnd(&_stream);
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    bool ok() const { return _ok; }
    z_stream& get() { return _stream; }

private:
    z_stream _stream{};
    bool _ok = false;
};
}  // namespace

bool inflate(const std::uint8_t* data, std::size_t size, std::size_t maxOutputSize,
             std::vector<std::uint8_t>& out) {
    out.clear();
    if (!data || size == 0 || size > UINT_MAX) return false;
    InflateStream inflater;
    if (!inflater.ok()) return false;
    z_stream& stream = inflater.get();
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);

    // Grow the buffer as the data asks for it, one byte past the limit at most, so that data
    // which would pass the limit is noticed without ever holding more than the limit plus one.
    const std::size_t hardCap = maxOutputSize == SIZE_MAX ? SIZE_MAX : maxOutputSize + 1;
    std::size_t produced = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        if (produced == out.size()) {
            if (out.size() >= hardCap) break;
            const std::size_t grown = std::max(kMinimumChunk, out.size() * 2);
            out.resize(std::min({grown, hardCap, out.size() + static_cast<std::size_t>(UINT_MAX)}));
        }
        stream.next_out = out.data() + produced;
        stream.avail_out = static_cast<uInt>(out.size() - produced);
        result = ::inflate(&stream, Z_NO_FLUSH);
        produced = out.size() - stream.avail_out;
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;  // the input ended early
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) break;
    }
    if (result != Z_STREAM_END || produced > maxOutputSize) {
        out.clear();
        return false;
    }
    out.resize(produced);
    return true;
}

}  // namespace engine
