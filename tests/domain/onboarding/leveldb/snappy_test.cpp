/*
 * Tests the Snappy decoder with hand-built elements, with malformed blocks, and with round trips
 * through the test compressor. The hand-built part matters because that compressor emits only
 * copies with two-byte offsets, so copies with one-byte or four-byte offsets are covered nowhere
 * else here. A refused block gives nullopt, which differs from the empty string of a valid empty
 * block.
 */
#include "domain/onboarding/leveldb/snappy.h"

#include <gtest/gtest.h>

#include <random>

#include "domain/onboarding/leveldb_writer.h"

namespace {

using domain::onboarding::leveldb::snappy_decompress;
using leveldb_test::fixed;
using leveldb_test::varint;

// Holds lengths 4 to 11 and offsets below 2,048, whose top three bits share the tag byte. Length 4
// at offset 260 (0x104) gives 0x21 0x04.
std::string copy1(std::size_t length, std::size_t offset) {
    std::string out(1, static_cast<char>(((length - 4) << 2) | 1 | ((offset >> 8) << 5)));
    out.push_back(static_cast<char>(offset & 0xFF));
    return out;
}
// Holds lengths 1 to 64: length 5 at offset 1 gives 0x12 0x01 0x00.
std::string copy2(std::size_t length, std::size_t offset) {
    return std::string(1, static_cast<char>(((length - 1) << 2) | 2)) + fixed(offset, 2);
}
std::string copy4(std::size_t length, std::size_t offset) {
    return std::string(1, static_cast<char>(((length - 1) << 2) | 3)) + fixed(offset, 4);
}
// Needs 1 to 60 bytes, since larger values in the tag mean that separate length bytes follow.
std::string literal(std::string_view bytes) {
    return std::string(1, static_cast<char>((bytes.size() - 1) << 2)) + std::string(bytes);
}

TEST(Snappy, DecodesEveryElementKind) {
    struct Case {
        char const* name;
        std::string input;
        std::optional<std::string> output;
    };
    std::string const long_text(70, 'q');
    // Separate length bytes store the length minus one, so 0x45 (69) stands for 70 bytes. A copy
    // may read bytes it has just written: "ab" with length 4 and offset 2 grows to "ababab". In
    // the last case 60 + 200 bytes come first, so offset 260 reaches back to the very first byte.
    std::vector<Case> const cases = {
        {"empty", varint(0), ""},
        {"a literal", varint(3) + literal("abc"), "abc"},
        {"a literal with a one-byte length",
         varint(70) + std::string(1, static_cast<char>(60 << 2)) + "\x45" + long_text, long_text},
        {"an overlapping one-byte copy", varint(6) + literal("ab") + copy1(4, 2), "ababab"},
        {"a two-byte copy of one byte", varint(6) + literal("z") + copy2(5, 1), "zzzzzz"},
        {"a four-byte copy", varint(8) + literal("abcd") + copy4(4, 4), "abcdabcd"},
        {"a one-byte copy with a high offset",
         varint(264) + literal(std::string(60, 'a')) + std::string(1, static_cast<char>(60 << 2)) + "\xC7" +
             std::string(200, 'b') + copy1(4, 260),
         std::string(60, 'a') + std::string(200, 'b') + "aaaa"},
    };
    for (auto const& c : cases) EXPECT_EQ(snappy_decompress(c.input), c.output) << c.name;
}

TEST(Snappy, RefusesMalformedBlocks) {
    struct Case {
        char const* name;
        std::string input;
    };
    // The four-gigabyte literal stores 0xFFFFFFFF, and adding one wraps to 0 in 32 bits, so its
    // length must be computed in a wider type. The final case declares exactly 64 MiB, which is
    // within the limit, and fails because one byte of output falls short of it.
    std::vector<Case> const cases = {
        {"no length", ""},
        {"a length that does not end", "\x80\x80"},
        {"a non-zero length and nothing", varint(3)},
        {"a length over 64 MiB", varint(67'108'865) + literal("a")},
        {"output short of the length", varint(4) + literal("abc")},
        {"output past the length", varint(2) + literal("abc")},
        {"a copy past the length", varint(5) + literal("ab") + copy1(4, 2)},
        {"offset zero", varint(6) + literal("ab") + copy1(4, 0)},
        {"offset before the start", varint(6) + literal("ab") + copy2(4, 3)},
        {"a literal past the input", varint(5) + std::string(1, static_cast<char>(4 << 2)) + "ab"},
        {"literal length bytes past the input",
         varint(5) + std::string(1, static_cast<char>(62 << 2)) + "\x01"},
        {"a literal of four giga-bytes",
         varint(5) + std::string(1, static_cast<char>(63 << 2)) + fixed(0xFFFFFFFF, 4) + "abcde"},
        {"a cut copy", varint(6) + literal("ab") + copy2(4, 2).substr(0, 2)},
        {"a huge length behind a tiny block", varint(67'108'864) + literal("a")},
    };
    for (auto const& c : cases) EXPECT_EQ(snappy_decompress(c.input), std::nullopt) << c.name;
}

TEST(Snappy, ReadsWhatTheCompressorWrites) {
    // A fixed seed keeps the noise the same on every run.
    std::mt19937 random(7);
    std::string noise(100'000, '\0');
    for (auto& ch : noise) ch = static_cast<char>(random());
    std::string text;
    for (int i = 0; i < 5'000; ++i)
        text += "{\"url\":\"https://api.example/items/" + std::to_string(i % 97) + "\"}";
    // Noise yields mostly long literals, the run of 'x' starts with a copy of 64 bytes at offset 1
    // that overlaps its own output, and the text repeats its URLs every 97 items.
    for (auto const& input : {std::string(), std::string("abc"), std::string(100'000, 'x'), noise, text}) {
        auto packed = leveldb_test::snappy_compress(input);
        EXPECT_EQ(snappy_decompress(packed), input) << input.size();
    }
}

}  // namespace
