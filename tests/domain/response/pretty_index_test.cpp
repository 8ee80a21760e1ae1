/*
 * Checks the indexed pretty printer by comparison: a body is indexed and also printed whole, and
 * rows, ranges, folds, row lookups and searches read through the index must equal those taken from
 * the whole text. The fold builder and the match stream are checked the same way, against
 * build_line_index and find_text_matches on random text. The expected values mostly come from the
 * whole-text functions, so a change in the printed format needs no edit here as long as both paths
 * change together. The generators use fixed seeds, so a failing round comes back on the next run.
 */
#include "domain/response/pretty_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "domain/response/char_start.h"
#include "domain/response/formatted_body.h"
#include "domain/response/line_index.h"
#include "domain/response/text_search.h"

namespace domain::response {
namespace {

// A count of zero or less gives an empty string.
std::string repeat_text(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Row `r` of a whole text as the viewer cuts it: without the line feed that
// ends it, and whether both ends are character starts.
struct WholeRow {
    std::size_t start = 0, end = 0;
    bool whole = true;
};

// Needs r below rows.size(). A row runs to the start of the next one, the last row to the end of
// the text. For "[\n  1\n]" the starts are 0, 2 and 6: row 0 is cut from 0..2 to 0..1, row 1 from
// 2..6 to 2..5, and row 2 stays 6..7.
WholeRow whole_row(std::string_view text, std::vector<std::uint32_t> const& rows, std::size_t r) {
    WholeRow out;
    out.start = rows[r];
    out.end = r + 1 < rows.size() ? rows[r + 1] : text.size();
    // The last row is left as it is, since no later row start proves that a line feed there ended
    // it. The end > start test keeps an empty row from looking at the byte before it.
    if (r + 1 < rows.size() && out.end > out.start && text[out.end - 1] == '\n') --out.end;
    out.whole = is_char_start(text, out.start) && is_char_start(text, out.end);
    return out;
}

// Everything read through the index is what the whole printed text gives.
void expect_as_printed(std::string_view body, PrettyIndex const& index, FormattedText const& full) {
    // A view into full, which has to outlive the checks below.
    std::string_view const text = full.text;
    auto const& rows = full.index.rows;
    // Both sizes are asserted before the loops, which use row numbers of the whole text to read
    // through the index.
    ASSERT_EQ(index.size, text.size());
    ASSERT_EQ(index.rows, rows.size());
    EXPECT_EQ(print_pretty_range(body, index, 0, index.size), text);

    // Every row, reading window after window; then windows asked for at
    // rows in the middle of a checkpoint's span.
    for (std::size_t r = 0; r < rows.size();) {
        // Asks for 37 rows, but the window decides what it holds. It may begin before r, so a
        // row's place in it is its number less window.first.
        PrettyRows const window = print_pretty_rows(body, index, r, 37);
        // This also guarantees progress: a window without r could leave the step at the bottom of
        // the loop on the same row for ever.
        ASSERT_TRUE(window.holds(r)) << r;
        for (std::size_t k = r; k < window.first + window.rows.size(); ++k) {
            auto const want = whole_row(text, rows, k);
            auto const& got = window.rows[k - window.first];
            ASSERT_EQ(got.start, want.start) << "row " << k;
            ASSERT_EQ(got.end, want.end) << "row " << k;
            ASSERT_EQ(got.whole, want.whole) << "row " << k;
            ASSERT_EQ(window.text(k), text.substr(want.start, want.end - want.start)) << "row " << k;
        }
        r = window.first + window.rows.size();
    }
    // The stride grows with r: 0, 1, 2, 3, 5, 7, 10, 14 and so on. Early rows are tried densely,
    // and a long text still needs few windows.
    for (std::size_t r = 0; r < rows.size(); r += 1 + r / 3) {
        PrettyRows const window = print_pretty_rows(body, index, r, 1);
        ASSERT_TRUE(window.holds(r)) << r;
        EXPECT_EQ(window.text(r), text.substr(whole_row(text, rows, r).start,
                                              whole_row(text, rows, r).end - whole_row(text, rows, r).start));
    }

    // Folds, by start row and all together.
    EXPECT_EQ(index.folds.regions(), full.index.folds);
    EXPECT_EQ(index.folds.size(), full.index.folds.size());
    // Goes one row beyond the last, where no fold may be reported.
    for (std::size_t r = 0; r <= rows.size(); ++r) {
        auto it = std::find_if(full.index.folds.begin(), full.index.folds.end(),
                               [&](FoldRegion const& f) { return f.start_row == r; });
        auto const got = index.folds.starting_at(r);
        if (it == full.index.folds.end())
            EXPECT_FALSE(got) << "row " << r;
        else
            EXPECT_EQ(got, *it) << "row " << r;
    }

    // The row of an offset, and ranges between offsets, across the text.
    std::size_t const step = std::max<std::size_t>(1, text.size() / 1500);
    // A text under 3000 bytes is tried at every offset, a longer one at roughly 1500 of them. With
    // a step of 1 the loop also reaches two offsets past the end, which must still give the last
    // row.
    for (std::size_t at = 0; at <= text.size() + 2; at += step) {
        // The row is the last one that starts at or before the offset. With starts 0, 2 and 6,
        // offset 3 finds the entry 6 at position 2, and one less is row 1.
        auto it = std::upper_bound(rows.begin(), rows.end(), static_cast<std::uint32_t>(at));
        EXPECT_EQ(pretty_row_at(body, index, at), static_cast<std::size_t>(it - rows.begin()) - 1) << at;
        // Range lengths vary from 0 to 299 without a random source: offset 0 gives an empty range,
        // offset 50 gives 50..100.
        std::size_t const to = std::min(text.size(), at + (at * 7) % 300);
        // Past the end substr would throw and to - at would wrap around, so only the row lookup is
        // tried there.
        if (at < text.size()) {
            EXPECT_EQ(print_pretty_range(body, index, at, to), text.substr(at, to - at)) << at;
        }
    }

    // Searches, among them queries across line feeds and the indent.
    struct Query {
        // An owning string, because one query is built on the spot from the whole text plus a
        // letter. Being longer than the text, that query can match nowhere.
        std::string text;
        bool case_sensitive, whole_word;
    } const queries[] = {
        {"\"", true, false},
        {",\n", true, false},
        {"  ", true, false},
        {"ID", false, false},
        {"a", false, true},
        {"\xC3\xA9", true, false},
        {": [", true, false},
        {"}\n  ]", true, false},
        {"1", true, true},
        {"no such text", true, false},
        {std::string(text) + "x", true, false},
        // Runs of the query between its separators, as written in the body
        // or only through an escape there.
        {"item 3", false, false},
        {"\xE2\x82\xAC", true, false},
        {"/ ab", true, false},
        {"\"tags\": [", true, false},
        {"TRUE", false, true},
        {"2", true, true},
        {"\", \"", true, false},
    };
    // The plain search over the printed text sets the expected matches, so the overlap and
    // whole-word rules are not restated here.
    for (auto const& q : queries)
        EXPECT_EQ(find_pretty_matches(body, index, q.text, q.case_sensitive, q.whole_word),
                  find_text_matches(text, q.text, q.case_sensitive, q.whole_word))
            << q.text;
}

// The text of extra is pasted in as raw JSON, so it must be a complete value, a string with its
// quotes included. The id and the item number grow with i, which makes records differ in length,
// and n = 0 gives "[]".
std::string records(int n, std::string_view extra) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) {
        if (i) out += ',';
        out += R"({"id":)" + std::to_string(i) + R"(,"name":"item )" + std::to_string(i) +
               R"(","tags":["a","b"],"nested":{"empty":{},"list":[]},"extra":)" + std::string(extra) + "}";
    }
    return out + "]";
}

