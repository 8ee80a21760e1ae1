// Where the body search finds a query: folded or exact letters, matches that
// never overlap, the whole-word rule (a refused match lets the next start one
// character on) and texts long enough for the sixteen-byte letter scan.
#include "domain/response/text_search.h"

#include <gtest/gtest.h>

#include <string>

namespace domain::response {
namespace {

std::string dots_with_a_at(std::size_t size, std::initializer_list<std::size_t> at, char letter) {
    std::string text(size, '.');
    for (auto p : at) text[p] = letter;
    return text;
}

TEST(TextSearch, FindsEachMatchOnceLeftToRight) {
    struct Case {
        char const* name;
        std::string text;
        std::string query;
        bool case_sensitive, whole_word;
        TextMatches want;
    } const cases[] = {
        {"a refused match resumes one character on", "xa-a-a", "a-a", false, true, {{3, 6}}},
        {"matches do not overlap", "aaaa", "aa", false, false, {{0, 2}, {2, 4}}},
        {"a partial match moves one byte on", "aab", "ab", true, false, {{1, 3}}},
        {"letters fold", "ABab", "ab", false, false, {{0, 2}, {2, 4}}},
        {"or not", "ABab", "ab", true, false, {{2, 4}}},
        {"a folded query", "xAb", "aB", false, false, {{1, 3}}},
        {"a first byte that is no letter", "x-1-1", "-1", false, false, {{1, 3}, {3, 5}}},
        {"whole words only", "ab abc ab_ cab ab", "ab", false, true, {{0, 2}, {15, 17}}},
        {"a letter of two bytes is a word character",
         "\xC3\xA9"
         "ab ab ab\xC3\xA9",
         "ab",
         true,
         true,
         {{5, 7}}},
        {"at the very end", "a ab", "ab", false, true, {{2, 4}}},
        {"the whole text", "ab", "ab", true, true, {{0, 2}}},
        {"longer than the text", "ab", "abc", false, false, {}},
        {"empty query", "ab", "", false, false, {}},
        {"empty text", "", "a", false, false, {}},
        {"sixteen bytes at a time",
         dots_with_a_at(40, {0, 15, 16, 31, 32, 39}, 'A'),
         "a",
         false,
         false,
         {{0, 1}, {15, 16}, {16, 17}, {31, 32}, {32, 33}, {39, 40}}},
        {"a block's last byte", dots_with_a_at(32, {31}, 'a'), "a", false, false, {{31, 32}}},
        {"a match from a block's last byte",
         dots_with_a_at(32, {31}, 'A') + "b",
         "ab",
         false,
         false,
         {{31, 33}}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(find_text_matches(c.text, c.query, c.case_sensitive, c.whole_word), c.want) << c.name;
}

// At its end the stream searches only what it holds: a query longer than
// that finds nothing, even one whose last byte is the NUL after the text.
TEST(TextSearch, TheStreamReadsNothingPastItsText) {
    for (std::size_t hold : {1u, 64u}) {
        TextMatchStream stream(std::string_view("a\0", 2), true, false, hold);
        stream.feed("a");
        EXPECT_EQ(std::move(stream).finish(), TextMatches{}) << hold;
    }
}

TEST(TextSearch, ContainsFoldsAsTheSearchDoes) {
    struct Case {
        char const* text;
        char const* query;
        bool case_sensitive, want;
    } const cases[] = {
        {"Hello", "LL", false, true}, {"Hello", "LL", true, false}, {"aab", "ab", true, true},
        {"abab", "ba", true, true},   {"ab", "abc", false, false},  {"", "", true, true},
        {"x", "", false, true},       {"ab", "b", false, true},     {"ab", "c", false, false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(contains_text(c.text, c.query, c.case_sensitive), c.want) << c.text << " / " << c.query;
}

}  // namespace
}  // namespace domain::response
