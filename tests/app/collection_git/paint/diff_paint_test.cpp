/*
 * Builds small diff lines and a theme with hand-picked colours, then checks what the painting
 * helpers return for them. Flags taken from a hunk's state and lines feed the line styles, and the
 * split view joins such a style with the bounds of its run. Cell text takes a separate path, where
 * syntax spans and word ranges are cut into runs by byte offset. A fake highlighter keeps those
 * cuts independent of the real tokeniser, which one test runs on JSON.
 */
#include "app/collection_git/paint/diff_paint.h"

#include <gtest/gtest.h>

namespace app::collection_git::diff_paint {
namespace {

using app::theme::Theme;
using components::syntax::SyntaxClass;

DiffLine line(DiffLineKind kind, std::string text = "x") { return {std::nullopt, std::nullopt, text, kind}; }

constexpr auto C = DiffLineKind::Context;
constexpr auto A = DiffLineKind::Added;
constexpr auto R = DiffLineKind::Removed;

// Black background and pure channel colours make a blend readable from one channel. The half alpha
// on the background and on the added colour lets the tests tell which alpha takes part.
Theme theme(bool dark) {
    Theme t = Theme::builtin_light();
    t.dark = dark;
    t.editor_background = {0.0f, 0.0f, 0.0f, 0.5f};
    t.version_control_added = {0.0f, 1.0f, 0.0f, 0.5f};
    t.version_control_modified = {0.0f, 0.0f, 1.0f, 1.0f};
    t.version_control_deleted = {1.0f, 0.0f, 0.0f, 1.0f};
    return t;
}

TEST(DiffPaint, LanguageOfAPath) {
    struct Case {
        std::string_view path;
        SyntaxMode mode;
    };
    // The last extension decides, in either letter case: .JSON is Json, while pack.tar.gz goes by
    // gz and stays Plain. A dot in a directory name does not count, nor does a trailing dot.
    Case const cases[] = {
        {"a/b.JSON", SyntaxMode::Json},       {"x.jsonc", SyntaxMode::Json},
        {"x.htm", SyntaxMode::Html},          {"icon.svg", SyntaxMode::Xml},
        {"s.css", SyntaxMode::Css},           {"app.tsx", SyntaxMode::Script},
        {"README.md", SyntaxMode::Markdown},  {"c.yml", SyntaxMode::Yaml},
        {"d.csv", SyntaxMode::Csv},           {"pack.tar.gz", SyntaxMode::Plain},
        {"Makefile", SyntaxMode::Plain},      {"a.", SyntaxMode::Plain},
        {"dir.json/file", SyntaxMode::Plain},
    };
    for (auto const& c : cases) EXPECT_EQ(language_for_path(c.path), c.mode) << c.path;
}

TEST(DiffPaint, HunkFlagsFollowTheSourceAndTheLines) {
    std::vector<DiffLine> mixed{line(C), line(R), line(A)};
    std::vector<DiffLine> added_only{line(C), line(A)};
    ProjectDiffState s;
    // The key is the pair of indexes passed below, so (0, 0) is staged and (0, 1), with no entry,
    // reads as unstaged. The second flag is set when the lines hold both a removal and an
    // addition.
    s.staged_hunks[{0, 0}] = HunkStageState::Staged;
    EXPECT_EQ(hunk_paint_flags(s, 0, 0, mixed), (HunkPaintFlags{true, true}));
    EXPECT_EQ(hunk_paint_flags(s, 0, 1, added_only), (HunkPaintFlags{false, false}));
    // A commit, a stash or a branch comparison never looks staged.
    ProjectDiffState commit = s;
    commit.commit = "abc";
    EXPECT_FALSE(hunk_paint_flags(commit, 0, 0, mixed).staged);
    ProjectDiffState stash = s;
    // Index 0 is a real stash, so the check must ask whether an index is set, not whether it is
    // nonzero.
    stash.stash_index = 0;
    EXPECT_FALSE(hunk_paint_flags(stash, 0, 0, mixed).staged);
    ProjectDiffState branch = s;
    branch.base = BaseBranch{};
    EXPECT_FALSE(hunk_paint_flags(branch, 0, 0, mixed).staged);
    // Scope Staged shows every hunk as staged.
    ProjectDiffState staged_scope;
    staged_scope.scope = DiffScope::Staged;
    EXPECT_TRUE(hunk_paint_flags(staged_scope, 3, 3, added_only).staged);
}

TEST(DiffPaint, LineStylesInLightAndDarkThemes) {
    for (bool dark : {false, true}) {
        Theme t = theme(dark);
        // Tints are blended over black: an unstaged added line in the light theme gives 0.16 * 0.5
        // alpha = 0.08 green. A staged line takes half the tint, and its edge is three times the
        // full one, 3 * 0.16 = 0.48.
        float const tint = dark ? 0.12f : 0.16f, tint2 = dark ? 0.06f : 0.08f, edge = dark ? 0.36f : 0.48f;
        auto context = diff_line_style(C, true, true, t);
        EXPECT_EQ(context,
                  (LineStyle{std::nullopt, std::nullopt, std::nullopt, std::nullopt, t.element_hover}));

        // Added in a mixed hunk: the modified marker on the added tint; the
        // background's own alpha is not used, the tint's alpha is.
        auto added = diff_line_style(A, false, true, t);
        ASSERT_TRUE(added.background);
        EXPECT_FLOAT_EQ(added.background->g, tint * 0.5f);
        EXPECT_FLOAT_EQ(added.background->a, 1.0f);
        EXPECT_EQ(added.marker_fill, t.version_control_modified);
        EXPECT_FALSE(added.marker_outline);
        EXPECT_FALSE(added.edge);
        EXPECT_EQ(added.word, t.version_control_word_added);
        EXPECT_EQ(diff_line_style(A, false, false, t).marker_fill, t.version_control_added);

        auto removed = diff_line_style(R, true, true, t);
        EXPECT_FLOAT_EQ(removed.background->r, tint2);
        // The staged marker is the deleted red at 30 percent over the background, made opaque,
        // with the full colour kept for the outline.
        EXPECT_FLOAT_EQ(removed.marker_fill->r, 0.3f);
        EXPECT_FLOAT_EQ(removed.marker_fill->a, 1.0f);
        EXPECT_EQ(removed.marker_outline, t.version_control_deleted);
        EXPECT_FLOAT_EQ(removed.edge->r, edge);
        EXPECT_EQ(removed.word, t.version_control_word_deleted);
    }
}

TEST(DiffPaint, RunEdges) {
    // A run ends where the kind changes, so the removal at 4 and the addition at 5 are separate
    // runs of one line, with both bounds set. Context lines get neither bound, and index 8, one
    // past the end, is accepted and gives neither.
    std::vector<DiffLine> lines{line(A), line(A), line(A), line(C), line(R), line(A), line(C), line(R)};
    struct Case {
        std::size_t index;
        RunBounds bounds;
    };
    Case const cases[] = {
        {0, {true, false}}, {1, {false, false}}, {2, {false, true}}, {3, {false, false}}, {4, {true, true}},
        {5, {true, true}},  {6, {false, false}}, {7, {true, true}},  {8, {false, false}},
    };
    for (auto const& c : cases) EXPECT_EQ(change_run_bounds(lines, c.index), c.bounds) << c.index;
}

TEST(DiffPaint, SplitSides) {
    Theme t = theme(false);
    std::vector<DiffLine> lines{line(C), line(R), line(A)};
    HunkPaintFlags flags{false, true};
    EXPECT_FALSE(split_side_style(lines, std::nullopt, flags, t));
    EXPECT_FALSE(split_side_style(lines, 9, flags, t));
    auto right = split_side_style(lines, 2, flags, t);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->line, 2u);
    EXPECT_EQ(right->style, diff_line_style(A, false, true, t));
    EXPECT_EQ(right->bounds, (RunBounds{true, true}));
}

TEST(DiffPaint, WordRangesNeedTheSwitchAndAnEntry) {
    FileDiff f;
    // The key is an ordered pair: (1, 2) finds the range and (2, 1) finds nothing.
    f.word_ranges[{1, 2}] = {{0, 3}};
    EXPECT_EQ(word_ranges_for_line(true, f, 1, 2), (std::vector<ByteRange>{{0, 3}}));
    EXPECT_TRUE(word_ranges_for_line(false, f, 1, 2).empty());
    EXPECT_TRUE(word_ranges_for_line(true, f, 2, 1).empty());
}

// The tokeniser's stand-in: the spans it is given, and how often it ran.
struct FakeHighlighter {
    std::vector<SyntaxSpan> spans;
    int calls = 0;
    // The returned function holds a pointer to this object, so the object must outlive it. Spans
    // are read at call time, which lets a test change them between calls.
    Highlighter fn() {
        return [this](SyntaxMode, std::string_view) {
            ++calls;
            return spans;
        };
    }
};

TEST(DiffPaint, HighlightedRuns) {
    Theme t = theme(false);
    Rgba const word{0.1f, 0.2f, 0.3f, 1.0f};
    FakeHighlighter h;

    auto empty = highlighted_runs("", SyntaxMode::Json, {}, word, t, h.fn());
    EXPECT_EQ(empty.text, " ");
    EXPECT_TRUE(empty.runs.empty());

    // No spans, no words: plain.
    EXPECT_TRUE(highlighted_runs("abc", SyntaxMode::Plain, {}, word, t, h.fn()).runs.empty());

    // A word range inside a span splits it into three runs.
    h.spans = {{0, 9, SyntaxClass::String}};
    // The quotes count, so the text is 9 bytes and the cuts fall at 0, 3, 6 and 9.
    std::vector<ByteRange> inside{{3, 6}};
    auto split = highlighted_runs("\"abcdefg\"", SyntaxMode::Json, inside, word, t, h.fn());
    ASSERT_EQ(split.runs.size(), 3u);
    EXPECT_EQ(split.runs[0], (StyledRun{0, 3, t.syntax_string, std::nullopt}));
    EXPECT_EQ(split.runs[1], (StyledRun{3, 6, t.syntax_string, word}));
    EXPECT_EQ(split.runs[2], (StyledRun{6, 9, t.syntax_string, std::nullopt}));

    // A word range over a whole span gives that piece both; uncovered bytes
    // keep the cell's colour; the first covering span wins.
    h.spans = {{0, 2, SyntaxClass::Keyword}, {0, 2, SyntaxClass::Comment}, {4, 5, SyntaxClass::Number}};
    std::vector<ByteRange> whole{{0, 2}};
    auto both = highlighted_runs("ab  1", SyntaxMode::Json, whole, word, t, h.fn());
    ASSERT_EQ(both.runs.size(), 3u);
    // Keyword takes the boolean colour. The Comment span covers the same bytes but comes second in
    // the list.
    EXPECT_EQ(both.runs[0], (StyledRun{0, 2, t.syntax_boolean, word}));
    EXPECT_EQ(both.runs[1], (StyledRun{2, 4, std::nullopt, std::nullopt}));
    EXPECT_EQ(both.runs[2], (StyledRun{4, 5, t.syntax_number, std::nullopt}));

    // Cut points inside a multi-byte character or past the end are dropped.
    h.spans = {{1, 2, SyntaxClass::Tag}, {0, 40, SyntaxClass::Title}};
    auto multibyte = highlighted_runs("é!", SyntaxMode::Xml, {}, word, t, h.fn());
    // "é" is bytes 0 and 1: the cut at 1 goes, the one at 2 stays.
    ASSERT_EQ(multibyte.runs.size(), 2u);
    // The Tag span is listed first but does not cover byte 0, so Title colours this piece. Title's
    // end at 40 is dropped and the text's end at 3 closes the last run.
    EXPECT_EQ(multibyte.runs[0], (StyledRun{0, 2, t.syntax_title, std::nullopt}));
    EXPECT_EQ(multibyte.runs[1], (StyledRun{2, 3, t.syntax_title, std::nullopt}));
}

TEST(DiffPaint, LongLinesGetNoSyntaxColoursButKeepWordRanges) {
    Theme t = theme(false);
    Rgba const word{0.1f, 0.2f, 0.3f, 1.0f};
    FakeHighlighter h;
    h.spans = {{0, 1, SyntaxClass::Punctuation}};
    // 1500 is the last length that is tokenised. At 1501 the highlighter is not called, hence the
    // unchanged call count below.
    std::string at_limit(1500, 'a'), past_limit(1501, 'a');
    auto coloured = highlighted_runs(at_limit, SyntaxMode::Json, {}, word, t, h.fn());
    EXPECT_EQ(h.calls, 1);
    ASSERT_FALSE(coloured.runs.empty());
    EXPECT_EQ(coloured.runs[0].colour, t.syntax_punctuation);
    auto plain = highlighted_runs(past_limit, SyntaxMode::Json, {}, word, t, h.fn());
    EXPECT_EQ(h.calls, 1);
    EXPECT_TRUE(plain.runs.empty());
    std::vector<ByteRange> words{{10, 20}};
    auto worded = highlighted_runs(past_limit, SyntaxMode::Json, words, word, t, h.fn());
    // The word range alone sets the cuts: 0 to 10, 10 to 20 and 20 to 1501.
    ASSERT_EQ(worded.runs.size(), 3u);
    EXPECT_EQ(worded.runs[1], (StyledRun{10, 20, std::nullopt, word}));
}

TEST(DiffPaint, TheRealTokeniserColoursJsonKeys) {
    Theme t = theme(false);
    // Leaving out the highlighter argument picks the real tokeniser. The word colour is a filler,
    // since no word ranges are passed.
    auto runs = highlighted_runs(R"({"a": 1})", SyntaxMode::Json, {}, t.element_hover, t);
    bool property = false;
    for (auto const& r : runs.runs) property = property || r.colour == t.syntax_property;
    EXPECT_TRUE(property);
}

TEST(DiffPaint, GroupedCounts) {
    struct Case {
        std::uint64_t n;
        std::string_view text;
    };
    // 999 and 1000 sit on either side of the first comma, 100000 must not start with one, and the
    // last value is the largest unsigned 64-bit number.
    Case const cases[] = {{0, "0"},
                          {999, "999"},
                          {1000, "1,000"},
                          {1234, "1,234"},
                          {100000, "100,000"},
                          {1234567, "1,234,567"},
                          {18446744073709551615ull, "18,446,744,073,709,551,615"}};
    for (auto const& c : cases) EXPECT_EQ(format_grouped_count(c.n), c.text);
}

}  // namespace
}  // namespace app::collection_git::diff_paint
