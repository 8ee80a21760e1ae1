// Ctrl+S while the collection's disk refuses the write (full): the window
// says the save failed, and after Ctrl+Q and a new start the tab still holds
// the edit, which is written once the disk takes it.
#include <cerrno>

#include "app/linked_watcher/linked_messages.h"
#include "app/storage/fault_support.h"
#include "real_steps.h"

namespace real_input {
namespace {

constexpr char kTyped[] = "http://127.0.0.1:9/orders?kept=1";

TEST_F(RealInput, AnEditTheFullDiskRefusedOutlivesARestartAndIsWrittenOnceItTakesIt) {
    autosave_off();
    auto const file = root.path() / "user" / "orders-api" / "list-orders.yml";
    auto file_has = [&](std::string const& url) { return file_has_url(file, url); };
    ASSERT_TRUE(click_list_orders(*w));
    {
        app::storage::fault_testing::InjectedFault full(1, ENOSPC, true, "/user/orders-api/");
        ASSERT_TRUE(retype_url(*w, kTyped));
        w->tap("ctrl+s");
        EXPECT_TRUE(w->wait_for([&] { return w->model().status.text.starts_with("Could not save: "); }, 10s))
            << "status: " << w->model().status.text;
        EXPECT_NE(w->model().status.text.find("No space left on device"), std::string::npos)
            << w->model().status.text;
        if (auto img = w->read_back()) RealWindow::save_png("real-input-save-refused", *img);
        ASSERT_TRUE(quit_by_keys()) << "Ctrl+Q did not end the application";
    }
    EXPECT_FALSE(file_has(kTyped)) << journeys::file_text(file);

    start();
    EXPECT_EQ(w->model().active_tab().request.url, kTyped);
    // The start puts the refused edit back into the collection too, and
    // tries it again: never shown saved while it is not on disk.
    EXPECT_TRUE(w->model().active_request_unsaved() || file_has(kTyped));
    EXPECT_FALSE(
        w->wait_for([&] { return w->model().status.text == app::linked_watcher::kReloadedRequest; }, 2s));
    EXPECT_EQ(w->model().active_tab().request.url, kTyped);
    if (auto img = w->read_back()) RealWindow::save_png("real-input-save-refused-restarted", *img);
    w->tap("ctrl+s");
    EXPECT_TRUE(w->wait_for([&] { return file_has(kTyped); }, 10s)) << journeys::file_text(file);
}

}  // namespace
}  // namespace real_input
