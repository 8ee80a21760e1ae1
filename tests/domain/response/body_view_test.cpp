/*
 * Checks how a received body becomes the text a viewer shows. rebuild() reads view.body, puts
 * laid-out JSON into view.display where that differs from the body, and derives line_index from
 * whichever of the two is shown. Most tests are tables that set the body, call rebuild() and
 * compare shown_text() and the index with build_line_index() of the expected text. Others follow
 * set_text() and clear(), which replace or drop that state together, and the version number that
 * tells one state from the next. The rest call parse_body_json(), next_view_version() and
 * is_image_content_type() directly.
 */
#include "domain/response/body_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/thread/named_thread.h"

namespace domain::response {
namespace {

constexpr char const* kPrettyA = "{\n  \"a\": [\n    1,\n    2\n  ]\n}";

struct ViewCase {
    char const* name;
    std::string body;
    // What the view shows; the display text is empty when this equals the body.
    std::string shown;
};

TEST(ResponseBodyViewRebuild, ShownText) {
    // 1 + 131071 + 1 bytes, one more than rebuild() will lay out. It is valid JSON, so without the
    // size limit it would be shown as "[]".
    std::string const big_json = "[" + std::string(131071, ' ') + "]";  // 131073 bytes
    ViewCase const cases[] = {
        {"empty body", "", "(empty body)"},
        {"compact object", R"({"a":[1,2]})", kPrettyA},
        {"already pretty", kPrettyA, kPrettyA},
        {"mark and empty array", "\xEF\xBB\xBF[]", "[]"},
        {"two marks and a word", "\xEF\xBB\xBF\xEF\xBB\xBFword", "word"},
        {"plain word", "hello", "hello"},
        {"repeated member keeps first place, last value", R"({"a":1,"b":2,"a":3})",
         "{\n  \"a\": 3,\n  \"b\": 2\n}"},
        {"empty containers", R"({"o":{},"l":[]})", "{\n  \"o\": {},\n  \"l\": []\n}"},
        {"numbers", R"([18446744073709551615,-9223372036854775808,1e2,0.1,18446744073709551616])",
         "[\n  18446744073709551615,\n  -9223372036854775808,\n  1e2,\n  0.1,\n  18446744073709551616\n]"},
        {"strings escape only quote, backslash and controls", R"(["\u00e9\/\"\\\u0001\t"])",
         "[\n  \"\xC3\xA9/\\\"\\\\\\u0001\\t\"\n]"},
        {"surrounding white space", " \t\r\n[1] \n", "[\n  1\n]"},
        {"trailing garbage is not JSON", "[1] x", "[1] x"},
        {"two documents are not JSON", "[1][2]", "[1][2]"},
        {"131073 bytes of JSON stay as they are", big_json, big_json},
    };
    for (auto const& c : cases) {
        ResponseBodyView view;
        view.body = c.body;
        view.rebuild();
        EXPECT_EQ(view.shown_text(), c.shown) << c.name;
        // A null display and an empty one mean the same: shown_text() falls back to the body, and
        // no second copy of the text is held.
        if (c.body == c.shown) {
            EXPECT_TRUE(!view.display || view.display->empty()) << c.name;
        }
        // The index has to describe the shown text, since its row starts are byte offsets into it.
        // The compact object is one row as received but six rows as shown.
        EXPECT_EQ(view.line_index, build_line_index(c.shown)) << c.name;
        // 0 is the version of a cleared view, so a rebuilt one must carry another number.
        EXPECT_NE(view.view_version, 0u) << c.name;
    }
}

TEST(ResponseBodyViewRebuild, CompactObjectRowsAndFolds) {
    ResponseBodyView view;
    view.body = R"({"a":[1,2]})";
    view.rebuild();
    ASSERT_TRUE(view.display);
    EXPECT_EQ(*view.display, kPrettyA);
    // Byte offsets of the six rows: "{" and its line feed take 2 bytes, the "a" row 9 more (11),
    // then 7 (18), 6 (24) and 4 (28).
    EXPECT_EQ(view.line_index.rows, (std::vector<std::uint32_t>{0, 2, 11, 18, 24, 28}));
    // A fold holds its first row, last row, number of direct children and opening bracket. The
    // object spans rows 0 to 5 with one member; the array spans rows 1 to 4 with two elements.
    EXPECT_EQ(view.line_index.folds, (std::vector<FoldRegion>{{0, 5, 1, '{'}, {1, 4, 2, '['}}));
}

