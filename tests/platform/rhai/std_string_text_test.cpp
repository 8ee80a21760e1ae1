// The text helpers behind the string functions: searching, splitting from
// either end and replacement sizes, over ordinary and pathological text.
#include "platform/rhai/std_string_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace st = platform::rhai::string_text;

namespace {

constexpr size_t npos = std::string_view::npos;

// std::string_view::find is the reference, including its edges: an empty needle at the end of
// "hello" is found at 5, and from 6 it is not found.
TEST(RhaiStringText, FindMatchesStringFind) {
    struct F {
        std::string_view s, needle;
        size_t from;
    };
    std::string many(5000, 'a');
    // This needle agrees with a long run of 'a' until its last character, the worst case for a
    // search that restarts at each position. In many_b, whose 'b' is at 5000, it matches at 3000.
    std::string almost = std::string(2000, 'a') + "b";
    std::string many_b = many + "b";
    for (F f :
         {F{"hello world", "o", 0}, F{"hello world", "o", 5}, F{"hello", "", 3}, F{"hello", "", 5},
          F{"hello", "", 6}, F{"hello", "x", 0}, F{"aaa", "aa", 1}, F{"aaa", "aa", 2}, F{"日本語", "語", 0},
          F{"", "", 0}, F{"", "a", 0}, F{"ab", "abc", 0}, F{many, almost, 0}, F{many_b, almost, 10}}) {
        EXPECT_EQ(st::find(f.s, f.needle, f.from), f.s.find(f.needle, f.from))
            << f.s.substr(0, 20) << " / " << f.needle.substr(0, 20) << " @" << f.from;
    }
}

TEST(RhaiStringText, SplitRevMatchesSearchingBackwards) {
    // Every piece list from the end equals the one a backward search gives.
    auto backwards = [](std::string_view s, std::string_view d, size_t max) {
        std::vector<std::string_view> out;
        size_t end = s.size();
        // A max of 0 means no limit; a max of 1 makes no cut and returns the whole text.
        while (max == 0 || out.size() + 1 < max) {
            if (end < d.size()) break;
            size_t at = s.substr(0, end).rfind(d);
            if (at == npos) break;
            out.push_back(s.substr(at + d.size(), end - at - d.size()));
            // Moving end to the start of the match keeps matches from overlapping: "aaaa" by "aa"
            // matches at 2 and 0, giving three empty pieces.
            end = at;
        }
        out.push_back(s.substr(0, end));
        return out;
    };
    struct C {
        std::string_view s, d;
        size_t max;
    };
    for (C c : {C{"a.b.c", ".", 0}, C{"a.b.c", ".", 2}, C{"aaa", "aa", 0}, C{"aaaa", "aa", 0},
                C{"..", ".", 0}, C{"x", "xyz", 0}, C{"日.本.語", ".", 0}, C{"ab--cd--", "--", 0},
                C{"abcabc", "abc", 1}, C{"abab", "ab", 3}})
        EXPECT_EQ(st::split_rev(c.s, c.d, c.max), backwards(c.s, c.d, c.max)) << c.s << " / " << c.d;
}

// The predicted size must equal the built one in bytes: "a.b.c" with "::" for "." is 5 - 2 + 4 =
// 7.
TEST(RhaiStringText, ReplacedSizeIsTheBuiltSize) {
    struct R {
        std::string_view s, find, with;
    };
    for (R r : {R{"a.b.c", ".", "::"}, R{"aaaa", "aa", "x"}, R{"abc", "", "-"}, R{"日本", "", "--"},
                R{"abc", "x", "yyyy"}, R{"", "", "z"}, R{"日x日", "日", ""}})
        EXPECT_EQ(st::replaced_size(r.s, r.find, r.with), st::replace_all(r.s, r.find, r.with).size())
            << r.s << " / " << r.find;
}

// An index outside the text gives no value instead of clamping. INT64_MIN is included because it
// cannot be negated.
TEST(RhaiStringText, CharIndex) {
    struct I {
        int64_t i;
        size_t count;
        std::optional<size_t> at;
    };
    for (I c :
         {I{0, 3, 0}, I{2, 3, 2}, I{3, 3, std::nullopt}, I{-1, 3, 2}, I{-3, 3, 0}, I{-4, 3, std::nullopt},
          I{0, 0, std::nullopt}, I{INT64_MIN, 3, std::nullopt}, I{INT64_MAX, 3, std::nullopt}})
        EXPECT_EQ(st::char_index(c.i, c.count), c.at) << c.i;
}

}  // namespace
