/*
 * Holds a picture as a flat array of RGBA bytes, draws simple shapes into it and encodes it as PNG
 * with zlib. The drawing methods all end in set() or blend(), which drop points outside the
 * picture, so callers may pass coordinates that overlap the edges. fillRect(), strokeRect() and
 * paste() replace pixels, alpha included, while line() blends over what is there. writePng() saves
 * what encodePng() returns and takes an empty result as failure.
 */
#include "RgbaImage.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace content_pack {

namespace {

// PNG stores its integers with the highest byte first: 300 is written as 0, 0, 1, 44.
void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// The type must have at least four characters, as exactly four are copied. The length field counts
// the data alone.
void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the type and the data, not the length.
    const uLong crc = crc32(0L, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
    putBigEndian32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

// Sides below 1 are raised to 1, so there is always at least one pixel and the PNG header never
// holds a zero side.
RgbaImage::RgbaImage(int width, int height, Rgba fill)
    : _width(std::max(1, width)), _height(std::max(1, height)) {
    _pixels.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4);
    fillRect(0, 0, _width, _height, fill);
}

Rgba RgbaImage::at(int x, int y) const {
    // Outside the picture the result is a default Rgba, which is opaque black and not transparent.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
    const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void RgbaImage::set(int x, int y, Rgba colour) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    // Four bytes a pixel, row after row: in a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3)
    // * 4 = 92.
    std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = colour.a;
}

void RgbaImage::blend(int x, int y, Rgba colour, int coverage) {
    if (x < 0 || y < 0 || x >= _width || y >= _height || coverage <= 0) return;
    // Colours are stored unmultiplied by alpha, hence the division by outAlpha in mix(). Opaque
    // red 255 at coverage 128 over opaque black gives alpha 128, outAlpha 255 and red 255 * 128 /
    // 255 = 128. Over a fully transparent pixel the colour stays whole and only the alpha is
    // lowered.
    const int alpha = colour.a * std::min(coverage, 255) / 255;
    const Rgba below = at(x, y);
    const int outAlpha = alpha + below.a * (255 - alpha) / 255;
    // Nothing is visible above or below, and mix() would divide by zero.
    if (outAlpha == 0) return;
    auto mix = [&](int top, int bottom) {
        return static_cast<std::uint8_t>((top * alpha + bottom * below.a * (255 - alpha) / 255) / outAlpha);
    };
    set(x, y,
        {mix(colour.r, below.r), mix(colour.g, below.g), mix(colour.b, below.b),
         static_cast<std::uint8_t>(outAlpha)});
}

void RgbaImage::fillRect(int x, int y, int width, int height, Rgba colour) {
    // The bounds are clipped before looping, so a rectangle far larger than the picture costs no
    // extra steps.
    for (int row = std::max(0, y); row < std::min(_height, y + height); ++row) {
        for (int column = std::max(0, x); column < std::min(_width, x + width); ++column)
            set(column, row, colour);
    }
}

// The four bars lie inside the rectangle and overlap at the corners; as fillRect() replaces
// pixels, a translucent colour is not applied twice there.
void RgbaImage::strokeRect(int x, int y, int width, int height, int thickness, Rgba colour) {
    fillRect(x, y, width, thickness, colour);
    fillRect(x, y + height - thickness, width, thickness, colour);
    fillRect(x, y, thickness, height, colour);
    fillRect(x + width - thickness, y, thickness, height, colour);
}

void RgbaImage::line(int x0, int y0, int x1, int y1, Rgba colour) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // Bresenham's algorithm, with dy kept negative so that one error term serves both axes. From
    // (0,0) to (4,2) it visits (0,0), (1,1), (2,1), (3,2) and (4,2). Both ends are drawn, and
    // equal ends give a single point.
    int error = dx + dy;
    while (true) {
        blend(x0, y0, colour, 255);
        if (x0 == x1 && y0 == y1) return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void RgbaImage::paste(const RgbaImage& picture, int x, int y) {
    for (int row = 0; row < picture.height(); ++row) {
        // Pixels are replaced, not blended, so transparent parts of the pasted picture clear what
        // was below.
        for (int column = 0; column < picture.width(); ++column) set(x + column, y + row, picture.at(column, row));
    }
}

std::vector<std::uint8_t> RgbaImage::encodePng() const {
    // 1. Rows, each behind the "no filter" byte.
    const std::size_t rowBytes = static_cast<std::size_t>(_width) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * _height);
    for (int y = 0; y < _height; ++y) {
        raw.push_back(0);
        const auto row = _pixels.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    // 2. Deflated into one data chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    // packedSize goes in as the room available and comes back as the bytes used, which is why the
    // buffer is cut to it afterwards.
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        return {};
    packed.resize(packedSize);
    // 3. Signature, header, data, end.
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian32(header, static_cast<std::uint32_t>(_width));
    putBigEndian32(header, static_cast<std::uint32_t>(_height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    return png;
}

bool RgbaImage::writePng(const std::string& path) const {
    const std::vector<std::uint8_t> bytes = encodePng();
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // If the file could not be opened the stream is already in a failed state, so this writes
    // nothing and the method returns false.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace content_pack
