// What goes with a folder whose items take new ids: a rename in a linked
// collection (nested folders included) and a collection moved into a folder
// of its own carry the open and closed tabs (a project tab's request too),
// the runner tabs with their selection, folding and results, the open
// folders, a folder menu and a request's name field open meanwhile and the
// disk conflict; the same path ids of another collection stay. A start whose session is
// from before a move finds the moved requests by their files, and only
// where that is sure.
#include <gtest/gtest.h>

#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/library/moved_items.h"
#include "app/linked_watcher/own_folder.h"
#include "domain/collection/tree.h"
#include "library_support.h"

namespace app::library {
namespace {

using namespace testing;

RequestCollection linked(std::string id, std::vector<CollectionItem> items) {
    auto c = collection(id, "Linked " + id, std::move(items));
    c.source_folder = std::filesystem::path("/tmp/velmor-moved-items") / id;
    return c;
}

// "Old" holding a.yml and the folder "Sub" with b.yml.
std::vector<CollectionItem> old_tree() {
    return {folder("oc-folder-old", "Old",
                   {CollectionItem(request("oc-old/a.yml", "A", "https://api.test/a")),
                    folder("oc-folder-old/sub", "Sub",
                           {CollectionItem(request("oc-old/sub/b.yml", "B", "https://api.test/b"))})})};
}

model::RequestTab tab_on(std::string id, std::string collection_id, std::string request_id) {
    model::RequestTab t;
    t.id = std::move(id);
    t.collection_id = std::move(collection_id);
    t.saved_request_id = std::move(request_id);
    return t;
}

runner::RunnerTab runner_on(std::string id, std::string collection_id) {
    runner::RunnerTab r;
    r.id = std::move(id);
    r.collection_id = std::move(collection_id);
    r.folder_id = "oc-folder-old/sub";
    r.deselected = {"oc-old/sub/b.yml"};
    r.collapsed_folders = {"oc-folder-old/sub"};
    r.run.emplace();
    r.run->results.push_back({.request_id = "oc-old/a.yml"});
    return r;
}

struct Moves : AppFixture {
    Moves() {
        // Two linked collections with the same path ids.
        app.profile.collections_mut().push_back(linked("c1", old_tree()));
        app.profile.collections_mut().push_back(linked("c2", old_tree()));
        for (std::string c : {"c1", "c2"}) {
            app.tabs.tabs.push_back(tab_on("tab-" + c, c, "oc-old/sub/b.yml"));
            app.tabs.closed.push_back(tab_on("closed-" + c, c, "oc-old/a.yml"));
            app.runners.tabs.push_back(runner_on("runner-" + c, c));
            app.runners.closed.push_back(runner_on("closed-runner-" + c, c));
        }
        app.tabs.active_id = "tab-c1";
        // Opened in the project view of c1.
        app.layout.project_collection_id = "c1";
        app.tabs.tabs[0].project_request_id = "oc-old/sub/b.yml";
        app.layout.expanded_collections = {"c1", "oc-folder-old", "oc-folder-old/sub"};
        app.sidebar_highlight = "oc-old/sub/b.yml";
        linked_state(app).disk_conflict = linked_watcher::DiskConflict{"c1", "oc-old/sub/b.yml", "B",
                                                                       linked_watcher::ConflictKind::request};
        app.boxes.scripts_scope = model::ScriptsScope{"c1", "oc-folder-old/sub"};
    }
    void rename_folder(std::string collection_id, std::string folder_id, std::string text) {
        begin_rename_folder(app, collection_id, folder_id);
        // Opened while the name is typed: the inner folder's menu and a
        // request's name field.
        app.transient.folder_menu = model::FolderMenu{"c1", "oc-folder-old/sub", {}};
        sidebar_state(app).request_rename = RenameTarget{"c1", "oc-old/sub/b.yml", "B"};
        app.boxes.folder_rename = std::move(text);
        commit_folder_rename(app);
    }
};

// Where each kept id stands after the move, in one collection.
struct Ids {
    std::string tab, closed, runner_folder, deselected, collapsed, result;
};

Ids ids_of(VelmorApp const& app, std::size_t i) {
    auto const& r = app.runners.tabs[i];
    auto const& closed_runner = app.runners.closed[i];
    EXPECT_EQ(closed_runner.folder_id, r.folder_id);
    return {*app.tabs.tabs[i].saved_request_id,
            *app.tabs.closed[i].saved_request_id,
            r.folder_id.value_or(""),
            r.deselected.empty() ? "" : *r.deselected.begin(),
            r.collapsed_folders.empty() ? "" : *r.collapsed_folders.begin(),
            r.run->results[0].request_id};
}

void expect_ids(Ids const& got, Ids const& want) {
    EXPECT_EQ(got.tab, want.tab);
    EXPECT_EQ(got.closed, want.closed);
    EXPECT_EQ(got.runner_folder, want.runner_folder);
    EXPECT_EQ(got.deselected, want.deselected);
    EXPECT_EQ(got.collapsed, want.collapsed);
    EXPECT_EQ(got.result, want.result);
}

Ids const kOld{"oc-old/sub/b.yml", "oc-old/a.yml",      "oc-folder-old/sub",
               "oc-old/sub/b.yml", "oc-folder-old/sub", "oc-old/a.yml"};

TEST(LibraryMovedItems, AFolderRenameCarriesWhatIsKeptOfItsItemsInItsCollectionOnly) {
    struct Case {
        char const* what;
        char const* folder_id;
        char const* name;
        Ids moved;
        std::set<std::string> expanded;
    } const cases[] = {
        {"the outer folder",
         "oc-folder-old",
         "New",
         {"oc-new/sub/b.yml", "oc-new/a.yml", "oc-folder-new/sub", "oc-new/sub/b.yml", "oc-folder-new/sub",
          "oc-new/a.yml"},
         // The other collection's folders of the old ids stay open.
         {"c1", "oc-folder-new", "oc-folder-new/sub", "oc-folder-old", "oc-folder-old/sub"}},
        {"the folder inside it",
         "oc-folder-old/sub",
         "Deeper",
         {"oc-old/deeper/b.yml", "oc-old/a.yml", "oc-folder-old/deeper", "oc-old/deeper/b.yml",
          "oc-folder-old/deeper", "oc-old/a.yml"},
         {"c1", "oc-folder-old", "oc-folder-old/deeper", "oc-folder-old/sub"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Moves m;
        m.rename_folder("c1", c.folder_id, c.name);
        expect_ids(ids_of(m.app, 0), c.moved);
        expect_ids(ids_of(m.app, 1), kOld);
        EXPECT_EQ(m.app.layout.expanded_collections, c.expanded);
        EXPECT_EQ(m.app.sidebar_highlight, c.moved.tab);
        EXPECT_EQ(linked_state(m.app).disk_conflict->request_id, c.moved.tab);
        EXPECT_EQ(m.app.boxes.scripts_scope->folder_id, c.moved.runner_folder);
        EXPECT_EQ(m.app.tabs.tabs[0].project_request_id, c.moved.tab);
        ASSERT_TRUE(m.app.transient.folder_menu);
        EXPECT_EQ(m.app.transient.folder_menu->folder_id, c.moved.runner_folder);
        ASSERT_TRUE(sidebar_state(m.app).request_rename);
        EXPECT_EQ(sidebar_state(m.app).request_rename->item_id, c.moved.tab);
        // What the save writes into the session names the new ids.
        auto const saved = m.app.snapshot_for_save();
        EXPECT_EQ(saved.tabs[0].saved_request_id, c.moved.tab);
        EXPECT_EQ(saved.runner_tabs[0].folder_id, c.moved.runner_folder);
        EXPECT_EQ(saved.runner_tabs[0].deselected, std::vector<std::string>{c.moved.deselected});
        EXPECT_EQ(saved.runner_tabs[1].folder_id, kOld.runner_folder);
        // Each id names an item of the collection again.
        auto const& items = m.app.profile.collection_list()[0].items;
        EXPECT_TRUE(domain::collection::find_request_by_id(items, c.moved.tab));
        EXPECT_TRUE(domain::collection::find_folder(items, c.moved.runner_folder));
    }
}

TEST(LibraryMovedItems, ACollectionMovedIntoAFolderOfItsOwnCarriesItsRunnerTabs) {
    AppFixture f;
    f.app.profile.collections_mut().push_back(collection(
        "p1", "Plain",
        {folder("f-1", "Orders", {CollectionItem(request("r-1", "List", "https://api.test/o"))})}));
    f.app.tabs.tabs.push_back(tab_on("tab-1", "p1", "r-1"));
    runner::RunnerTab r;
    r.id = "runner-1";
    r.collection_id = "p1";
    r.folder_id = "f-1";
    r.deselected = {"r-1"};
    f.app.runners.tabs.push_back(std::move(r));
    f.app.layout.expanded_collections = {"p1", "f-1"};
    ASSERT_TRUE(linked_watcher::rebuild_linked_items(f.app, "p1"));
    auto const& items = f.app.profile.collection_list()[0].items;
    auto const& runner = f.app.runners.tabs[0];
    ASSERT_TRUE(runner.folder_id);
    EXPECT_TRUE(domain::collection::find_folder(items, *runner.folder_id)) << *runner.folder_id;
    ASSERT_EQ(runner.deselected.size(), 1u);
    EXPECT_TRUE(domain::collection::find_request_by_id(items, *runner.deselected.begin()));
    EXPECT_TRUE(domain::collection::find_request_by_id(items, *f.app.tabs.tabs[0].saved_request_id));
    EXPECT_TRUE(f.app.layout.expanded_collections.contains(*runner.folder_id));
}

// A start on a session from before a move: the tab names a request the
// collection read from disk no longer has.
TEST(LibraryMovedItems, AStartFindsAMovedRequestByItsFileOnlyWhereThatIsSure) {
    auto const b = [](std::string id, std::string url = "https://api.test/b") {
        return CollectionItem(request(std::move(id), "B", std::move(url)));
    };
    struct Case {
        char const* what;
        std::vector<CollectionItem> on_disk;
        // What the tab names after the start.
        char const* tab;
        char const* runner_folder;
        // The session says what the tab last agreed with.
        bool base_known = true;
        // The request the tab names in the session.
        char const* was = "oc-old/sub/b.yml";
    } const cases[] = {
        {"moved with its folder",
         {folder("oc-folder-new", "New", {folder("oc-folder-new/sub", "Sub", {b("oc-new/sub/b.yml")})})},
         "oc-new/sub/b.yml",
         "oc-folder-new/sub"},
        {"the nearer of two copies",
         {folder("oc-folder-x", "X", {b("oc-x/b.yml")}),
          folder("oc-folder-new", "New", {folder("oc-folder-new/sub", "Sub", {b("oc-new/sub/b.yml")})})},
         "oc-new/sub/b.yml",
         "oc-folder-new/sub"},
        {"its folder still there",
         {folder("oc-folder-old", "Old", {folder("oc-folder-old/sub", "Sub")}),
          folder("oc-folder-new", "New", {b("oc-new/sub/b.yml")})},
         "oc-old/sub/b.yml",
         "oc-folder-old/sub"},
        {"the file changed since",
         {folder("oc-folder-new", "New",
                 {folder("oc-folder-new/sub", "Sub", {b("oc-new/sub/b.yml", "https://api.test/changed")})})},
         "oc-old/sub/b.yml",
         "oc-folder-old/sub"},
        {"two copies as near",
         {folder("oc-folder-x", "X", {folder("oc-folder-x/sub", "Sub", {b("oc-x/sub/b.yml")})}),
          folder("oc-folder-y", "Y", {folder("oc-folder-y/sub", "Sub", {b("oc-y/sub/b.yml")})})},
         "oc-old/sub/b.yml",
         "oc-folder-old/sub"},
        {"a tab that never agreed with its file",
         {folder("oc-folder-new", "New", {folder("oc-folder-new/sub", "Sub", {b("oc-new/sub/b.yml")})})},
         "oc-old/sub/b.yml",
         "oc-folder-old/sub",
         false},
        {"a request of the top level, not in a folder",
         {folder("oc-folder-new", "New", {b("oc-new/b.yml")})},
         "oc-b.yml",
         "oc-folder-old/sub",
         true,
         "oc-b.yml"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        AppFixture f;
        f.app.profile.collections_mut().push_back(linked("c1", c.on_disk));
        f.app.profile.collections_mut().push_back(linked("c2", old_tree()));
        auto tab = tab_on("tab-1", "c1", c.was);
        if (c.base_known) tab.saved_base = request("x", "B", "https://api.test/b").request;
        f.app.tabs.tabs.push_back(tab);
        // The same request in a tab of the other collection, and in one
        // closed since.
        f.app.tabs.tabs.push_back(tab_on("tab-2", "c2", "oc-old/sub/b.yml"));
        f.app.tabs.closed.push_back(tab_on("tab-3", "c1", c.was));
        f.app.runners.tabs.push_back(runner_on("runner-1", "c1"));
        f.app.runners.tabs.push_back(runner_on("runner-2", "c2"));
        find_moved_requests(f.app);
        EXPECT_EQ(f.app.tabs.tabs[0].saved_request_id, c.tab);
        EXPECT_EQ(f.app.tabs.closed[0].saved_request_id, c.tab);
        EXPECT_EQ(f.app.tabs.tabs[1].saved_request_id, "oc-old/sub/b.yml");
        EXPECT_EQ(f.app.runners.tabs[0].folder_id, c.runner_folder);
        EXPECT_EQ(f.app.runners.tabs[1].folder_id, "oc-folder-old/sub");
    }
}

// A collection read again while the window runs: a copy that was there
// before the read is another request, not where the tab's went.
TEST(LibraryMovedItems, AReadAgainTakesOnlyARequestNewInIt) {
    auto const copy = [] { return CollectionItem(request("oc-x/sub/b.yml", "B", "https://api.test/b")); };
    struct Case {
        char const* what;
        std::vector<CollectionItem> before;
        char const* tab;
    } const cases[] = {
        {"moved by another program", old_tree(), "oc-x/sub/b.yml"},
        {"a copy that was there, the folder removed",
         [&] {
             auto items = old_tree();
             items.push_back(folder("oc-folder-x", "X", {folder("oc-folder-x/sub", "Sub", {copy()})}));
             return items;
         }(),
         "oc-old/sub/b.yml"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        AppFixture f;
        f.app.profile.collections_mut().push_back(
            linked("c1", {folder("oc-folder-x", "X", {folder("oc-folder-x/sub", "Sub", {copy()})})}));
        auto tab = tab_on("tab-1", "c1", "oc-old/sub/b.yml");
        tab.saved_base = request("x", "B", "https://api.test/b").request;
        f.app.tabs.tabs.push_back(tab);
        find_moved_requests(f.app, ReadAgain{"c1", c.before});
        EXPECT_EQ(f.app.tabs.tabs[0].saved_request_id, c.tab);
    }
}

}  // namespace
}  // namespace app::library
