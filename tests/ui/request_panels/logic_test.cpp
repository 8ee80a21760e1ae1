// The request editor's plain functions: the window's resize edge test, the
// bulk text both ways, the grid layout and its slides, the cookie texts and
// the shared-script warning lines.
#include <gtest/gtest.h>

#include <cmath>

#include "app/kv_layout/bulk_text.h"
#include "app/kv_layout/grid_layout.h"
#include "app/shell/tweens.h"
#include "ui/request_panels/cookie_rows.h"
#include "ui/request_panels/editor_pieces.h"
#include "ui/request_panels/scripts_panel.h"

namespace {

using app::kv_layout::KvGridLayout;
using domain::request::KeyValue;
using platform::ui::ResizeEdge;
using platform::ui::Tiling;
using namespace std::chrono_literals;

// The calls use a 10 px band on a 1000 by 800 window. On the right, x = 996 lies beyond 1000 - 10
// = 990 and hits, while 990 itself does not. A tiled side gives up its edge, so (5, 5) with the
// top tiled falls back from the corner to Left. A point above the window, y = -3, still counts as
// Top.
TEST(RequestPanelsEdgeHit, PointsOfAThousandByEightHundredWindow) {
    struct Case {
        float x, y;
        Tiling tiling;
        std::optional<ResizeEdge> edge;
    };
    Tiling const none{};
    Tiling top;
    top.top = true;
    Tiling all;
    all.top = all.left = all.right = all.bottom = true;
    Case const cases[] = {
        {5, 5, none, ResizeEdge::TopLeft},
        {20, 5, none, ResizeEdge::Top},
        {20, 12, none, std::nullopt},
        {5, 400, none, ResizeEdge::Left},
        {996, 400, none, ResizeEdge::Right},
        {990, 400, none, std::nullopt},
        {995, 795, none, ResizeEdge::BottomRight},
        {5, 5, top, ResizeEdge::Left},
        {500, -3, none, ResizeEdge::Top},
        {500, -3, top, std::nullopt},
        // Strict on the right and bottom edges.
        {990, 400, none, std::nullopt},
        {500, 790, none, std::nullopt},
        {500, 791, none, ResizeEdge::Bottom},
        // −0 is outside the corner's lower bound: the plain edge answers.
        {-0.f, 5, none, ResizeEdge::Top},
        {5, -0.f, none, ResizeEdge::Top},
        {0, 0, none, ResizeEdge::TopLeft},
    };
    for (auto const& c : cases)
        EXPECT_EQ(ui::request_panels::rect_edge_hit(c.x, c.y, 10, 1000, 800, c.tiling), c.edge)
            << c.x << "," << c.y;
    // With the four sides tiled no point resizes, neither in a corner, nor on an edge, nor just
    // outside at y = -3.
    for (float x : {0.f, 5.f, 500.f, 995.f})
        for (float y : {0.f, 5.f, 400.f, 795.f, -3.f})
            EXPECT_EQ(ui::request_panels::rect_edge_hit(x, y, 10, 1000, 800, all), std::nullopt)
                << x << "," << y;
}

// Builds a row in the order key, value, note, enabled; `on = false` gives a row that is switched
// off.
KeyValue row(std::string k, std::string v, std::string d = "", bool on = true) {
    return KeyValue{std::move(k), std::move(v), std::move(d), on};
}

TEST(RequestPanelsBulkText, RowsToTextAndBack) {
    using app::kv_layout::apply_bulk_text;
    using app::kv_layout::kv_rows_to_bulk_text;
    // A disabled row gets `//` directly before its key, and a note follows ` // ` with its outer
    // spaces trimmed. A row without a note gets no trailing separator.
    EXPECT_EQ(
        kv_rows_to_bulk_text({row("Accept", "application/json"), row("X-Debug", "1", "  temp ", false)}),
        "Accept: application/json\n//X-Debug: 1 // temp");
    EXPECT_EQ(kv_rows_to_bulk_text({}), "");

    struct Case {
        std::string text;
        std::vector<KeyValue> rows;
    };
    // The first case covers most rules: outer spaces go, the first colon splits key from value, a
    // leading `//` disables the row, an empty line gives no row, and a line without a colon is all
    // key. `//` inside `/api//items` has no space before it and stays in the value. Only the first
    // ` // ` starts a note, so `c // d` is one note. A lone colon still makes an empty row.
    Case const cases[] = {
        {"  Host :  example  // main\n\n// Old: x\nbare\n:v",
         {row("Host", "example", "main"), row("Old", "x", "", false), row("bare", ""), row("", "v")}},
        {"path: /api//items", {row("path", "/api//items")}},
        {"a: b // c // d", {row("a", "b", "c // d")}},
        {"// just a comment", {row("just a comment", "", "", false)}},
        {": ", {row("", "")}},
        {"//: ", {row("", "", "", false)}},
        {"a: 1\r\nb: 2", {row("a", "1"), row("b", "2")}},
        {" \n\t\n", {}},
    };
    for (auto const& c : cases) EXPECT_EQ(apply_bulk_text({}, c.text), c.rows) << c.text;
}

TEST(RequestPanelsBulkText, UnchangedLinesKeepTheirRows) {
    using app::kv_layout::apply_bulk_text;
    using app::kv_layout::kv_rows_to_bulk_text;
    // None of these survive a parse of their own line.
    std::vector<KeyValue> const rows = {row("note", "a // b"), row("a:b", "c"),  row(" pad ", " x "),
                                        row("//k", "v"),       row("same", "1"), row("same", "1", "", false)};
    // Parsed afresh, `note: a // b` would turn `b` into a note and `//k: v` would become a
    // disabled `k`. Getting equal rows back shows that unchanged lines are matched to the old rows
    // instead of being parsed.
    auto text = kv_rows_to_bulk_text(rows);
    EXPECT_EQ(apply_bulk_text(rows, text), rows);
    // A new line at the end is parsed; the others stay exactly as they were.
    auto more = apply_bulk_text(rows, text + "\nnew: 2");
    ASSERT_EQ(more.size(), rows.size() + 1);
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), more.begin()));
    EXPECT_EQ(more.back(), row("new", "2"));
    // An edited line is parsed afresh; its neighbours keep their rows.
    auto edited = apply_bulk_text(rows, "note: a // b\na:b: c2");
    // The new text has two lines, so the other four old rows are gone; old rows come back only
    // through a line that still stands in the text.
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(edited[0], rows[0]);
    // The edited line has lost its match, so the first colon now splits it and the old key `a:b`
    // becomes key `a`.
    EXPECT_EQ(edited[1], row("a", "b: c2"));
}

