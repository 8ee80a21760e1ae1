/*
 * Checks the repair of text that may hold bytes outside valid UTF-8, both in place and through the
 * form that returns a new string. One table holds damaged input, the loop after it input that must
 * come back untouched.
 */
#include "platform/text/utf8_repair.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::text {
namespace {

TEST(Utf8Repair, BytesOutsideUtf8SequencesAreReadAsLatin1OrReplaced) {
    struct Case {
        char const* name;
        std::string in;
        std::string out;
        bool replaced;
    };
    // In "a\xE2\x82" the sequence lacks its third byte, so its bytes are read singly: E2 becomes
    // U+00E2, while 82 falls among the Latin-1 control codes and becomes U+FFFD.
    Case const cases[] = {
        {"Latin-1 letter", "Caf\xE9", "Caf\u00e9", false},
        {"Latin-1 throughout",
         "\xC0t\xE9 \xA3"
         "5",
         "\u00c0t\u00e9 \u00a35", false},
        {"a control code of Latin-1", "\x93quoted\x94", "\uFFFDquoted\uFFFD", true},
        {"valid sequences beside a stray byte", "\u00e9\xE9\u20ac", "\u00e9\u00e9\u20ac", false},
        {"a sequence cut short", "a\xE2\x82", "a\u00e2\uFFFD", true},
        {"an overlong form", "\xC0\xAF", "\u00c0\u00af", false},
        {"a surrogate coded as UTF-8", "\xED\xA0\x80", "\u00ed\u00a0\uFFFD", true},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\u00f4\uFFFD\uFFFD\uFFFD", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = c.in;
        auto const done = repair_utf8(text);
        EXPECT_EQ(text, c.out);
        EXPECT_TRUE(done.changed);
        EXPECT_EQ(done.replaced, c.replaced);
        EXPECT_EQ(repaired_utf8(c.in), c.out);
    }
    // The length 10 keeps the text after the NUL.
    for (std::string text : {std::string(), std::string("plain"), std::string("\u00e9\u20ac\U0001F600"),
                             std::string("nul \0 kept", 10)}) {
        auto const before = text;
        auto const done = repair_utf8(text);
        EXPECT_FALSE(done.changed);
        EXPECT_EQ(text, before);
    }
}

}  // namespace
}  // namespace platform::text
