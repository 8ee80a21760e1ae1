// Ctrl+Q while the disk refuses the session file that keeps the open tabs
// (full): the window says so and asks before it goes. Stay keeps it open,
// and once the disk takes the file again Ctrl+Q quits with the edit kept for
// the next start; Quit Anyway ends at once, and the next start shows the
// tab as the session last held it. A quit after the disk refused another
// file (a sidebar rename into a folder it will not change) asks the same,
// though the session itself was written.
#include <cerrno>
#include <optional>

#include "app/storage/fault_support.h"
#include "real_steps.h"
#include "support/refusing_disk.h"
#include "ui/root/quit_save_prompt.h"

namespace real_input {
namespace {

TEST_F(RealInput, AQuitThatCannotWriteTheSessionAsksBeforeTheWindowGoes) {
    autosave_off();
    ASSERT_TRUE(click_list_orders(*w));
    struct Case {
        char const* name;
        bool stay;
        char const* typed;
        // What the tab holds at the next start.
        char const* kept;
    } const cases[] = {
        {"Stay", true, "http://127.0.0.1:9/orders?stayed=1", "http://127.0.0.1:9/orders?stayed=1"},
        {"Quit Anyway", false, "http://127.0.0.1:9/orders?lost=1", "http://127.0.0.1:9/orders?stayed=1"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<app::storage::fault_testing::InjectedFault> full;
        full.emplace(1, ENOSPC, true, "/local/sessions/");
        ASSERT_TRUE(retype_url(*w, c.typed));
        ASSERT_TRUE(w->tap("ctrl+q"));
        ASSERT_TRUE(w->wait_for([&] { return w->bounds("quit-save-prompt").has_value(); }, 30s))
            << "no question; quit: " << w->app.ui->has_quit() << ", status: " << w->model().status.text;
        EXPECT_FALSE(w->app.ui->is_quitting());
        EXPECT_TRUE(w->app.shows_text("Your open tabs could not be saved"));
        EXPECT_TRUE(w->app.shows_text("No space left on device"));
        EXPECT_TRUE(w->model().status.is_error);
        if (auto img = w->read_back())
            RealWindow::save_png(std::string("real-input-quit-refused-") + (c.stay ? "stay" : "quit"), *img);
        if (c.stay) {
            ASSERT_TRUE(w->click("quit-save-stay"));
            EXPECT_FALSE(w->bounds("quit-save-prompt"));
            EXPECT_FALSE(w->app.ui->is_quitting());
            EXPECT_EQ(w->model().active_tab().request.url, c.typed);
            // The disk takes the file again.
            full.reset();
            ASSERT_TRUE(quit_by_keys()) << "status: " << w->model().status.text;
        } else {
            // A plain press: the window is gone once it has been handled.
            ASSERT_TRUE(press_quit_anyway());
            full.reset();
        }
        start();
        EXPECT_EQ(w->model().active_tab().request.url, c.kept);
    }
}

TEST_F(RealInput, AQuitAfterTheDiskRefusedARenameAsksAndGoesOnceItIsWritten) {
    auto const folder = root.path() / "user" / "orders-api";
    if (!test_support::set_immutable(folder, true)) GTEST_SKIP() << "the file system has no immutable flag";
    struct Unfreeze {
        fs::path at;
        ~Unfreeze() { test_support::set_immutable(at, false); }
    } unfreeze{folder};
    ASSERT_TRUE(click_list_orders(*w));
    auto const* r = find_request(w->app, "List orders");
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(w->click("collection-item-main-" + r->id, 3));
    ASSERT_TRUE(w->click("request-menu-rename"));
    w->type("All Orders");
    w->tap("Return");
    ASSERT_TRUE(w->wait_for([&] { return w->model().status.text.starts_with("Could not save: "); }, 10s))
        << w->model().status.text;
    ASSERT_TRUE(w->tap("ctrl+q"));
    // A window that went has nothing left to ask of.
    w->wait_for(
        [&] {
            return w->app.ui->is_quitting() || w->app.ui->windows().empty() ||
                   w->bounds("quit-save-prompt").has_value();
        },
        30s);
    ASSERT_FALSE(w->app.ui->is_quitting() || w->app.ui->windows().empty())
        << "quit without asking; the rename is lost";
    ASSERT_TRUE(w->bounds("quit-save-prompt")) << "no question; status: " << w->model().status.text;
    EXPECT_TRUE(w->app.shows_text("Operation not permitted"));
    EXPECT_TRUE(w->app.shows_text(folder.string())) << w->model().status.text;
    // The question is about the change, not the open tabs, which were kept.
    EXPECT_TRUE(w->app.shows_text(std::string(ui::root::kQuitChangeTitle)));
    EXPECT_FALSE(w->app.shows_text(std::string(ui::root::kQuitSaveTitle)));
    if (auto img = w->read_back()) RealWindow::save_png("real-input-quit-refused-rename", *img);
    ASSERT_TRUE(w->click("quit-save-stay"));
    EXPECT_FALSE(w->bounds("quit-save-prompt"));
    EXPECT_FALSE(w->app.ui->is_quitting());
    EXPECT_NE(find_request(w->app, "All Orders"), nullptr);
    // The disk takes the rename again.
    test_support::set_immutable(folder, false);
    ASSERT_TRUE(quit_by_keys()) << "status: " << w->model().status.text;
    EXPECT_NE(journeys::file_text(folder / "list-orders.yml").find("All Orders"), std::string::npos)
        << journeys::file_text(folder / "list-orders.yml");
    start();
    EXPECT_NE(find_request(w->app, "All Orders"), nullptr);
    EXPECT_EQ(find_request(w->app, "List orders"), nullptr);
}

}  // namespace
}  // namespace real_input
