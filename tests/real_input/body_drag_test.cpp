// A selection dragged over a long response body by real X input: the press
// anchors it, a move in the rows extends it, the pointer held below the
// rows scrolls the body and extends it with every step, back inside the
// scrolling stops, held above it scrolls back to the top and stops there,
// and a release outside the rows ends the scrolling.
#include "app/response/body_rows.h"
#include "app/response/search_copy.h"
#include "send_steps.h"

namespace real_input {
namespace {

constexpr float kRow = 23;

class RealInputBodyDrag : public ::testing::Test {
protected:
    void SetUp() override {
        // Plain text, shown line for line.
        server.http.Get("/many", [](auto const&, httplib::Response& res) {
            std::string body;
            for (int i = 1; i <= 300; ++i) body += "order " + std::to_string(i) + " of the long list\n";
            res.set_content(body, "text/plain");
        });
        server.start();
        auto const folder = root.path() / "user" / "orders-api";
        put_file(folder / "opencollection.yml", "info:\n  name: Orders API\n");
        put_request(folder, "many-orders.yml", "Many orders", server.url("/many"), 1);
        journeys::put_profile(root.path(), folder);
    }

    journeys::LoopbackServer server;
    TempDir root;
};

// Bytes [start, end) of the shown body's line, and its text.
std::pair<std::size_t, std::size_t> line(RealWindow& w, std::size_t i) {
    return *app::response::line_range(*app::response::active_view(w.model()), i);
}
std::string text(RealWindow& w, std::size_t i) {
    auto const [from, to] = line(w, i);
    return app::response::shown_bytes(*app::response::active_view(w.model()), from, to);
}

TEST_F(RealInputBodyDrag, HeldOutsideTheRowsTheSelectionScrollsTheBodyAndStopsAtItsEnds) {
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(w.resize({1280, 800}));
    ASSERT_TRUE(open_request(w, "Many orders"));
    w.tap("F5");
    ASSERT_TRUE(send_done(w)) << "no response; status: " << w.model().status.text;
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("response-body-surface").has_value(); }));
    auto const ui = [&]() -> auto const& { return w.model().response_ui; };
    auto const offset = [&] { return ui().body_scroll.offset(); };
    auto const selected = [&] { return app::response::selected_response_text(w.model()).value_or(""); };
    // The row list as the last frame laid it out.
    auto const rows = ui().body_scroll.state().bounds;
    ASSERT_GT(rows.size.height, 5 * kRow);
    float const x = rows.left() + 100;
    // The press on the second row, in its text.
    w.x->move_to({x, rows.top() + kRow + kRow / 2});
    w.x->press(1);
    ASSERT_TRUE(w.settle());
    ASSERT_TRUE(ui().drag) << "the press started no selection";
    auto const anchor = ui().drag_anchor;
    EXPECT_GT(anchor, line(w, 1).first);
    EXPECT_LT(anchor, line(w, 1).second);
    EXPECT_FALSE(ui().selection);

    // Down two rows, in the rows: from the anchor to there, no scrolling.
    w.x->move_to({x + 40, rows.top() + 3 * kRow + kRow / 2});
    ASSERT_TRUE(w.settle());
    ASSERT_TRUE(ui().selection);
    EXPECT_EQ(ui().selection->first, anchor);
    EXPECT_GT(ui().selection->second, line(w, 3).first);
    EXPECT_LE(ui().selection->second, line(w, 3).second);
    EXPECT_FALSE(ui().autoscroll);
    EXPECT_EQ(offset(), 0);

    // Held 30 px below the rows: the body scrolls and the selection grows
    // with it.
    w.x->move_to({x, rows.bottom() + 30});
    ASSERT_TRUE(w.wait_for([&] { return offset() >= 10 * kRow; })) << "the body did not scroll down";
    ASSERT_TRUE(ui().selection);
    EXPECT_EQ(ui().selection->first, anchor);
    EXPECT_GT(ui().selection->second, line(w, 10).second) << "the scrolling left the selection behind";
    w.x->move_to({x, rows.bottom() - kRow / 2});
    ASSERT_TRUE(w.settle());
    EXPECT_FALSE(ui().autoscroll) << "back in the rows the body still scrolls";
    float const scrolled = offset();
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(offset(), scrolled);
    // From the anchor to the row under the pointer, near the bottom.
    auto const down = selected();
    EXPECT_TRUE(down.starts_with(text(w, 1).substr(anchor - line(w, 1).first))) << down.substr(0, 40);
    auto const under = static_cast<std::size_t>((scrolled + rows.size.height - kRow / 2) / kRow);
    auto const cut = down.rfind('\n');
    ASSERT_NE(cut, std::string::npos);
    EXPECT_TRUE(down.substr(0, cut).ends_with(text(w, under - 1))) << "not to row " << under;
    EXPECT_TRUE(text(w, under).starts_with(down.substr(cut + 1))) << "not to row " << under;
    if (auto img = w.read_back()) RealWindow::save_png("real-input-body-drag-down", *img);

    // Held above the rows: back to the top, where it stops; the selection
    // turns to run from the first row to the anchor.
    w.x->move_to({x, rows.top() - 60});
    ASSERT_TRUE(w.wait_for([&] { return offset() == 0 && !ui().autoscroll; }))
        << "the body did not scroll back to its top and stop: " << offset();
    ASSERT_TRUE(ui().selection);
    EXPECT_EQ(ui().selection->second, anchor);
    EXPECT_LE(ui().selection->first, line(w, 0).second);

    // Let go below the rows: the drag ends and so does the scrolling.
    w.x->move_to({x, rows.bottom() + 30});
    ASSERT_TRUE(w.wait_for([&] { return offset() > 0; })) << "the body did not scroll down again";
    w.x->release(1);
    ASSERT_TRUE(w.settle());
    EXPECT_FALSE(ui().drag);
    EXPECT_FALSE(ui().autoscroll);
    float const after = offset();
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(offset(), after) << "the body scrolls on after the release";
    ASSERT_TRUE(ui().selection) << "the release dropped the selection";
    EXPECT_EQ(ui().selection->first, anchor);
}

}  // namespace
}  // namespace real_input
