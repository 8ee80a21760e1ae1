/*
 * Checks how a text is divided into rows and which bracket pairs can be folded. A row starts after
 * a line feed or where a long line is cut, and a fold joins a row that ends in an opening bracket
 * to the row that closes it. build_line_index() finds both by searching the whole text and serves
 * as the reference for the other routes. These are extend_row_starts(), which follows a text as it
 * grows, and build_pretty_line_index(), which starts from the line starts and depths of a printer.
 */
#include "domain/response/line_index.h"

#include "domain/response/body_view.h"
#include "domain/response/formatted_body.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace domain::response {
namespace {

using Rows = std::vector<std::uint32_t>;

// Rows are given as the byte offsets at which they start; a line feed at the end of the text opens
// one more, empty row.
struct RowCase {
    char const* name;
    std::string text;
    Rows rows;
};

std::string three_byte_char_at_511() {
    // A cut at 512 would split the character that starts at 511, so it moves back to 511. The next
    // cut counts from there: 511 + 512 = 1023, and the remaining 177 bytes fit in one row.
    std::string text(511, 'a');
    text += "\xE2\x82\xAC";  // U+20AC, offsets 511 to 513
    text += std::string(1200 - text.size(), 'b');
    return text;
}

TEST(BuildLineIndex, Rows) {
    // A line is cut only when more bytes follow, so 1024 bytes give two rows and no empty third.
    // In the last case the long line starts at 3, is cut at 3 + 512 = 515, and its line feed at
    // 603 puts the next row at 604.
    RowCase const cases[] = {
        {"empty", "", {0}},
        {"one line", "abc", {0}},
        {"letter and LF", "a\n", {0, 2}},
        {"single LF", "\n", {0, 1}},
        {"CR stays in its row", "a\r\nb", {0, 3}},
        {"blank lines", "\n\n", {0, 1, 2}},
        {"512 bytes is one row", std::string(512, 'x'), {0}},
        {"513 bytes", std::string(513, 'x'), {0, 512}},
        {"1024 bytes", std::string(1024, 'x'), {0, 512}},
        {"1200 bytes", std::string(1200, 'x'), {0, 512, 1024}},
        {"3-byte char at 511", three_byte_char_at_511(), {0, 511, 1023}},
        {"long line after short", "ab\n" + std::string(600, 'x') + "\nc", {0, 3, 515, 604}},
    };
    for (auto const& c : cases) EXPECT_EQ(build_line_index(c.text).rows, c.rows) << c.name;
}

TEST(BuildLineIndex, RowsStayOnCharacterBoundaries) {
    std::string text;
    // 700 * 4 = 2800 bytes make six rows, the last starting at 2560.
    for (int i = 0; i < 700; ++i) text += "\xF0\x9F\x98\x80";  // four bytes each
    auto const rows = build_line_index(text).rows;
    ASSERT_GT(rows.size(), 5u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i] % 4, 0u) << i;
        if (i > 0) {
            EXPECT_GT(rows[i], rows[i - 1]);
            EXPECT_LE(rows[i] - rows[i - 1], kMaxRowBytes);
        }
    }
}

TEST(BuildLineIndex, RowsOverHostileBytes) {
    // The length limit gives way when stepping back from a cut finds no character start, so a row
    // can be longer than 512 bytes. In the cut-short case the byte at 512 is a continuation byte,
    // so the cut moves back to the lead byte at 511. The NUL case passes its length because a
    // plain C string would end at the NUL.
    RowCase const cases[] = {
        // No character boundary within 512 bytes: the cut is not made.
        {"long run of continuation bytes", "a" + std::string(1000, '\x80'), {0}},
        {"run ends, cutting resumes",
         std::string(1000, '\x80') + "\n" + std::string(600, 'x'),
         {0, 1001, 1513}},
        {"bytes that start no sequence cut like ASCII", std::string(1200, '\xFF'), {0, 512, 1024}},
        {"cut backs onto a cut-short sequence",
         std::string(511, 'a') + "\xE2\x82" + std::string(600, 'b'),
         {0, 511, 1023}},
        {"CR alone breaks no line", "a\rb\rc", {0}},
        {"CR before LF stays in its row", "\r\n\r\n", {0, 2, 4}},
        {"NUL bytes are content", std::string("a\0\nb", 4), {0, 3}},
    };
    for (auto const& c : cases) EXPECT_EQ(build_line_index(c.text).rows, c.rows) << c.name;
}

