/*
 * Learns an image's pixel size from the leading bytes of its file, without decoding pixels, and
 * keeps it with the path in a texture object. readImageSize picks a format by its signature and
 * reads the size at that format's offset; a JPEG needs a walk through its segments and a CCZ a
 * short inflate, while data with no other signature is tried as a PVR. createFromFile makes an
 * object once a positive size has been read, and getContentSize later turns the pixels into design
 * units.
 */
#include "engine/textures/Texture2D.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include <zlib.h>

#include "engine/director/Director.h"

namespace engine {

namespace {

// Built byte by byte, so the result does not depend on the processor's byte order: 00 00 02 80
// gives 640 here, and littleEndian32 gives 640 for 80 02 00 00.
uint32_t bigEndian32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint16_t bigEndian16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t littleEndian32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// Walks the JPEG segments from just after the two-byte start marker until a frame header gives the
// size. The loop is bounded, so a damaged file cannot keep it running.
bool readJpegSize(std::ifstream& in, int& width, int& height) {
    in.seekg(2);
    for (int guard = 0; guard < 10000; ++guard) {
        uint8_t marker[2];
        if (!in.read(reinterpret_cast<char*>(marker), 2)) return false;
        if (marker[0] != 0xFF) return false;
        while (marker[1] == 0xFF) {  // fill bytes
            if (!in.read(reinterpret_cast<char*>(&marker[1]), 1)) return false;
        }
        const uint8_t type = marker[1];
        // These markers stand alone. Reading a length after one would take the next marker's bytes
        // for it and lose the place in the file.
        if (type == 0xD8 || type == 0x01 || (type >= 0xD0 && type <= 0xD7)) continue;  // no length
        uint8_t lengthBytes[2];
        if (!in.read(reinterpret_cast<char*>(lengthBytes), 2)) return false;
        const uint16_t length = bigEndian16(lengthBytes);
        if (length < 2) return false;
        // C4, C8 and CC lie inside the frame marker range but are not frame headers: they are
        // Huffman tables, a reserved code and arithmetic coding conditions.
        const bool startOfFrame = type >= 0xC0 && type <= 0xCF && type != 0xC4 && type != 0xC8 && type != 0xCC;
        if (startOfFrame) {
            uint8_t frame[5];
            if (!in.read(reinterpret_cast<char*>(frame), 5)) return false;
            // The frame begins with a precision byte, then height before width: 08 01 E0 02 80 is
            // 640 wide and 480 high.
            height = bigEndian16(frame + 1);
            width = bigEndian16(frame + 3);
            return width > 0 && height > 0;
        }
        // The length counts its own two bytes, already read, so a segment of length 16 has 14 left
        // to skip. This is also why a length below 2 is refused above.
        in.seekg(length - 2, std::ios::cur);
    }
    return false;
}

// The first bytes of a zlib stream, enough for an image header; empty when the data is not zlib.
std::vector<uint8_t> inflatePrefix(const std::vector<uint8_t>& compressed, std::size_t wanted) {
    std::vector<uint8_t> out(wanted);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return {};
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // The input is usually just the start of the stream, so Z_OK with a full output buffer is the
    // normal end here, and Z_STREAM_END comes with small images. The stream is ended before the
    // result is tested, so the failure path frees it too.
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    const std::size_t produced = out.size() - stream.avail_out;
    inflateEnd(&stream);
    if (result != Z_OK && result != Z_STREAM_END) return {};
    out.resize(produced);
    return out;
}

// PVR version 3 or the older version 2 layout.
bool readPvrSize(const uint8_t* header, std::size_t length, int& width, int& height) {
    // Both layouts store height before width. The length is tested first, so an empty header from
    // a failed inflate is turned down without being read.
    if (length >= 32 && littleEndian32(header) == 0x03525650) {
        height = static_cast<int>(littleEndian32(&header[24]));
        width = static_cast<int>(littleEndian32(&header[28]));
        return width > 0 && height > 0;
    }
    if (length >= 52 && littleEndian32(header) == 52 && std::memcmp(&header[44], "PVR!", 4) == 0) {
        height = static_cast<int>(littleEndian32(&header[4]));
        width = static_cast<int>(littleEndian32(&header[8]));
        return width > 0 && height > 0;
    }
    return false;
}

// A CCZ file: "CCZ!", compression type 0 (zlib), version, reserved, uncompressed length (big
// endian), then the zlib stream of the wrapped image, usually a PVR.
bool readCczSize(std::ifstream& in, int& width, int& height) {
    in.seekg(16);
    std::vector<uint8_t> compressed(4096);
    in.read(reinterpret_cast<char*>(compressed.data()), static_cast<std::streamsize>(compressed.size()));
    compressed.resize(static_cast<std::size_t>(in.gcount()));
    const std::vector<uint8_t> header = inflatePrefix(compressed, 64);
    return readPvrSize(header.data(), header.size(), width, height);
}

}  // namespace

bool Texture2D::readImageSize(const std::string& fullPath, int& width, int& height) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return false;
    std::array<uint8_t, 64> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    const std::streamsize got = in.gcount();
    // A file shorter than 64 bytes leaves the stream in a failed state, and the seeks in
    // readJpegSize and readCczSize would then do nothing.
    in.clear();
    if (got >= 24 && std::memcmp(header.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
        width = static_cast<int>(bigEndian32(&header[16]));
        height = static_cast<int>(bigEndian32(&header[20]));
        return width > 0 && height > 0;
    }
    if (got >= 4 && header[0] == 0xFF && header[1] == 0xD8) return readJpegSize(in, width, height);
    if (got >= 26 && header[0] == 'B' && header[1] == 'M') {
        width = static_cast<int>(littleEndian32(&header[18]));
        // A negative BMP height means the rows are stored top-down; the size is its absolute
        // value, so -480 becomes 480.
        const int32_t h = static_cast<int32_t>(littleEndian32(&header[22]));
        height = h < 0 ? -h : h;
        return width > 0 && height > 0;
    }
    if (got >= 16 && std::memcmp(header.data(), "PKM ", 4) == 0) {
        // Offsets 12 and 14 hold the real image size; the fields before them hold the size padded
        // to whole 4x4 blocks.
        width = bigEndian16(&header[12]);
        height = bigEndian16(&header[14]);
        return width > 0 && height > 0;
    }
    if (got >= 44 && std::memcmp(header.data(), "\xABKTX 11\xBB\r\n\x1a\n", 12) == 0) {
        width = static_cast<int>(littleEndian32(&header[36]));
        height = static_cast<int>(littleEndian32(&header[40]));
        return width > 0 && height > 0;
    }
    if (got >= 16 && std::memcmp(header.data(), "CCZ!", 4) == 0 && bigEndian16(&header[4]) == 0) {
        return readCczSize(in, width, height);
    }
    return readPvrSize(header.data(), static_cast<std::size_t>(got), width, height);
}

Texture2D* Texture2D::createFromFile(const std::string& fullPath) {
    int width = 0, height = 0;
    if (fullPath.empty() || !readImageSize(fullPath, width, height)) return nullptr;
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    texture->_path = fullPath;
    texture->_width = width;
    texture->_height = height;
    return texture;
}

Texture2D* Texture2D::createEmpty(const std::string& key, int width, int height) {
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    texture->_path = key;
    texture->_width = width;
    texture->_height = height;
    return texture;
}

Size Texture2D::getContentSize() const {
    // Without a live director one pixel is one unit. With a scale factor of 2, an image 200 pixels
    // wide is 100 units wide.
    Director* director = Director::getInstanceIfAlive();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    return Size(_width / scale, _height / scale);
}

}  // namespace engine
