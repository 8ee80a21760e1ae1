#include "platform/text/white_space.h"

#include <gtest/gtest.h>

namespace platform::text {
namespace {

TEST(WhiteSpace, TrimsUnicodeWhiteSpaceOnly) {
    struct Case {
        char const* in;
        char const* trimmed;
    };
    Case const cases[] = {
        {"  a b\t\n", "a b"},
        {"\xC2\xA0x\xE2\x80\x83", "x"},      // no-break space, em space
        {"\xE3\x80\x80\xE2\x80\xA8y", "y"},  // ideographic space, line separator
        {"\xE2\x80\x8Bz", "\xE2\x80\x8Bz"},  // zero-width space is not white space
        {"\xC2 a", "\xC2 a"},                // a broken sequence is not white space
        {"a \xC2", "a \xC2"},
        {"b\xE2\x80", "b\xE2\x80"},  // a cut-off space stays
        {"", ""},
        {" \xC2\x85 ", ""},
        {"\xC0\xA0x", "\xC0\xA0x"},  // an overlong space is not a space
    };
    for (auto const& c : cases) EXPECT_EQ(trim(c.in), c.trimmed) << c.in;
    EXPECT_EQ(trim_start("  a "), "a ");
    EXPECT_EQ(trim_end("  a "), "  a");
    EXPECT_TRUE(is_blank("\xE2\x80\x89 \t"));
    EXPECT_FALSE(is_blank(" . "));
    EXPECT_TRUE(contains_white_space("a\xE2\x80\x8A"));
    EXPECT_FALSE(contains_white_space("a\xE2\x80\x8B"));
}

}  // namespace
}  // namespace platform::text
