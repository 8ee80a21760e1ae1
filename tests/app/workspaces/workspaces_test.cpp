// Workspaces: names, the switcher's rows and keys, the asynchronous switch
// (its refusals, a stale result, the flush before the read), the state a
// switch applies, deleting and the workspace the sync views work on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "../shell/shell_support.h"
#include "app/library/app_state.h"
#include "app/storage/root/segments.h"
#include "app/workspaces/workspace_ops.h"

namespace app {
namespace {

using namespace app::shell::testing;
using storage::WorkspaceSummary;
using storage::tree_read::LoadedWorkspace;

// Expected status when a switch or a delete is asked for while another switch is still loading. It
// is compared as a whole string, so it has to match to the byte, the dash included.
constexpr char kLoading[] = "A workspace is still loading \u2014 try again in a moment";
// Expected status when a create is turned down, either because collections_loading is set or
// because a switch is in flight.
constexpr char kCollectionsLoading[] = "Collections are still loading \u2014 try again in a moment";

// The real profile writer, whose saves can be held until the test lets go.
struct HeldWriter {
    std::mutex hold_lock;  // guards held, saved
    // Waited on by the save action and notified by hold() for both values. The wait rechecks held,
    // so a notify from hold(true) lets nothing through.
    std::condition_variable released;
    bool held = false;
    // Active workspace id of each snapshot handed to the real save, in save order, with "" for a
    // snapshot that has none. An entry is added after real_save returns, so a save that is still
    // held does not show here.
    std::vector<std::string> saved;
    // Declared last so that it is destroyed first: its save action uses the mutex, the condition
    // variable and the vector above through this.
    std::unique_ptr<storage::coordinator::StorageWriter> writer;

    HeldWriter() {
        auto actions = storage::coordinator::profile_writer_actions();
        // The real action is copied out before actions.save is replaced, so the wrapper can still
        // reach it. The other actions stay as they were.
        auto real_save = actions.save;
        actions.save = [this, real_save](std::filesystem::path const& root,
                                         storage::ProfileSnapshot const& snapshot) {
            // The wait gives up hold_lock while it blocks, which lets hold() and saves() run
            // during a held save. Once past the wait, the lock is kept through real_save, so
            // saves() then blocks until the write is finished and recorded.
            std::unique_lock lock(hold_lock);
            released.wait(lock, [&] { return !held; });
            auto result = real_save(root, snapshot);
            saved.push_back(snapshot.active_workspace.value_or(""));
            return result;
        };
        writer = std::move(*storage::coordinator::StorageWriter::start(std::move(actions), "velmor-test-h"));
    }
    // The inner scope ends the lock before the notify, so a woken save can take hold_lock at once.
    void hold(bool on) {
        {
            std::lock_guard lock(hold_lock);
            held = on;
        }
        released.notify_all();
    }
    // Returns a copy made under the lock, because the writer may append from another thread while
    // the test looks at the result.
    std::vector<std::string> saves() {
        std::lock_guard lock(hold_lock);
        return saved;
    }
};

// A profile with workspace "w1" on disk, opened for real.
struct Profile {
    // Member order matters: the directory outlives the writer that saves into it, and the writer
    // outlives the app handle, whose environment was built with *held.writer.
    TempDir root;
    platform::ui::TestApp ui;
    HeldWriter held;
    platform::ui::Entity<VelmorApp> app;