// Bodies the index must refuse stand beside near twins it must take: 128 nested arrays pass and
// 129 do not, and the list of numbers passes once 2.e3 and 1e400 are gone.
TEST(PrettyIndex, ReadsAsTheWholePrintedText) {
    std::string long_escaped = "\"";
    for (int i = 0; i < 90; ++i) long_escaped += "ab\\n\\u00e9\\\"\xE2\x82\xAC\\ud83d\\ude00\\/ ";
    long_escaped += "\"";
    std::string wide;  // a three-byte character across every 512-byte cut
    // 2100 bytes in all. The non-ASCII case also uses it from its second byte on, which starts a
    // string in the middle of a character.
    for (int i = 0; i < 700; ++i) wide += "\xE2\x82\xAC";
    struct Case {
        char const* name;
        std::string body;
        // Whether index_pretty_json must give an index. For a refused body that is the whole
        // check.
        bool printed;
    } const cases[] = {
        {"nested", R"({"a":[1,2,{"b":[]}],"c":{},"d":"x","e":[[],[{}]]})", true},
        {"empty containers", "[ [ ] , { } ,\n[\t], {\"a\" : { } }, [[]] ]", true},
        {"long strings with escapes", "{" + long_escaped + ":[" + long_escaped + "," + long_escaped + "]}",
         true},
        {"escaped names", R"({"\u0061\n":1,"b":"\u0007\/","c\"":[null]})", true},
        {"non-ASCII", "{\"caf\xC3\xA9\":\"" + wide + "\",\"x\":[\"" + wide.substr(1) + "\"]}", true},
        {"numbers", "[0,-0,1e2,-1.50E+3,12345678901234567890,0.000001,1E-7,-0.10,2.e3,1e400]", false},
        {"numbers the printer copies", "[0,-0,1e2,-1.50E+3,12345678901234567890,0.000001,1E-7,-0.10]", true},
        {"deep nesting", repeat_text("[{\"k\":", 60) + "1" + repeat_text("}]", 60), true},
        {"deepest nesting", repeat_text("[", 128) + repeat_text("]", 128), true},
        {"too deep", repeat_text("[", 129) + repeat_text("]", 129), false},
        {"marks and white space around", "\xEF\xBB\xBF\xEF\xBB\xBF  \n{\"a\" : 1 }\n\t ", true},
        {"a number alone", "5", true},
        {"a string alone", "\"" + wide + "\"", true},
        {"bytes that are not UTF-8", "[\"" + repeat_text("\x80", 700) + "\",\"\xFF\xC0\"]", true},
        {"not JSON", "[1 2]", false},
        {"trailing comma", R"({"a":1,})", false},
        {"ends mid-string", "[{\"a\":\"abc", false},
        {"ends mid-number", "{\"a\":12", false},
        {"ends after a comma", "[1,2,", false},
        {"only white space", " \n ", false},
        {"a repeated name", R"({"a":1,"a":[2,3]})", false},
        {"many records", records(400, "true"), true},
        {"many records with long values", records(60, long_escaped), true},
    };
    for (auto const& c : cases) {
        // Names the case in failures reported from inside expect_as_printed. An ASSERT there
        // leaves only that helper, so the remaining cases still run.
        SCOPED_TRACE(c.name);
        auto const index = index_pretty_json(c.body);
        ASSERT_EQ(index.has_value(), c.printed);
        if (!index) continue;
        auto const full = format_body_json(c.body);
        ASSERT_TRUE(full);
        expect_as_printed(c.body, *index, *full);
    }
}

