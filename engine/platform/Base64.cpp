/*
 * Converts between bytes and Base64 text in memory. Decoding looks each character up in a table
 * built at compile time from the same alphabet that encoding indexes, so the two directions agree.
 * Four sextets gather in one integer and leave as three bytes; a shorter tail is settled after the
 * loop.
 */
#include "engine/platform/Base64.h"

#include <array>

namespace engine::base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kInvalid = -1;
constexpr std::int8_t kWhitespace = -2;
constexpr std::int8_t kPadding = -3;

constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    // Without this fill the entries would be 0, which is the value of 'A', and stray characters
    // would decode.
    for (auto& entry : table) entry = kInvalid;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    for (unsigned char c : {' ', '\t', '\n', '\r', '\f', '\v'}) table[c] = kWhitespace;
    table['='] = kPadding;
    return table;
}
constexpr std::array<std::int8_t, 256> kDecodeTable = makeDecodeTable();

}  // namespace

bool decode(std::string_view text, std::vector<std::uint8_t>& out) {
    out.clear();
    // Rounds down, so an unpadded tail can go past the reserve and the vector grows.
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int groupLength = 0;  // sextets collected in the current group of four
    int padding = 0;
    for (unsigned char c : text) {
        const std::int8_t code = kDecodeTable[c];
        if (code == kWhitespace) continue;
        if (code == kPadding) {
            // Padding only completes a group that already holds two or three characters.
            if (groupLength + padding < 2 || ++padding > 2) {
                out.clear();
                return false;
            }
            continue;
        }
        // After the first '=' only whitespace and a second '=' may follow.
        if (code == kInvalid || padding > 0) {
            out.clear();
            return false;
        }
        group = (group << 6) | static_cast<std::uint32_t>(code);
        if (++groupLength == 4) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            groupLength = 0;
        }
    }
    // Padding may be left out, but not half given: "TQ" and "TQ==" pass, while "TQ=" holds 2 + 1
    // and fails.
    if (padding > 0 && groupLength + padding != 4) {
        out.clear();
        return false;
    }
    switch (groupLength) {
        case 0:
            return true;
        case 2:
            // Two sextets carry 12 bits, and the low four are dropped: "TQ" is 19 and 16, so 1232
            // >> 4 gives 77, the letter M.
            out.push_back(static_cast<std::uint8_t>(group >> 4));
            return true;
        case 3:
            // Three sextets carry 18 bits: two bytes, with the low two bits dropped.
            out.push_back(static_cast<std::uint8_t>(group >> 10));
            out.push_back(static_cast<std::uint8_t>(group >> 2));
            return true;
        default:  // one character cannot carry a whole byte
            out.clear();
            return false;
    }
}

std::vector<std::uint8_t> decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    decode(text, out);
    return out;
}

std::string encode(const std::uint8_t* data, std::size_t size) {
    std::string out;
    if (!data || size == 0) return out;
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        // The bytes 77, 97, 110 split into 19, 22, 5, 46, which spell "TWFu".
        const std::uint32_t group =
            (std::uint32_t(data[i]) << 16) | (std::uint32_t(data[i + 1]) << 8) | data[i + 2];
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(kAlphabet[(group >> 6) & 63]);
        out.push_back(kAlphabet[group & 63]);
    }
    const std::size_t rest = size - i;
    if (rest == 0) return out;
    // The missing bytes count as zero bits: a lone 77 gives 19 and 16, so "TQ==".
    std::uint32_t group = std::uint32_t(data[i]) << 16;
    if (rest == 2) group |= std::uint32_t(data[i + 1]) << 8;
    out.push_back(kAlphabet[(group >> 18) & 63]);
    out.push_back(kAlphabet[(group >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 63] : '=');
    out.push_back('=');
    return out;
}

}  // namespace engine::base64
