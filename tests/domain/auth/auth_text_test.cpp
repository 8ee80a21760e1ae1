/*
 * Checks the small text and time helpers for auth: percent-encoding, white space handling, and
 * splitting a time point into UTC fields.
 */
#include "domain/auth/auth_text.h"

#include <gtest/gtest.h>

#include <chrono>

namespace domain::auth {
namespace {

TEST(UriEncode, KeepsOnlyUnreserved) {
    EXPECT_EQ(uri_encode(""), "");
    EXPECT_EQ(uri_encode("aZ09-._~"), "aZ09-._~");
    // A space becomes %20, not a plus sign, and the hex digits are upper case.
    EXPECT_EQ(uri_encode("a b+c/%*"), "a%20b%2Bc%2F%25%2A");
    EXPECT_EQ(uri_encode("\xC3\xA9"), "%C3%A9");
}

TEST(CollapseWhiteSpace, Cases) {
    struct {
        char const* in;
        char const* out;
    } const cases[] = {
        {"", ""},
        {"   ", ""},
        {" a  b\t\tc ", "a b c"},
        {"a\xC2\xA0\xE2\x80\x83z", "a z"},  // no-break space and em space
        {"\xC3\xA9 x", "\xC3\xA9 x"},
        {"a\xFF b", "a\xFF b"},  // a stray byte is kept as it is
    };
    for (auto const& c : cases) EXPECT_EQ(collapse_white_space(c.in), c.out) << c.in;
}

TEST(FirstWord, Cases) {
    // No white space means no result, while a leading space gives a present but empty word.
    EXPECT_FALSE(first_word("abc"));
    EXPECT_EQ(*first_word("ab c"), "ab");
    EXPECT_EQ(*first_word(" x"), "");
    EXPECT_EQ(*first_word("ab\xE2\x80\x83"), "ab");
}

TEST(UtcFields, SplitsTheSecond) {
    using namespace std::chrono;
    // The 999 milliseconds must be dropped, not rounded up to second 6.
    auto t = sys_days{year{2025} / 1 / 2} + hours{3} + minutes{4} + seconds{5} + milliseconds{999};
    UtcFields f = utc_fields(t);
    EXPECT_EQ(f.year, 2025);
    EXPECT_EQ(f.month, 1u);
    EXPECT_EQ(f.day, 2u);
    EXPECT_EQ(f.hour, 3u);
    EXPECT_EQ(f.minute, 4u);
    EXPECT_EQ(f.second, 5u);
}

}  // namespace
}  // namespace domain::auth
