#include "platform/compress/deflate.h"

#include <gtest/gtest.h>

#include "platform/encoding/hex.h"

namespace platform::compress {
namespace {

std::string unhex(std::string_view h) { return *encoding::hex_decode(h); }

std::string sample_text() {
    std::string s;
    for (int i = 0; i < 5000; ++i)
        s += "{\"id\": " + std::to_string(i * 7919 % 1000) + ", \"name\": \"row\"},\n";
    return s;
}

TEST(Deflate, RoundTripsAtEveryLevelWithoutAWrapper) {
    std::string const text = sample_text();
    std::string bytes;
    for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<char>((i * 2654435761u) >> 13));
    for (int level : {0, 1, 6, 9}) {
        SCOPED_TRACE(level);
        for (auto const& data : {std::string(), text, bytes}) {
            auto packed = deflate_raw(data, level);
            ASSERT_TRUE(packed.has_value());
            auto back = inflate_raw(*packed, data.size());
            ASSERT_TRUE(back.has_value()) << back.error().message;
            EXPECT_EQ(*back, data);
        }
        if (level > 0) {
            EXPECT_LT(deflate_raw(text, level)->size(), text.size() / 4);
        }
    }
    // Empty input is a bare final block: no zlib header, no checksum.
    EXPECT_EQ(*deflate_raw(""), unhex("0300"));
    EXPECT_EQ(*deflate_raw("", 0), unhex("010000ffff"));
    EXPECT_EQ(deflate_raw("x", -1).error().message, kBadLevel);
    EXPECT_EQ(deflate_raw("x", 10).error().message, kBadLevel);
}

TEST(Inflate, ReadsStreamsOfOtherWriters) {
    EXPECT_EQ(*inflate_raw(unhex("cb48cdc9c90700"), 100), "hello");                  // fixed Huffman
    EXPECT_EQ(*inflate_raw(unhex("010500faff68656c6c6f"), 100), "hello");            // stored block
    EXPECT_EQ(*inflate_raw(unhex("000200fdff6865010300fcff6c6c6f"), 100), "hello");  // two stored blocks
}

// The cap holds exactly at the limit, and a small bomb is stopped without
// inflating it whole.
TEST(Inflate, CapsTheOutput) {
    std::string const big(8 << 20, '\0');
    std::string const bomb = *deflate_raw(big, 9);
    ASSERT_LT(bomb.size(), 64u << 10);
    EXPECT_EQ(inflate_raw(bomb, big.size())->size(), big.size());
    auto over = inflate_raw(bomb, big.size() - 1);
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error().message, kOverLimit);
    EXPECT_EQ(inflate_raw(bomb, 1 << 20).error().message, kOverLimit);
    EXPECT_EQ(inflate_raw(unhex("cb48cdc9c90700"), 4).error().message, kOverLimit);
    EXPECT_EQ(*inflate_raw(unhex("0300"), 0), "");
}

TEST(Inflate, RejectsCorruptTruncatedAndTrailingInput) {
    std::string const packed = *deflate_raw(sample_text());
    struct Case {
        char const* name;
        std::string data;
        std::string_view error;
    } const cases[] = {
        {"empty", "", kTruncated},
        {"cut short", packed.substr(0, packed.size() / 2), kTruncated},
        {"last byte missing", packed.substr(0, packed.size() - 1), kTruncated},
        {"reserved block type", unhex("ffffff"), kCorrupt},
        {"stored length check fails", unhex("0105000000"), kCorrupt},
        {"zlib wrapper", unhex("789ccb48cdc9c90700062c0215"), kCorrupt},
        {"bytes after the end", unhex("cb48cdc9c90700") + "x", kTrailing},
        {"two streams", unhex("0300") + unhex("0300"), kTrailing},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = inflate_raw(c.data, 1 << 20);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message, c.error);
    }
}

// gzip "hello world\n" with mtime 0 (RFC 1952 header, CRC-32 2d3b08af, size 12).
constexpr std::string_view kGzipHello = "1f8b0800000000000203cb48cdc9c95728cf2fca49e102002d3b08af0c000000";

TEST(Gunzip, DecodesMembersAndChecksTheirTrailers) {
    std::string const one = unhex(kGzipHello);
    EXPECT_EQ(*gunzip(one, 12), "hello world\n");
    EXPECT_EQ(*gunzip(one + one, 24), "hello world\nhello world\n");
    EXPECT_EQ(gunzip(one + one, 23).error().message, kOverLimit);
    EXPECT_EQ(gunzip(one, 11).error().message, kOverLimit);

    std::string bad_crc = one;
    bad_crc[bad_crc.size() - 8] ^= 1;
    std::string bad_size = one;
    bad_size[bad_size.size() - 4] ^= 1;
    EXPECT_EQ(gunzip(bad_crc, 100).error().message, kCorrupt);
    EXPECT_EQ(gunzip(bad_size, 100).error().message, kCorrupt);
    EXPECT_EQ(gunzip(one.substr(0, one.size() - 3), 100).error().message, kTruncated);
    EXPECT_EQ(gunzip(unhex("cb48cdc9c90700"), 100).error().message, kCorrupt);  // raw, no header
    EXPECT_FALSE(gunzip(one + "garbage", 100).has_value());
    EXPECT_EQ(gunzip("", 100).error().message, kTruncated);
}

}  // namespace
}  // namespace platform::compress