// No time limit is asserted; the sizes are there so that work growing with the square of the input
// shows up as a very slow test.
TEST(RequestPanelsBulkText, LargeTextsParse) {
    std::string text;
    // Every line ends in a newline, so the text closes with an empty last line; that line must add
    // no row for the count to be exactly 50000.
    for (int i = 0; i < 50000; ++i) text += "k" + std::to_string(i) + ": v\n";
    auto rows = app::kv_layout::apply_bulk_text({}, text);
    ASSERT_EQ(rows.size(), 50000u);
    // Here each of the 50000 lines has an old row to match, which exercises the matching instead
    // of the parsing.
    EXPECT_EQ(app::kv_layout::apply_bulk_text(rows, app::kv_layout::kv_rows_to_bulk_text(rows)), rows);
    std::string line = "key: " + std::string(1 << 20, 'x');
    auto one = app::kv_layout::apply_bulk_text({}, line);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].value.size(), std::size_t{1} << 20);
}

TEST(RequestPanelsKvLayout, CellWidths) {
    using app::kv_layout::kv_row_cell_width;
    // An empty row is 96 for the key, 74 fixed and 170 for the value, 340 together.
    EXPECT_FLOAT_EQ(kv_row_cell_width(row("", ""), false), 340);
    // Thirty characters would need (30 * 7.5 + 22) / 0.95 = 260, but the key stops at 240. The
    // value on the next line has room for the full 260.
    EXPECT_FLOAT_EQ(kv_row_cell_width(row(std::string(30, 'k'), ""), false), 170 + 74 + 240);
    EXPECT_NEAR(kv_row_cell_width(row("", std::string(30, 'v')), false), 96 + 74 + 260, 0.01);
    // Code points: "é" counts once, twenty of them twenty times, in the key,
    // the value and the note alike.
    EXPECT_FLOAT_EQ(kv_row_cell_width(row("\xc3\xa9", ""), false), 340);
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "\xc3\xa9";
    // About 181 px. Each "é" is two bytes, so counting bytes would measure forty characters and
    // push the key to its 240 limit.
    float const w20 = (20 * 7.5f + 22) / 0.95f;
    EXPECT_NEAR(kv_row_cell_width(row(twenty, ""), false), 170 + 74 + w20, 0.01);
    EXPECT_NEAR(kv_row_cell_width(row("", twenty + twenty), false), 96 + 74 + (40 * 7.5f + 22) / 0.95f, 0.01);
    EXPECT_NEAR(kv_row_cell_width(row("", "", twenty), true), 340 + 4 + (20 * 7.2f + 22) / 0.95f, 0.01);
    // With the note column shown, an empty note still takes 120 px after a 4 px gap.
    EXPECT_FLOAT_EQ(kv_row_cell_width(row("", "", ""), true), 340 + 4 + 120);
}

