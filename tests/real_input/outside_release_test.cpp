// Drags let go below the window, by real X input: the release out there
// ends them all the same, and the pointer brought back over the window with
// no button held moves nothing. A response selection stops growing and
// scrolling, a panel divider stops following the pointer, and the thumb of
// a body that came to fit in the middle of its drag lets a later press in
// the body be.
#include <atomic>

#include "app/response/body_rows.h"
#include "send_steps.h"

namespace real_input {
namespace {

constexpr float kRow = 23;
// Room below the window on the 1280x1024 screen, the window at (0, 0).
constexpr Size kWindow{1000, 640};
constexpr float kBelow = 40;

class RealInputOutsideRelease : public ::testing::Test {
protected:
    void SetUp() override {
        // Plain text, shown line for line; as many lines as `lines` says.
        server.http.Get("/orders", [this](auto const&, httplib::Response& res) {
            std::string body;
            for (int i = 1, n = lines.load(); i <= n; ++i)
                body += "order " + std::to_string(i) + " of the list\n";
            res.set_content(body, "text/plain");
        });
        server.start();
        auto const folder = root.path() / "user" / "orders-api";
        put_file(folder / "opencollection.yml", "info:\n  name: Orders API\n");
        put_request(folder, "orders.yml", "Orders", server.url("/orders"), 1);
        journeys::put_profile(root.path(), folder);
    }

