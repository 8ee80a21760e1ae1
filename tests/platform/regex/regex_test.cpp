/*
 * Patterns are compiled and run over short UTF-8 texts to pin down what the dialect accepts, how
 * it matches and how it replaces. Tests that expect a working pattern go through compiled(), while
 * those that expect a refusal call Regex::compile themselves and look at the error. Spans are
 * half-open byte offsets, so a two-byte character moves them by 2.
 */
#include "platform/regex/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::regex::Options;
using platform::regex::Regex;
using platform::regex::Span;

// A pattern that fails to compile is recorded as a test failure, but the test goes on with the
// pattern "x", because a failed result holds no Regex to return. Later failures in that test may
// then only follow from this one.
Regex compiled(std::string_view pattern, Options options = {}) {
    auto r = Regex::compile(pattern, options);
    EXPECT_TRUE(r) << pattern << ": " << (r ? "" : r.error().message);
    return r ? *r : *Regex::compile("x");
}

// The match may lie anywhere in the text, so rows that are about the whole text put ^ and $ in the
// pattern.
struct MatchCase {
    char const* name;
    char const* pattern;
    Options options;
    char const* text;
    bool matches;
};

TEST(ScriptRegexDialect, MatchesAsThePerlLikeDialect) {
    // The shorthands follow Unicode, so Arabic digits are \d and a no-break space is \s, which
    // makes "^\S+$" fail on it. "[^\S\n]" reads as neither a non-space nor a newline, that is,
    // white space other than a newline. Without multi-line mode $ holds only at the very end, so
    // "a$" does not match before a newline. In "(?i:a)b" the case is ignored inside the group
    // alone, and B fails against b.
    MatchCase const cases[] = {
        {"unicode digit", "^\\d+$", {}, "١٢٣", true},
        {"unicode word", "^\\w+$", {}, "héllo_1", true},
        {"word excludes punctuation", "^\\w+$", {}, "a-b", false},
        {"unicode space", "^\\s$", {}, "\u3000", true},
        {"not space", "^\\S+$", {}, "ab\u00A0", false},
        {"not digit", "^\\D$", {}, "x", true},
        {"digit in class", "^[\\d,]+$", {}, "1,٢", true},
        {"word in class", "^[\\w.]+$", {}, "é.a", true},
        {"negated shorthand in class", "^[x\\S]$", {}, "é", true},
        {"negated shorthand in class refuses", "^[x\\S]$", {}, " ", false},
        {"negated class keeps shorthand", "^[^\\S\\n]+$", {}, " \t", true},
        {"case option", "ab", {.case_insensitive = true}, "xABy", true},
        {"inline case group", "(?i)ab", {}, "AB", true},
        {"inline group scoped", "(?i:a)b", {}, "AB", false},
        {"dot stops at newline", "a.b", {}, "a\nb", false},
        {"dot option", "a.b", {.dot_matches_new_line = true}, "a\nb", true},
        {"inline s", "(?s)a.b", {}, "a\nb", true},
        {"dollar at text end only", "a$", {}, "a\nb", false},
        {"multi-line option", "a$", {.multi_line = true}, "a\nb", true},
        {"inline m", "(?m)^b", {}, "a\nb", true},
        {"angle named group", "(?<year>\\d{4})", {}, "in 2024", true},
        {"first class bracket literal", "^[]a]+$", {}, "]a", true},
        {"posix class", "^[[:alpha:]]+$", {}, "abc", true},
        {"unicode case fold", "straße", {.case_insensitive = true}, "STRAßE", true},
    };
    for (auto const& c : cases) {
        auto r = compiled(c.pattern, c.options);
        EXPECT_EQ(r.is_match(c.text), c.matches) << c.name;
    }
}

TEST(ScriptRegexDialect, RefusesWhatTheDialectLacks) {
    struct Refusal {
        char const* name;
        std::string pattern;
    };
    // Nested counts multiply: 100 times 100 asks for 10000 copies of \w although each count is
    // small.
    Refusal const cases[] = {
        {"backreference", "(a)\\1"},
        {"named backreference", "(?P<a>x)(?P=a)"},
        {"look-ahead", "a(?=b)"},
        {"negative look-ahead", "a(?!b)"},
        {"look-behind", "(?<=a)b"},
        {"negative look-behind", "(?<!a)b"},
        {"unclosed group", "(ab"},
        {"unclosed class", "[ab"},
        {"trailing backslash", "ab\\"},
        {"nesting past the limit", std::string(251, '(') + "a" + std::string(251, ')')},
        {"repetition past its bound", "(?:\\w{100}){100}"},
    };
    for (auto const& c : cases) {
        auto r = Regex::compile(c.pattern);
        EXPECT_FALSE(r) << c.name;
        if (!r) {
            EXPECT_FALSE(r.error().message.empty()) << c.name;
        }
    }
    // This is the other side of the nesting limit: 250 levels compile and the 251 in the table do
    // not.
    EXPECT_TRUE(Regex::compile(std::string(250, '(') + "a" + std::string(250, ')')));

    // The limit is on the compiled program and not on the pattern's length, which is only 48
    // characters here.
    std::string huge;
    for (int i = 0; i < 6; ++i) huge += "\\w{1000}";
    auto too_large = Regex::compile(huge);
    ASSERT_FALSE(too_large);
    EXPECT_EQ(too_large.error().message, "compiled program exceeds the size limit of 10485760 bytes");
}

