// A rename that the save held back, as another program changed the file at
// that moment, waits in the "Changed on disk" question: closing the window
// then asks Quit Anyway or Stay, naming the file, though the session was
// written. Stay keeps the window and the question; once it is answered the
// window closes at once and the next start shows the new name. Quit Anyway
// ends at once. A request renamed in the sidebar is asked about the same
// way, beside the unsaved edit of its tab.
#include "domain/collection/tree.h"
#include "real_steps.h"
#include "ui/root/quit_save_prompt.h"

namespace real_input {
namespace {

enum class Renamed { collection, folder, request };

// What is renamed, the answer, and what the next start shows.
struct Case {
    Renamed what;
    bool stay;
    char const* typed;
    char const* then;
};

class RealInputQuitHeldBack : public RealInputWithUsers {
protected:
    void SetUp() override {
        RealInputWithUsers::SetUp();
        if (!IsSkipped() && !HasFailure()) start();
    }
    std::string folder_id() {
        for (auto const& item : orders().items)
            if (item.is_folder()) return item.id();
        return "";
    }
    // The collection, its folder or the request renamed from its menu, while
    // another program adds a line to its file between the typing and Enter.
    ::testing::AssertionResult rename_while_changed(Renamed what, std::string const& name,
                                                    std::string const& request = "Get order") {
        if (request_row(*w, "List orders").empty()) return ::testing::AssertionFailure() << "no rows";
        fs::path file;
        std::string added = "docs: pulled\n";
        bool opened = false;
        switch (what) {
            case Renamed::collection:
                opened =
                    w->click("collection-header-" + orders().id, 3) && w->click("collection-menu-rename");
                file = folder() / "opencollection.yml";
                break;
            case Renamed::folder:
                opened = w->click("folder-header-" + folder_id(), 3) && w->click("folder-menu-rename");
                file = folder() / folder_id().substr(std::string_view("oc-folder-").size()) / "folder.yml";
                break;
            case Renamed::request:
                opened = w->click(request_row(*w, request), 3) && w->click("request-menu-rename");
                file = folder() / (request == "Get order" ? "get-order.yml" : "list-orders.yml");
                added = "# pulled\n";
                break;
        }
        if (!opened) return ::testing::AssertionFailure() << "no Rename in the menu";
        w->type(name);
        put_file(file, journeys::file_text(file) + added);
        w->tap("Return");
        if (!w->wait_for([&] { return w->bounds("disk-conflict-modal").has_value(); }, 30s))
            return ::testing::AssertionFailure()
                   << "nothing asked; status: " << w->model().status.text << "\n"
                   << journeys::file_text(file);
        held = file;
        return ::testing::AssertionSuccess();
    }
    // The close button pressed: the question, not the end.
    ::testing::AssertionResult close_asks() {
        if (!press_close()) return ::testing::AssertionFailure() << "no close button";
        w->wait_for([&] { return w->app.ui->is_quitting() || w->bounds("quit-save-prompt").has_value(); },
                    30s);
        if (w->app.ui->is_quitting() || w->app.ui->windows().empty())
            return ::testing::AssertionFailure() << "quit without asking; the rename is lost";
        if (!w->bounds("quit-save-prompt"))
            return ::testing::AssertionFailure() << "no question; status: " << w->model().status.text;
        return ::testing::AssertionSuccess();
    }

    void close_with_held_back(Case const& c, std::string const& shot);
    void close_with_tab_edit_held_back(bool question_first);

