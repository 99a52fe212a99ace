/*
 * Checks that inflate unpacks zlib and gzip data within a size limit and that it fails with an
 * empty output on damaged input. The packed data is made by the test support's compress from
 * generated cells, so the expected bytes are known exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Inflate.h"
#include "tests/support/Compression.h"

using namespace engine;

using testing_support::CompressionFormat;

namespace {
// A layer's worth of gids: compressible, but not trivially so.
std::vector<std::uint8_t> sampleCells(std::size_t cells) {
    std::vector<std::uint32_t> gids;
    // Gives 0, 7, 14, 21, 5 and so on, repeating after 23 cells; each cell becomes four bytes.
    for (std::size_t i = 0; i < cells; ++i) gids.push_back(static_cast<std::uint32_t>((i * 7) % 23));
    return testing_support::littleEndianWords(gids);
}
}  // namespace

TEST(Inflate, ReadsZlibAndGzipUpToTheLimit) {
    const std::vector<std::uint8_t> original = sampleCells(50000);  // 200 kB, past one buffer growth
    for (CompressionFormat format : {CompressionFormat::ZLIB, CompressionFormat::GZIP}) {
        SCOPED_TRACE(format == CompressionFormat::ZLIB ? "zlib" : "gzip");
        const std::vector<std::uint8_t> packed = testing_support::compress(original, format);
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(inflate(packed.data(), packed.size(), original.size(), out));  // exactly at the limit
        EXPECT_EQ(out, original);

        // One byte less than needed must fail as a whole: out still holds the earlier result here
        // and has to come back empty, not cut off at the limit.
        EXPECT_FALSE(inflate(packed.data(), packed.size(), original.size() - 1, out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(Inflate, FailsCleanlyOnDamagedData) {
    const std::vector<std::uint8_t> original = sampleCells(4000);
    const std::vector<std::uint8_t> zlib = testing_support::compress(original, CompressionFormat::ZLIB);
    const std::vector<std::uint8_t> gzip = testing_support::compress(original, CompressionFormat::GZIP);

    // Takes the data by value, so the packed original stays whole for the other cases. drop must
    // not exceed the size, or the subtraction wraps around.
    auto truncated = [](std::vector<std::uint8_t> data, std::size_t drop) {
        data.resize(data.size() - drop);
        return data;
    };
    auto flipped = [](std::vector<std::uint8_t> data, std::size_t at) {
        // XOR with a nonzero value changes the byte whatever it was, so the damage is certain.
        data[at] ^= 0x5A;
        return data;
    };
    const std::string text = "not compressed at all";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
    };
    // A zlib stream ends with a 4-byte checksum and a gzip stream with an 8-byte trailer whose
    // last four bytes are the length. Cutting or changing just those leaves the compressed body
    // intact, so inflate has to check the ending too.
    const Case cases[] = {
        {"zlib without its checksum", truncated(zlib, 4)},
        {"zlib cut in the middle", truncated(zlib, zlib.size() / 2)},
        {"gzip without its trailer", truncated(gzip, 8)},
        {"zlib header only", truncated(zlib, zlib.size() - 2)},
        {"zlib body damaged", flipped(zlib, zlib.size() / 2)},
        {"zlib checksum damaged", flipped(zlib, zlib.size() - 1)},
        {"gzip length damaged", flipped(gzip, gzip.size() - 1)},
        {"plain text", std::vector<std::uint8_t>(text.begin(), text.end())},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out{9};
        // The limit is twice the real size, 32000 bytes for 16000, so a refusal comes from the
        // damage and not from the limit.
        EXPECT_FALSE(inflate(c.data.data(), c.data.size(), original.size() * 2, out)) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
    }
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(inflate(nullptr, 0, 100, out));
}
