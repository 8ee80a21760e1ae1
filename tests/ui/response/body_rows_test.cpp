// The body viewer's model side: syntax kinds, gutters, line ranges, fold
// summaries, visible rows with folds and the nested reveal, pointer mapping,
// the character under the pointer and the edge auto-scroll.
#include <gtest/gtest.h>

#include "app/response/body_rows.h"
#include "ui/response/response_support.h"

namespace ui::response {
namespace {

namespace ar = app::response;
using components::syntax::SyntaxMode;
using testing::ResponseFixture;

// A specific type wins over the text, so JSON stays JSON even with the body "x". The text is
// looked at when the type is missing or as general as text/plain or application/octet-stream, and
// there "<b" without its closing bracket is not enough for HTML.
TEST(ResponseBodyRows, SyntaxKindFromTypeThenText) {
    struct Case {
        const char* type;
        const char* body;
        SyntaxMode mode;
    };
    Case const cases[] = {
        {"Application/JSON; charset=utf-8", "x", SyntaxMode::Json},
        {"application/problem+json", "", SyntaxMode::Json},
        {"application/xhtml+xml", "", SyntaxMode::Html},
        {"image/svg+xml", "", SyntaxMode::Xml},
        {"text/css", "", SyntaxMode::Css},
        {"text/js", "", SyntaxMode::Script},
        {"application/ecmascript", "", SyntaxMode::Script},
        {"text/markdown", "", SyntaxMode::Markdown},
        {"text/x-yaml", "", SyntaxMode::Yaml},
        {"text/csv", "", SyntaxMode::Csv},
        {"text/plain", "  {\"a\":1}", SyntaxMode::Json},
        {"application/octet-stream", "<b>hi</b>", SyntaxMode::Html},
        {"application/octet-stream", "<b", SyntaxMode::Plain},
        {nullptr, "<?xml version=\"1.0\"?>", SyntaxMode::Xml},
        {nullptr, "<!doctype html>", SyntaxMode::Html},
        {nullptr, "plain words", SyntaxMode::Plain},
        {nullptr, "", SyntaxMode::Plain},
    };
    for (auto const& c : cases) {
        std::vector<domain::response::HeaderPair> h;
        // A null type sends no header at all.
        if (c.type) h.push_back({"Content-Type", c.type});
        EXPECT_EQ(ar::response_syntax_kind(h, c.body), c.mode) << (c.type ? c.type : "-") << " / " << c.body;
    }
}

TEST(ResponseBodyRows, GutterWidthByDigits) {
    // The values fit 30 px plus 8.5 px a digit: 9 lines give 38.5 and 10 lines give 47. Zero lines
    // still take the room of one digit, and the flag brings the width to nothing whatever the
    // count.
    EXPECT_FLOAT_EQ(ar::gutter_width(9, false), 38.5f);
    EXPECT_FLOAT_EQ(ar::gutter_width(10, false), 47.f);
    EXPECT_FLOAT_EQ(ar::gutter_width(0, false), 38.5f);
    EXPECT_FLOAT_EQ(ar::gutter_width(100, true), 0.f);
}

TEST(ResponseBodyRows, FoldSummaries) {
    using domain::response::FoldRegion;
    // The third number is the count shown. The opening bracket picks both the closing one and the
    // noun, keys for an object and items for an array; only a count of 1 takes the singular.
    EXPECT_EQ(ar::fold_summary(FoldRegion{0, 4, 3, '{'}), " \u2026 }  3 keys");
    EXPECT_EQ(ar::fold_summary(FoldRegion{0, 2, 1, '{'}), " \u2026 }  1 key");
    EXPECT_EQ(ar::fold_summary(FoldRegion{0, 2, 1, '['}), " \u2026 ]  1 item");
    EXPECT_EQ(ar::fold_summary(FoldRegion{0, 1, 0, '['}), " \u2026 ]  0 items");
}

TEST(ResponseBodyRows, LineRangesKeepCarriageReturns) {
    domain::response::ResponseBodyView v;
    v.body = "a\r\nbb\n\nc";
    // The body is assigned directly here, so the line index has to be made before lines are asked
    // for.
    v.rebuild();
    ASSERT_EQ(ar::line_count(v), 4u);
    EXPECT_EQ(ar::line_range(v, 0), (std::pair<std::size_t, std::size_t>{0, 2}));
    EXPECT_EQ(ar::line_range(v, 1), (std::pair<std::size_t, std::size_t>{3, 5}));
    EXPECT_EQ(ar::line_range(v, 2), (std::pair<std::size_t, std::size_t>{6, 6}));
    EXPECT_EQ(ar::line_range(v, 3), (std::pair<std::size_t, std::size_t>{7, 8}));
    // A line past the last has no range; it is not clamped to the last one.
    EXPECT_FALSE(ar::line_range(v, 4));
}

TEST(ResponseBodyRows, EmptyBodyShowsOneLine) {
    ResponseFixture f;
    f.respond("");
    EXPECT_EQ(f.shown(), "(empty body)");
    // The placeholder counts as a row, so the list is not empty for an empty body.
    EXPECT_EQ(ar::visible_response_rows(f.read())->size(), 1u);
}

TEST(ResponseBodyRows, FoldingHidesInnerAndClosingLinesAndToggleRestores) {
    ResponseFixture f;
    // Sent as one line, but shown pretty-printed; the line numbers used below are those of the
    // printed form, counted from 0.
    f.respond(R"({"a":{"b":[1,2]},"c":3})", {{"Content-Type", "application/json"}});
    // {, "a": {, "b": [, 1, 2, ], }, "c": 3, }
    ASSERT_EQ(ar::visible_response_rows(f.read())->size(), 9u);
    auto const gen = f.read().response_viewer.generation;
    ar::toggle_response_fold(f.model(), 1);
    // Folding and unfolding each raise the generation by one, so going back to the earlier state
    // still counts as a change.
    EXPECT_EQ(f.read().response_viewer.generation, gen + 1);
    auto rows = ar::visible_response_rows(f.read());
    EXPECT_EQ(rows->lines, (std::vector<std::uint32_t>{0, 1, 7, 8}));
    ar::toggle_response_fold(f.model(), 1);
    EXPECT_EQ(ar::visible_response_rows(f.read())->size(), 9u);
    EXPECT_EQ(f.read().response_viewer.generation, gen + 2);
}

TEST(ResponseBodyRows, RevealOpensOuterFoldFirstThenInner) {
    ResponseFixture f;
    f.respond(R"({"a":{"b":[1,2]},"c":3})", {{"Content-Type", "application/json"}});
    auto& m = f.model();
    ar::toggle_response_fold(m, 2);
    ar::toggle_response_fold(m, 1);
    ar::reveal_response_line(m, 4);
    EXPECT_TRUE(m.response_viewer.collapsed_blocks.empty());
    auto rows = ar::visible_response_rows(f.read());
    EXPECT_TRUE(rows->all);
    ASSERT_TRUE(m.response_ui.body_scroll.state().reveal);
    EXPECT_EQ(m.response_ui.body_scroll.state().reveal->first, 4u);
    // A line outside folds only scrolls.
    ar::toggle_response_fold(m, 1);
    ar::reveal_response_line(m, 8);
    EXPECT_EQ(m.response_viewer.collapsed_blocks.size(), 1u);
    EXPECT_EQ(m.response_ui.body_scroll.state().reveal->first, 3u);
}

TEST(ResponseBodyRows, PointerMapsToRowsAndClampsAtEnds) {
    ResponseFixture f;
    f.respond("l1\nl2\nl3\nl4");
    auto& s = f.model().response_ui.body_scroll.state();
    // The geometry is filled in by hand because no window is drawn. Four rows of 23 px make 92 px
    // in a 46 px view, so the list can scroll.
    s.bounds = platform::ui::Bounds{{10, 100}, {300, 46}};
    s.item_height = 23;
    s.count = 4;
    s.offset = 23;  // one row scrolled
    auto const& app = f.read();
    EXPECT_EQ(ar::response_body_hit(app, {40, 50})->first, 0u);  // above the rows: row 0
    // The row comes from the distance below the top plus the offset: 101 - 100 + 23 = 24, and 24 /
    // 23 falls in row 1. At y 125 the sum is 48, which falls in row 2.
    EXPECT_EQ(ar::response_body_hit(app, {40, 101})->first, 1u);
    EXPECT_EQ(ar::response_body_hit(app, {40, 125})->first, 2u);
    EXPECT_EQ(ar::response_body_hit(app, {40, 900})->first, 3u);
    // The second value is the x inside the list, 40 - 10 = 30, before scrolling or gutter are
    // considered.
    EXPECT_FLOAT_EQ(ar::response_body_hit(app, {40, 125})->second, 30.f);
    // The scrollbar strip of a scrollable list is not body.
    EXPECT_TRUE(ar::pointer_in_response_body(app, {200, 120}));
    // x 295 is still inside the bounds, which end at 310, but lies in the strip kept for the
    // scrollbar.
    EXPECT_FALSE(ar::pointer_in_response_body(app, {295, 120}));
    // The bounds stay as they were; showing another panel is enough to make the same point miss.
    f.model().layout.response_panel = domain::persistence::ResponsePanel::headers;
    EXPECT_FALSE(ar::pointer_in_response_body(f.read(), {200, 120}));
}

TEST(ResponseBodyRows, CharacterUnderPointerStaysOnBoundaries) {
    ResponseFixture f;
    f.respond("h\xC3\xA9llo\n\nx");
    platform::ui::FakeTextSystem text;  // 6.75 px a character at 13.5 px
    // The gutter of a body with one-digit line numbers; x positions in the text start after it.
    float const gutter = 8.5f + 30.f;
    auto const& app = f.read();
    // A point within the gutter maps to the start of the line.
    EXPECT_EQ(ar::response_body_char_at(app, 0, 0, text), 0u);
    EXPECT_EQ(ar::response_body_char_at(app, 0, gutter + 7, text), 1u);
    auto mid = ar::response_body_char_at(app, 0, gutter + 14, text);
    ASSERT_TRUE(mid);
    // The accented letter takes bytes 1 and 2, so offset 2 would cut it in half. Either side of it
    // is accepted, its middle is not.
    EXPECT_TRUE(*mid == 1u || *mid == 3u);
    EXPECT_EQ(ar::response_body_char_at(app, 1, 50, text), 7u);  // the empty line's start
    EXPECT_FALSE(ar::response_body_char_at(app, 3, 0, text));
}

TEST(ResponseBodyRows, AutoscrollStepBounds) {
    // The results fit half the distance held between 6 and 48: 100 gives 50, cut to 48; 4 gives 2,
    // raised to 6; 40 gives 20.
    EXPECT_FLOAT_EQ(ar::autoscroll_step(100), 48.f);
    EXPECT_FLOAT_EQ(ar::autoscroll_step(4), 6.f);
    EXPECT_FLOAT_EQ(ar::autoscroll_step(40), 20.f);
}

TEST(ResponseBodyRows, DragBelowScrollsAndExtendsUntilTheEnd) {
    ResponseFixture f;
    std::string body;
    for (int i = 0; i < 10; ++i) body += "line\n";
    f.respond(body);
    auto& m = f.model();
    auto& s = m.response_ui.body_scroll.state();
    s.bounds = platform::ui::Bounds{{0, 0}, {300, 46}};
    s.item_height = 23;
    // Ten line feeds make eleven rows, as the empty text after the last one counts too.
    s.count = ar::visible_response_rows(m)->size();
    platform::ui::FakeTextSystem text;
    // Set beforehand to show that starting a drag clears it.
    m.code_copied = true;
    ASSERT_TRUE(ar::begin_response_drag(m, {50, 5}, text));
    EXPECT_TRUE(m.response_ui.drag);
    EXPECT_FALSE(m.code_copied);
    ar::extend_response_drag(m, {50, 146}, text);  // 100 px below
    EXPECT_TRUE(m.response_ui.autoscroll) << "the frames would not go on scrolling";
    // The first step is taken at once: the pointer is 100 px below the view's end at 46, which
    // gives the largest step.
    EXPECT_FLOAT_EQ(s.offset, 48.f);
    EXPECT_TRUE(m.response_ui.selection);
    for (int i = 0; i < 10; ++i) ar::autoscroll_response_drag(m, text);
    // The offset stops at the content height less the view, 253 - 46 = 207. From 48 the steps
    // reach 96, 144, 192 and then 207; the remaining calls change nothing.
    EXPECT_FLOAT_EQ(s.offset, 23.f * 11 - 46);
    // Reaching the end switches the scrolling off even though the button is still held.
    EXPECT_FALSE(m.response_ui.autoscroll);
    // Ending the drag drops only the drag state; the selection made by it stays.
    ar::end_response_drag(m);
    EXPECT_FALSE(m.response_ui.drag);
    EXPECT_TRUE(m.response_ui.selection);
}

}  // namespace
}  // namespace ui::response
