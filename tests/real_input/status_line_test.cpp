// The status line under a real pointer: a message that says what the window
// is doing goes when that ends, so it never names a mode already left.
#include "send_steps.h"

namespace real_input {
namespace {

// Runs the same enter-and-leave round on two tables, then a third round on the headers in which a
// save replaces the message before the mode is left. The first rounds check that the message is
// cleared, the third that leaving clears only its own message.
TEST_F(RealInput, TheBulkEditMessageGoesWhenBulkEditIsLeft) {
    auto& w = *this->w;
    auto const row = request_row(w, "List orders");
    ASSERT_FALSE(row.empty());
    w.click(row);
    // The tab must hold a saved request before going on, since the Ctrl+S further down is expected
    // to report a save to the collection.
    ASSERT_TRUE(w.wait_for([&] { return w.model().active_tab().saved_request_id.has_value(); }));
    struct Table {
        char const* name;
        char const* section;
        // Tells apart the toggles that share the id "bulk-edit-toggle": 0 for the parameters
        // table, 1 for the headers table.
        std::int64_t index;
    } const tables[] = {{"parameters", "request-tab-params", 0}, {"headers", "request-tab-headers", 1}};
    for (auto const& t : tables) {
        SCOPED_TRACE(t.name);
        // For the second entry this gives "Editing headers as text", the text the last part of the
        // test waits for literally.
        std::string const message = std::string("Editing ") + t.name + " as text";
        ASSERT_TRUE(w.click(t.section)) << "no " << t.name << " section";
        ASSERT_TRUE(click_indexed(w, "bulk-edit-toggle", t.index)) << "no Bulk Edit button";
        ASSERT_TRUE(w.wait_for([&] { return w.model().status.text == message; }, 5s))
            << w.model().status.text;
        EXPECT_TRUE(drawn(w, message));
        ASSERT_TRUE(click_indexed(w, "bulk-edit-toggle", t.index)) << "no button to leave Bulk Edit";
        // The same button enters and leaves the mode, so wait until the target is empty; only then
        // does a message still standing count as stale.
        ASSERT_TRUE(w.wait_for([&] { return !w.model().boxes.bulk_edit_target; }, 5s));
        EXPECT_NE(w.model().status.text, message) << "the status line still says the table is edited as text";
        EXPECT_FALSE(drawn(w, message));
    }
    if (auto img = w.read_back()) RealWindow::save_png("real-input-bulk-edit-left", *img);
    // A message of something else that happened meanwhile stays.
    ASSERT_TRUE(click_indexed(w, "bulk-edit-toggle", 1));
    // The loop ended on the headers section, so toggle 1 can be pressed without choosing the
    // section again.
    ASSERT_TRUE(w.wait_for([&] { return w.model().status.text == "Editing headers as text"; }, 5s));
    w.tap("ctrl+s");
    ASSERT_TRUE(w.wait_for([&] { return w.model().status.text == "Saved request to collection"; }, 5s))
        << w.model().status.text;
    // A copy, not a reference, so the comparison after the toggle is against the text as it stood
    // before it.
    auto const later = w.model().status.text;
    ASSERT_TRUE(click_indexed(w, "bulk-edit-toggle", 1));
    ASSERT_TRUE(w.wait_for([&] { return !w.model().boxes.bulk_edit_target; }, 5s));
    EXPECT_EQ(w.model().status.text, later);
}

// A send's messages belong to its tab: "Captured greeting → Local Dev"
// goes when another tab is shown, and does not come back with the tab.
class RealInputTabStatus : public ::testing::Test {
protected:
    // Writes everything to disk first; the test opens its window on this root afterwards.
    void SetUp() override {
        auto const folder = put_orders_collection(root.path());
        put_file(folder / "environments" / "local-dev.yml",
                 "name: Local Dev\nvariables:\n  - name: host\n    value: localhost\n");
        // The script sets "greeting" once the response is in, which is what makes the send report
        // a captured value.
        put_scripted_request(folder, "list-orders.yml", "List orders", server.url("/orders"),
                             {{"after-response", "pm.environment.set(\"greeting\", \"hi\");"}}, 1);
        // Ties the collection "orders" to its Local Dev environment, the name the captured message
        // ends with.
        put_file(app::storage::root::session_file_path(root.path(), "w1"),
                 "{" + app::storage::load_testing::header("velmor-session") +
                     R"(, "collection_environment_ids": {"orders": "orders/oc-env-local-dev"}})");
    }
    JsonServer server;
    TempDir root;
};

TEST_F(RealInputTabStatus, ASendsMessageGoesWhenAnotherTabIsShown) {
    SEND_WINDOW(w, root.path());
    std::string const captured = "Captured greeting \u2192 Local Dev";
    ASSERT_TRUE(open_request(w, "List orders"));
    ASSERT_TRUE(press_send(w));
    ASSERT_TRUE(send_done(w));
    ASSERT_TRUE(w.wait_for([&] { return w.model().status.text == captured; }, 5s)) << w.model().status.text;
    ASSERT_TRUE(w.wait_for([&] { return drawn(w, captured); }, 5s));
    // Kept so that the later waits can tell leaving this tab from coming back to it.
    auto const sent_tab = w.model().active_tab().id;

    ASSERT_TRUE(w.click("request-tab-add-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.model().active_tab().id != sent_tab; }, 5s));
    // Checked without a further wait: the message has to be gone as soon as the active tab has
    // changed.
    EXPECT_NE(w.model().status.text, captured);
    EXPECT_FALSE(drawn(w, captured));
    EXPECT_TRUE(on_screen(w, "real-input-status-other-tab"));
    w.tap("ctrl+Tab");
    ASSERT_TRUE(w.wait_for([&] { return w.model().active_tab().id == sent_tab; }, 5s));
    EXPECT_FALSE(drawn(w, captured));

    // A message no send left stays over a change of tab.
    w.tap("ctrl+s");
    ASSERT_TRUE(w.wait_for([&] { return w.model().status.text == "Saved request to collection"; }, 5s))
        << w.model().status.text;
    // Taken while the sending tab is active, then compared once another tab is.
    auto const window_message = w.model().status.text;
    w.tap("ctrl+Tab");
    ASSERT_TRUE(w.wait_for([&] { return w.model().active_tab().id != sent_tab; }, 5s));
    EXPECT_EQ(w.model().status.text, window_message);
}

}  // namespace
}  // namespace real_input