struct FoldCase {
    char const* name;
    std::string text;
    std::vector<FoldRegion> folds;
};

TEST(BuildLineIndex, Folds) {
    // A child is a nonblank row indented two bytes more than the opening row, and a closing row
    // does not count. In the sorted case, rows 1, 3, 4 and 8 have that indent, but 3 and 8 close,
    // which leaves 2. A closing bracket ends the innermost open fold whatever its kind, as the
    // invalid bytes case shows with { and ].
    FoldCase const cases[] = {
        {"pretty object with array",
         "{\n  \"a\": [\n    1,\n    2\n  ]\n}",
         {{0, 5, 1, '{'}, {1, 4, 2, '['}}},
        {"closing then opening row opens nothing", "{\n  \"a\": 1\n} {\n  \"b\": 2\n}", {{0, 2, 1, '{'}}},
        {"blank rows ignored", "[\n\n  1,\n   \n  2\n]", {{0, 5, 2, '['}}},
        {"one-row brackets fold nothing", "{}\n[]", {}},
        {"unclosed gives nothing", "{\n  \"a\": [\n    1", {}},
        {"unicode white space around brackets", "{\xC2\xA0\n\xE3\x80\x80\n  1\n}", {{0, 3, 1, '{'}}},
        {"stray closer", "}\n{\n}", {{1, 2, 0, '{'}}},
        {"sorted by start row",
         "[\n  {\n    \"x\": 1\n  },\n  {\n    \"y\": [\n      2\n    ]\n  }\n]",
         {{0, 9, 2, '['}, {1, 3, 1, '{'}, {4, 8, 1, '{'}, {5, 7, 1, '['}}},
        {"CR LF line ends", "{\r\n  \"a\": [\r\n    1\r\n  ]\r\n}\r\n", {{0, 4, 1, '{'}, {1, 3, 1, '['}}},
        {"tabs count one byte of indent", "{\n\t\t1,\n  2\n}", {{0, 3, 2, '{'}}},
        {"deeper rows are no children",
         "[\n  [\n      1\n  ],\n      2\n]",
         {{0, 5, 1, '['}, {1, 3, 0, '['}}},
        {"cut pieces of a long line open and close",
         std::string(511, ' ') + "{" + std::string(400, ' ') + "\n}",
         {{0, 2, 0, '{'}}},
        {"invalid bytes around a bracket", "\xFF{\n\x80\n]", {{0, 2, 0, '{'}}},
    };
    for (auto const& c : cases) EXPECT_EQ(build_line_index(c.text).folds, c.folds) << c.name;
}

TEST(ExtendRowStarts, MatchesAFreshIndexAfterAppends) {
    std::string const whole =
        "first\n" + std::string(700, 'x') + "\nthird line\n\nlast" + std::string(1100, 'y');
    // The result must not depend on where the appended pieces meet. Step 1 stops after every byte,
    // inside lines and at cuts; 4096 exceeds the whole text and adds it in one call.
    for (std::size_t step : {1u, 7u, 100u, 511u, 4096u}) {
        std::string text;
        Rows rows;
        for (std::size_t at = 0; at < whole.size(); at += step) {
            text += whole.substr(at, step);
            extend_row_starts(rows, text);
        }
        EXPECT_EQ(rows, build_line_index(whole).rows) << "step " << step;
    }
}

