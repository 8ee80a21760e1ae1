/*
 * Covers the two steps of reading placeholders without any variables at hand. find_placeholders
 * cuts a text into ranges by its brace pairs alone, and classify_placeholder takes what stands
 * between the braces and sorts it into a kind, with its name, day offset, UTC flag and modifier.
 * The first step does not judge the contents, so a range it reports may still be refused by the
 * second.
 */
#include "domain/templates/placeholder.h"

#include <gtest/gtest.h>

namespace domain::templates {
namespace {

using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

// Ranges are half-open byte positions that include the braces. A range starts at the first opening
// pair and ends after the first closing pair that follows: "{{{a}}}" gives 0 to 6 and leaves the
// last brace outside. A second opening pair does not start a new range, and an opening pair that
// is not closed gives none.
TEST(FindPlaceholders, Table) {
    struct Case {
        char const* name;
        std::string_view text;
        Ranges expected;
    } const cases[] = {
        {"empty", "", {}},
        {"plain text", "no braces", {}},
        {"one", "a {{b}} c", {{2, 7}}},
        {"two in a row", "{{a}}{{b}}", {{0, 5}, {5, 10}}},
        {"empty inner", "{{}}", {{0, 4}}},
        {"unterminated", "x {{a", {}},
        {"unterminated after one", "{{a}} {{b", {{0, 5}}},
        {"opening pair inside", "{{a{{b}}", {{0, 8}}},
        {"opening pair with space inside", "{{a {{b}}", {{0, 9}}},
        {"three braces", "{{{a}}}", {{0, 6}}},
        {"closing before opening", "}}{{a}}", {{2, 7}}},
        {"single braces", "{a} {b}}", {}},
    };
    for (Case const& k : cases) EXPECT_EQ(find_placeholders(k.text), k.expected) << k.name;
}

// White space around the name is trimmed, including the non-breaking and ideographic spaces, but
// text after the first colon is kept as it is, so "host: spaced :x" has the modifier " spaced :x".
// Date words are case-sensitive and take a plain digit count: 9223372036854775807 still fits the
// 64-bit offset, while one more makes the whole word a variable name.
TEST(ClassifyPlaceholder, Table) {
    using K = PlaceholderKind;
    // No modifier differs from an empty one: "host" has none, but "host:" carries an empty string,
    // which serves as an empty default.
    std::optional<std::string> const none;
    struct Case {
        char const* inner;
        Placeholder expected;
    } const cases[] = {
        {"host", {K::Variable, "host", 0, false, none}},
        {" host ", {K::Variable, "host", 0, false, none}},
        {"\xC2\xA0host\xE3\x80\x80", {K::Variable, "host", 0, false, none}},
        {"first name", {K::NotPlaceholder, "", 0, false, none}},
        {"a\"b", {K::NotPlaceholder, "", 0, false, none}},
        {"it's", {K::NotPlaceholder, "", 0, false, none}},
        {"a{{b", {K::NotPlaceholder, "", 0, false, none}},
        {"", {K::NotPlaceholder, "", 0, false, none}},
        {" ", {K::NotPlaceholder, "", 0, false, none}},
        {"host:localhost", {K::Variable, "host", 0, false, "localhost"}},
        {"host: spaced :x", {K::Variable, "host", 0, false, " spaced :x"}},
        {"host:", {K::Variable, "host", 0, false, ""}},
        {"api.base.url", {K::Variable, "api.base.url", 0, false, none}},
        {"utc.host", {K::Variable, "utc.host", 0, false, none}},
        {"utc.", {K::Variable, "utc.", 0, false, none}},
        {"timestamp", {K::Variable, "timestamp", 0, false, none}},
        {"env.Production.token", {K::EnvVariable, "Production.token", 0, false, none}},
        {"env. token ", {K::EnvVariable, "token", 0, false, none}},
        {"env.", {K::NotPlaceholder, "", 0, false, none}},
        {"env. ", {K::NotPlaceholder, "", 0, false, none}},
        {"env.x:fallback", {K::EnvVariable, "x", 0, false, "fallback"}},
        {"now", {K::Now, "now", 0, false, none}},
        {"$now:iso", {K::Now, "$now", 0, false, "iso"}},
        {"utc.now", {K::Now, "utc.now", 0, true, none}},
        {"today", {K::RelativeDate, "today", 0, false, none}},
        {"$today", {K::RelativeDate, "$today", 0, false, none}},
        {"tomorrow", {K::RelativeDate, "tomorrow", 1, false, none}},
        {"yesterday", {K::RelativeDate, "yesterday", -1, false, none}},
        {"7daysago", {K::RelativeDate, "7daysago", -7, false, none}},
        {"$7daysago", {K::RelativeDate, "$7daysago", -7, false, none}},
        {"$utc.7daysafter", {K::RelativeDate, "$utc.7daysafter", 7, true, none}},
        {"0daysafter", {K::RelativeDate, "0daysafter", 0, false, none}},
        {"9223372036854775807daysafter",
         {K::RelativeDate, "9223372036854775807daysafter", 9223372036854775807LL, false, none}},
        {"9223372036854775808daysafter", {K::Variable, "9223372036854775808daysafter", 0, false, none}},
        {"+7daysago", {K::Variable, "+7daysago", 0, false, none}},
        {"7 daysago", {K::NotPlaceholder, "", 0, false, none}},
        {"daysago", {K::Variable, "daysago", 0, false, none}},
        {"Today", {K::Variable, "Today", 0, false, none}},
        {"$guid", {K::Dynamic, "$guid", 0, false, none}},
        {"$randomInt:ignored", {K::Dynamic, "$randomInt", 0, false, "ignored"}},
        {"$utc.guid", {K::NotPlaceholder, "", 0, false, none}},
        {"$nosuchname", {K::NotPlaceholder, "", 0, false, none}},
        {"$", {K::NotPlaceholder, "", 0, false, none}},
    };
    for (Case const& k : cases) EXPECT_EQ(classify_placeholder(k.inner), k.expected) << k.inner;
}

}  // namespace
}  // namespace domain::templates
