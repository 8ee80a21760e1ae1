// Ctrl+Q right after typing, before autosave's delay has passed: the edit
// is in the request's file when the application has ended, not only in the
// session for the next start to write.
#include "layout_check.h"
#include "real_steps.h"

namespace real_input {
namespace {

constexpr char kTyped[] = "http://127.0.0.1:9/orders?typed=1";

TEST_F(RealInput, AnEditTypedJustBeforeCtrlQIsInTheFileWhenTheAppEnds) {
    auto const file = root.path() / "user" / "orders-api" / "list-orders.yml";
    auto file_has = [&](std::string const& url) { return file_has_url(file, url); };
    ASSERT_TRUE(click_list_orders(*w));
    ASSERT_TRUE(retype_url(*w, kTyped));
    ASSERT_TRUE(quit_by_keys()) << "Ctrl+Q did not end the application";
    EXPECT_TRUE(file_has(kTyped)) << "the edit did not reach the file before the end:\n"
                                  << journeys::file_text(file);

    // The next start finds the tab and the file in step: nothing to write,
    // nothing to ask.
    start();
    EXPECT_EQ(w->model().active_tab().request.url, kTyped);
    EXPECT_FALSE(w->wait_for([&] { return w->model().status.text == app::kSavedRequestToCollection; }, 3s))
        << "the edit was written only at the next start";
    EXPECT_FALSE(w->bounds("disk-conflict-modal"));
    EXPECT_TRUE(file_has(kTyped)) << journeys::file_text(file);
}

// The app menu's last row ends the application as Ctrl+Q does when no
// sync is due at close.
TEST_F(RealInput, QuitVelmorInTheAppMenuEndsTheApplication) {
    ASSERT_TRUE(w->click("titlebar-brand"));
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("app-menu").has_value(); }))
        << "the app menu did not open";
    auto const menu = *w->bounds("app-menu");
    std::optional<Point> row;
    for (auto const& t : painted_texts(w->window()))
        if (t.text == "Quit Velmor" && !t.cut && menu.contains(t.box.center())) row = t.box.center();
    ASSERT_TRUE(row) << "the app menu shows no \"Quit Velmor\"";
    if (auto shot = w->read_back()) RealWindow::save_png("real-input-app-menu-quit", *shot);
    // Pressed without waiting on a frame: there is none once it has quit.
    w->x->move_to(*row);
    w->x->sync();
    w->x->press(1);
    w->x->release(1);
    EXPECT_TRUE(w->wait_for([&] { return w->app.ui->has_quit(); }, 30s))
        << "Quit Velmor did not end the application";
}

}  // namespace
}  // namespace real_input