TEST(ExtendRowStarts, EdgeCases) {
    Rows rows;
    extend_row_starts(rows, "");
    EXPECT_EQ(rows, (Rows{0}));

    // A text shorter than the last row start is indexed again from 0.
    rows = {0, 50, 90};
    // The text has 3 bytes, so the old starts 50 and 90 cannot belong to it.
    extend_row_starts(rows, "a\nb");
    EXPECT_EQ(rows, (Rows{0, 2}));
}

TEST(AppendRowStarts, StartsFromTheGivenOffset) {
    Rows rows{0};
    // The given offset is added as a row itself, and the search goes on from there: the line feed
    // at 7 gives 8. The entry already in the list stays.
    append_row_starts(rows, "abc\ndef\ng", 4);
    EXPECT_EQ(rows, (Rows{0, 4, 8}));
}

// The index the printer's own lines give must be the one a search of the
// printed text gives, long lines and their odd-looking cuts included.
TEST(BuildPrettyLineIndex, MatchesTheIndexOfThePrintedText) {
    std::string brackets;
    // 1400 bytes of brackets inside a string. Where the row limit cuts them, the pieces can begin
    // or end in a bracket and look like real folds.
    for (int i = 0; i < 700; ++i) brackets += i % 3 ? "[ " : " {";
    std::string accents;
    // Each character takes two bytes. Printed after two spaces and a quote, the cut at 512 falls
    // inside one; the extra x in the second string shifts the next line's cut onto a boundary.
    for (int i = 0; i < 400; ++i) accents += "\xC3\xA9";
    std::string deep;
    // Each round opens an array and an object, 120 levels in all, which stays under the limit of
    // 128.
    for (int i = 0; i < 60; ++i) deep += "[{\"k\":";
    deep += "1";
    for (int i = 0; i < 60; ++i) deep += "}]";
    std::string const cases[] = {
        R"({"a":[1,2,{"b":[]}],"c":{},"d":"x","e":[[],[{}]]})",
        R"([{"id":1,"name":"item 1","tags":["a","b"],"ok":true},{"id":2,"ok":false}])",
        "{\"s\":\"" + brackets + "\",\"t\":[\"" + brackets + "\",{\"u\":\"" + brackets + "\"}]}",
        "[\"" + accents + "\",\"x" + accents + "\"]",
        R"({"\u00e9\n":"tab\tbed","q":"quote\"d","long\n":[null]})",
        deep,
        "5",
        "\"" + brackets + "\"",
        "[]",
        R"({"a":1,"a":[2,3]})",  // a repeated name: printed from the tree
    };
    for (std::string const& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        auto formatted = format_body_json(text);
        ASSERT_TRUE(formatted);
        // Both functions must print the same text, also where a repeated name takes another way
        // through the printer.
        EXPECT_EQ(formatted->text, parse_body_json(text));
        EXPECT_EQ(formatted->index, build_line_index(formatted->text));
    }
    EXPECT_FALSE(format_body_json("{\"a\":"));
    EXPECT_FALSE(format_body_json("  "));
}

// Line reports that do not fit the text are not trusted.
TEST(BuildPrettyLineIndex, FallsBackOnLinesThatDoNotFit) {
    std::string const text = "{\n  \"a\": 1\n}";
    // True line starts of the text: the first line takes 2 bytes and the second 9.
    std::vector<std::uint32_t> const starts = {0, 2, 11};
    std::uint8_t const depths[] = {0, 1, 0};
    EXPECT_EQ(build_pretty_line_index(text, starts, depths), build_line_index(text));
    // 3 does not follow a line feed and 40 lies beyond the 12 bytes of the text, so the index must
    // come from searching the text.
    std::vector<std::uint32_t> const wrong = {0, 3, 40};
    EXPECT_EQ(build_pretty_line_index(text, wrong, depths), build_line_index(text));
    // The starts are right here, but depth 9 does not fit a line indented by two bytes.
    std::uint8_t const too_deep[] = {0, 9, 0};
    EXPECT_EQ(build_pretty_line_index(text, starts, too_deep), build_line_index(text));
}

}  // namespace
}  // namespace domain::response
