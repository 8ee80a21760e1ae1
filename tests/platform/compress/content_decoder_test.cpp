#include "platform/compress/content_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "platform/compress/coded_bodies.h"

namespace platform::compress {
namespace {

using namespace testing;

std::string sample_json() {
    std::string s = "[";
    for (int i = 0; i < 4000; ++i) s += "{\"id\":" + std::to_string(i) + ",\"name\":\"row \\u00e9\"},";
    s += "{}]";
    return s;
}

// Feeds `coded` `in_step` bytes at a time into an output of `out_step`
// bytes, as a reader with small buffers would.
struct Decoded {
    std::string text;
    std::string error;
    bool finished = false;
    std::size_t largest_write = 0;
};

Decoded decode_in_steps(ContentCoding coding, std::string_view coded, std::size_t in_step,
                        std::size_t out_step) {
    ContentDecoder decoder(coding);
    Decoded d;
    std::string out(out_step, '\0');
    std::size_t at = 0;
    for (int idle = 0; idle < 4;) {
        std::string_view in = coded.substr(at, in_step);
        std::size_t const before = in.size();
        auto n = decoder.decode(in, std::span<char>(out.data(), out.size()));
        if (!n) {
            d.error = n.error().message;
            return d;
        }
        at += before - in.size();
        d.text.append(out.data(), *n);
        d.largest_write = std::max(d.largest_write, *n);
        // A finished stream may still be followed by another gzip member.
        idle = (*n == 0 && at >= coded.size()) ? idle + 1 : 0;
    }
    d.finished = decoder.finished();
    return d;
}

TEST(ContentDecoder, DecodesEachCodingInAnyPieces) {
    std::string const json = sample_json();
    struct Case {
        char const* name;
        ContentCoding coding;
        std::string coded;
    } const cases[] = {
        {"gzip", ContentCoding::gzip, gzip_of(json)},
        {"two gzip members", ContentCoding::gzip, gzip_of(json.substr(0, 100)) + gzip_of(json.substr(100))},
        {"deflate in a zlib wrapper", ContentCoding::deflate, zlib_of(json)},
        {"deflate sent bare", ContentCoding::deflate, raw_deflate_of(json)},
        {"brotli", ContentCoding::brotli, brotli_of(json)},
    };
    for (auto const& c : cases) {
        for (auto [in_step, out_step] :
             {std::pair<std::size_t, std::size_t>{1, 7}, {4096, 65536}, {1 << 20, 1}}) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(in_step) + " out " +
                         std::to_string(out_step));
            auto d = decode_in_steps(c.coding, c.coded, in_step, out_step);
            EXPECT_EQ(d.error, "");
            EXPECT_TRUE(d.finished);
            EXPECT_EQ(d.text, json);
            EXPECT_LE(d.largest_write, out_step);
        }
    }
}

TEST(ContentDecoder, TellsCorruptFromCutShort) {
    std::string const json = sample_json();
    std::string const gz = gzip_of(json);
    std::string const br = brotli_of(json);
    std::string bad_crc = gz;
    bad_crc[bad_crc.size() - 6] ^= 0x55;
    struct Case {
        char const* name;
        ContentCoding coding;
        std::string coded;
        std::string_view error;  // empty: no error, but no proper end either
        bool finished;
    } const cases[] = {
        {"gzip cut short", ContentCoding::gzip, gz.substr(0, gz.size() / 2), "", false},
        {"gzip checksum wrong", ContentCoding::gzip, bad_crc, kCorrupt, false},
        {"not gzip at all", ContentCoding::gzip, "{\"plain\":true}", kCorrupt, false},
        {"deflate of one byte", ContentCoding::deflate, "x", "", false},
        {"brotli cut short", ContentCoding::brotli, br.substr(0, br.size() / 2), "", false},
        {"not brotli", ContentCoding::brotli, std::string(64, '\xff'), kCorrupt, false},
        {"junk after a gzip member", ContentCoding::gzip, gzip_of("ok") + "junk", "", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = decode_in_steps(c.coding, c.coded, 512, 4096);
        EXPECT_EQ(d.error, c.error);
        EXPECT_EQ(d.finished, c.finished);
    }
}

// A tiny body that expands enormously is decoded only as far as its reader
// gives room: each call writes at most the room it gets.
TEST(ContentDecoder, ABombExpandsOnlyIntoTheRoomGiven) {
    std::string const zeros(16 << 20, '\0');
    std::string const bomb = gzip_of(zeros);
    ASSERT_LT(bomb.size(), 64u << 10);
    ContentDecoder decoder(ContentCoding::gzip);
    std::array<char, 4096> out;
    std::string_view in = bomb;
    std::size_t total = 0;
    for (int i = 0; i < 10; ++i) {
        auto n = decoder.decode(in, out);
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(*n, out.size());
        total += *n;
    }
    EXPECT_EQ(total, 10 * out.size());
    EXPECT_FALSE(decoder.finished());
}

TEST(ContentDecoder, NamesOnlyTheCodingsItDecodes) {
    struct Case {
        char const* value;
        std::optional<ContentCoding> coding;
    } const cases[] = {
        {"gzip", ContentCoding::gzip},
        {" GZip ", ContentCoding::gzip},
        {"x-gzip", ContentCoding::gzip},
        {"deflate", ContentCoding::deflate},
        {"br", ContentCoding::brotli},
        {"identity", std::nullopt},
        {"zstd", std::nullopt},
        {"gzip, br", std::nullopt},
        {"", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(decodable_coding(c.value), c.coding);
    }
}

}  // namespace
}  // namespace platform::compress
