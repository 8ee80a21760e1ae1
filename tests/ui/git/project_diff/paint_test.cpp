/*
 * Checks what the diff lines paint: positions, heights, colours, text runs and how much of a long
 * line is shaped. Some tests draw the whole page and search the scene for texts and for quads of
 * an expected colour, which they work out from the same theme the page uses. Others call the line
 * functions directly, where a counter or a returned prefix shows more than a scene would. The
 * expected positions hold for the window width of 1040 px that the fixture uses by default.
 */
#include <gtest/gtest.h>

#include "diff_support.h"
#include "platform/ui/harness.h"
#include "ui/git/project_diff/diff_lines.h"

namespace ui::git::project_diff::testing {
namespace {

using K = cg::DiffLineKind;

// Matches the colour exactly, alpha included. The pointers belong to the scene, so they are used
// before the next draw.
std::vector<pui::QuadPrimitive const*> quads_of(pui::Scene const& s, pui::Hsla colour) {
    std::vector<pui::QuadPrimitive const*> out;
    for (auto const* q : s.all<pui::QuadPrimitive>())
        if (q->background == colour) out.push_back(q);
    return out;
}

TEST(ProjectDiffViewPaint, UnifiedTextStartsAt94AndEveryLineIs24High) {
    DiffView f;
    f.page(std::vector{file("a.json", {{ctx("", 1, 1), add("{\"a\": 1}", 2), del("x", 2)}})});
    auto w = f.window();
    draw(w);
    // Row 0 file header, 1 the first hunk's separator, then the lines.
    auto sep = w.bounds("git-hunk-0-0");
    ASSERT_TRUE(sep);
    EXPECT_FLOAT_EQ(sep->size.height, 0);
    // An empty line is painted as one space, which lets its position be found like that of any
    // other text.
    auto const* empty = find_text(w.scene(), " ");
    ASSERT_NE(empty, nullptr);
    EXPECT_FLOAT_EQ(empty->origin.x, 94);
    auto added = w.bounds(pui::ElementId("git-diff-row", 3));
    ASSERT_TRUE(added);
    EXPECT_FLOAT_EQ(added->size.height, 24);
    EXPECT_FLOAT_EQ(added->size.width, 1040);
    auto const* x = find_text(w.scene(), "x");
    ASSERT_NE(x, nullptr);
    EXPECT_FLOAT_EQ(x->origin.x, 94);
}

TEST(ProjectDiffViewPaint, SplitHalvesAreEqualAndAnEmptySideIsTinted) {
    DiffView f;
    // Removed and added lines are paired in order: r1 faces a1, and r2 has nothing to face, so its
    // other half is the empty side.
    f.page(std::vector{file("a.txt", {{ctx("same", 3, 30), del("r1", 4), del("r2", 5), add("a1", 6)}})},
           true);
    auto w = f.window();
    draw(w);
    auto const* r1 = find_text(w.scene(), "r1");
    auto const* a1 = find_text(w.scene(), "a1");
    auto const* r2 = find_text(w.scene(), "r2");
    ASSERT_TRUE(r1 && a1 && r2);
    // One pixel lies between the halves: (1040 - 1) / 2 is 519.5, so the right half starts at
    // 520.5 and its text at 570.5.
    float const half = (1040 - 1) / 2.0f;
    EXPECT_FLOAT_EQ(r1->origin.x, 50);
    EXPECT_FLOAT_EQ(a1->origin.x, half + 1 + 50);
    // The context row shows the old number on both sides, never the new one.
    int threes = 0;
    for (auto const* t : w.scene().all<pui::TextPrimitive>()) {
        if (t->text == "3") ++threes;
        EXPECT_NE(t->text, "30") << "new-side number of a context line";
    }
    EXPECT_EQ(threes, 2);
    auto tint = pui::from_rgba(f.get().themes.active_palette().panel_background);
    tint.a = 0.6f;
    auto empty = quads_of(w.scene(), tint);
    // Just one row, r2's, lacks a partner, so a second tinted quad would mean that a filled side
    // was tinted too.
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_FLOAT_EQ(empty[0]->bounds.size.width, half);
    EXPECT_FLOAT_EQ(empty[0]->bounds.size.height, 24);
}

TEST(ProjectDiffViewPaint, SecondHunkSeparatorIs24WithATopLine) {
    DiffView f;
    // The first hunk's separator has no height; the second one parts it from the hunk above and is
    // as high as a line.
    f.page(std::vector{file("a.txt", {{add("one", 1)}, {add("two", 9)}})});
    auto w = f.window();
    draw(w);
    EXPECT_FLOAT_EQ(w.bounds("git-hunk-0-0")->size.height, 0);
    EXPECT_FLOAT_EQ(w.bounds("git-hunk-0-1")->size.height, 24);
}

TEST(ProjectDiffViewPaint, StagedRunsDrawEdgesAtTheirEnds) {
    DiffView f;
    auto& p = f.page(
        std::vector{file("a.txt", {{add("a", 1), add("b", 2), add("c", 3), ctx("d", 1, 4), del("e", 2)}})});
    p.staged_hunks[{0, 0}] = cg::HunkStageState::Staged;
    auto w = f.window();
    draw(w);
    auto const theme = f.get().themes.active_palette();
    auto added = paint::diff_line_style(K::Added, true, true, theme);
    auto removed = paint::diff_line_style(K::Removed, true, true, theme);
    // Collects the tops of the quads that have the style's edge colour and are 1 px high, in the
    // order they were painted.
    auto edges = [&](paint::LineStyle const& s) {
        std::vector<float> ys;
        for (auto const* q : quads_of(w.scene(), pui::from_rgba(*s.edge)))
            if (q->bounds.size.height == 1) ys.push_back(q->bounds.origin.y);
        return ys;
    };
    auto a = edges(added);
    ASSERT_EQ(a.size(), 2u);  // top of "a", bottom of "c"
    // The run is three lines of 24 px, and the lower edge is the last pixel inside it: 72 - 1 = 71
    // below the upper one.
    EXPECT_FLOAT_EQ(a[1] - a[0], 3 * 24 - 1);
    EXPECT_EQ(edges(removed).size(), 2u);  // a single line: both
    // A commit never has the staged look.
    f.with([](app::VelmorApp& v) { v.git.project_diff->commit = "abc"; });
    draw(w);
    EXPECT_TRUE(edges(added).empty());
}

TEST(ProjectDiffViewPaint, AWordInsideASpanSplitsItIntoThreeRuns) {
    DiffView f;
    auto fd = file("a.json", {{del("\"k\": \"value\"", 1), add("\"k\": \"vaLue\"", 1)}});
    fd.word_ranges[{0, 1}] = {{8, 10}};
    f.page(std::vector{fd});
    auto w = f.window();
    draw(w);
    auto const* t = find_text(w.scene(), "\"k\": \"vaLue\"");
    ASSERT_NE(t, nullptr);
    auto const theme = f.get().themes.active_palette();
    auto word = pui::from_rgba(theme.version_control_word_added);
    auto string = pui::from_rgba(theme.syntax_string);
    std::vector<std::pair<std::size_t, bool>> in_string;  // (len, highlighted) of the string's runs
    // The value with its quotes is 7 bytes, from 5 to 12. The word range cuts it into 3 before, 2
    // inside and 2 after; all keep the string colour and only the middle one gets the word
    // background.
    for (auto const& r : t->runs)
        if (r.color == string) in_string.push_back({r.len, r.background == word});
    ASSERT_EQ(in_string.size(), 3u);
    EXPECT_EQ(in_string[0], (std::pair<std::size_t, bool>{3, false}));
    EXPECT_EQ(in_string[1], (std::pair<std::size_t, bool>{2, true}));
    EXPECT_EQ(in_string[2], (std::pair<std::size_t, bool>{2, false}));
}

TEST(ProjectDiffViewPaint, LongLinesAreColouredOnlyUpTo1500BytesAndCutBeforeShaping) {
    auto const theme = app::theme::Theme::builtin_light();
    // The two quotes count as well: 1,498 + 2 is exactly 1,500 bytes, and the next string is one
    // byte longer.
    std::string at_limit = "\"" + std::string(1498, 'a') + "\"";
    std::string over = "\"" + std::string(1499, 'a') + "\"";
    int calls = 0;
    // Passes the work on to the real highlighter and counts the calls, so a line left uncoloured
    // shows as a count that does not rise.
    paint::Highlighter counting = [&](paint::SyntaxMode m, std::string_view t) {
        ++calls;
        return components::syntax::highlight_syntax(m, t);
    };
    (void)render_highlighted_line(at_limit, paint::SyntaxMode::Json, {}, theme.element_hover, theme,
                                  counting);
    EXPECT_EQ(calls, 1);
    (void)render_highlighted_line(over, paint::SyntaxMode::Json, {}, theme.element_hover, theme, counting);
    EXPECT_EQ(calls, 1);
    // A 5 MB line: only what a window can show is shaped, and a cut never
    // splits a character.
    std::string huge(5 * 1024 * 1024, 'x');
    EXPECT_EQ(visible_prefix(huge).size(), kShapedByteLimit);
    // The two-byte character starts on the last byte allowed. Keeping it whole would go one byte
    // over the limit, so the cut falls before it.
    std::string wide = std::string(kShapedByteLimit - 1, 'x') + "\xc3\xa9" + "tail";
    EXPECT_EQ(visible_prefix(wide).size(), kShapedByteLimit - 1);
    // The range ends beyond the 5 MB text, and further still beyond what is shaped, so it has to
    // be clipped to the part that is kept.
    std::vector<ByteRange> past_end{{10, 6 * 1024 * 1024}};
    (void)render_highlighted_line(huge, paint::SyntaxMode::Json, past_end, theme.element_hover, theme,
                                  counting);
    EXPECT_EQ(calls, 1);
}

TEST(ProjectDiffViewPaint, ALineIsShapedOnlyAsFarAsTheWindowCanShowIt) {
    struct Case {
        std::string text;
        std::size_t columns;
        std::string shown;
    };
    std::string const e = "\xc3\xa9";
    std::string const e_acute = "e\xcc\x81";  // e and a combining accent
    for (auto const& c : {
             // The cut comes right after the character that fills the last cell. With 2 cells, the
             // second "e" fills the count and its accent, which takes no cell, is already left
             // out. With 3, the cells are a, b and c, and the accented letters between them are
             // kept.
             Case{"abcdef", 4, "abcd"},
             Case{"abcd", 4, "abcd"},
             Case{"ab", 4, "ab"},
             // Characters outside printable ASCII take no cell of the count.
             Case{e + e + "ab" + e + "cd", 3, e + e + "ab" + e + "c"},
             Case{e_acute + e_acute + "xyz", 2, e_acute + "e"},
             Case{"\t\tab", 1, "\t\ta"},
             Case{"\xe4\xb8\xad\xe6\x96\x87", 1, "\xe4\xb8\xad\xe6\x96\x87"},
             Case{"", 3, ""},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(visible_prefix(c.text, kShapedByteLimit, c.columns), c.shown);
    }
    // The byte limit still holds for text that the count never cuts.
    std::string cjk;
    while (cjk.size() < 3 * kShapedByteLimit) cjk += "\xe4\xb8\xad";
    // None of these characters takes a cell, so 10 columns never stop the text and the byte limit
    // has to. Each has three bytes, so a length divisible by 3 means that none was split.
    auto const cut = visible_prefix(cjk, kShapedByteLimit, 10);
    EXPECT_LE(cut.size(), kShapedByteLimit);
    EXPECT_EQ(cut.size() % 3, 0u);
    // Cells are 9 px at the code size: a window always shows fewer than
    // it counts, and at least one.
    EXPECT_GT(columns_within(1040) * 9, 1040u);
    EXPECT_LT(columns_within(1040), 300u);
    // Even a window of no width counts one column, so the limit is never zero.
    EXPECT_EQ(columns_within(0), 1u);
}

TEST(ProjectDiffViewPaint, CountsAndTintsInLightAndDark) {
    // A thin space follows the sign, the minus is a figure dash rather than a hyphen, and
    // thousands get a comma.
    EXPECT_EQ(added_label(0), "+\u20090");
    EXPECT_EQ(removed_label(1234), "\u2012\u20091,234");
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        auto theme = app::theme::Theme::builtin_light();
        // Only the flag changes and the colours stay the same, so a difference in the tint comes
        // from the mixing share alone.
        theme.dark = dark;
        pui::TestApp t;
        auto style = paint::diff_line_style(K::Added, false, false, theme);
        auto w = t.open_window({600, 100}, [&](pui::Window&, pui::App&) {
            return pui::div()
                .flex_col()
                .w_full()
                .child(render_unified_line(add("x", 1), paint::SyntaxMode::Plain, {}, style, {true, true},
                                           theme))
                .child(render_diff_stat(0, 1234, theme))
                .into_any();
        });
        draw(w);
        auto bg = pui::from_rgba(*style.background);
        bool found = false;
        for (auto const* q : w.scene().all<pui::QuadPrimitive>())
            found = found || (q->background == bg && q->bounds.size.height == 24);
        EXPECT_TRUE(found);
        // The background is the editor's colour moved towards the added colour by 16 percent in
        // light and 12 in dark, scaled by that colour's alpha. At full alpha in light, an editor
        // red of 1.0 and an added red of 0.5 give 0.92.
        float const p = (dark ? 0.12f : 0.16f) * theme.version_control_added.a;
        auto const& e = theme.editor_background;
        EXPECT_NEAR(style.background->r, e.r + (theme.version_control_added.r - e.r) * p, 1e-5);
        auto const* plus = find_text(w.scene(), "+\u20090");
        auto const* minus = find_text(w.scene(), "\u2012\u20091,234");
        ASSERT_TRUE(plus && minus);
        EXPECT_EQ(plus->runs.at(0).color, pui::from_rgba(theme.success));
        EXPECT_EQ(minus->runs.at(0).color, pui::from_rgba(theme.error));
    }
}

}  // namespace
}  // namespace ui::git::project_diff::testing