TEST(ScriptRegexDialect, LeftmostFirstAndGroups) {
    auto r = compiled("(?P<word>a|ab)(c|bcd)?");
    // The match starts at offset 1. There "a" is tried before "ab" and succeeds, and the second
    // group then takes "bcd", which gives "abcd" as a whole.
    auto c = r.captures("xabcd");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->text(0), "abcd");  // the first alternative wins, not the longest
    EXPECT_EQ(c->named("word"), "a");
    // The count leaves out the whole match, yet the list of names has a place for it at index 0,
    // so "word" is at index 1 in both lookups.
    EXPECT_EQ(r.group_count(), 2u);
    EXPECT_EQ(r.group_index("word"), 1u);
    EXPECT_EQ(r.group_names()[1], "word");
    EXPECT_EQ(r.group_names()[2], std::nullopt);

    auto optional_group = compiled("a(x)?b");
    auto m = optional_group.captures("ab");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text(1), std::nullopt);
    // A number past the last group gives the same empty answer as a group that took no part.
    EXPECT_EQ(m->span(5), std::nullopt);

    EXPECT_TRUE(compiled("\\d+").full_match("123"));
    EXPECT_FALSE(compiled("\\d+").full_match("123a"));
    // A later start still sees the text before it.
    EXPECT_EQ(compiled("\\bb").find("ab b", 1), (Span{3, 4}));
    // ^ means the start of the text and not the start of the search, so b at offset 1 does not
    // qualify.
    EXPECT_EQ(compiled("^b").find("ab", 1), std::nullopt);
}

TEST(ScriptRegexDialect, IterationStepsOverEmptyMatches) {
    struct Case {
        char const* pattern;
        char const* text;
        std::vector<Span> spans;
    };
    // After an empty match the search moves on by a whole character, which is why é gives 0 and 2
    // and never 1. An empty match right behind a match is dropped: "a*" on "baaa" yields nothing
    // at 4.
    Case const cases[] = {
        {"a*", "baaa", {{0, 0}, {1, 4}}},
        {"", "é", {{0, 0}, {2, 2}}},
        {"\\d", "a1b22", {{1, 2}, {3, 4}, {4, 5}}},
        {"x*", "", {{0, 0}}},
    };
    for (auto const& c : cases) EXPECT_EQ(compiled(c.pattern).find_all(c.text), c.spans) << c.pattern;
    // The empty match before b, the run aaa and the empty match at the end are replaced; the spot
    // between aaa and c is not.
    EXPECT_EQ(compiled("a*").replace_all("baaac", "-"), "-b-c-");
    EXPECT_EQ(compiled("").replace_all("ab", "."), ".a.b.");
}

TEST(ScriptRegexDialect, ExpandsReplacementReferences) {
    auto r = compiled("(?P<first>\\w+) (?P<last>\\w+)");
    struct Case {
        char const* replacement;
        char const* result;
    };
    // A name without braces takes as many word characters as it can, so "$1a" asks for a group
    // "1a", while "${1}a" ends the name early. Unknown groups expand to nothing. A dollar that
    // starts no complete reference is kept as it is, and "$$" gives one dollar.
    Case const cases[] = {
        {"$2 $1", "Doe John"},
        {"${last}_${first}", "Doe_John"},
        {"$last", "Doe"},
        {"$$1", "$1"},
        {"$1a", ""},  // the name "1a" is no group
        {"${1}a", "Johna"},
        {"$9", ""},
        {"cost $", "cost $"},
        {"$-", "$-"},
        {"${unclosed", "${unclosed"},
        {"${}", ""},
    };
    for (auto const& c : cases)
        EXPECT_EQ(r.replace_first("John Doe", c.replacement), c.result) << c.replacement;
    // The last argument caps the replacements: two of the four o's change.
    EXPECT_EQ(compiled("o").replace("foo boo", "0", 2), "f00 boo");
}

TEST(ScriptRegexDialect, BuiltinPatternCompilesOnce) {
    // The static inside the lambda is built on the first call and lives until the program ends, so
    // the returned reference stays valid.
    auto const& first = []() -> Regex const& {
        static Regex const pattern =
            platform::regex::compile_builtin("^(\\d\\d):(\\d\\d)$", {}, "valid regex");
        return pattern;
    }();
    EXPECT_TRUE(first.is_match("12:30"));
    // A builtin pattern that does not compile ends the process, with the caller's text in the
    // output.
    EXPECT_DEATH(platform::regex::compile_builtin("(", {}, "format pattern"), "format pattern");
}

TEST(ScriptRegexDialect, MatchingStaysLinear) {
    // The classic exponential case for backtracking engines.
    auto r = compiled("(a+)+$");
    // The final b keeps $ from holding after any run of a, so each way of splitting the run would
    // have to fail.
    std::string text(100000, 'a');
    text += 'b';
    EXPECT_FALSE(r.is_match(text));
    EXPECT_EQ(r.find_all(std::string(50000, 'a')).size(), 1u);
}

}  // namespace
