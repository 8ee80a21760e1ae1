// A request file as a person wrote it on another system: CR LF line ends,
// no line break after its last line, and keys of its own beside ours in a
// header row and a script. A letter typed at the end of the URL and Ctrl+S
// change the URL's line alone; the other request's file is not touched.
#include "send_steps.h"
#include "support/text_edits.h"

namespace real_input {
namespace {

// CR LF line ends, and no line break after the last line.
std::string crlf_open_ended(std::string const& text) {
    return test_support::with_line_ends(text, "\r\n", false);
}

std::string list_orders_file(std::string const& url, std::string const& name = "List orders") {
    return crlf_open_ended("# by hand\ninfo:\n  name: " + name +
                           "\n  type: http\n  seq: 1\n\nhttp:\n  method: GET\n  url: " + url +
                           "\n  headers:\n  - name: Accept\n    value: application/json\n    x-note: keep\n"
                           "runtime:\n  scripts:\n  - type: before-request\n    code: |-\n      let a = 1;\n"
                           "    x-owner: team-a\n");
}

class RealInputHandWrittenFile : public RealInput {
protected:
    fs::path folder() { return root.path() / "user" / "orders-api"; }
};

TEST_F(RealInputHandWrittenFile, ATypedLetterChangesTheUrlLineAlone) {
    constexpr char kUrl[] = "http://127.0.0.1:9/orders";
    put_file(folder() / "list-orders.yml", list_orders_file(kUrl));
    autosave_off();
    auto const other = folder() / "get-order.yml";
    auto const other_bytes = journeys::file_text(other);
    auto const other_time = fs::last_write_time(other);

    auto const row = request_row(*w, "List orders");
    ASSERT_FALSE(row.empty());
    ASSERT_TRUE(w->click(row));
    ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == kUrl; }));
    ASSERT_TRUE(type_at_url_end(*w, "x"));
    ASSERT_TRUE(
        w->wait_for([&] { return w->model().active_tab().request.url == std::string(kUrl) + "x"; }, 5s))
        << w->model().active_tab().request.url;
    w->tap("ctrl+s");
    auto const want = list_orders_file(std::string(kUrl) + "x");
    ASSERT_TRUE(w->wait_for([&] { return journeys::file_text(folder() / "list-orders.yml") == want; }, 30s))
        << journeys::file_text(folder() / "list-orders.yml");
    if (auto img = w->read_back()) RealWindow::save_png("real-input-hand-written-file-saved", *img);
    EXPECT_EQ(journeys::file_text(other), other_bytes);
    EXPECT_EQ(fs::last_write_time(other), other_time);

    // Read back whole after a restart, and the restart writes nothing.
    ASSERT_TRUE(quit_by_keys());
    EXPECT_EQ(journeys::file_text(folder() / "list-orders.yml"), want);
    start();
    auto const* saved = find_request(w->app, "List orders");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->request.url, std::string(kUrl) + "x");
    ASSERT_EQ(saved->request.headers.size(), 1u);
    EXPECT_EQ(saved->request.headers[0].value, "application/json");
    ASSERT_TRUE(quit_by_keys());
    EXPECT_EQ(journeys::file_text(folder() / "list-orders.yml"), want);
    EXPECT_EQ(fs::last_write_time(other), other_time);
}

// A rename from the request row's menu changes the name's line alone.
TEST_F(RealInputHandWrittenFile, ARenameInTheSidebarChangesTheNameLineAlone) {
    constexpr char kUrl[] = "http://127.0.0.1:9/orders";
    put_file(folder() / "list-orders.yml", list_orders_file(kUrl));
    start();
    auto const row = request_row(*w, "List orders");
    ASSERT_FALSE(row.empty());
    ASSERT_TRUE(w->click(row, 3));
    ASSERT_TRUE(w->click("request-menu-rename"));
    w->type("All orders");
    w->tap("Return");
    auto const want = list_orders_file(kUrl, "All orders");
    EXPECT_TRUE(w->wait_for([&] { return journeys::file_text(folder() / "list-orders.yml") == want; }, 30s))
        << journeys::file_text(folder() / "list-orders.yml");
    if (auto img = w->read_back()) RealWindow::save_png("real-input-hand-written-file-renamed", *img);
    ASSERT_TRUE(quit_by_keys());
    EXPECT_EQ(journeys::file_text(folder() / "list-orders.yml"), want);
}

}  // namespace
}  // namespace real_input
