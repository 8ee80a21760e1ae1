/*
 * Runs cook_number, cook_bigint and cook_text over tables of JavaScript literal text and compares
 * the results with the values the literals stand for. Numbers come back as optional doubles,
 * bigints as optional decimal strings, and text as a success flag with the result in an output
 * parameter. In all three tables std::nullopt marks text that has to be refused. SCOPED_TRACE puts
 * the current row into a failure message, since the rows share one assertion.
 */
#include "platform/js/cook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace platform::js {
namespace {

TEST(JsCook, NumberTable) {
    struct Case {
        char const* text;
        std::optional<double> value;
    };
    double const inf = std::numeric_limits<double>::infinity();
    // The hex row with 2^53 + 1 lies halfway between two doubles and goes to the even one, 2^53.
    Case const cases[] = {
        {"0", 0.0},
        {"42", 42.0},
        {"1.25", 1.25},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"2E-2", 0.02},
        {"1_000_000", 1e6},
        {"0x1F", 31.0},
        {"0XfF", 255.0},
        {"0o17", 15.0},
        {"0b101", 5.0},
        {"0b1_0000", 16.0},
        {"017", 15.0},  // legacy octal
        {"019", 19.0},  // a digit past 7 makes it decimal
        {"08.5", 8.5},
        {"9007199254740993", 9007199254740992.0},  // rounds to even
        {"0x20000000000001", 9007199254740992.0},  // the same through hex
        {"1e400", inf},
        {"0x", std::nullopt},
        {"0b2", std::nullopt},
        {"1__0", std::nullopt},
        {"1_", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cook_number(c.text), c.value);
    }
    // Past the largest double a hex literal is infinite too.
    EXPECT_EQ(cook_number("0x" + std::string(300, 'f')), inf);
}

TEST(JsCook, BigIntTable) {
    struct Case {
        char const* text;
        std::optional<std::string> value;
    };
    // Twenty hex F digits are 2^80 - 1, too large for a 64-bit integer, and must still come out
    // digit for digit. The `n` suffix is required: plain `10` is refused.
    Case const cases[] = {
        {"0n", "0"},
        {"10n", "10"},
        {"1_000n", "1000"},
        {"0x1Fn", "31"},
        {"0o777n", "511"},
        {"0b1111n", "15"},
        {"0xFFFFFFFFFFFFFFFFFFFFn", "1208925819614629174706175"},
        {"12345678901234567890123n", "12345678901234567890123"},
        {"017n", std::nullopt},  // no legacy octal bigints
        {"10", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cook_bigint(c.text), c.value);
    }
    // One digit more than max_bigint_digits is refused.
    EXPECT_EQ(cook_bigint(std::string(max_bigint_digits + 1, '1') + "n"), std::nullopt);
}

TEST(JsCook, TextTable) {
    struct Case {
        char const* name;
        std::string raw;
        bool template_rules;
        std::optional<std::string> value;
    };
    // Octal 400 would be 256, so `\400` ends after `\40`, a space, and leaves the `0` as text. A
    // surrogate without its partner becomes U+FFFD, which is EF BF BD in UTF-8.
    Case const cases[] = {
        {"plain", "abc", false, "abc"},
        {"single escapes", R"(\n\t\r\b\f\v\'\"\\)", false, "\n\t\r\b\f\v'\"\\"},
        {"hex", R"(\x41\x7e)", false, "A~"},
        {"four-digit unicode", R"(\u00e9)", false, "\xC3\xA9"},
        {"braced unicode", R"(\u{1F600})", false, "\xF0\x9F\x98\x80"},
        {"surrogate pair", R"(\uD83D\uDE00)", false, "\xF0\x9F\x98\x80"},
        {"lone surrogate", R"(\uD800x)", false, "\xEF\xBF\xBDx"},
        {"nul", R"(\0)", false, std::string(1, '\0')},
        {"legacy octal", R"(\101\60\7)", false, "A0\x07"},
        {"octal stops below 256", R"(\400)", false, " 0"},
        {"eight and nine stand for themselves", R"(\8\9)", false, "89"},
        {"line continuation", "a\\\nb\\\r\nc", false, "abc"},
        {"escaped other character", R"(\q)", false, "q"},
        {"template turns CR LF into LF", "a\r\nb\rc", true, "a\nb\nc"},
        {"template refuses legacy octal", R"(\1)", true, std::nullopt},
        {"template takes nul", R"(\0)", true, std::string(1, '\0')},
        {"short hex", R"(\x4)", false, std::nullopt},
        {"short unicode", R"(\u12)", false, std::nullopt},
        {"unicode past the last code point", R"(\u{110000})", false, std::nullopt},
        {"empty braces", R"(\u{})", false, std::nullopt},
        {"trailing backslash", "a\\", false, std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        bool ok = cook_text(c.raw, c.template_rules, out);
        EXPECT_EQ(ok, c.value.has_value());
        // `out` is looked at only after success; the test of c.value guards the dereference, as a
        // failed EXPECT_EQ does not stop the row.
        if (ok && c.value) {
            EXPECT_EQ(out, *c.value);
        }
    }
}

}  // namespace
}  // namespace platform::js
