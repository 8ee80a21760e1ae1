/*
 * Pins how two versions of a line are split into tokens and compared to find the changed byte
 * ranges. The range table covers results and the cases that give none, the limits test covers
 * inputs too large to compare, and the token test covers the splitting that the ranges build on.
 */
#include "app/collection_git/word_diff.h"

#include <gtest/gtest.h>

#include <string>

namespace app::collection_git {
namespace {

using Ranges = std::vector<ByteRange>;

// Ranges are half-open byte offsets, old text first. Changed neighbours join into one range: in
// "f(x, y, b)" the tokens "y", "," and the space become {5, 8}. Equal texts and texts sharing
// nothing give no value, which differs from an empty list: a pure insertion has one for the old
// side.
TEST(WordDiff, RangesTable) {
    struct Case {
        char const* name;
        std::string old_text, new_text;
        std::optional<std::pair<Ranges, Ranges>> want;
    };
    Case const cases[] = {
        {"equal texts", "a = 1;", "a = 1;", std::nullopt},
        {"digit only", "let x = 1;", "let x = 2;", std::pair{Ranges{{8, 9}}, Ranges{{8, 9}}}},
        {"gap width", "a b", "a  b", std::pair{Ranges{{1, 2}}, Ranges{{1, 3}}}},
        {"nothing shared", "abc", "xyz", std::nullopt},
        {"full stop shared", "one.two", "uno.dos", std::pair{Ranges{{0, 3}, {4, 7}}, Ranges{{0, 3}, {4, 7}}}},
        {"pure insertion", "a b", "a x b", std::pair{Ranges{}, Ranges{{2, 4}}}},
        {"neighbours merge", "f(a, b)", "f(x, y, b)", std::pair{Ranges{{2, 3}}, Ranges{{2, 3}, {5, 8}}}},
        {"empty old text", "", "abc", std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(word_diff::word_ranges(c.old_text, c.new_text), c.want) << c.name;
}

TEST(WordDiff, ByteAndTokenLimits) {
    // 600 bytes are compared, 601 are not.
    std::string base = "x " + std::string(596, 'a');  // 598 bytes, two tokens and a word
    EXPECT_TRUE(word_diff::word_ranges(base + " 1", base + " 2").has_value());
    EXPECT_FALSE(word_diff::word_ranges(base + " 1z", base + " 2").has_value());
    // 161 punctuation characters are 161 tokens.
    std::string punct(161, ';');
    // The extra "x" keeps the texts unequal, since equal ones also give no value and would hide
    // the limit.
    EXPECT_FALSE(word_diff::word_ranges(punct, punct + "x").has_value());
    std::string fine(160, ';');
    EXPECT_TRUE(word_diff::word_ranges(fine, std::string(159, ';') + ",").has_value());
}

TEST(WordDiff, Tokens) {
    auto texts = [](std::string const& s) {
        std::vector<std::string> out;
        for (auto t : word_diff::tokenize(s)) out.push_back(s.substr(t.start, t.end - t.start));
        return out;
    };
    EXPECT_EQ(texts("caf\xC3\xA9 na\xC3\xAFve"),
              (std::vector<std::string>{"caf\xC3\xA9", " ", "na\xC3\xAFve"}));
    // An en dash is punctuation: two words and the dash.
    EXPECT_EQ(texts("a\xE2\x80\x93z"), (std::vector<std::string>{"a", "\xE2\x80\x93", "z"}));
    // A run of blanks is one token, but punctuation is split character by character.
    EXPECT_EQ(texts("x_1+=\t\t2"), (std::vector<std::string>{"x_1", "+", "=", "\t\t", "2"}));
    // Invalid UTF-8 bytes are single punctuation tokens, never a crash.
    EXPECT_EQ(texts("a\xFF\xFE"), (std::vector<std::string>{"a", "\xFF", "\xFE"}));
    EXPECT_TRUE(word_diff::tokenize("").empty());
}

}  // namespace
}  // namespace app::collection_git