TEST(RequestPanelsKvLayout, PackingAndStretching) {
    KvGridLayout g;
    // Both cells fit on one line with a gap of 16, and the rest is shared out: (700 - 16) / 2 =
    // 342 each, so the second starts at 342 + 16 = 358.
    g.update({300, 300}, 700, 700, "t", false, 0ms);
    ASSERT_EQ(g.lines.size(), 1u);
    EXPECT_FLOAT_EQ(g.cells[0].width, 342);
    EXPECT_FLOAT_EQ(g.cells[1].x, 358);
    EXPECT_FLOAT_EQ(g.cells[1].width, 342);
    // Two 340 cells fill 696 of a 700 wrap.
    g.update({340, 340, 340}, 700, 700, "t", false, 0ms);
    // 340 + 16 + 340 = 696 fits into 700, and a third cell does not. It goes to the next line, one
    // 34 px row and an 8 px gap lower, and stretches over the full 700.
    EXPECT_EQ(g.lines, (std::vector<std::vector<std::size_t>>{{0, 1}, {2}}));
    EXPECT_FLOAT_EQ(g.cells[2].y, 34 + 8);
    EXPECT_FLOAT_EQ(g.cells[2].width, 700);
    // Grid off: one line per row, each as wide as the panel.
    g.update({300, 300}, 0, 700, "t", false, 0ms);
    EXPECT_EQ(g.lines.size(), 2u);
    EXPECT_FLOAT_EQ(g.cells[1].width, 700);
    EXPECT_EQ(g.row_heights.size(), 2u);
}

TEST(RequestPanelsKvLayout, SlidesOnlyWhenLinesChange) {
    // One layout object runs through the whole test, because each update is compared with the
    // lines left by the one before; the order of the steps matters.
    KvGridLayout g;
    g.update({300, 300}, 700, 700, "t", true, 0ms);
    // The first update has no earlier positions, so there is nothing to slide from even with
    // animation on.
    EXPECT_FALSE(g.animating(0ms));
    // The panel narrows: the second row moves to a line of its own.
    g.update({300, 300}, 600, 600, "t", true, 1s);
    // 300 + 16 + 300 = 616 no longer fits into 600, which moves row 1 from (358, 0) to (0, 42).
    ASSERT_TRUE(g.tweens[1].start);
    EXPECT_TRUE(g.animating(1s + 100ms));
    EXPECT_FALSE(g.animating(1s + 220ms));
    // The offset is old position minus new, (358 - 0, 0 - 42), so at the start of the slide the
    // row is still drawn where it was.
    auto d = g.tween_offset(1, 1s);
    EXPECT_FLOAT_EQ(d.x, 358);
    EXPECT_FLOAT_EQ(d.y, -42);
    // A change of row count starts nothing and stops what ran.
    g.update({300, 300, 300}, 700, 700, "t", true, 1s + 50ms);
    // 50 ms in, the 220 ms slide begun at 1s would still be running if the new row count had not
    // stopped it.
    EXPECT_FALSE(g.animating(1s + 50ms));
    // Another request tab: no slide across requests.
    g.update({300, 300, 300}, 400, 400, "u", true, 2s);
    EXPECT_FALSE(g.animating(2s));
    // Animate off (resizing, a drag, the setting): nothing starts.
    g.update({300, 300, 300}, 1000, 1000, "u", false, 3s);
    // Three cells need 3 * 300 + 2 * 16 = 932 and now share one line, where at 400 each had its
    // own. The lines do change, so only the flag keeps this still.
    EXPECT_FALSE(g.animating(3s));
    // Typing that keeps the lines starts nothing.
    g.update({310, 300, 300}, 1000, 1000, "u", true, 4s);
    // 310 + 600 + 32 = 942 still fits into 1000, so the cells shift without a change of lines.
    EXPECT_FALSE(g.animating(4s));
}