    fs::path held;
};

void RealInputQuitHeldBack::close_with_held_back(Case const& c, std::string const& shot) {
    ASSERT_TRUE(rename_while_changed(c.what, c.typed));
    ASSERT_TRUE(close_asks());
    EXPECT_TRUE(w->app.shows_text(std::string(ui::root::kQuitChangeTitle)));
    EXPECT_TRUE(w->app.shows_text("another program changed it"));
    ASSERT_TRUE(w->model().saves.quit_refused);
    EXPECT_TRUE(w->model().saves.quit_refused->starts_with(held.string())) << *w->model().saves.quit_refused;
    if (auto img = w->read_back()) RealWindow::save_png(shot, *img);
    if (c.stay) {
        ASSERT_TRUE(w->click("quit-save-stay"));
        EXPECT_FALSE(w->bounds("quit-save-prompt"));
        EXPECT_FALSE(w->app.ui->is_quitting());
        // The question about the file is still there to answer.
        ASSERT_TRUE(w->click("disk-conflict-overwrite"));
        ASSERT_TRUE(close_by_button()) << "status: " << w->model().status.text;
    } else {
        ASSERT_TRUE(press_quit_anyway());
    }
    start();
    switch (c.what) {
        case Renamed::folder:
            ASSERT_FALSE(folder_id().empty());
            EXPECT_EQ(domain::collection::find_folder(orders().items, folder_id())->name, c.then);
            EXPECT_EQ(orders().items.size(), 3u) << "the folder is there twice";
            break;
        case Renamed::collection: EXPECT_EQ(orders().name, c.then); break;
        case Renamed::request:
            EXPECT_NE(find_request(w->app, c.then), nullptr) << journeys::file_text(held);
            // The other program's line stays either way.
            EXPECT_NE(journeys::file_text(held).find("# pulled"), std::string::npos);
            break;
    }
}

TEST_F(RealInputQuitHeldBack, ACollectionRenameHeldBackAsksAndStayKeepsIt) {
    close_with_held_back({Renamed::collection, true, "Store API", "Store API"},
                         "real-input-quit-held-back-collection");
}

TEST_F(RealInputQuitHeldBack, ACollectionRenameHeldBackAsksAndQuitAnywayDropsIt) {
    close_with_held_back({Renamed::collection, false, "Store API", "Orders API"},
                         "real-input-quit-held-back-anyway");
}

TEST_F(RealInputQuitHeldBack, AFolderRenameHeldBackAsksAndStayKeepsIt) {
    close_with_held_back({Renamed::folder, true, "People", "People"}, "real-input-quit-held-back-folder");
}

TEST_F(RealInputQuitHeldBack, ARequestRenameHeldBackAsksAndStayKeepsIt) {
    close_with_held_back({Renamed::request, true, "Find order", "Find order"},
                         "real-input-quit-held-back-request");
}

TEST_F(RealInputQuitHeldBack, ARequestRenameHeldBackAsksAndQuitAnywayDropsIt) {
    close_with_held_back({Renamed::request, false, "Find order", "Get order"},
                         "real-input-quit-held-back-request-anyway");
}

// The request's tab holds an unsaved edit while the request is renamed in
// the sidebar: the rename is asked about, and both reach the next start.
TEST_F(RealInputQuitHeldBack, ARequestRenameHeldBackBesideItsTabsEditAsksAndKeepsBoth) {
    std::string const typed = "http://127.0.0.1:9/orders?mine=1";
    ASSERT_TRUE(click_list_orders(*w));
    ASSERT_TRUE(retype_url(*w, typed));
    ASSERT_TRUE(rename_while_changed(Renamed::request, "All orders", "List orders"));
    EXPECT_TRUE(w->app.shows_text("\"All orders\" was modified on disk (list-orders.yml)"));
    if (auto img = w->read_back()) RealWindow::save_png("real-input-quit-held-back-request-tab", *img);
    ASSERT_TRUE(close_asks());
    ASSERT_TRUE(w->click("quit-save-stay"));
    ASSERT_TRUE(w->click("disk-conflict-overwrite"));
    ASSERT_TRUE(close_by_button()) << "status: " << w->model().status.text;
    EXPECT_NE(journeys::file_text(held).find("name: All orders"), std::string::npos)
        << journeys::file_text(held);
    EXPECT_NE(journeys::file_text(held).find("# pulled"), std::string::npos);
    EXPECT_FALSE(file_has_url(held, typed)) << "the tab's edit was not saved";
    start();
    EXPECT_NE(find_request(w->app, "All orders"), nullptr);
    EXPECT_EQ(w->model().active_tab().request.url, typed);
}

// A tab's own edit held back the same way stays with the tab in the session:
// closing asks nothing, whether the question is up or the window is closed
// before the file is read again, and the next start shows the edit.
void RealInputQuitHeldBack::close_with_tab_edit_held_back(bool question_first) {
    std::string const typed = "http://127.0.0.1:9/orders?mine=1";
    ASSERT_TRUE(click_list_orders(*w));
    ASSERT_TRUE(retype_url(*w, typed));
    auto const file = folder() / "list-orders.yml";
    put_request(folder(), "list-orders.yml", "List orders", "http://127.0.0.1:9/orders?theirs=1", 1);
    w->tap("ctrl+s");
    if (question_first) {
        ASSERT_TRUE(w->wait_for([&] { return w->bounds("disk-conflict-modal").has_value(); }, 30s))
            << w->model().status.text;
    }
    ASSERT_TRUE(close_by_button()) << "asked: " << w->bounds("quit-save-prompt").has_value();
    EXPECT_FALSE(file_has_url(file, typed));
    start();
    EXPECT_EQ(w->model().active_tab().request.url, typed);
}

TEST_F(RealInputQuitHeldBack, ATabsOwnEditHeldBackGoesWithTheSessionUnderTheQuestion) {
    close_with_tab_edit_held_back(true);
}

TEST_F(RealInputQuitHeldBack, ATabsOwnEditHeldBackGoesWithTheSessionBeforeTheQuestion) {
    close_with_tab_edit_held_back(false);
}

}  // namespace
}  // namespace real_input