TEST(ResponseBodyViewRebuild, EmptyBodyHasOneRowAndNoFolds) {
    ResponseBodyView view;
    view.rebuild();
    // The index belongs to the placeholder "(empty body)", which is a single row starting at 0.
    EXPECT_EQ(view.line_index.rows, (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(view.line_index.folds.empty());
}

TEST(ResponseBodyView, VersionsIncreaseAndClearResets) {
    ResponseBodyView view;
    view.body = "x";
    view.rebuild();
    auto const first = view.view_version;
    view.set_text("y", build_line_index("y"));
    EXPECT_GT(view.view_version, first);
    // Views draw their versions from the same counter as this function, so a number taken later is
    // larger than those views already hold.
    EXPECT_GT(next_view_version(), view.view_version);

    // Gives clear() something to drop in each field; the body still holds "y" from set_text().
    view.raw = RawBytes("raw");
    view.display = std::make_shared<std::string const>("shown");
    view.clear();
    EXPECT_TRUE(view.body.empty());
    EXPECT_FALSE(view.raw);
    EXPECT_FALSE(view.display);
    // A cleared view has no rows at all, unlike a rebuilt empty body, which has one.
    EXPECT_TRUE(view.line_index.rows.empty());
    EXPECT_TRUE(view.line_index.folds.empty());
    EXPECT_EQ(view.view_version, 0u);
}

TEST(ResponseBodyView, SetTextInstallsTheGivenIndexAndDropsTheDisplay) {
    // Raw bytes held apart, and raw bytes that were the body text itself:
    // either way they stay the bytes as received.
    for (bool shared : {false, true}) {
        ResponseBodyView view;
        view.body = "{}";
        // same_as_body() marks the raw bytes as being the body text instead of holding a copy.
        // set_text() therefore has to save the old body as raw bytes before it replaces the text;
        // otherwise raw_bytes() would return "abc\ndef" in place of "{}".
        view.raw = shared ? RawBytes::same_as_body() : RawBytes("{}");
        view.rebuild();
        // Row starts for the new text: "abc" at 0 and, after the line feed at 3, "def" at 4.
        // set_text() takes the index from its caller, who must build it from the same text.
        LineIndex index{{0, 4}, {}};
        view.set_text("abc\ndef", index);
        EXPECT_EQ(view.body, "abc\ndef");
        EXPECT_FALSE(view.display);
        EXPECT_EQ(view.line_index, index);
        EXPECT_EQ(view.raw_bytes(), "{}") << shared;
        EXPECT_FALSE(view.raw.is_body()) << shared;
    }
    // A text equal to the body keeps sharing it.
    ResponseBodyView same;
    same.body = "{}";
    same.raw = RawBytes::same_as_body();
    same.set_text("{}", build_line_index("{}"));
    EXPECT_TRUE(same.raw.is_body());
    EXPECT_EQ(same.raw_bytes(), "{}");
}

// The result is empty both for text that is not JSON and for text with nothing left after
// trimming. JSON allows only space, tab, LF and CR between tokens, so the mark, U+2003 and U+00A0
// must be cut off before parsing.
TEST(ParseBodyJson, Cases) {
    struct Case {
        char const* name;
        std::string text;
        std::optional<std::string> pretty;
    } const cases[] = {
        {"object", R"({"a":[1,2]})", kPrettyA},
        {"marks and white space", "\xEF\xBB\xBF \n [] \n", "[]"},
        {"unicode white space trimmed", "\xE2\x80\x83[1]\xC2\xA0", "[\n  1\n]"},
        {"empty", "", std::nullopt},
        {"only marks and spaces", "\xEF\xBB\xBF  ", std::nullopt},
        {"not JSON", "<html>", std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(parse_body_json(c.text), c.pretty) << c.name;
}

// Numbers are printed from their parsed values: integer tokens that fit 64
// bits as integers; every other number is a double and keeps a fraction or an
// exponent, so that the printed text reads back as the same double.
TEST(ResponseBodyViewRebuild, NumbersAsTheBodyHasThem) {
    // Only white space changes: big integers, exponents and trailing zeros
    // are shown, copied and saved as sent.
    char const* const tokens[] = {"0",
                                  "-0",
                                  "1.0",
                                  "1e2",
                                  "1E+2",
                                  "12.50",
                                  "0.30000000000000004",
                                  "1e15",
                                  "1.5e-7",
                                  "5e-324",
                                  "18446744073709551615",
                                  "-9223372036854775809",
                                  "12345678901234567890",
                                  "123456789012345678901234567890"};
    for (auto const* token : tokens) {
        ResponseBodyView view;
        view.body = std::string("[") + token + "]";
        view.rebuild();
        // Compares the spelling, not the value: printing a parsed double could turn 1E+2 into 100
        // or 12.50 into 12.5 and would fail here.
        EXPECT_EQ(view.shown_text(), std::string("[\n  ") + token + "\n]") << token;
    }
    // Out of the double's range: not JSON that can be shown again.
    ResponseBodyView view;
    // 1e400 is beyond the largest double, about 1.8e308, so the body stays on one row as sent.
    view.body = "[1e400]";
    view.rebuild();
    EXPECT_EQ(view.shown_text(), "[1e400]");
}

TEST(ResponseBodyViewRebuild, DeepNestingIsShownAsWritten) {
    struct Case {
        char const* name;
        std::string body;
        bool pretty;
    } const cases[] = {
        {"131072 opening brackets", std::string(kMaxRebuildPrettyBytes, '['), false},
        {"131072 bytes of nested objects",
         [] {
             std::string s;
             while (s.size() + 5 <= kMaxRebuildPrettyBytes) s += "{\"a\":";
             return s;
         }(),
         false},
        {"128 levels", std::string(128, '[') + std::string(128, ']'), true},
        {"129 levels", std::string(129, '[') + std::string(129, ']'), false},
    };
    for (auto const& c : cases) {
        ResponseBodyView view;
        view.body = c.body;
        view.rebuild();
        // Layout puts brackets on rows of their own, so for these bodies a shown text that differs
        // from the body means it was laid out. 128 levels are the most that still are.
        EXPECT_EQ(view.shown_text() != c.body, c.pretty) << c.name;
        EXPECT_EQ(view.line_index, build_line_index(view.shown_text())) << c.name;
    }
    ResponseBodyView view;
    view.body = std::string(kMaxRebuildPrettyBytes, '[');
    view.rebuild();
    // One row per 512 bytes, each opening a bracket that never closes.
    EXPECT_EQ(view.line_index.rows.size(), kMaxRebuildPrettyBytes / kMaxRowBytes);
    EXPECT_TRUE(view.line_index.folds.empty());
}

TEST(ParseBodyJson, HugeAndDeepTexts) {
    // A parser that recursed once per bracket without a limit would run out of stack here.
    EXPECT_EQ(parse_body_json(std::string(std::size_t{1} << 20, '[')), std::nullopt);
    std::string deep;
    // The finished text is balanced and well formed, so its refusal comes from a limit and not
    // from a syntax error.
    for (int i = 0; i < 100000; ++i) deep += "{\"a\":";
    deep += "1";
    deep.append(100000, '}');
    EXPECT_EQ(parse_body_json(deep), std::nullopt);

    // The size limit counts what is left after the marks and white space.
    std::string const filler(kMaxReformatBytes - 4, 'x');
    // The filler plus the two brackets and two quotes is exactly kMaxReformatBytes. The space and
    // line feeds around it do not count; the extra x in the next check goes one byte over.
    EXPECT_EQ(parse_body_json(" \n[\"" + filler + "\"]\n"), "[\n  \"" + filler + "\"\n]");
    EXPECT_EQ(parse_body_json("[\"" + filler + "x\"]"), std::nullopt);
}

TEST(NextViewVersion, DistinctAcrossThreads) {
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    // Each thread appends to its own list and the outer vector keeps its size, so the lists need
    // no lock.
    std::vector<std::vector<std::uint64_t>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        auto started = platform::thread::start_named_thread("view version test", [&seen, t] {
            for (int i = 0; i < kEach; ++i) seen[static_cast<std::size_t>(t)].push_back(next_view_version());
        });
        ASSERT_TRUE(started);
        threads.push_back(std::move(*started));
    }
    for (auto& t : threads) t.join();
    std::set<std::uint64_t> all;
    for (auto const& list : seen) {
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        all.insert(list.begin(), list.end());
    }
    // The set drops repeats, so 4 * 2000 = 8000 entries prove that no number was given out twice.
    EXPECT_EQ(all.size(), std::size_t{kThreads * kEach});
    EXPECT_EQ(all.count(0), 0u);
}

// The first Content-Type header decides alone, even when it is blank and a later one names an
// image. Letter case and leading spaces do not matter, but the slash after "image" does.
TEST(IsImageContentType, Cases) {
    struct Case {
        char const* name;
        std::vector<HeaderPair> headers;
        bool image;
    } const cases[] = {
        {"no headers", {}, false},
        {"png", {{"Content-Type", "image/png"}}, true},
        {"upper case after spaces", {{"content-type", "  IMAGE/GIF"}}, true},
        {"json", {{"Content-Type", "application/json"}}, false},
        {"first empty decides", {{"Content-Type", ""}, {"Content-Type", "image/png"}}, false},
        {"blank first decides", {{"CONTENT-TYPE", "   "}, {"Content-Type", "image/png"}}, false},
        {"other headers first", {{"X-Type", "image/png"}, {"Content-Type", "image/jpeg"}}, true},
        {"image without slash", {{"Content-Type", "image"}}, false},
    };
    for (auto const& c : cases) EXPECT_EQ(is_image_content_type(c.headers), c.image) << c.name;
}

}  // namespace
}  // namespace domain::response