    std::atomic<int> lines{300};
    journeys::LoopbackServer server;
    TempDir root;
};

// The window at the top left, smaller than the screen, with the request
// sent and its body shown.
::testing::AssertionResult body_shown(RealWindow& w, Size size = kWindow) {
    if (!w.resize(size)) return ::testing::AssertionFailure() << "the window took no new size";
    if (!open_request(w, "Orders")) return ::testing::AssertionFailure() << "the request did not open";
    w.tap("F5");
    if (!send_done(w)) return ::testing::AssertionFailure() << "no response: " << w.model().status.text;
    if (!w.wait_for([&] { return w.bounds("response-body-surface").has_value(); }))
        return ::testing::AssertionFailure() << "no body shown";
    return ::testing::AssertionSuccess();
}

// Below the window's bottom edge, in window coordinates.
float below_window(RealWindow& w) { return w.window().viewport_size().height + kBelow; }

float body_offset(RealWindow& w) { return w.model().response_ui.body_scroll.offset(); }

TEST_F(RealInputOutsideRelease, ASelectionLetGoBelowTheWindowEndsThere) {
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(body_shown(w));
    auto const& ui = w.model().response_ui;
    auto const rows = ui.body_scroll.state().bounds;
    ASSERT_GT(rows.size.height, 3 * kRow);
    float const x = rows.left() + 100;
    w.x->move_to({x, rows.top() + kRow + kRow / 2});
    w.x->press(1);
    ASSERT_TRUE(w.settle());
    ASSERT_TRUE(ui.drag) << "the press started no selection";
    auto const anchor = ui.drag_anchor;

    // Below the rows, still in the window: the body scrolls; then on below
    // the window, where it is let go.
    float const height = w.window().viewport_size().height;
    ASSERT_LT(rows.bottom() + 4, height);
    w.x->move_to({x, std::min(rows.bottom() + 30, (rows.bottom() + height) / 2)});
    ASSERT_TRUE(w.wait_for([&] { return body_offset(w) > 2 * kRow; })) << "the body did not scroll";
    w.x->move_to({x, below_window(w)});
    w.x->release(1);
    ASSERT_TRUE(w.wait_for([&] { return !ui.drag; })) << "the release below the window did not end the drag";
    ASSERT_TRUE(w.settle()) << "the window keeps drawing after the release";
    EXPECT_FALSE(ui.autoscroll);
    ASSERT_TRUE(ui.selection);
    auto const selection = *ui.selection;
    EXPECT_EQ(selection.first, anchor);
    float const offset = body_offset(w);

    // Back over the rows with no button held, a few rows down and up.
    for (float const y : {rows.top() + 4 * kRow, rows.top() + kRow / 2, rows.bottom() + 10}) {
        w.x->move_to({x + 30, y});
        ASSERT_TRUE(w.settle()) << "the window keeps drawing with the pointer at " << y;
        EXPECT_FALSE(ui.drag);
        EXPECT_FALSE(ui.autoscroll) << "the body scrolls with no button held, pointer at " << y;
        EXPECT_EQ(body_offset(w), offset) << "pointer at " << y;
        ASSERT_TRUE(ui.selection);
        EXPECT_EQ(*ui.selection, selection) << "the selection follows the pointer at " << y;
    }
}

// The sidebar's right edge and the divider between request and response.
TEST_F(RealInputOutsideRelease, ADividerLetGoBelowTheWindowStopsFollowing) {
    struct Case {
        char const* grip;
        Point step;  // the move while held, and twice it after the release
        float (*size)(app::VelmorApp const&);
    };
    Case const cases[] = {
        {"sidebar-resize", {60, 0}, [](app::VelmorApp const& a) { return a.layout.sidebar_width; }},
        {"main-split-grip", {0, 40}, [](app::VelmorApp const& a) { return a.layout.response_split; }},
    };
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(body_shown(w));
    for (auto const& c : cases) {
        SCOPED_TRACE(c.grip);
        auto const at = w.centre(c.grip);
        ASSERT_TRUE(at) << "no divider";
        float const before = c.size(w.model());
        w.x->move_to(*at);
        w.x->press(1);
        ASSERT_TRUE(w.settle());
        ASSERT_NE(w.model().layout.drag.kind, app::model::DragKind::None) << "the press started no drag";
        w.x->move_to({at->x + c.step.x, at->y + c.step.y});
        ASSERT_TRUE(w.settle());
        float const dragged = c.size(w.model());
        ASSERT_NE(dragged, before) << "the divider did not follow the pointer";

        w.x->move_to({at->x + c.step.x, below_window(w)});
        w.x->release(1);
        ASSERT_TRUE(w.wait_for([&] { return w.model().layout.drag.kind == app::model::DragKind::None; }))
            << "the release below the window did not end the drag";
        ASSERT_TRUE(w.settle());
        EXPECT_EQ(c.size(w.model()), dragged);

        w.x->move_to({at->x + 2 * c.step.x, at->y + 2 * c.step.y});
        ASSERT_TRUE(w.settle());
        EXPECT_EQ(c.size(w.model()), dragged) << "the divider follows the pointer with no button held";
        EXPECT_EQ(w.model().layout.drag.kind, app::model::DragKind::None);
    }
}

// The body's thumb as the last frame laid it out, when it has one.
std::optional<components::ScrollbarGeometry> body_thumb(RealWindow& w) {
    return list_thumb(w, "response-body-scrollbar", w.model().response_ui.body_scroll);
}

// The window grows in the middle of a thumb drag until the body fits it; the
// button comes up below the window. Grown small again, a press in the rows
// and a move with the button held select text and scroll nothing.
TEST_F(RealInputOutsideRelease, AThumbWhoseBodyCameToFitEndsAtTheReleaseBelowTheWindow) {
    constexpr Size kTall{1000, 940};
    SEND_WINDOW(w, root.path());
    // The rows each size shows, to send a body between the two.
    lines = 1;
    ASSERT_TRUE(body_shown(w, kTall));
    float const tall_rows = w.model().response_ui.body_scroll.state().bounds.size.height;
    ASSERT_TRUE(w.resize(kWindow));
    float const small_rows = w.model().response_ui.body_scroll.state().bounds.size.height;
    ASSERT_GT(tall_rows - small_rows, 3 * kRow) << "the two sizes show about as many rows";
    lines = static_cast<int>(tall_rows / kRow) - 1;
    w.tap("F5");
    ASSERT_TRUE(w.wait_for([&] { return body_thumb(w).has_value() && !w.model().active_tab_sending(); }))
        << "the body of " << lines << " lines shows no thumb";

    auto const bar = *w.bounds("response-body-scrollbar");
    auto const g = *body_thumb(w);
    Point at{bar.right() - 7, bar.top() + g.thumb_offset + 5};
    w.x->move_to(at);
    w.x->press(1);
    ASSERT_TRUE(w.settle());
    ASSERT_TRUE(w.model().response_ui.scrollbar_drag.dragging) << "the press on the thumb started no drag";
    at.y += 20;
    w.x->move_to(at);
    ASSERT_TRUE(w.settle());
    EXPECT_GT(body_offset(w), 0) << "the thumb drag scrolled nothing";

    // Held, the window grows until the body fits; let go below it.
    ASSERT_TRUE(w.resize(kTall));
    ASSERT_TRUE(w.wait_for([&] { return !body_thumb(w); })) << "the body still does not fit";
    w.x->move_to({at.x, below_window(w)});
    w.x->release(1);
    ASSERT_TRUE(w.settle());
    EXPECT_FALSE(w.model().response_ui.scrollbar_drag.dragging) << "the release did not end the thumb drag";

    ASSERT_TRUE(w.resize(kWindow));
    ASSERT_TRUE(w.wait_for([&] { return body_thumb(w).has_value(); })) << "no thumb at the small size";
    float const offset = body_offset(w);
    auto const rows = w.model().response_ui.body_scroll.state().bounds;
    w.x->move_to({rows.left() + 100, rows.top() + kRow / 2});
    w.x->press(1);
    ASSERT_TRUE(w.settle());
    EXPECT_TRUE(w.model().response_ui.drag) << "the press in the rows started no selection";
    w.x->move_to({rows.left() + 100, rows.top() + 2 * kRow + kRow / 2});
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(body_offset(w), offset) << "a move with the button held scrolled the body with no thumb taken";
    EXPECT_TRUE(w.model().response_ui.selection) << "the move selected nothing";
    w.x->release(1);
    ASSERT_TRUE(w.settle());
}

}  // namespace
}  // namespace real_input
