// A request file that keeps its query in `params` (a row switched off and a
// described one among them), read at the start and again when another
// program rewrites it beside the window: the URL field shows the query the
// rows send, a letter typed at the end of the URL and Ctrl+S change that one
// value, and the file differs from before in that line only. A restart reads
// the rows back whole. A row's tick box switches another tool's on/off key
// on that row too.
#include "send_steps.h"

namespace real_input {
namespace {

constexpr char kShownUrl[] = "http://127.0.0.1:9/orders?page=2&sort=name";

std::string list_orders_file(std::string const& sort) {
    return "info:\n  name: List orders\n  type: http\n  seq: 1\n\nhttp:\n  method: GET\n"
           "  url: http://127.0.0.1:9/orders\n  params:\n  - name: page\n    value: '2'\n    type: query\n"
           "  - name: debug\n    value: 'on'\n    type: query\n    disabled: true\n"
           "  - name: sort\n    value: " +
           sort + "\n    type: query\n    description: order of the list\n";
}

std::vector<domain::request::KeyValue> rows_with(std::string const& sort) {
    return {{"page", "2", "", true}, {"debug", "on", "", false}, {"sort", sort, "order of the list", true}};
}

class RealInputQueryRows : public RealInput {
protected:
    fs::path file() { return root.path() / "user" / "orders-api" / "list-orders.yml"; }
    domain::collection::SavedRequest const* list_orders() { return find_request(w->app, "List orders"); }
    void idle(std::chrono::milliseconds span) {
        (void)w->wait_for([] { return false; }, span);
    }
};

TEST_F(RealInputQueryRows, ALetterAtTheEndOfTheUrlChangesOneValueOfTheFile) {
    struct Way {
        char const* name;
        bool beside_the_window;
    } const ways[] = {{"read at the start", false}, {"rewritten beside the window", true}};
    for (auto const& way : ways) {
        SCOPED_TRACE(way.name);
        if (way.beside_the_window) {
            // A time stamp of its own, so that the watcher sees the write.
            idle(1500ms);
            put_file(file(), list_orders_file("name"));
        } else {
            put_file(file(), list_orders_file("name"));
            autosave_off();
        }
        ASSERT_TRUE(
            w->wait_for([&] { return list_orders() && list_orders()->request.url == kShownUrl; }, 30s))
            << "the request holds " << (list_orders() ? list_orders()->request.url : "nothing");

        auto const row = request_row(*w, "List orders");
        ASSERT_FALSE(row.empty());
        ASSERT_TRUE(w->click(row));
        ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == kShownUrl; }));
        EXPECT_EQ(w->model().active_tab().request.params, rows_with("name"));
        EXPECT_TRUE(w->wait_for([&] { return drawn(*w, "orders?page=2&sort=name"); }, 5s))
            << "the URL field does not show the query";

        ASSERT_TRUE(type_at_url_end(*w, "x"));
        ASSERT_TRUE(w->wait_for(
            [&] { return w->model().active_tab().request.url == std::string(kShownUrl) + "x"; }, 5s))
            << w->model().active_tab().request.url;
        EXPECT_EQ(w->model().active_tab().request.params, rows_with("namex"));
        w->tap("ctrl+s");
        ASSERT_TRUE(
            w->wait_for([&] { return journeys::file_text(file()) == list_orders_file("namex"); }, 30s))
            << journeys::file_text(file());
        EXPECT_FALSE(w->bounds("disk-conflict-modal"));
        // The caret blinks in the URL field: the frame as it is, not beside a fresh draw.
        if (auto img = w->read_back())
            RealWindow::save_png(std::string("real-input-url-letter-saved-") +
                                     (way.beside_the_window ? "after-outside-change" : "at-start"),
                                 *img);
    }

    // The rows as they were saved, after a restart.
    start();
    ASSERT_TRUE(list_orders());
    EXPECT_EQ(list_orders()->request.url, std::string(kShownUrl) + "x");
    EXPECT_EQ(list_orders()->request.params, rows_with("namex"));
}

// The row "page" carries another tool's `enabled: true`: unticked and
// ticked again by its box and saved, that key says what the row's own does.
TEST_F(RealInputQueryRows, TheTickBoxSwitchesAnotherToolsKeyOfTheRowToo) {
    auto const with_page = [](std::string const& page_keys) {
        return "info:\n  name: List orders\n  type: http\n  seq: 1\n\nhttp:\n  method: GET\n"
               "  url: http://127.0.0.1:9/orders\n  params:\n  - name: page\n    value: '2'\n    type: "
               "query\n" +
               page_keys + "  - name: sort\n    value: name\n    type: query\n";
    };
    put_file(file(), with_page("    enabled: true\n"));
    autosave_off();
    auto const row = request_row(*w, "List orders");
    ASSERT_FALSE(row.empty());
    ASSERT_TRUE(w->click(row));
    ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().request.params.size() == 2; }));
    struct Step {
        char const* what;
        bool on;
        std::string file;
    } const steps[] = {
        {"unticked", false, with_page("    enabled: false\n    disabled: true\n")},
        {"ticked again", true, with_page("    enabled: true\n")},
    };
    platform::ui::ElementId const box("kv-enabled", 0);
    for (auto const& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(w->wait_for([&] { return w->window().bounds_of(box).has_value(); }, 5s));
        auto const b = *w->window().bounds_of(box);
        w->click_at({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2});
        ASSERT_TRUE(
            w->wait_for([&] { return w->model().active_tab().request.params[0].enabled == step.on; }, 5s));
        w->tap("ctrl+s");
        EXPECT_TRUE(w->wait_for([&] { return journeys::file_text(file()) == step.file; }, 30s))
            << journeys::file_text(file());
        if (auto img = w->read_back())
            RealWindow::save_png(std::string("real-input-query-row-") + (step.on ? "ticked" : "unticked"),
                                 *img);
    }
}

}  // namespace
}  // namespace real_input
