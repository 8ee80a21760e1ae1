/*
 * Checks hex encoding over the whole byte range and decoding in both letter cases, then the
 * decoder's two errors, odd length and bad digit.
 */
#include "platform/encoding/hex.h"

#include <gtest/gtest.h>

namespace platform::encoding {
namespace {

TEST(Hex, EncodesLowerCaseAndDecodesEitherCase) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    std::string text = hex_encode(all);
    EXPECT_EQ(text.substr(0, 8), "00010203");
    EXPECT_EQ(text.substr(text.size() - 4), "feff");
    EXPECT_EQ(*hex_decode(text), all);
    EXPECT_EQ(hex_encode("foobar"), "666f6f626172");  // RFC 4648 section 10
    EXPECT_EQ(*hex_decode("DEADbeef"), "\xde\xad\xbe\xef");
    EXPECT_EQ(*hex_decode(""), "");
}

// Each text breaks one rule alone: "abc" has only valid digits, and the other four have even
// length, so a prefix, sign or space must fail as a digit and is not skipped.
TEST(Hex, RejectsOddLengthAndNonDigits) {
    struct Case {
        char const* name;
        char const* text;
        std::string_view error;
    } const cases[] = {
        {"odd length", "abc", kHexOddLength},  {"letter past f", "0g", kHexBadDigit},
        {"leading space", " 0", kHexBadDigit}, {"prefix", "0x00", kHexBadDigit},
        {"sign", "-1", kHexBadDigit},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = hex_decode(c.text);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message, c.error);
    }
}

}  // namespace
}  // namespace platform::encoding