TEST(RequestPanelsKvLayout, BackEaseOvershoots) {
    EXPECT_FLOAT_EQ(app::shell::back_ease(0), 0);
    EXPECT_FLOAT_EQ(app::shell::back_ease(1), 1);
    float peak = 0;
    // Samples 1001 points, ends included. The curve starts at 0 and ends at 1, yet passes 1 by
    // about 7 percent on the way, so callers must not expect values within 0 to 1.
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, app::shell::back_ease(i / 1000.f));
    EXPECT_NEAR(peak, 1.07, 0.01);
}

TEST(RequestPanelsCookies, ExpiryAndAttributeLine) {
    using ui::request_panels::cookie_expiry_text;
    std::uint64_t const now = 1'000'000'000;
    struct Case {
        std::optional<std::uint64_t> at;
        char const* text;
    };
    // Times are in milliseconds and units round down: 59999 gives 59s and 60000 gives 1m. A cookie
    // expiring exactly now still reads "Expires in 0s"; one millisecond earlier it is "Expired".
    // Without a time it is a session cookie.
    Case const cases[] = {{now + 59999, "Expires in 59s"},
                          {now + 60000, "Expires in 1m"},
                          {now + 3599999, "Expires in 59m"},
                          {now + 86399999, "Expires in 23h"},
                          {now + 86400000, "Expires in 1d"},
                          {now, "Expires in 0s"},
                          {now - 1, "Expired"},
                          {std::nullopt, "Session"}};
    for (auto const& c : cases) EXPECT_EQ(cookie_expiry_text(c.at, now), c.text);

    domain::cookies::Cookie c;
    c.path = "/";
    c.host_only = c.secure = c.http_only = true;
    c.same_site = "Lax";
    EXPECT_EQ(
        ui::request_panels::cookie_attribute_line(c, now),
        "/  \u00b7  Session  \u00b7  Host only  \u00b7  Secure  \u00b7  HttpOnly  \u00b7  SameSite=Lax");
    // Attributes that are not set leave no gap: only the path and the expiry remain, joined by a
    // single separator.
    domain::cookies::Cookie plain;
    plain.path = "/api";
    plain.expires_at = now - 5;
    EXPECT_EQ(ui::request_panels::cookie_attribute_line(plain, now), "/api  \u00b7  Expired");
}

TEST(RequestPanelsScriptsPanel, WarningLines) {
    std::vector<domain::script::translate::ScriptWarning> w;
    // Warning lines count from 0 and are shown from 1; a warning without a line drops the prefix
    // altogether.
    w.push_back({0, "first"});
    w.push_back({std::nullopt, "no line"});
    for (int i = 0; i < 7; ++i) w.push_back({static_cast<std::size_t>(10 + i), "more"});
    auto lines = ui::request_panels::format_script_warnings(w);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "\u2022 Line 1: first");
    EXPECT_EQ(lines[1], "\u2022 no line");
    EXPECT_EQ(lines[7], "\u2022 Line 16: more");
}

}  // namespace
