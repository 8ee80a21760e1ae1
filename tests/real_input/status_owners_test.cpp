// Whose message the status line shows, by real X input: a run's messages
// stay with its runner tab and do not follow the user into a request tab,
// an import's report chip goes when the import's message gives way to the
// next one, and what one request tab said (its response search, its TLS
// switch, the import finished there) is not shown on another tab.
#include <functional>

#include "app/library/app_state.h"
#include "app/runner/run_state.h"
#include "layout_check.h"
#include "send_steps.h"

namespace real_input {
namespace {

class RealInputStatusOwners : public ::testing::Test {
protected:
    // "Orders API" with its two requests asking the server.
    void put_served_orders() {
        auto const folder = root.path() / "user" / "orders-api";
        put_file(folder / "opencollection.yml", "info:\n  name: Orders API\n");
        put_request(folder, "list-orders.yml", "List orders", server.url("/orders"), 1);
        put_request(folder, "get-order.yml", "Get order", server.url("/orders/1"), 2);
        journeys::put_profile(root.path(), folder);
    }
    JsonServer server;
    TempDir root;
};

// The status line's text as drawn.
std::string status_line(RealWindow& w) {
    auto const box = w.bounds("status-line");
    if (!box) return "";
    for (auto const& t : painted_texts(w.window()))
        if (box->contains(t.box.center())) return t.text;
    return "";
}

TEST_F(RealInputStatusOwners, ARunsMessagesStayWithItsRunnerTab) {
    put_served_orders();
    SEND_WINDOW(w, root.path());
    auto const* orders = collections_view_of(w, "Orders API");
    ASSERT_TRUE(orders);
    w.hover(*w.centre("collection-header-" + orders->id));
    ASSERT_TRUE(w.click("run-collection-" + orders->id));
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("runner-start").has_value(); })) << "no runner page";
    ASSERT_TRUE(w.click("runner-start"));
    auto const finished = [&] {
        auto const& tabs = w.model().runners.tabs;
        return !tabs.empty() && tabs.front().run && !tabs.front().run->in_progress();
    };
    ASSERT_TRUE(w.wait_for(finished, 60s)) << "the run did not end";
    ASSERT_TRUE(w.wait_for([&] { return status_line(w).starts_with("Run finished"); }, 5s))
        << "the runner page shows: " << status_line(w);

    // A result opened in a request tab: the run's message stays behind.
    auto const* first = find_request(w.app, "List orders");
    ASSERT_TRUE(first);
    ASSERT_TRUE(w.click("runner-result-" + first->id));
    ASSERT_TRUE(
        w.wait_for([&] { return w.model().active_page().kind == app::model::ActivePage::Kind::RequestTab; }));
    w.settle();
    EXPECT_FALSE(w.model().status.text.starts_with("Run"))
        << "the request tab shows: " << w.model().status.text;
    EXPECT_FALSE(status_line(w).starts_with("Run"));
    if (auto shot = w.read_back()) RealWindow::save_png("real-input-runner-result-tab", *shot);
}

std::string scripted_export(JsonServer const& server) {
    return R"({"info": {"name": "Shop", "schema": )"
           R"("https://schema.getpostman.com/json/collection/v2.1.0/collection.json"}, "item": [)"
           R"({"name": "Health", "request": {"method": "GET", "url": ")" +
           server.url("/health") +
           R"("}, "event": [{"listen": "test", "script": {"type": "text/javascript", "exec": [)"
           R"("pm.test(\"ok\", function () { pm.response.to.have.status(200); });"]}}]}]})";
}

TEST_F(RealInputStatusOwners, AnImportsChipGoesWithItsMessage) {
    put_orders_collection(root.path());
    auto const exported = root.path() / "exports" / "shop.postman_collection.json";
    put_file(exported, scripted_export(server));
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(drop_until_report(w, exported));
    ASSERT_TRUE(w.click("import-report-done"));
    auto const& imports = app::library::library_state(w.model()).imports;
    ASSERT_TRUE(w.wait_for([&] { return !imports.import_report_open; }));
    std::string const message = w.model().status.text;
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("import-report-chip").has_value(); }, 5s))
        << "no chip beside \"" << message << "\"";
    if (auto shot = w.read_back()) RealWindow::save_png("real-input-import-chip", *shot);

    // A send puts its own message in the line: the chip goes with the import's.
    ASSERT_TRUE(open_request(w, "Health"));
    ASSERT_TRUE(press_send(w));
    ASSERT_TRUE(send_done(w));
    w.settle();
    ASSERT_NE(w.model().status.text, message);
    EXPECT_FALSE(w.bounds("import-report-chip").has_value())
        << "the chip stays beside \"" << status_line(w) << "\"";
    if (auto shot = w.read_back()) RealWindow::save_png("real-input-import-chip-gone", *shot);
}

TEST_F(RealInputStatusOwners, ATabsMessagesAreNotShownOnAnotherTab) {
    put_served_orders();
    // The TLS switch is an edit: an autosave's own messages, whenever its
    // tick comes, would stand in for the next case's.
    put_autosave_off(root.path());
    auto const exported = root.path() / "exports" / "shop.postman_collection.json";
    put_file(exported, scripted_export(server));
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(open_request(w, "List orders"));
    ASSERT_TRUE(press_send(w));
    ASSERT_TRUE(send_done(w));
    ASSERT_TRUE(open_in_new_tab(w, "Get order"));
    ASSERT_TRUE(show_page_tab(w, 0));
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("response-body-surface").has_value(); }));

    struct Said {
        char const* what;
        std::function<bool()> say;
        std::string starts;
    };
    std::vector<Said> const cases = {
        {"the response search",
         [&] {
             w.tap("ctrl+shift+f");
             return w.type("path");
         },
         "Response match 1/1"},
        {"the TLS switch",
         [&] {
             if (!w.bounds("request-tab-settings") || !w.click("request-tab-settings")) return false;
             auto const track = w.window().bounds_of(platform::ui::ElementId("request-verify-ssl", 0));
             if (!track) return false;
             w.click_at(track->center());
             return true;
         },
         "TLS certificate checks off for this request"},
        {"an import", [&] { return drop_until_report(w, exported) && w.click("import-report-done"); },
         "Imported"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(show_page_tab(w, 0));
        ASSERT_TRUE(c.say());
        ASSERT_TRUE(w.wait_for([&] { return status_line(w).starts_with(c.starts); }, 10s))
            << "the tab shows: " << status_line(w);
        bool const chip = w.bounds("import-report-chip").has_value();
        if (auto shot = w.read_back())
            RealWindow::save_png(std::string("real-input-tab-message-") + c.starts.substr(0, 8), *shot);

        // The other tab: neither the message nor its chip.
        ASSERT_TRUE(show_page_tab(w, 1));
        w.settle();
        EXPECT_FALSE(status_line(w).starts_with(c.starts)) << "the other tab shows: " << status_line(w);
        EXPECT_FALSE(w.bounds("import-report-chip").has_value()) << "the import's chip came along";
        if (chip)
            if (auto shot = w.read_back()) RealWindow::save_png("real-input-tab-message-other-tab", *shot);
    }
}

}  // namespace
}  // namespace real_input
