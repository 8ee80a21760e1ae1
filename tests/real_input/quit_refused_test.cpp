// Ctrl+Q while the disk refuses the session file that keeps the open tabs
// (full): the window says so and asks before it goes. Stay keeps it open,
// and once the disk takes the file again Ctrl+Q quits with the edit kept for
// the next start; Quit Anyway ends at once, and the next start shows the
// tab as the session last held it.
#include <cerrno>
#include <optional>

#include "app/storage/fault_support.h"
#include "real_steps.h"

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
            auto const at = w->centre("quit-save-quit");
            ASSERT_TRUE(at);
            w->x->move_to(*at);
            w->x->sync();
            w->x->press();
            w->x->release();
            ASSERT_TRUE(w->wait_for([&] { return w->app.ui->has_quit(); }, 30s));
            full.reset();
        }
        start();
        EXPECT_EQ(w->model().active_tab().request.url, c.kept);
    }
}

}  // namespace
}  // namespace real_input
