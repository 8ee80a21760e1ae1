#include "platform/json/escape_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json/guarded_text.h"

namespace blocks = platform::json::escape_blocks;

namespace {

// The quoted text byte by byte, as the writers have always written it.
std::string quoted_bytewise(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char ch : text) {
        auto const c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xf];
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

using QuoteFn = char* (*)(char*, std::string_view, std::size_t);

// Quotes `text` with `quote`, the `readable_past` bytes after it being ones
// that need escaping and the page after them unreadable, into exactly the
// room promised, followed by bytes that must stay as they were.
std::string quoted_with(QuoteFn quote, std::size_t block_room, std::string const& text,
                        std::size_t readable_past) {
    std::string source = text + std::string(readable_past, '"');
    for (std::size_t k = text.size(); k < source.size(); k += 3) source[k] = '\x01';
    platform::json::testing::TextBeforeAGuardPage const guarded(source);
    EXPECT_TRUE(guarded.ok());
    std::size_t const room = text.size() * 6 + 2 + (readable_past ? block_room : 0);
    std::string out(room + 64, '#');
    char* const end = quote(out.data(), guarded.text().substr(0, text.size()), text.size() + readable_past);
    EXPECT_LE(static_cast<std::size_t>(end - out.data()), room);
    EXPECT_EQ(out.substr(room), std::string(64, '#')) << "written past the room";
    return out.substr(0, static_cast<std::size_t>(end - out.data()));
}

// Each byte that needs escaping, and bytes next to them in value that do
// not, at every place of texts either side of each block width, alone and
// in pairs, with the bytes past the text's end readable or not.
TEST(JsonEscapeBlocks, BothWidthsQuoteAsByteByByteAtEveryPlace) {
    // Each width with the room it needs past 6 bytes a byte plus 2 where
    // bytes past the end can be read.
    struct Width {
        char const* name;
        QuoteFn quote;
        std::size_t room;
    };
    std::vector<Width> widths = {{"16", blocks::quote16, 16}};
    if (blocks::wide()) widths.push_back({"32", blocks::quote32, 32});
    std::string const bytes = std::string("\"\\\n\x01\x1f\x00 \x7f\x80\xc3\xff/", 12);
    for (auto const& [name, quote, room] : widths) {
        for (std::size_t n = 0; n <= 80; n = n < 40 ? n + 1 : n + 7) {
            std::string plain;
            for (std::size_t k = 0; k < n; ++k) plain += static_cast<char>('a' + k % 26);
            for (std::size_t past : {0u, 15u, 16u, 31u, 32u, 40u}) {
                ASSERT_EQ(quoted_with(quote, room, plain, past), quoted_bytewise(plain)) << name << " " << n;
                for (char b : bytes) {
                    for (std::size_t at = 0; at < n; ++at) {
                        std::string text = plain;
                        text[at] = b;
                        ASSERT_EQ(quoted_with(quote, room, text, past), quoted_bytewise(text))
                            << name << " n=" << n << " at=" << at << " byte=" << int(b) << " past=" << past;
                        if (at + 1 < n) text[at + 1] = b == '"' ? '\n' : '"';
                        ASSERT_EQ(quoted_with(quote, room, text, past), quoted_bytewise(text))
                            << name << " pair n=" << n << " at=" << at << " byte=" << int(b);
                    }
                }
                // Nothing but bytes to escape.
                std::string const all(n, '\x02');
                ASSERT_EQ(quoted_with(quote, room, all, past), quoted_bytewise(all)) << name << " " << n;
            }
        }
    }
}

}  // namespace
