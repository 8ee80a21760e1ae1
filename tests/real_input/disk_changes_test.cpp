// Another program changes a linked collection's files while the window runs
// and the user works on them, under a real pointer and keyboard: a rename
// whose write the file's change held back stays and asks which to keep,
// the question goes when the file goes back, the window closes under it,
// a request file too large to read or a folder removed is named with its
// cause, and Ctrl+S says "Saved" only once the file holds it.
#include <cstdlib>
#include <future>

#include "app/library/app_state.h"
#include "app/linked_watcher/linked_messages.h"
#include "app/storage/coordinator/storage_writer.h"
#include "real_steps.h"
#include "support/git_fixture_repo.h"

namespace real_input {
namespace {

namespace lw = app::linked_watcher;

constexpr char kListUrl[] = "http://127.0.0.1:9/orders";

// Started once by each test (a restart in the same process would leave
// the folder watcher to the first window).
class RealInputDiskChanges : public RealInputWithUsers {
protected:
    std::string text(fs::path const& file) { return journeys::file_text(file); }
    bool shell(std::string const& command) {
        return std::system(("cd '" + folder().string() + "' && " + command).c_str()) == 0;
    }
    // Nothing pressed for a while: the window only turns its loop.
    void idle(std::chrono::milliseconds span) {
        (void)w->wait_for([] { return false; }, span);
    }
    bool modal() { return w->bounds("disk-conflict-modal").has_value(); }
    std::optional<lw::DiskConflict> conflict() {
        return app::library::linked_state(w->model()).disk_conflict;
    }
    // A committed repository of the collection's folder.
    void commit_all() {
        auto const dir = folder().string();
        ASSERT_TRUE(git_fixture::git(dir, {"init", "-q", "-b", "main"}));
        ASSERT_TRUE(git_fixture::git(dir, {"add", "-A"}));
        ASSERT_TRUE(git_fixture::git(dir, {"commit", "-q", "-m", "Orders"}));
    }
};

// What the user renames, and how the question ends.
enum class Thing { Collection, Folder };
enum class End { Overwrite, ReloadDisk, DismissThenRenameAgain, FileGoesBack };

// Rename the collection, or its folder (which moves the folder), while
// another program rewrites that thing's file (a pull landing at that moment,
// here one that adds notes): the sidebar keeps the typed name, the dialog
// names the file, and each answer leaves the files and the sidebar as it
// says.
TEST_F(RealInputDiskChanges, ARenameAnotherProgramsWriteHeldBackStaysAndAsksWhichToKeep) {
    start();
    ASSERT_FALSE(request_row(*w, "List orders").empty());
    struct Row {
        char const* what;
        Thing thing;
        End end;
    };
    std::vector<Row> const rows = {
        {"collection, Overwrite Disk", Thing::Collection, End::Overwrite},
        {"collection, Reload Disk Version", Thing::Collection, End::ReloadDisk},
        {"folder, Overwrite Disk", Thing::Folder, End::Overwrite},
        {"folder, Reload Disk Version", Thing::Folder, End::ReloadDisk},
        {"collection, Dismiss and a rename again", Thing::Collection, End::DismissThenRenameAgain},
        {"collection, the file goes back", Thing::Collection, End::FileGoesBack},
    };
    auto folder_names = [&] {
        std::vector<std::string> out;
        for (auto const& item : orders().items)
            if (auto const* f = item.folder()) out.push_back(f->name);
        return out;
    };
    auto folder_file = [&](std::string const& name) {
        for (auto const& item : orders().items)
            if (auto const* f = item.folder(); f && f->name == name)
                return folder() / f->id.substr(std::string_view("oc-folder-").size()) / "folder.yml";
        return fs::path();
    };
    int n = 0;
    for (auto const& row : rows) {
        SCOPED_TRACE(row.what);
        ++n;
        bool const is_folder = row.thing == Thing::Folder;
        std::string const before_name = is_folder ? folder_names().at(0) : orders().name;
        auto const file = is_folder ? folder_file(before_name) : folder() / "opencollection.yml";
        auto rename_to = [&](std::string const& name) {
            std::string header = "collection-header-" + orders().id;
            if (is_folder)
                for (auto const& item : orders().items)
                    if (item.is_folder()) header = "folder-header-" + item.id();
            ASSERT_TRUE(w->click(header, 3));
            ASSERT_TRUE(w->click(is_folder ? "folder-menu-rename" : "collection-menu-rename"));
            w->type(name);
        };
        std::string const typed = (is_folder ? "People " : "Store API ") + std::to_string(n);
        std::string const before = text(file);
        // One line of notes, which the window does not model.
        std::string pulled;
        for (std::size_t at = 0; at < before.size();) {
            auto const end = std::min(before.find('\n', at), before.size()) + 1;
            if (!std::string_view(before).substr(at).starts_with("docs:"))
                pulled += before.substr(at, end - at);
            at = end;
        }
        pulled += "docs: pulled " + std::to_string(n) + "\n";
        rename_to(typed);
        if (HasFatalFailure()) return;
        // Lands after the last look and before the save: the window's loop
        // does not turn in between.
        put_file(file, pulled);
        w->tap("Return");

        ASSERT_TRUE(w->wait_for([&] { return modal(); }, 30s))
            << "nothing asked; status: " << w->model().status.text << "\n"
            << text(file);
        ASSERT_TRUE(conflict());
        EXPECT_EQ(conflict()->file, file);
        EXPECT_EQ(text(file), pulled) << "written over the other program's change";
        if (is_folder) {
            // The folder moved: what the old folder's file holds waits.
            EXPECT_TRUE(conflict()->removed);
            EXPECT_EQ(conflict()->request_name, before_name);
            EXPECT_EQ(folder_names(), std::vector<std::string>{typed}) << "the folder moved back";
            EXPECT_EQ(w->model().status.text, lw::kept_removed_message("folder"));
        } else {
            EXPECT_EQ(orders().name, typed) << "the typed name went";
            EXPECT_EQ(conflict()->request_name, typed);
            EXPECT_EQ(w->model().status.text, lw::kept_modified_message("collection"));
        }
        if (n == 1 || n == 3)
            if (auto img = w->read_back())
                RealWindow::save_png("real-input-kept-rename-" + std::to_string(n), *img);

        auto const holds = [&](fs::path const& f, std::string const& name, int notes) {
            auto const t = text(f);
            return t.find("name: " + name + "\n") != std::string::npos &&
                   (notes == 0 ||
                    t.find("docs: pulled " + std::to_string(notes) + "\n") != std::string::npos);
        };
        switch (row.end) {
            case End::Overwrite:
                ASSERT_TRUE(w->click("disk-conflict-overwrite"));
                if (is_folder) {
                    EXPECT_TRUE(w->wait_for([&] { return !fs::exists(file); }, 30s)) << text(file);
                    EXPECT_TRUE(holds(folder_file(typed), typed, 0)) << text(folder_file(typed));
                    EXPECT_EQ(folder_names(), std::vector<std::string>{typed});
                } else {
                    EXPECT_TRUE(w->wait_for([&] { return holds(file, typed, n); }, 30s)) << text(file);
                    EXPECT_EQ(orders().name, typed);
                }
                EXPECT_TRUE(w->wait_for([&] { return w->model().status.text == lw::kSavedLocalEdits; }, 30s))
                    << w->model().status.text;
                break;
            case End::ReloadDisk:
                ASSERT_TRUE(w->click("disk-conflict-reload"));
                if (is_folder)
                    EXPECT_TRUE(w->wait_for([&] { return folder_names().size() == 2; }, 10s));
                else
                    EXPECT_TRUE(w->wait_for([&] { return orders().name == before_name; }, 10s))
                        << orders().name;
                EXPECT_EQ(w->model().status.text, lw::kReloadedCollection);
                idle(1s);
                EXPECT_EQ(text(file), pulled);
                break;
            case End::DismissThenRenameAgain: {
                ASSERT_TRUE(w->click("disk-conflict-dismiss"));
                EXPECT_FALSE(modal());
                idle(1500ms);
                EXPECT_FALSE(modal()) << "asked again with nothing new";
                EXPECT_EQ(orders().name, typed);
                EXPECT_EQ(text(file), pulled);
                // Another rename of it: asked again.
                rename_to(typed + "b");
                if (HasFatalFailure()) return;
                w->tap("Return");
                ASSERT_TRUE(w->wait_for([&] { return modal(); }, 30s))
                    << "the new name was held back unasked";
                EXPECT_EQ(conflict()->request_name, typed + "b");
                EXPECT_EQ(text(file), pulled);
                ASSERT_TRUE(w->click("disk-conflict-overwrite"));
                EXPECT_TRUE(w->wait_for([&] { return holds(file, typed + "b", n); }, 30s)) << text(file);
                break;
            }
            case End::FileGoesBack:
                // The other program takes its change back: the held write goes in.
                put_file(file, before);
                EXPECT_TRUE(w->wait_for([&] { return !modal(); }, 45s)) << "the question outlived its cause";
                EXPECT_TRUE(w->wait_for([&] { return holds(file, typed, 0); }, 30s)) << text(file);
                EXPECT_EQ(w->model().status.text, lw::disk_holds_changes_message(typed));
                break;
        }
        EXPECT_TRUE(w->wait_for([&] { return !modal(); }, 10s));
        idle(1s);
    }
    if (auto img = w->read_back()) RealWindow::save_png("real-input-kept-rename-done", *img);
}

// The request's file goes back, by `git stash pop`, to the version the tab
// edited: the question closes by itself and says why, and the tab keeps the
// edit for Ctrl+S to write.
TEST_F(RealInputDiskChanges, TheConflictClosesWhenTheFileGoesBackToTheVersionEdited) {
    commit_all();
    if (HasFatalFailure()) return;
    start();
    auto const file = folder() / "list-orders.yml";
    std::string const saved = std::string(kListUrl) + "?b=1";
    std::string const edited = std::string(kListUrl) + "?c=1";
    ASSERT_TRUE(click_list_orders(*w));
    ASSERT_TRUE(retype_url(*w, saved));
    w->tap("ctrl+s");
    ASSERT_TRUE(w->wait_for([&] { return file_has_url(file, saved); }, 10s));
    idle(1500ms);
    // The stash lands between the edit and its save: the loop does not turn.
    ASSERT_TRUE(retype_url(*w, edited));
    ASSERT_TRUE(shell("git stash -q"));
    w->tap("ctrl+s");
    ASSERT_TRUE(w->wait_for([&] { return modal(); }, 30s)) << w->model().status.text;
    EXPECT_TRUE(file_has_url(file, kListUrl)) << text(file);

    ASSERT_TRUE(shell("git stash pop -q"));
    EXPECT_TRUE(w->wait_for([&] { return !modal(); }, 45s)) << "the question outlived its cause";
    EXPECT_EQ(w->model().status.text, lw::disk_back_message("List orders"));
    EXPECT_EQ(w->model().active_tab().request.url, edited);
    if (auto img = w->read_back()) RealWindow::save_png("real-input-conflict-gone", *img);
    w->tap("ctrl+s");
    EXPECT_TRUE(w->wait_for([&] { return file_has_url(file, edited); }, 10s)) << text(file);
}

// The window's close button under the open question: the window closes,
// neither text is written over the other, and the next start asks again.
TEST_F(RealInputDiskChanges, TheWindowClosesUnderTheQuestionAndTheNextStartAsksAgain) {
    start();
    auto const file = folder() / "list-orders.yml";
    std::string const edited = std::string(kListUrl) + "?mine=1";
    std::string const theirs = std::string(kListUrl) + "?theirs=1";
    ASSERT_TRUE(click_list_orders(*w));
    ASSERT_TRUE(retype_url(*w, edited));
    put_request(folder(), "list-orders.yml", "List orders", theirs, 1);
    ASSERT_TRUE(w->wait_for([&] { return modal(); }, 45s)) << w->model().status.text;
    auto const close = w->centre("close");
    ASSERT_TRUE(close);
    w->hover(*close);
    if (auto img = w->read_back()) RealWindow::save_png("real-input-close-under-question", *img);
    ASSERT_TRUE(close_by_button()) << "the close button did nothing";
    EXPECT_TRUE(file_has_url(file, theirs)) << text(file);

    // The tab keeps the edit as its own against the other program's text:
    // Ctrl+S asks again instead of writing.
    start();
    EXPECT_EQ(w->model().active_tab().request.url, edited);
    EXPECT_EQ(w->model().active_tab_sync(), app::model::TabSync::BothChanged);
    w->tap("ctrl+s");
    EXPECT_TRUE(w->wait_for([&] { return modal(); }, 10s)) << "the question went with the window";
    idle(1s);
    EXPECT_TRUE(file_has_url(file, theirs)) << text(file);
}

// A file too large to read put over the open request: the status line names
// it and why, never "Reloaded request from disk", and Ctrl+S in its tab
// says why it writes nothing.
TEST_F(RealInputDiskChanges, ARequestFileTooLargeToReadIsNamedAndCtrlSSaysWhy) {
    start();
    auto const large = folder() / "get-order.yml";
    auto const* get = find_request(w->app, "Get order");
    ASSERT_TRUE(get);
    ASSERT_TRUE(w->click(request_row(*w, "Get order")));
    ASSERT_TRUE(
        w->wait_for([&] { return w->model().active_tab().request.url == std::string(kListUrl) + "/1"; }));
    // Sparse: 70 MiB on paper, nothing on the disk.
    { std::ofstream(large, std::ios::trunc) << ""; }
    fs::resize_file(large, std::uintmax_t{70} << 20);
    auto const named = [&] {
        auto const& s = w->model().status;
        return s.is_error && s.text.find(large.string()) != std::string::npos &&
               s.text.find("64 MiB") != std::string::npos;
    };
    EXPECT_TRUE(w->wait_for([&] { return !find_request(w->app, "Get order"); }, 45s)) << "the row stayed";
    EXPECT_TRUE(w->wait_for(named, 10s)) << w->model().status.text;
    EXPECT_FALSE(w->wait_for([&] { return w->model().status.text == lw::kReloadedRequest; }, 1s));
    ASSERT_TRUE(retype_url(*w, std::string(kListUrl) + "/1?large=1"));
    w->tap("ctrl+s");
    EXPECT_TRUE(w->wait_for(
        [&] {
            auto const& s = w->model().status;
            return named() && s.text.starts_with("Could not save request: ");
        },
        10s))
        << w->model().status.text;
    if (auto img = w->read_back()) RealWindow::save_png("real-input-large-file-save", *img);
    EXPECT_EQ(fs::file_size(large), std::uintmax_t{70} << 20);
}

// The collection's folder removed by another program: the status line and
// Ctrl+S say the folder is gone.
TEST_F(RealInputDiskChanges, AFolderRemovedByAnotherProgramIsSaidToBeGone) {
    start();
    ASSERT_TRUE(click_list_orders(*w));
    ASSERT_TRUE(retype_url(*w, std::string(kListUrl) + "?gone=1"));
    fs::remove_all(folder());
    auto const gone = [&](std::string const& start) {
        auto const& s = w->model().status;
        return s.is_error && s.text.starts_with(start) &&
               s.text.find(folder().string()) != std::string::npos &&
               s.text.ends_with(std::string(lw::kFolderGone));
    };
    EXPECT_TRUE(w->wait_for([&] { return gone("Velmor could not load "); }, 45s)) << w->model().status.text;
    w->tap("ctrl+s");
    EXPECT_TRUE(w->wait_for([&] { return gone("Could not save request: "); }, 10s)) << w->model().status.text;
    EXPECT_EQ(w->model().status.text.find("read back"), std::string::npos) << w->model().status.text;
    if (auto img = w->read_back()) RealWindow::save_png("real-input-folder-gone", *img);
    EXPECT_FALSE(fs::exists(folder())) << "the save made the folder again";
}

// Ctrl+S while the writer is still busy says the save is on its way, and
// "Saved" only once the file holds it; another request's change on disk
// is told as the collection's, not as this request's reload.
TEST_F(RealInputDiskChanges, CtrlSSaysSavedOnceTheFileHoldsItAndAnotherRequestsChangeIsNotThisOnes) {
    start();
    auto const file = folder() / "list-orders.yml";
    std::string const typed = std::string(kListUrl) + "?queued=1";
    ASSERT_TRUE(click_list_orders(*w));
    ASSERT_TRUE(retype_url(*w, typed));
    // The writer takes its time: a job ahead of the save waits.
    std::promise<void> go;
    auto gate = go.get_future().share();
    ASSERT_TRUE(w->model().env.storage().post(app::storage::coordinator::RunJob{[gate] { gate.wait(); }}));
    w->tap("ctrl+s");
    idle(500ms);
    EXPECT_EQ(w->model().status.text, lw::kSavingRequest);
    EXPECT_FALSE(file_has_url(file, typed));
    if (auto img = w->read_back()) RealWindow::save_png("real-input-save-queued", *img);
    go.set_value();
    EXPECT_TRUE(w->wait_for([&] { return file_has_url(file, typed); }, 10s)) << text(file);
    EXPECT_TRUE(w->wait_for([&] { return w->model().status.text == app::kSavedRequestToCollection; }, 10s))
        << w->model().status.text;

    idle(1500ms);
    put_request(folder(), "get-order.yml", "Get order", std::string(kListUrl) + "/1?by=sed", 2);
    EXPECT_TRUE(w->wait_for([&] { return w->model().status.text == lw::kCollectionUpdated; }, 45s))
        << w->model().status.text;
    EXPECT_EQ(w->model().active_tab().request.url, typed);
}

}  // namespace
}  // namespace real_input