    Profile() {
        // The profile has to be on disk before load_state reads it on the next line.
        startup::testing::put_profile(root.path());
        app = startup::testing::make_app(ui, startup::testing::load_state(root.path()),
                                         startup::testing::environment(root.path(), *held.writer));
        // With this flag set a create is refused, so it is cleared here to let the tests add
        // workspaces right away.
        app.update(*ui.app, [](VelmorApp& a, auto&) { a.saves.collections_loading = false; });
    }
    // Runs f on the app through update_app and passes on its result. The tests give it lambdas
    // that take the app alone or the app and its context.
    template <class F>
    decltype(auto) with(F&& f) {
        return update_app(ui, app, std::forward<F>(f));
    }
    VelmorApp const& get() { return app.read(*ui.app); }
    std::string status() { return get().status.text; }
    std::string active() { return get().profile.active_workspace.value_or(""); }
    // Returns the id of the last list entry, which relies on a new workspace being appended. The
    // create also starts a switch to it; that switch is unfinished on return and needs
    // ui.run_until_parked() to complete.
    std::string create(std::string name) {
        with([&](VelmorApp& a, auto& cx) { workspaces::create_workspace(a, name, cx); });
        return get().profile.workspaces.back().id;
    }
    // Just starts the switch. The active workspace changes once ui.run_until_parked() has run the
    // load.
    void switch_to(std::string const& id) {
        with([&](VelmorApp& a, auto& cx) { workspaces::switch_workspace_task(a, id, cx); });
    }
};

// Builds summaries with an id derived from the name: "Dev" becomes id "id-Dev", name "Dev".
std::vector<WorkspaceSummary> named(std::vector<std::string> names) {
    std::vector<WorkspaceSummary> out;
    for (auto& n : names) out.push_back({"id-" + n, n});
    return out;
}

TEST(Workspaces, UniqueNames) {
    struct Case {
        std::vector<std::string> existing;
        std::string typed;
        std::string name;
    };
    // The typed name is trimmed, keeps its case, and is compared without regard to ASCII case; a
    // clash appends the first free number from 2. So "WORKSPACE 2 " trims to "WORKSPACE 2",
    // clashes with "Workspace 2" and becomes "WORKSPACE 2 2". Blank input starts from "Workspace",
    // and with 2 taken it ends at "Workspace 3".
    Case const cases[] = {
        {{"Workspace", "Workspace 2"}, "", "Workspace 3"},
        {{"Workspace", "Workspace 2"}, "WORKSPACE 2 ", "WORKSPACE 2 2"},
        {{"Workspace"}, "workspace", "workspace 2"},
        {{"Workspace"}, "  Dev  ", "Dev"},
        {{}, " \t", "Workspace"},
        // Same length in bytes and ASCII case only: "É" is not "é".
        {{"\xc3\xa9t\xc3\xa9"}, "\xc3\x89t\xc3\x89", "\xc3\x89t\xc3\x89"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(unique_workspace_name(named(c.existing), c.typed), c.name);
    }
}

TEST(Workspaces, SwitcherRowsHighlightAndNaming) {
    Shell s;
    using Entry = model::WorkspacePickerEntry;
    s.with([](VelmorApp& a) {
        a.profile.workspaces = named({"Dev", "Devices"});
        workspaces::open_workspace_switcher(a);
    });
    struct Case {
        std::string query;
        std::vector<Entry> rows;
    };
    // Rows match on any part of the name, so "ices" finds "Devices". The create row is left out
    // when the trimmed query equals an existing name regardless of case: "dev " hides it because
    // of "Dev", while "de" keeps it.
    Case const cases[] = {
        {"dev", {Entry::existing(0), Entry::existing(1)}},
        {"dev ", {Entry::existing(0), Entry::existing(1)}},
        {"de", {Entry::existing(0), Entry::existing(1), Entry::create()}},
        {"ices", {Entry::existing(1), Entry::create()}},
        {"", {Entry::existing(0), Entry::existing(1), Entry::create()}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.query);
        // The last case leaves the query empty and three rows showing, which the steps after the
        // loop build on.
        s.with([&](VelmorApp& a) { a.boxes.workspace_search = c.query; });
        EXPECT_EQ(workspaces::workspace_picker_entries(s.get()), c.rows);
    }
    // Up from row 0 of three lands on row 2.
    s.with([](VelmorApp& a) { workspaces::move_workspace_selection(a, -1); });
    // Row 2 is the create row, so the confirm that follows acts on it.
    EXPECT_EQ(s.get().workspace_switcher.highlight, 2u);

    // Enter on the create row with an empty query asks for a name; again
    // with nothing typed does nothing.
    s.with([](VelmorApp& a, auto& cx) { workspaces::confirm_workspace_selection(a, cx); });
    EXPECT_TRUE(s.get().workspace_switcher.naming);
    EXPECT_TRUE(s.get().workspace_switcher.open);
    EXPECT_EQ(s.get().status.text, "Type a name for the new workspace");
    // While a name is being asked for, the picker offers no rows, not even the two existing
    // workspaces.
    EXPECT_TRUE(workspaces::workspace_picker_entries(s.get()).empty());
    s.with([](VelmorApp& a, auto& cx) { workspaces::confirm_workspace_selection(a, cx); });
    EXPECT_TRUE(s.get().workspace_switcher.naming);
    EXPECT_EQ(s.get().profile.workspaces.size(), 2u);
    // While collections load, a new workspace is refused.
    s.with([](VelmorApp& a, auto& cx) {
        a.boxes.workspace_search = "  Staging ";
        a.saves.collections_loading = true;
        workspaces::confirm_workspace_selection(a, cx);
    });
    // Confirming a typed name closes the switcher even though the create itself is refused.
    EXPECT_FALSE(s.get().workspace_switcher.open);
    EXPECT_EQ(s.get().status.text, kCollectionsLoading);
    EXPECT_EQ(s.get().profile.workspaces.size(), 2u);
}

TEST(Workspaces, SwitchSavesLoadsAndComesBack) {
    Profile p;
    p.with([](VelmorApp& a) {
        // Three tabs, a changed URL and the third tab active: the state that must come back after
        // switching away and returning.
        open_tabs(a, 3);
        a.tabs.tabs[2].request.url = "https://example.test/three";
        a.tabs.active_id = "request-tab-3";
    });
    auto const second = p.create("  Second  ");
    EXPECT_EQ(p.get().profile.workspaces.back().name, "Second");
    EXPECT_EQ(p.status(), "Switching to workspace \"Second\"\u2026");
    EXPECT_TRUE(p.get().workspace_switch.loading);
    EXPECT_EQ(p.get().workspace_switch.switching_name, "Second");
    EXPECT_EQ(p.active(), "w1");  // saves meanwhile still write the old workspace

    // One switch at a time.
    p.switch_to("w1");
    EXPECT_EQ(p.status(), "Switching to workspace \"Second\"\u2026");  // w1 is still active: nothing
    p.with([](VelmorApp& a, auto& cx) { workspaces::create_workspace(a, "Third", cx); });
    EXPECT_EQ(p.status(), kCollectionsLoading);
    // Takes the id of whatever entry is last now. What counts is that it differs from the active
    // "w1", since a switch to that one would return without setting a status.
    auto const third = p.get().profile.workspaces.back().id;
    p.switch_to(third);
    EXPECT_EQ(p.status(), kLoading);

    // Runs the pending load to its end; until then the new workspace is listed but not active.
    p.ui.run_until_parked();
    EXPECT_FALSE(p.get().workspace_switch.loading);
    EXPECT_FALSE(p.get().workspace_switch.switching_name);
    EXPECT_EQ(p.active(), second);
    EXPECT_EQ(p.status(), "Workspace: Second");
    // An empty workspace opens on a new tab whose number none of the old
    // tabs had.
    EXPECT_EQ(tab_ids(p.get()), std::vector<std::string>{"request-tab-4"});
    EXPECT_EQ(p.get().tabs.active_id, "request-tab-4");

    // Switching to the active workspace says nothing.
    p.with([](VelmorApp& a) { a.set_status("before"); });
    p.switch_to(second);
    EXPECT_EQ(p.status(), "before");

    p.switch_to("w1");
    p.ui.run_until_parked();
    EXPECT_EQ(p.active(), "w1");
    EXPECT_EQ(p.status(), "Workspace: " + p.get().profile.workspaces.front().name);
    // These tabs come from what was saved when the app left "w1", so they prove the outgoing state
    // was written as well as read back.
    EXPECT_EQ(tab_ids(p.get()),
              (std::vector<std::string>{"request-tab-1", "request-tab-2", "request-tab-3"}));
    EXPECT_EQ(p.get().tabs.active_id, "request-tab-3");
    EXPECT_EQ(p.get().tabs.tabs[2].request.url, "https://example.test/three");
    // New tabs continue past every restored number.
    p.with([](VelmorApp& a) { a.open_request_tab(); });
    // The restored tabs end at 3, yet the next number is 5: the counter already gave 4 to the tab
    // of the second workspace and does not go back on a restore.
    EXPECT_EQ(tab_ids(p.get()).back(), "request-tab-5");
}

// Back and forth, each switch leaves the workspace it opened named on disk,
// also once the saves of unchanged workspaces have nothing else to write.
TEST(Workspaces, EachSwitchLeavesTheOpenedWorkspaceOnDisk) {
    Profile p;
    auto const second = p.create("Second");
    p.ui.run_until_parked();
    // The create above left the second workspace active, so each id here differs from the active
    // one. A repeated id would make switch_to do nothing and test nothing.
    for (auto const& id : {std::string("w1"), second, std::string("w1"), second, std::string("w1")}) {
        p.switch_to(id);
        p.ui.run_until_parked();
        ASSERT_EQ(p.active(), id);
        // Saves run through the writer, so the disk is read only after flush has waited for them.
        p.held.writer->flush();
        auto const loaded = startup::testing::load_state(p.root.path());
        EXPECT_EQ(loaded.local_active_workspace, id);
        EXPECT_EQ(loaded.profile.active_workspace, id);
    }
}

TEST(Workspaces, StaleResultIsDropped) {
    struct Case {
        char const* name;
        bool raise_generation;
    };
    for (auto const c : {Case{"a later switch raised the generation", true}, Case{"loading ended", false}}) {
        SCOPED_TRACE(c.name);
        Profile p;
        auto const second = p.create("Second");
        // Changes the switch state after the load was started and before its result is handled,
        // which is the window in which a result can go stale.
        p.with([&](VelmorApp& a) {
            if (c.raise_generation)
                ++a.workspace_switch.generation;
            else
                a.workspace_switch.loading = false;
            // Replaces the "Switching to" text, so a status set by the dropped result would show
            // up below.
            a.set_status("kept");
        });
        p.ui.run_until_parked();
        EXPECT_EQ(p.active(), "w1");
        EXPECT_EQ(p.status(), "kept");
        EXPECT_NE(p.active(), second);
    }
}

TEST(Workspaces, ReadWaitsForTheSavePostedBeforeIt) {
    Profile p;
    p.with([](VelmorApp& a) { open_tabs(a, 2); });
    // Gets earlier saves out of the way, so that before counts just what was written ahead of the
    // switch.
    p.held.writer->flush();
    auto const before = p.held.saves().size();
    // Must come before the create, or the save posted by the switch could slip through unheld.
    p.held.hold(true);
    auto const second = p.create("Second");
    // The background job runs on this thread: it waits in the flush until the
    // held save is let go.
    std::atomic<bool> let_go{false};
    // A second thread is needed because run_until_parked blocks this one until the save is
    // released.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(p.held.saves().size(), before);  // nothing written while held
        let_go = true;
        p.held.hold(false);
    });
    p.ui.run_until_parked();
    // Joined before the checks and before p, which the thread uses by reference, goes out of
    // scope.
    releaser.join();
    EXPECT_TRUE(let_go);
    EXPECT_EQ(p.active(), second);
    auto const saves = p.held.saves();
    // Stops the test here if nothing new was saved, since the next check indexes saves[before].
    // With before at 1, saves[1] is the first save made after the hold.
    ASSERT_GT(saves.size(), before);
    EXPECT_EQ(saves[before], "w1");  // the outgoing workspace, written before the read
}

TEST(Workspaces, DeletingAndTheConfirmation) {
    Profile p;
    p.with([](VelmorApp& a) { workspaces::delete_workspace(a, "w1"); });
    EXPECT_EQ(p.status(), "Can't delete the only workspace");
    EXPECT_TRUE(p.get().status.is_error);

    auto const second = p.create("Second");
    p.ui.run_until_parked();
    ASSERT_EQ(p.active(), second);
    // Deleting the active workspace switches to the first other one first.
    p.with([&](VelmorApp& a) {
        a.pending_delete.pending = model::PendingWorkspaceDelete{second, "Second"};
        workspaces::confirm_pending_delete(a);
    });
    // There is no run_until_parked in between: both the switch back to "w1" and the removal are
    // complete when confirm_pending_delete returns.
    EXPECT_FALSE(p.get().pending_delete.present());
    EXPECT_EQ(p.active(), "w1");
    ASSERT_EQ(p.get().profile.workspaces.size(), 1u);
    EXPECT_EQ(p.status(), "Deleted workspace \"Second\"");

    auto const third = p.create("Third");
    p.ui.run_until_parked();
    p.with([&](VelmorApp& a) {
        // Sync branches are named by the path-safe form of the workspace id. Listing the one for
        // this workspace is what adds the note about the remote to the status.
        a.git_host->sync_branches = {storage::root::safe_path_segment(third)};
        workspaces::delete_workspace(a, third);
    });
    EXPECT_EQ(p.status(), "Deleted workspace \"Third\" \u2014 its branch is still on the sync remote");
    EXPECT_EQ(p.active(), "w1");

    // While a switch loads, nothing is deleted.
    p.create("Fourth");
    auto const count = p.get().profile.workspaces.size();
    p.with([](VelmorApp& a) { workspaces::delete_workspace(a, "w1"); });
    EXPECT_EQ(p.status(), kLoading);
    EXPECT_EQ(p.get().profile.workspaces.size(), count);
    // Lets the switch to "Fourth" finish, so it is not still loading during the cancel steps.
    p.ui.run_until_parked();

    p.with([](VelmorApp& a) {
        // Sets both the target and armed_at, so the checks below show that cancelling clears the
        // two together.
        a.pending_delete.pending = model::PendingWorkspaceDelete{"w1", "W"};
        a.pending_delete.armed_at = platform::ui::Duration{};
        workspaces::cancel_pending_delete(a);
    });
    EXPECT_FALSE(p.get().pending_delete.present());
    EXPECT_FALSE(p.get().pending_delete.armed_at);
}

TEST(Workspaces, AppliedStateKeepsOnlyWhatStillNamesSomething) {
    Shell s;
    using View = domain::persistence::SidebarView;
    // Makes a fresh collection per case, because loaded is moved into the app at the end of each
    // pass.
    auto collection = [] {
        RequestCollection c;
        c.id = "c1";
        c.items.push_back(CollectionItem(folder("f1", "F")));
        return c;
    };
    struct Case {
        char const* name;
        bool with_collection;
        std::optional<View> stored;
        std::optional<std::string> project;
        View shown;
    };
    // A stored project view needs a project id; without one it falls back to collections if there
    // are any, else to history. With nothing stored, a project id alone selects the project view,
    // even when no collection was loaded.
    Case const cases[] = {
        {"project without a project id, with collections", true, View::project, std::nullopt,
         View::collections},
        {"project without a project id, nothing", false, View::project, std::nullopt, View::history},
        {"none stored, a project id", false, std::nullopt, "c1", View::project},
        {"history kept", true, View::history, std::nullopt, View::history},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedWorkspace loaded;
        if (c.with_collection) loaded.collections.push_back(collection());
        loaded.sidebar_view = c.stored;
        loaded.project_collection_id = c.project;
        // "c1" and "f1" name something only when the collection is loaded, "gone-folder" never
        // does, and "__favorites__" is kept in both situations.
        loaded.expanded_collections = {"__favorites__", "c1", "f1", "gone-folder"};
        loaded.tabs = {tab("request-tab-7"), tab("request-tab-2")};
        loaded.active_request_tab_id = "request-tab-9";
        s.with([&](VelmorApp& a) {
            // The Shell is shared by all cases, so the leftovers of an old workspace are put back
            // on each pass; otherwise later cases would check fields that were already clear.
            a.sidebar_highlight = "old";
            // Renames, confirmations and the import report of the old workspace.
            library::sidebar_state(a).folder_rename = library::RenameTarget{"old-c", "old-f", "F"};
            library::sidebar_state(a).folder_rename_is_new = true;
            library::sidebar_state(a).request_rename = library::RenameTarget{"old-c", "old-r", "R"};
            a.root_host->pending_collection_delete = {"old-c", s.now()};
            a.root_host->pending_unlink = {"old-c", s.now()};
            library::library_state(a).imports.import_report.emplace();
            library::library_state(a).imports.import_report_open = true;
            workspaces::apply_workspace_state(a, std::move(loaded));
        });
        auto const& a = s.get();
        EXPECT_EQ(a.layout.sidebar_view, c.shown);
        std::set<std::string> expected{"__favorites__"};
        if (c.with_collection) expected.insert({"c1", "f1"});
        EXPECT_EQ(
            std::set<std::string>(a.layout.expanded_collections.begin(), a.layout.expanded_collections.end()),
            expected);
        EXPECT_EQ(a.tabs.active_id, "request-tab-7");  // the stored id names no tab
        // The highest restored number is 7, so the counter has to be at 8 or more to keep a new
        // tab from taking an id in use.
        EXPECT_GE(a.tabs.counter, 8u);
        EXPECT_FALSE(a.sidebar_highlight);
        EXPECT_FALSE(library::sidebar_state(a).folder_rename);
        EXPECT_FALSE(library::sidebar_state(a).folder_rename_is_new);
        EXPECT_FALSE(library::sidebar_state(a).request_rename);
        EXPECT_FALSE(a.root_host->pending_collection_delete.collection_id);
        EXPECT_FALSE(a.root_host->pending_unlink.collection_id);
        EXPECT_FALSE(library::library_state(a).imports.import_report);
        EXPECT_FALSE(library::library_state(a).imports.import_report_open);
    }
}

TEST(Workspaces, SyncViewsWorkOnTheChosenOrActiveWorkspace) {
    Shell s;
    s.with([](VelmorApp& a) {
        a.profile.workspaces = {{"a", "Alpha"}, {"b", "Beta"}};
        a.profile.active_workspace = "b";
        // A sync choice that names no listed workspace is passed over, so the name comes from the
        // active "b".
        a.workspace_switch.sync_workspace = "deleted";
    });
    EXPECT_EQ(s.get().active_workspace_id(), "b");
    EXPECT_EQ(workspaces::active_workspace_name(s.get()), "Beta");
    // A valid choice wins over the active workspace: "b" is still active, but the name is now
    // "Alpha".
    s.with([](VelmorApp& a) { a.workspace_switch.sync_workspace = "a"; });
    EXPECT_EQ(workspaces::active_workspace_name(s.get()), "Alpha");
    s.with([](VelmorApp& a) {
        a.workspace_switch.sync_workspace.reset();
        // An active id that is not in the list is returned unchanged by active_workspace_id, while
        // the name lookup falls back to "Default".
        a.profile.active_workspace = "unknown";
    });
    EXPECT_EQ(s.get().active_workspace_id(), "unknown");
    EXPECT_EQ(workspaces::active_workspace_name(s.get()), "Default");
    s.with([](VelmorApp& a) { a.profile.active_workspace.reset(); });
    // With no active id at all, the first workspace in the list stands in.
    EXPECT_EQ(s.get().active_workspace_id(), "a");
}

}  // namespace
}  // namespace app
