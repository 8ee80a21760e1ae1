// A request row's delete mark pressed by a real pointer: a double-click on
// it deletes that one request, not the one that slides up under the
// pointer for the second click, however late a slow loop gets to it; a press after the double-click time
// deletes the next as asked; and the open tab of a deleted request keeps
// what it showed, as a request of its own.
#include <functional>
#include <thread>

#include "app/library/app_state.h"
#include "real_steps.h"

namespace real_input {
namespace {

class RealInputRowDelete : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        auto const folder = put_orders_collection(root.path());
        put_request(folder, "find-order.yml", "Find order", "http://127.0.0.1:9/orders/find", 3);
        start();
    }
    fs::path folder() { return root.path() / "user" / "orders-api"; }
    // Turns the loop for the span while the pointer rests.
    void idle(std::chrono::milliseconds span) {
        (void)w->wait_for([] { return false; }, span);
    }
    // The pointer over the row until its delete mark has come in; where
    // the mark is.
    std::optional<Point> delete_mark(std::string const& name) {
        auto const row = request_row(*w, name);
        if (row.empty()) return std::nullopt;
        w->hover(*w->centre(row));
        auto const* r = find_request(w->app, name);
        auto const id = "collection-item-delete-" + r->id;
        if (!w->wait_for(
                [&] {
                    return app::library::row_hover_progress(w->model(), r->id,
                                                            w->app.ui->dispatcher().now()) >= 1;
                },
                5s))
            return std::nullopt;
        return w->centre(id);
    }
    // Two presses at the point, `gap` apart as the X server takes them,
    // whatever the window does meanwhile. The loop handles the first and
    // draws what it did (`first_done`), then stalls well past the
    // double-click time before it reads the second, as a slow machine's
    // loop does: the presses' own times decide.
    void press_twice(Point at, std::chrono::milliseconds gap, std::function<bool()> const& first_done) {
        w->x->move_to(at);
        w->x->press();
        w->x->release();
        w->x->press(1, gap);
        w->x->release();
        // Turned without waiting on the server, which holds the second
        // press back, until the first has been handled and drawn; the limit
        // only stops a hang.
        auto const limit = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < limit && !first_done())
            w->app.runtime->pump(*w->app.ui, 2ms);
        w->app.runtime->pump(*w->app.ui, 0ms);
        std::this_thread::sleep_for(gap + 1s);
        w->settle();
    }
    bool listed(std::string const& name) { return find_request(w->app, name) != nullptr; }
};

TEST_F(RealInputRowDelete, ADoubleClickOnTheMarkDeletesOneRequest) {
    auto& w = *this->w;
    ASSERT_TRUE(click_list_orders(w));
    auto const tab_id = w.model().active_tab().id;
    auto const mark = delete_mark("List orders");
    ASSERT_TRUE(mark) << "no delete mark on the hovered row";
    if (auto shot = w.read_back()) RealWindow::save_png("real-input-row-delete-mark", *shot);

    press_twice(*mark, 120ms, [&] { return !listed("List orders"); });
    ASSERT_TRUE(w.wait_for([&] { return !listed("List orders"); }, 5s)) << "the first click deleted nothing";
    idle(300ms);
    EXPECT_TRUE(listed("Get order")) << "the second click deleted the row that slid under the pointer";
    EXPECT_TRUE(listed("Find order"));
    if (auto shot = w.read_back()) RealWindow::save_png("real-input-row-delete-double-click", *shot);

    // The tab keeps the request it showed, now a request of its own.
    ASSERT_EQ(w.model().tabs.tabs.size(), 1u);
    auto const& tab = w.model().tabs.tabs.front();
    EXPECT_EQ(tab.id, tab_id);
    EXPECT_EQ(tab.request.url, "http://127.0.0.1:9/orders");
    EXPECT_FALSE(tab.saved_request_id.has_value());

    // The files follow: the one deleted goes, the others stay.
    ASSERT_TRUE(w.wait_for([&] { return !fs::exists(folder() / "list-orders.yml"); }, 10s));
    EXPECT_TRUE(fs::exists(folder() / "get-order.yml"));
    EXPECT_TRUE(fs::exists(folder() / "find-order.yml"));
    // Past the double-click time a press on the same place deletes the row
    // now there, as the user asked.
    idle(600ms);
    auto const next = delete_mark("Get order");
    ASSERT_TRUE(next);
    press_twice(*next, 700ms, [&] { return !listed("Get order"); });
    EXPECT_TRUE(w.wait_for([&] { return !listed("Get order") && !listed("Find order"); }, 5s))
        << "a press after the double-click time did not delete the row under it";
    EXPECT_EQ(w.model().tabs.tabs.front().request.url, "http://127.0.0.1:9/orders");

    // After a restart the tab still holds the deleted request's text.
    w.settle();
    ASSERT_TRUE(quit_by_keys());
    start();
    ASSERT_FALSE(this->w->model().tabs.tabs.empty());
    EXPECT_EQ(this->w->model().active_tab().request.url, "http://127.0.0.1:9/orders");
    if (auto shot = this->w->read_back()) RealWindow::save_png("real-input-row-delete-restart", *shot);
}

}  // namespace
}  // namespace real_input