// Bounds the number of checkpoints from both sides: too few make a row costly to reach, too many
// make the index large. For 6400 rows the limits are 100 and 201.
TEST(PrettyIndex, ChecksEveryFewLinesAndNothingPastTheBody) {
    std::string const body = records(500, "[1,2,3]");
    auto const index = index_pretty_json(body);
    ASSERT_TRUE(index);
    // A checkpoint per 64 lines or fewer keeps any row a short print away.
    EXPECT_GE(index->checkpoints.size(), index->rows / 64);
    EXPECT_LE(index->checkpoints.size(), index->rows / 32 + 1);
    EXPECT_EQ(index->end, body.size());
    // Rows past the last, and a body that is not the one indexed, give
    // nothing rather than bytes from elsewhere.
    EXPECT_FALSE(print_pretty_rows(body, *index, index->rows + 5, 3).holds(index->rows + 5));
    // The index belongs to the full body, so what it knows about the last row lies far beyond
    // these 100 bytes.
    PrettyRows const cut =
        print_pretty_rows(std::string_view(body).substr(0, 100), *index, index->rows - 1, 1);
    EXPECT_FALSE(cut.holds(index->rows - 1));
    EXPECT_EQ(print_pretty_range(body, *index, index->size, index->size + 10), "");
}

// The fold index gives what the vector of regions gives, for any rows,
// brackets that never close and closings without an opening among them.
TEST(FoldIndex, HoldsWhatFoldRegionsHold) {
    std::mt19937 rng(99);
    // Openings and closings, with and without a comma or a name, are drawn blindly, so they pair
    // up only by chance. The rest are rows without a bracket, blank ones among them.
    char const* const pieces[] = {"{", "[", "}", "]", "},", "],", "\"a\": {", "\"b\": [", "x", "1,", "", " "};
    for (int round = 0; round < 40; ++round) {
        std::string text;
        // From 20 to 919 lines, each indented by 0 to 10 spaces in steps of two. The indent is
        // random too and says nothing about the nesting.
        int const lines = 20 + static_cast<int>(rng() % 900);
        for (int i = 0; i < lines; ++i) {
            text += std::string(2 * (rng() % 6), ' ');
            text += pieces[rng() % std::size(pieces)];
            text += '\n';
        }
        LineIndex const whole = build_line_index(text);
        FoldIndexBuilder builder;
        for (std::size_t r = 0; r < whole.rows.size(); ++r) {
            // The builder gets each row with its line feed still on, in rising row order.
            std::size_t const end = r + 1 < whole.rows.size() ? whole.rows[r + 1] : text.size();
            builder.row(static_cast<std::uint32_t>(r),
                        std::string_view(text).substr(whole.rows[r], end - whole.rows[r]));
        }
        // finish is called on an rvalue: it uses the builder up, and no row can follow.
        FoldIndex const folds = std::move(builder).finish();
        ASSERT_EQ(folds.regions(), whole.folds) << round;
        for (std::size_t r = 0; r < whole.rows.size(); ++r) {
            auto it = std::find_if(whole.folds.begin(), whole.folds.end(),
                                   [&](FoldRegion const& f) { return f.start_row == r; });
            EXPECT_EQ(folds.starting_at(r), it == whole.folds.end() ? std::nullopt : std::optional(*it)) << r;
        }
    }
}

