// Another program replaces the file of an open request by a symbolic link
// to a copy outside the collection's folder, with the same bytes (a sync
// tool, a script). The user edits the tab with real keys and presses
// Ctrl+S: the save writes nothing through the link, the window says the
// edit did not reach the file, the copy outside stays as it was, the tab
// keeps the edit, and the next start still shows it in its tab.
#include "real_steps.h"

namespace real_input {
namespace {

class RealInputSwappedForLink : public RealInputWithUsers {};

TEST_F(RealInputSwappedForLink, AnEditOfARequestWhoseFileBecameALinkOutsideIsHeldBackAndTold) {
    start();
    std::string const typed = "http://127.0.0.1:9/orders?mine=1";
    ASSERT_TRUE(click_list_orders(*w));
    auto const file = folder() / "list-orders.yml";
    auto const outside = root.path() / "user" / "outside.yml";
    auto const text = journeys::file_text(file);
    fs::copy_file(file, outside);
    fs::remove(file);
    fs::create_symlink("../outside.yml", file);
    ASSERT_TRUE(retype_url(*w, typed));
    w->tap("ctrl+s");
    std::string const refused = "Could not save request: " + file.string();
    std::string told;
    EXPECT_TRUE(w->wait_for(
        [&] {
            if (w->bounds("disk-conflict-modal") || w->model().status.text.starts_with(refused))
                told = w->model().status.text;
            return !told.empty();
        },
        30s))
        << "status: " << w->model().status.text;
    if (auto img = w->read_back()) RealWindow::save_png("real-input-swapped-for-link", *img);
    EXPECT_NE(w->model().status.text, std::string(app::kSavedRequestToCollection));
    EXPECT_EQ(journeys::file_text(outside), text);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(w->model().active_tab().request.url, typed);

    // The edit goes with the session, as one held back for a change of the
    // file's bytes does: closing asks nothing and loses nothing.
    ASSERT_TRUE(close_by_button()) << "asked: " << w->bounds("quit-save-prompt").has_value();
    EXPECT_EQ(journeys::file_text(outside), text);
    EXPECT_TRUE(fs::is_symlink(file));

    start();
    EXPECT_EQ(journeys::file_text(outside), text);
    EXPECT_EQ(w->model().active_tab().request.url, typed);
}

}  // namespace
}  // namespace real_input