// Pieces of any size give the whole text's matches, also where a piece ends
// inside a character, a match or a run of bytes that are not UTF-8.
TEST(TextMatchStream, FindsWhatTheWholeTextHolds) {
    std::mt19937 rng(5);
    // Joined at random, these give letters next to "_" and to multi-byte characters for the
    // whole-word rule, and runs of stray bytes for the handling of broken UTF-8.
    char const* const words[] = {
        "ab", "a", "b",   " ",    "\n", "\xC3\xA9", "\xE2\x82\xAC", "\x80\x80\x80", "\xF0\x9F\x98\x80",
        "_",  "A", "aba", "\xFF", ", "};
    struct Query {
        char const* text;
        bool case_sensitive, whole_word;
    } const queries[] = {{"ab", false, false},     {"a", true, true},     {"aba", true, false},
                         {"\xC3\xA9", true, true}, {"b a", false, false}, {"\x80", true, false},
                         {"A", false, true},       {", a", true, true}};
    for (int round = 0; round < 60; ++round) {
        std::string text;
        // The text may run over this size by part of a word. Size 0 leaves it empty, and the
        // stream is then finished without having been fed.
        std::size_t const size = rng() % 3000;
        while (text.size() < size) text += words[rng() % std::size(words)];
        for (auto const& q : queries) {
            auto const want = find_text_matches(text, q.text, q.case_sensitive, q.whole_word);
            // The result must not depend on this value, from a single byte up to more than any one
            // piece fed below.
            for (std::size_t hold : {1u, 5u, 64u}) {
                TextMatchStream stream(q.text, q.case_sensitive, q.whole_word, hold);
                for (std::size_t at = 0; at < text.size();) {
                    // Pieces are 0 to 39 bytes long. An empty piece is fed as well and must change
                    // nothing.
                    std::size_t const n = std::min<std::size_t>(text.size() - at, rng() % 40);
                    stream.feed(std::string_view(text).substr(at, n));
                    at += n;
                }
                ASSERT_EQ(std::move(stream).finish(), want)
                    << q.text << " held " << hold << " round " << round;
            }
        }
    }
}

}  // namespace
}  // namespace domain::response
